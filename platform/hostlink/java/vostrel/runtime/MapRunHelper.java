package vostrel.runtime;

import java.io.BufferedOutputStream;
import java.io.BufferedReader;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Base64;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import vostrel.compiler.MapCompilerHelper;
import vostrel.map.BaseMap;
import vostrel.map.BusObj;
import vostrel.map.MapFailureException;

/**
 * The server's map runtime: runs compiled map classes over business objects given in their text
 * form, under a debugger, and answers in lines over its standard pipes. Texts are escaped as the
 * compiler helper escapes them ("\\", line ends, carriage returns).
 *
 * It first writes "READY 1". A run is described by lines naming its id, then started:
 *   RUN id                      a new run
 *   CLASS id name base64        a class file of the map
 *   MAP id className            the map's class
 *   CHILD id type attr child    the business-object type of a child attribute
 *   SOURCE id field text        a source business object (an empty text leaves it empty)
 *   DEST id field               a destination business object, in result order
 *   GENERIC id text             the generic business object of the call (zmGenericBO)
 *   INITIATOR id text           the calling context of the call (strInitiator)
 *   RULE id method number name  a rule's method, code-position number and destination attribute,
 *                               in execution order
 *   VERB id method key          a verb-code method and its key, in order
 *   SUBMAP id map className     a map that the run may call as a submap (its classes come as
 *                               CLASS lines); SUBSRC id map index field and SUBDEST id map field
 *                               name its sources by index and its destinations in result order
 *   NOSUBMAP id map text        a map that the run cannot call, and why
 * A map name in these lines is one word: "=" and the name with "%", blanks and line ends (and
 * other bytes) written "%" and two hex digits.
 * Map code that calls a map by a name none of these lines gave (a name made while it runs) asks
 * for it with "FINDMAP id seq map" and waits for "FOUND id seq"; the lines before that answer
 * (CLASS, CHILD, SUBMAP with SUBSRC and SUBDEST, or NOSUBMAP) tell the run the map, or why it
 * cannot be called. A map that neither names does not exist.
 * Map code's relationship calls go out as "REL id seq word..." (the call's words, written as map
 * names are) and wait for "RELANSWER id seq OK word..." or "RELANSWER id seq FAIL reason".
 *   BREAK id number / CLEAR id number   a breakpoint set or cleared (also while running)
 *   START id                    runs it on a thread of its own
 *   CONTINUE id / STEP id / STOP id     at a stop: go on, go on to the next rule, end the run
 * Before a rule whose number is a breakpoint, or before the next rule after STEP, the run stops
 * and writes "STOPPED id number", the text of each business object of the map as "VAR id field
 * length" and its text, and "STOPEND id". At its end it writes "RESULTS id" (its map code has
 * ended), the text of each destination as "RESULT id field length" and its text, and "DONE id
 * OK", or "DONE id FAILED text" (nothing else), or "DONE id STOPPED". A business object's text
 * (of the given length in UTF-16 units) follows its line in lines "PIECE id text" of at most
 * PIECE characters each, escaped, and ends with "TEXTEND id". A request it cannot read is
 * answered "BAD text". It ends at the end of its input.
 */
public final class MapRunHelper {
    private static PrintWriter out;
    private static final Map<Long, Run> runs = new ConcurrentHashMap<>();
    /** The run whose map code runs on this thread. */
    private static final ThreadLocal<Run> current = new ThreadLocal<>();
    /** How deep submap calls may nest: deeper is taken for a map that calls itself without end. */
    static final int MAX_SUBMAP_DEPTH = 16;

    private MapRunHelper() {
    }

    public static void main(String[] args) throws IOException {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        // Large buffers: a large result goes into the pipe in few, large writes.
        out = new PrintWriter(new OutputStreamWriter(
                new BufferedOutputStream(new FileOutputStream(FileDescriptor.out), 1 << 20), StandardCharsets.UTF_8), false);
        // What map code prints goes to the error output, never into the answers.
        System.setOut(System.err);
        BaseMap.setRelationships(new RelationshipCalls(words -> {
            Run run = current.get();
            if (run == null)
                throw new MapFailureException("Relationship calls are only answered in a run.");
            return run.relationshipCall(words);
        }));
        BaseMap.setSubmapRunner((mapName, sources) -> {
            Run run = current.get();
            if (run == null)
                throw new MapFailureException("Cannot run submap '" + mapName + "' outside a run.");
            return run.runSubmap(mapName, sources);
        });
        write("READY 1");
        for (String request; (request = in.readLine()) != null;) {
            try {
                handle(request);
            } catch (RuntimeException e) {
                write("BAD " + escape(request.length() > 80 ? request.substring(0, 80) : request));
            }
        }
        for (Run run : runs.values())
            run.command(Command.STOP);
    }

