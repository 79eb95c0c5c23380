package vostrel.compiler;

import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.TreeMap;
import javax.tools.Diagnostic;
import javax.tools.DiagnosticCollector;
import javax.tools.FileObject;
import javax.tools.ForwardingJavaFileManager;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileManager;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;
import javax.tools.StandardJavaFileManager;
import javax.tools.ToolProvider;

/**
 * The server's map compiler: compiles the Java class of a map in memory, against the map runtime
 * on this program's class path, and answers in lines over its standard pipes.
 *
 * It first writes "READY 1". Each request is one line "COMPILE name text", the text being the
 * class's source with "\\", line ends and carriage returns escaped as "\\\\", "\\n" and "\\r". The
 * answer is a line "DIAG line text" per error (the source line from 1, 0 when none; the text
 * escaped the same way), then for a class without errors a line "CLASS name base64" per class
 * file, and last "END OK" or "END FAILED". A request it cannot read is answered "END BAD text".
 * It ends at the end of its input.
 */
public final class MapCompilerHelper {
    private MapCompilerHelper() {
    }

    public static void main(String[] args) throws IOException {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        PrintWriter out = new PrintWriter(new OutputStreamWriter(System.out, StandardCharsets.UTF_8), false);
        JavaCompiler compiler = ToolProvider.getSystemJavaCompiler();
        if (compiler == null) {
            out.println("NOCOMPILER this Java has no compiler (a JDK is needed)");
            out.flush();
            return;
        }
        StandardJavaFileManager standard = compiler.getStandardFileManager(null, Locale.ROOT, StandardCharsets.UTF_8);
        String classPath = System.getProperty("java.class.path");
        out.println("READY 1");
        out.flush();
        for (String request; (request = in.readLine()) != null;) {
            String[] parts = request.split(" ", 3);
            if (parts.length != 3 || !parts[0].equals("COMPILE") || parts[1].isEmpty()) {
                out.println("END BAD " + escape("not a request: " + request));
            } else {
                compile(compiler, standard, classPath, parts[1], unescape(parts[2]), out);
            }
            out.flush();
        }
    }

    private static void compile(JavaCompiler compiler, StandardJavaFileManager standard, String classPath,
            String name, String source, PrintWriter out) {
        DiagnosticCollector<JavaFileObject> diagnostics = new DiagnosticCollector<>();
        MemoryFileManager files = new MemoryFileManager(standard);
        List<String> options = List.of("-classpath", classPath, "-g", "-nowarn", "-proc:none");
        JavaCompiler.CompilationTask task = compiler.getTask(null, files, diagnostics, options, null,
                Collections.singletonList(new Source(name, source)));
        boolean ok;
        try {
            ok = task.call();
        } catch (RuntimeException e) {
            out.println("DIAG 0 " + escape("the compiler failed: " + e));
            out.println("END FAILED");
            return;
        }
        boolean errors = false;
        for (Diagnostic<? extends JavaFileObject> d : diagnostics.getDiagnostics()) {
            if (d.getKind() != Diagnostic.Kind.ERROR)
                continue;
            errors = true;
            long line = d.getLineNumber() == Diagnostic.NOPOS ? 0 : d.getLineNumber();
            out.println("DIAG " + line + " " + escape(d.getMessage(Locale.ROOT)));
        }
        if (!ok || errors) {
            out.println("END FAILED");
            return;
        }
        for (Map.Entry<String, ByteArrayOutputStream> c : files.classes.entrySet())
            out.println("CLASS " + c.getKey() + " " + Base64.getEncoder().encodeToString(c.getValue().toByteArray()));
        out.println("END OK");
    }

    /** A text in the escaped form of the helpers' lines. */
    public static String escape(String text) {
        StringBuilder b = new StringBuilder(text.length() + 16);
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == '\\')
                b.append("\\\\");
            else if (c == '\n')
                b.append("\\n");
            else if (c == '\r')
                b.append("\\r");
            else
                b.append(c);
        }
        return b.toString();
    }

    /** Undoes escape. */
    public static String unescape(String text) {
        StringBuilder b = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c != '\\' || i + 1 == text.length()) {
                b.append(c);
                continue;
            }
            char n = text.charAt(++i);
            b.append(n == 'n' ? '\n' : n == 'r' ? '\r' : n);
        }
        return b.toString();
    }

    /** A source file held in memory. */
    private static final class Source extends SimpleJavaFileObject {
        private final String text;

        Source(String name, String text) {
            super(URI.create("string:///" + name.replace('.', '/') + Kind.SOURCE.extension), Kind.SOURCE);
            this.text = text;
        }

        @Override
        public CharSequence getCharContent(boolean ignoreEncodingErrors) {
            return text;
        }
    }

    /** Keeps the class files the compiler writes, by binary name. */
    private static final class MemoryFileManager extends ForwardingJavaFileManager<JavaFileManager> {
        final Map<String, ByteArrayOutputStream> classes = new TreeMap<>();

        MemoryFileManager(JavaFileManager standard) {
            super(standard);
        }

        @Override
        public JavaFileObject getJavaFileForOutput(Location location, String className, JavaFileObject.Kind kind,
                FileObject sibling) {
            return new SimpleJavaFileObject(URI.create("mem:///" + className.replace('.', '/') + kind.extension), kind) {
                @Override
                public OutputStream openOutputStream() {
                    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
                    classes.put(className, bytes);
                    return bytes;
                }
            };
        }

        @Override
        public void close() {
            // The standard manager stays open for the next compile.
        }
    }
}
