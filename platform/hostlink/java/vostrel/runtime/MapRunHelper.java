package vostrel.runtime;

import java.io.BufferedReader;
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
import vostrel.map.BusObj;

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
 *   RULE id method number       a rule's method and code-position number, in execution order
 *   VERB id method              a verb-code method, in order
 *   BREAK id number / CLEAR id number   a breakpoint set or cleared (also while running)
 *   START id                    runs it on a thread of its own
 *   CONTINUE id / STEP id / STOP id     at a stop: go on, go on to the next rule, end the run
 * Before a rule whose number is a breakpoint, or before the next rule after STEP, the run stops
 * and writes "STOPPED id number", a line "VAR id field text" per business object of the map, and
 * "STOPEND id". At its end it writes a line "RESULT id field text" per destination and
 * "DONE id OK", or "DONE id FAILED text" (nothing else), or "DONE id STOPPED". A request it
 * cannot read is answered "BAD text". It ends at the end of its input.
 */
public final class MapRunHelper {
    private static PrintWriter out;
    private static final Map<Long, Run> runs = new ConcurrentHashMap<>();

    private MapRunHelper() {
    }

    public static void main(String[] args) throws IOException {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        out = new PrintWriter(new OutputStreamWriter(System.out, StandardCharsets.UTF_8), false);
        // What map code prints goes to the error output, never into the answers.
        System.setOut(System.err);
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
        case "RULE":
            run.rules.add(new Object[] {words[0], Integer.parseInt(words[1])});
            break;
        case "VERB":
            run.verbs.add(rest);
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

    private static final class Run {
        final long id;
        final Map<String, byte[]> classes = new HashMap<>();
        String className;
        final List<String[]> sources = new ArrayList<>();
        final List<String> dests = new ArrayList<>();
        final List<Object[]> rules = new ArrayList<>();
        final List<String> verbs = new ArrayList<>();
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
            List<String> lines = new ArrayList<>();
            lines.add("STOPPED " + id + " " + number);
            for (Field f : busObjFields(type)) {
                Object value = f.get(map);
                if (value instanceof BusObj)
                    lines.add("VAR " + id + " " + f.getName() + " " + escape(BusObjText.write((BusObj) value)));
            }
            lines.add("STOPEND " + id);
            synchronized (this) {
                waiting = true;
                pending = Command.NONE;
                write(lines.toArray(new String[0]));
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
            List<String> results = new ArrayList<>();
            String end;
            try {
                Class<?> type = new MemoryLoader(classes).loadClass(className);
                Object map = type.getDeclaredConstructor().newInstance();
                for (String[] source : sources) {
                    if (source[1].isEmpty())
                        continue;
                    Field f = type.getField(source[0]);
                    f.set(map, BusObjText.read(source[1]));
                }
                for (Object[] rule : rules) {
                    checkpoint(map, type, (Integer) rule[1]);
                    invoke(map, type, (String) rule[0], "rule " + rule[1]);
                }
                synchronized (this) {
                    if (stopRequested)
                        throw new StoppedException();
                }
                for (String verb : verbs)
                    invoke(map, type, verb, "verb code");
                for (String dest : dests) {
                    Object value = type.getField(dest).get(map);
                    if (value instanceof BusObj)
                        results.add("RESULT " + id + " " + dest + " " + escape(BusObjText.write((BusObj) value)));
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
            runs.remove(id);
            results.add(end);
            write(results.toArray(new String[0]));
        }

        private static void invoke(Object map, Class<?> type, String method, String what) throws Throwable {
            Method m = type.getMethod(method);
            try {
                m.invoke(map);
            } catch (InvocationTargetException e) {
                Throwable cause = e.getCause();
                if (cause instanceof StoppedException)
                    throw cause;
                throw new RunFailure("The map failed in " + what + ": " + describe(cause), cause);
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
        String name = e.getClass().getSimpleName();
        return message == null || message.isEmpty() ? name : name + ": " + message;
    }

    private static String escape(String text) {
        return MapCompilerHelper.escape(text);
    }

    private static String unescape(String text) {
        return MapCompilerHelper.unescape(text);
    }
}