    static synchronized void write(String... lines) {
        for (String line : lines)
            out.println(line);
        out.flush();
    }

    /** How many characters of a text go in one PIECE line. */
    static final int PIECE = 1 << 16;
    /** A piece of a text on its way out, and its escaped form; used under the class's lock. */
    private static final char[] piece = new char[PIECE];
    private static final char[] escaped = new char[2 * PIECE];

    /** A line to write: its head, and the text (a business object's text form) it carries, or
     * null. */
    static final class OutLine {
        final String head;
        final StringBuilder text;

        OutLine(String head) {
            this(head, null);
        }

        OutLine(String head, StringBuilder text) {
            this.head = head;
            this.text = text;
        }
    }

    /** Writes the lines of run `id`, each whole and none of another thread between them. A line
     * that carries a text goes out with the text's length in UTF-16 units, the text follows in
     * PIECE lines, escaped on the way out, and a line TEXTEND ends it, so that a large text is
     * never copied and the editor can take it in as it comes. */
    static synchronized void writeLines(long id, List<OutLine> lines) {
        for (OutLine line : lines) {
            if (line.text == null) {
                out.println(line.head);
                continue;
            }
            StringBuilder text = line.text;
            out.println(line.head + " " + text.length());
            for (int start = 0; start < text.length();) {
                int end = Math.min(text.length(), start + PIECE);
                if (end < text.length() && Character.isHighSurrogate(text.charAt(end - 1)))
                    --end;  // a surrogate pair stays in one piece
                out.write("PIECE " + id + " ");
                writeEscaped(text, start, end);
                out.println();
                start = end;
            }
            out.println("TEXTEND " + id);
        }
        out.flush();
    }

    /** Writes the characters [start, end) of `text` (at most PIECE) escaped as escape does. */
    private static void writeEscaped(StringBuilder text, int start, int end) {
        text.getChars(start, end, piece, 0);
        int used = 0;
        for (int i = 0, n = end - start; i < n; ++i) {
            char c = piece[i];
            if (c == '\\' || c == '\n' || c == '\r') {
                escaped[used++] = '\\';
                c = c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
            }
            escaped[used++] = c;
        }
        out.write(escaped, 0, used);
    }

    private static void handle(String request) {
        String[] parts = request.split(" ", 3);
        long id = Long.parseLong(parts[1]);
        String rest = parts.length > 2 ? parts[2] : "";
        if (parts[0].equals("RUN")) {
            runs.put(id, new Run(id));
            return;
        }
        Run run = runs.get(id);
        if (run == null)
            return;  // a run that has ended: late commands are dropped
        String[] words = rest.split(" ", 2);
        switch (parts[0]) {
        case "CLASS":
            run.classes.put(words[0], Base64.getDecoder().decode(words[1]));
            break;
        case "MAP":
            run.className = rest;
            break;
        case "CHILD": {
            String[] three = rest.split(" ", 3);
            BusObj.defineChildType(three[0], three[1], three[2]);
            break;
        }
        case "SOURCE":
            run.sources.add(new String[] {words[0], words.length > 1 ? unescape(words[1]) : ""});
            break;
        case "DEST":
            run.dests.add(rest);
            break;
        case "GENERIC":
            run.generic = unescape(rest);
            break;
        case "INITIATOR":
            run.initiator = unescape(rest);
            break;
        case "RULE": {
            String[] three = rest.split(" ", 3);
            run.rules.add(new Object[] {three[0], Integer.parseInt(three[1]), three.length > 2 ? three[2] : ""});
            break;
        }
        case "VERB":
            run.verbs.add(new String[] {words[0], words.length > 1 ? words[1] : ""});
            break;
        case "SUBMAP":
            run.submaps.put(mapName(words[0]), new Submap(words[1]));
            break;
        case "SUBSRC": {
            String[] three = rest.split(" ", 3);
            Submap sub = run.submaps.get(mapName(three[0]));
            int index = Integer.parseInt(three[1]);
            while (sub.sources.size() <= index)
                sub.sources.add("");
            sub.sources.set(index, three[2]);
            break;
        }
        case "SUBDEST":
            run.submaps.get(mapName(words[0])).dests.add(words[1]);
            break;
        case "RELANSWER":
        case "FOUND":
            run.answer(rest);
            break;
        case "NOSUBMAP":
            run.missing.put(mapName(words[0]), unescape(words[1]));
            break;
        case "BREAK":
            run.breakpoint(Integer.parseInt(rest), true);
            break;
        case "CLEAR":
            run.breakpoint(Integer.parseInt(rest), false);
            break;
        case "START":
            run.start();
            break;
        case "CONTINUE":
            run.command(Command.CONTINUE);
            break;
        case "STEP":
            run.command(Command.STEP);
            break;
        case "STOP":
            run.command(Command.STOP);
            break;
        default:
            throw new IllegalArgumentException(parts[0]);
        }
    }

