package vostrel.runtime;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import vostrel.map.BusObj;
import vostrel.map.BusObjArray;
import vostrel.map.MapFailureException;

/**
 * Business objects in the text form of the C++ side (one item per line: StartBO, BusinessObject,
 * Verb, "name = value" attributes, StartChild blocks for child objects and containers) read into
 * map objects and written back. Specification blocks ahead of an object are read only for the
 * types of their child attributes, which later made children take. Values carry the same escapes
 * as on the C++ side, and "QvIgnore" in any letter case is null.
 */
final class BusObjText {
    private static final String NULL_TEXT = "QvIgnore";
    private static final int MAX_DEPTH = 200;

    private final List<String> lines = new ArrayList<>();
    private int next;

    private BusObjText(String text) {
        for (String line : text.split("\r\n|\n|\r", -1)) {
            String trimmed = line.trim();
            if (!trimmed.isEmpty())
                lines.add(trimmed);
        }
    }

    /** The object of a text (specifications and header ahead of it allowed); null for an empty text. */
    static BusObj read(String text) {
        BusObjText reader = new BusObjText(text);
        while (reader.next < reader.lines.size()) {
            String line = reader.lines.get(reader.next);
            if (line.startsWith("<")) {
                ++reader.next;
            } else if (keyword(line).equals("StartBusObjSpec")) {
                reader.readSpec();
            } else {
                BusObj obj = reader.readBlock(0, "");
                if (obj == null)
                    throw new MapFailureException("The business object text holds an empty object.");
                return obj;
            }
        }
        return null;
    }

    /** The text form of an object (without header: the reader takes the latest specification). */
    static String write(BusObj obj) {
        return text(obj).toString();
    }

    /** The text form of an object in a builder made about as large as it needs to be, so that a
     * large object's text is neither grown by copies nor copied into a string. */
    static StringBuilder text(BusObj obj) {
        long size = sizeOf(obj, 0);
        StringBuilder out = new StringBuilder((int) Math.min(Integer.MAX_VALUE - 16, size + size / 8 + 64));
        writeBlock(obj, "", "", 0, out);
        return out;
    }

    /** About the length of an object's text form, escapes aside. */
    private static long sizeOf(BusObj obj, int depth) {
        if (depth > MAX_DEPTH)
            return 0;  // writeBlock refuses it
        long size = 64;
        for (String name : obj.getAttributeNames()) {
            Object value = obj.get(name);
            size += 2L * depth + name.length() + 4;
            if (value instanceof BusObj) {
                size += 64 + sizeOf((BusObj) value, depth + 1);
            } else if (value instanceof BusObjArray) {
                BusObjArray array = (BusObjArray) value;
                size += 64;
                for (int i = 0; i < array.size(); ++i)
                    size += array.get(i) == null ? 64 : sizeOf(array.get(i), depth + 1);
            } else if (value instanceof String) {
                size += ((String) value).length();
            } else if (value != null) {
                size += 16;
            }
        }
        return size;
    }

    private static String keyword(String line) {
        int end = 0;
        while (end < line.length() && "=:<>".indexOf(line.charAt(end)) < 0)
            ++end;
        return line.substring(0, end).trim();
    }

    private static String value(String line) {
        int sep = 0;
        while (sep < line.length() && line.charAt(sep) != '=' && line.charAt(sep) != ':')
            ++sep;
        if (sep == line.length())
            return "";
        String v = line.substring(sep + 1);
        if (v.endsWith(">") && (keyword(line).startsWith("Start") || keyword(line).startsWith("End")))
            v = v.substring(0, v.length() - 1);
        return v.trim();
    }

    private String take(String what) {
        if (next >= lines.size())
            throw new MapFailureException("The business object text ends inside " + what + ".");
        return lines.get(next++);
    }