    enum Command { NONE, CONTINUE, STEP, STOP }

    /** Ends a run that was told to stop. */
    private static final class StoppedException extends RuntimeException {
        private static final long serialVersionUID = 1L;
    }

    /** Defines the classes of one map from their bytes; each run has its own. */
    private static final class MemoryLoader extends ClassLoader {
        private final Map<String, byte[]> classes;

        MemoryLoader(Map<String, byte[]> classes) {
            super(MapRunHelper.class.getClassLoader());
            this.classes = classes;
        }

        @Override
        protected Class<?> findClass(String name) throws ClassNotFoundException {
            byte[] bytes = classes.get(name);
            if (bytes == null)
                throw new ClassNotFoundException(name);
            return defineClass(name, bytes, 0, bytes.length);
        }
    }

    /** A map that a run may call: its class, its sources by index and its destinations. */
    private static final class Submap {
        final String className;
        final List<String> sources = new ArrayList<>();
        final List<String> dests = new ArrayList<>();

        Submap(String className) {
            this.className = className;
        }
    }

    private static final class Run {
        final long id;
        // Filled before the start, and while the run goes on by the answers to FINDMAP.
        final Map<String, byte[]> classes = new ConcurrentHashMap<>();
        String className;
        String generic = "";
        String initiator = "";
        final List<String[]> sources = new ArrayList<>();
        final List<String> dests = new ArrayList<>();
        final List<Object[]> rules = new ArrayList<>();
        final List<String[]> verbs = new ArrayList<>();
        final Map<String, Submap> submaps = new ConcurrentHashMap<>();
        final Map<String, String> missing = new ConcurrentHashMap<>();
        private ClassLoader loader;
        private long callSeq;
        private final Map<Long, String> answers = new HashMap<>();
        private BusObj genericBO;
        private int depth;
        private final Set<Integer> breakpoints = new HashSet<>();
        private boolean stepping;
        private boolean stopRequested;
        private Command pending = Command.NONE;
        private boolean waiting;
        private Thread thread;

        Run(long id) {
            this.id = id;
        }

        synchronized void breakpoint(int number, boolean set) {
            if (set)
                breakpoints.add(number);
            else
                breakpoints.remove(number);
        }

        synchronized void command(Command c) {
            if (c == Command.STOP) {
                stopRequested = true;
                // Rule code that waits or checks for interruption ends at once; code that never
                // yields keeps its thread, and the editor then ends this helper.
                if (thread != null && !waiting)
                    thread.interrupt();
            } else if (!waiting) {
                return;  // only a stop goes on
            }
            pending = c;
            notifyAll();
        }

        /** Takes an answer "seq text" to a question of this run (a relationship call, FINDMAP). */
        synchronized void answer(String text) {
            int space = text.indexOf(' ');
            answers.put(Long.parseLong(space < 0 ? text : text.substring(0, space)), space < 0 ? "" : text.substring(space + 1));
            notifyAll();
        }

        /** Writes the question "kind id seq" followed by `rest` on the run's thread and waits for
         * the answer's text; a stop ends the wait. */
        private String ask(String kind, String rest) {
            long seq;
            synchronized (this) {
                seq = ++callSeq;
            }
            write(kind + " " + id + " " + seq + rest);
            synchronized (this) {
                try {
                    while (!answers.containsKey(seq) && !stopRequested)
                        wait();
                } catch (InterruptedException e) {
                    stopRequested = true;
                }
                if (stopRequested)
                    throw new StoppedException();
                return answers.remove(seq);
            }
        }

        /** Asks the editor's side one relationship call on the run's thread and waits for its
         * answer's words; a stop ends the wait. */
        String[] relationshipCall(String... words) {
            StringBuilder line = new StringBuilder();
            for (String w : words)
                line.append(' ').append(toWord(w == null ? "" : w));
            String answer = ask("REL", line.toString());
            String[] parts = answer.isEmpty() ? new String[0] : answer.split(" ");
            String[] result = new String[Math.max(0, parts.length - 1)];
            for (int i = 1; i < parts.length; ++i)
                result[i - 1] = fromWord(parts[i]);
            if (parts.length == 0 || !parts[0].equals("OK"))
                throw new MapFailureException(result.length > 0 ? result[0] : "The relationship call failed.");
            return result;
        }

        synchronized void start() {
            thread = new Thread(this::execute, "map run " + id);
            thread.setDaemon(true);
            thread.start();
        }

        synchronized boolean isStopRequested() {
            return stopRequested;
        }

        // Before a rule: stops when told to or at a breakpoint, and waits there for a command.
        private void checkpoint(Object map, Class<?> type, int number) throws IllegalAccessException {
            synchronized (this) {
                if (stopRequested)
                    throw new StoppedException();
                if (!stepping && !breakpoints.contains(number))
                    return;
                stepping = false;
            }
            List<OutLine> lines = new ArrayList<>();
            lines.add(new OutLine("STOPPED " + id + " " + number));
            for (Field f : busObjFields(type)) {
                Object value = f.get(map);
                if (value instanceof BusObj)
                    lines.add(new OutLine("VAR " + id + " " + f.getName(), BusObjText.text((BusObj) value)));
            }
            lines.add(new OutLine("STOPEND " + id));
            synchronized (this) {
                waiting = true;
                pending = Command.NONE;
                writeLines(id, lines);
                try {
                    while (pending == Command.NONE && !stopRequested)
                        wait();
                } catch (InterruptedException e) {
                    stopRequested = true;
                }
                waiting = false;
                if (stopRequested)
                    throw new StoppedException();
                stepping = pending == Command.STEP;
            }
        }

        void execute() {
            List<OutLine> results = new ArrayList<>();
            String end;
            current.set(this);
            try {
                loader = new MemoryLoader(classes);
                genericBO = generic.isEmpty() ? null : BusObjText.read(generic);
                Class<?> type = loader.loadClass(className);
                Object map = type.getDeclaredConstructor().newInstance();
                if (map instanceof BaseMap)
                    ((BaseMap) map).setExecutionContext(genericBO, initiator);
                for (String[] source : sources) {
                    if (source[1].isEmpty())
                        continue;
                    Field f = type.getField(source[0]);
                    f.set(map, BusObjText.read(source[1]));
                }
                for (Object[] rule : rules) {
                    checkpoint(map, type, (Integer) rule[1]);
                    invoke(map, type, (String) rule[0], "at destination attribute <" + rule[2] + ">");
                }
                synchronized (this) {
                    if (stopRequested)
                        throw new StoppedException();
                }
                for (String[] verb : verbs)
                    invoke(map, type, verb[0], "in the verb code of <" + verb[1] + ">");
                results.add(new OutLine("RESULTS " + id));
                for (String dest : dests) {
                    Object value = type.getField(dest).get(map);
                    if (value instanceof BusObj)
                        results.add(new OutLine("RESULT " + id + " " + dest, BusObjText.text((BusObj) value)));
                }
                // A stop asked while the results were made ends the run as stopped: they are
                // not sent.
                synchronized (this) {
                    if (stopRequested)
                        throw new StoppedException();
                }
                end = "DONE " + id + " OK";
            } catch (StoppedException e) {
                results.clear();
                end = "DONE " + id + " STOPPED";
            } catch (Throwable e) {
                results.clear();
                // An interruption of rule code by a stop ends the run as stopped, not failed.
                end = isStopRequested() ? "DONE " + id + " STOPPED" : "DONE " + id + " FAILED " + escape(describe(e));
            }
            current.remove();
            runs.remove(id);
            results.add(new OutLine(end));
            writeLines(id, results);
        }

        private static void invoke(Object map, Class<?> type, String method, String what) throws Throwable {
            Method m = type.getMethod(method);
            try {
                m.invoke(map);
            } catch (InvocationTargetException e) {
                Throwable cause = e.getCause();
                if (cause instanceof StoppedException)
                    throw cause;
                throw new RunFailure("The map failed " + what + ": " + describe(cause), cause);
            }
        }