    // A specification block: the types of its business-object attributes become child types.
    private void readSpec() {
        String spec = value(take("a specification"));
        String attr = null;
        for (;;) {
            String line = take("specification " + spec);
            String key = keyword(line);
            if (key.equals("EndBusObjSpec"))
                return;
            if (key.equals("StartAttr"))
                attr = value(line);
            else if (key.equals("EndAttr"))
                attr = null;
            else if (key.equals("Type") && attr != null && !vostrel.map.MapConversion.isSimpleType(value(line)))
                BusObj.defineChildType(spec, attr, value(line));
        }
    }

    // One StartBO block; null for an empty entry (a block without a BusinessObject line).
    private BusObj readBlock(int depth, String expectedType) {
        if (depth > MAX_DEPTH)
            throw new MapFailureException("Business objects are nested deeper than " + MAX_DEPTH + " levels.");
        String start = take("a business object");
        if (!keyword(start).equalsIgnoreCase("StartBO"))
            throw new MapFailureException("Expected StartBO, found '" + start + "'.");
        String type = value(start);
        BusObj obj = null;
        String verb = null;
        for (;;) {
            String line = take("business object " + type);
            String key = keyword(line);
            if (key.equalsIgnoreCase("EndBO")) {
                if (obj != null)
                    obj.setVerb(verb);
                return obj;
            }
            if (key.equalsIgnoreCase("BusinessObject")) {
                obj = new BusObj(type.isEmpty() ? expectedType : type);
                continue;
            }
            if (obj == null)
                throw new MapFailureException("Business object " + type + " has '" + line
                        + "' before its BusinessObject line.");
            if (key.equalsIgnoreCase("Verb")) {
                String v = value(line);
                verb = v.isEmpty() ? null : unescape(v);
                continue;
            }
            String raw = value(line);
            boolean children = next < lines.size() && keyword(lines.get(next)).equalsIgnoreCase("StartChild");
            if (!children) {
                obj.set(key, raw.equalsIgnoreCase(NULL_TEXT) ? null : unescape(raw));
                continue;
            }
            ++next;
            if (!raw.isEmpty() && Character.isDigit(raw.charAt(0))) {
                int count = Integer.parseInt(raw);
                BusObjArray array = null;
                for (int i = 0; i < count; ++i) {
                    String childType = next < lines.size() ? value(lines.get(next)) : "";
                    if (array == null)
                        array = new BusObjArray(childType);
                    array.add(readBlock(depth + 1, childType));
                }
                obj.set(key, array == null ? new BusObjArray("") : array);
            } else {
                obj.set(key, readBlock(depth + 1, raw));
            }
            String end = take("attribute " + key);
            if (!keyword(end).equalsIgnoreCase("EndChild"))
                throw new MapFailureException("Expected EndChild of " + key + ", found '" + end + "'.");
        }
    }

    private static void writeBlock(BusObj obj, String fallbackType, String indent, int depth, StringBuilder out) {
        if (depth > MAX_DEPTH)
            throw new MapFailureException("Business objects are nested deeper than " + MAX_DEPTH + " levels.");
        String type = obj.getType().isEmpty() ? fallbackType : obj.getType();
        out.append(indent).append("StartBO:").append(type).append(">\n");
        out.append(indent).append("BusinessObject: ").append(type).append('\n');
        out.append(indent).append("Verb:");
        if (obj.getVerb() != null && !obj.getVerb().isEmpty())
            out.append(' ').append(escape(obj.getVerb()));
        out.append('\n');
        String inner = indent + "  ";
        for (String name : obj.getAttributeNames()) {
            Object value = obj.get(name);
            out.append(indent).append(name).append(" =");
            if (value == null) {
                out.append(' ').append(NULL_TEXT).append('\n');
            } else if (value instanceof BusObj) {
                BusObj child = (BusObj) value;
                out.append(' ').append(child.getType()).append('\n');
                out.append(indent).append("StartChild:").append(name).append(">\n");
                writeBlock(child, child.getType(), inner, depth + 1, out);
                out.append(indent).append("EndChild:").append(name).append(">\n");
            } else if (value instanceof BusObjArray) {
                BusObjArray array = (BusObjArray) value;
                out.append(' ').append(array.size()).append('\n');
                out.append(indent).append("StartChild:").append(name).append(">\n");
                for (int i = 0; i < array.size(); ++i) {
                    BusObj element = array.get(i);
                    if (element == null) {
                        out.append(inner).append("StartBO:").append(array.getType()).append(">\n");
                        out.append(inner).append("EndBO:").append(array.getType()).append(">\n");
                    } else {
                        writeBlock(element, array.getType(), inner, depth + 1, out);
                    }
                }
                out.append(indent).append("EndChild:").append(name).append(">\n");
            } else {
                String text = value.toString();
                if (!text.isEmpty())
                    escapeInto(text, out.append(' '));
                out.append('\n');
            }
        }
        out.append(indent).append("EndBO:").append(type).append(">\n");
    }