        // Runs the called map's class to its end on copies of the sources, as part of the
        // calling rule: no stops inside it. Its destination business objects, in order. A call
        // without any source business object (a child the caller lacks) runs nothing and gives
        // none.
        BusObj[] runSubmap(String mapName, BusObj[] given) {
            synchronized (this) {
                if (stopRequested)
                    throw new StoppedException();
            }
            String why = missing.get(mapName);
            Submap sub = submaps.get(mapName);
            if (why == null && sub == null) {
                // A name made while the run goes on: the editor's side finds the map now.
                ask("FINDMAP", " " + toWord(mapName));
                why = missing.get(mapName);
                sub = submaps.get(mapName);
            }
            if (why != null)
                throw new MapFailureException(why);
            if (sub == null)
                throw new MapFailureException("Submap '" + mapName + "' does not exist on the server.");
            boolean anySource = false;
            for (int i = 0; given != null && i < given.length; ++i)
                anySource |= given[i] != null;
            if (!anySource)
                return new BusObj[0];
            if (depth >= MAX_SUBMAP_DEPTH)
                throw new NestingFailure("Submap calls nest deeper than " + MAX_SUBMAP_DEPTH
                        + " maps (map '" + mapName + "' is called again and again).");
            ++depth;
            try {
                Class<?> type = loader.loadClass(sub.className);
                Object map = type.getDeclaredConstructor().newInstance();
                ((BaseMap) map).setExecutionContext(genericBO == null ? null : genericBO.duplicate(), initiator);
                for (int i = 0; i < sub.sources.size() && given != null && i < given.length; ++i)
                    if (!sub.sources.get(i).isEmpty() && given[i] != null)
                        type.getField(sub.sources.get(i)).set(map, given[i].duplicate());
                type.getMethod("runRules").invoke(map);
                type.getMethod("runVerbCode").invoke(map);
                BusObj[] results = new BusObj[sub.dests.size()];
                for (int i = 0; i < results.length; ++i)
                    results[i] = (BusObj) type.getField(sub.dests.get(i)).get(map);
                return results;
            } catch (InvocationTargetException e) {
                Throwable cause = e.getCause();
                if (cause instanceof StoppedException || cause instanceof NestingFailure)
                    throw (RuntimeException) cause;
                throw new MapFailureException("Submap '" + mapName + "' failed: " + describe(cause), cause);
            } catch (ReflectiveOperationException | ClassCastException e) {
                throw new MapFailureException("Submap '" + mapName + "' cannot run: " + describe(e), e);
            } finally {
                --depth;
            }
        }

        private static List<Field> busObjFields(Class<?> type) {
            List<Field> fields = new ArrayList<>();
            for (Field f : type.getDeclaredFields())
                if (f.getType() == BusObj.class && Modifier.isPublic(f.getModifiers()))
                    fields.add(f);
            return fields;
        }
    }

    /** Submap calls nested too deep: passed up unchanged through every level. */
    private static final class NestingFailure extends MapFailureException {
        private static final long serialVersionUID = 1L;

        NestingFailure(String message) {
            super(message);
        }
    }

    /** A failure of map code, already described. */
    private static final class RunFailure extends Exception {
        private static final long serialVersionUID = 1L;

        RunFailure(String message, Throwable cause) {
            super(message, cause);
        }
    }

    private static String describe(Throwable e) {
        if (e instanceof RunFailure)
            return e.getMessage();
        String message = e.getMessage();
        String name = e instanceof MapFailureException ? "MapFailureException" : e.getClass().getSimpleName();
        return message == null || message.isEmpty() ? name : name + ": " + message;
    }

    private static String mapName(String word) {
        return fromWord(word);
    }

    static String toWord(String text) {
        return "=" + java.net.URLEncoder.encode(text, StandardCharsets.UTF_8);
    }

    static String fromWord(String word) {
        if (!word.startsWith("="))
            throw new IllegalArgumentException(word);
        return java.net.URLDecoder.decode(word.substring(1), StandardCharsets.UTF_8);
    }

    private static String escape(String text) {
        return MapCompilerHelper.escape(text);
    }

    private static String unescape(String text) {
        return MapCompilerHelper.unescape(text);
    }
}