    private static boolean isControl(char c) {
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    }

    private static boolean isWideSpace(char c) {
        return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
                || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
    }

    /** A value in the escaped form of the text form. */
    static String escape(String value) {
        StringBuilder out = new StringBuilder(value.length() + 8);
        escapeInto(value, out);
        return out.toString();
    }

    /** Appends a value in the escaped form of the text form: the characters kept as they are go
     * over in runs, so that a long value costs little more than its copy. */
    private static void escapeInto(String value, StringBuilder out) {
        int n = value.length();
        int run = 0;
        for (int i = 0; i < n; ++i) {
            char c = value.charAt(i);
            boolean atEnd = i == 0 || i + 1 == n;
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '<' && c != '>' && c != '[' && c != ']'
                    && !(atEnd && c == ' ') && !(i == 0 && value.equalsIgnoreCase(NULL_TEXT)))
                continue;  // the common case: a printable ASCII character kept as it is
            String escaped = escapeOf(value, c, i, atEnd);
            if (escaped == null)
                continue;
            out.append(value, run, i).append(escaped);
            run = i + 1;
        }
        out.append(value, run, n);
    }

    /** The escape of the character `c` at `i` of `value`, null when it is kept. */
    private static String escapeOf(String value, char c, int i, boolean atEnd) {
        if (c == '\\')
            return "\\\\";
        if (c == '\n')
            return "\\n";
        if (c == '\r')
            return "\\r";
        if (c == '\t')
            return "\\t";
        if (isControl(c) || c == '<' || c == '>' || c == '[' || c == ']' || (atEnd && c == ' '))
            return String.format(Locale.ROOT, "\\x%02X", (int) c);
        if (atEnd && isWideSpace(c))
            return c <= 0xFF ? String.format(Locale.ROOT, "\\x%02X", (int) c)
                    : String.format(Locale.ROOT, "\\u%04X", (int) c);
        if (i == 0 && value.equalsIgnoreCase(NULL_TEXT))
            return String.format(Locale.ROOT, "\\x%02X", (int) c);
        return null;
    }

    /** Undoes escape. */
    static String unescape(String text) {
        StringBuilder out = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c != '\\') {
                out.append(c);
                continue;
            }
            if (i + 1 >= text.length())
                throw new MapFailureException("A value ends with a lone backslash.");
            char e = text.charAt(++i);
            int digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
            if (digits > 0) {
                int code;
                try {
                    code = Integer.parseUnsignedInt(text.substring(i + 1, i + 1 + digits), 16);
                    out.appendCodePoint(code);
                } catch (IndexOutOfBoundsException | IllegalArgumentException bad) {
                    throw new MapFailureException("A broken escape in '" + text + "'.");
                }
                i += digits;
            } else if (e == '\\') {
                out.append('\\');
            } else if (e == 'n') {
                out.append('\n');
            } else if (e == 'r') {
                out.append('\r');
            } else if (e == 't') {
                out.append('\t');
            } else {
                throw new MapFailureException("A broken escape in '" + text + "'.");
            }
        }
        return out.toString();
    }
}
