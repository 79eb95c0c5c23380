package vostrel.map;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * A business object as map code sees it: its type, its verb and its attributes by name. A simple
 * attribute holds its value as text (String), a child business object a BusObj, a child of
 * multiple cardinality a BusObjArray; an attribute without a value holds null.
 *
 * Attribute paths name an attribute of this object or of one of its children: names joined by ".",
 * each name optionally followed by an index in square brackets that picks one object of a
 * multiple-cardinality attribute ("Address[0].City"). A multiple-cardinality attribute in the middle
 * of a path without an index stands for its first object.
 */
public class BusObj {
    private static final Map<String, String> childTypes = new ConcurrentHashMap<>();

    private final String type;
    private String verb;
    private final Map<String, Object> attributes = new LinkedHashMap<>();

    public BusObj(String type) {
        this.type = type == null ? "" : type;
    }

    /**
     * Tells the library the type of a child attribute, so that setWithCreate makes the child
     * objects on a path with the right type. Without it they are made with an empty type.
     */
    public static void defineChildType(String parentType, String attribute, String childType) {
        childTypes.put(parentType + "\n" + attribute, childType);
    }

    private static String childType(String parentType, String attribute) {
        String found = childTypes.get(parentType + "\n" + attribute);
        return found == null ? "" : found;
    }

    public String getType() {
        return type;
    }

    public String getVerb() {
        return verb;
    }

    public void setVerb(String verb) {
        this.verb = verb;
    }

    /** The names of the attributes that were given a value, in the order they were first set. */
    public String[] getAttributeNames() {
        return attributes.keySet().toArray(new String[0]);
    }

    /** The value at the path (String, BusObj, BusObjArray), or null when any part is missing. */
    public Object get(String path) {
        Segment[] segments = Segment.parse(path);
        BusObj current = this;
        for (int i = 0; i < segments.length; ++i) {
            Object value = current.attributes.get(segments[i].name);
            boolean last = i == segments.length - 1;
            if (value instanceof BusObjArray) {
                BusObjArray array = (BusObjArray) value;
                if (segments[i].index >= 0)
                    value = array.get(segments[i].index);
                else if (!last)
                    value = array.get(0);
            } else if (segments[i].index >= 0) {
                // An index on a single child: only its first (and only) object exists.
                if (segments[i].index != 0)
                    return null;
            }
            if (last)
                return value;
            if (!(value instanceof BusObj))
                return null;
            current = (BusObj) value;
        }
        return current;
    }

    /** The value at the path as text; null when it has none. */
    public String getString(String path) {
        return MapConversion.toText(get(path));
    }

    /** The business object at the path (the first one of a container), or null. */
    public BusObj getBusObj(String path) {
        Object value = get(path);
        if (value instanceof BusObjArray)
            return ((BusObjArray) value).get(0);
        return value instanceof BusObj ? (BusObj) value : null;
    }

    /** The container at the path, or null when the path holds none. */
    public BusObjArray getBusObjArray(String path) {
        Object value = get(path);
        return value instanceof BusObjArray ? (BusObjArray) value : null;
    }

    /** True when the path has no value. */
    public boolean isNull(String path) {
        return get(path) == null;
    }

    /**
     * Sets the value at the path. Every business object on the way must exist already; a missing
     * one fails the map.
     */
    public void set(String path, Object value) {
        store(path, value, false);
    }

    /** Sets the value at the path, making the child business objects on the way where missing. */
    public void setWithCreate(String path, Object value) {
        store(path, value, true);
    }

    /** Makes this object a copy of another one: verb and attributes (deep), keeping its own type. */
    public void assign(BusObj other) {
        if (other == this)
            return;
        attributes.clear();
        verb = null;
        if (other == null)
            return;
        verb = other.verb;
        for (Map.Entry<String, Object> e : other.attributes.entrySet())
            attributes.put(e.getKey(), copyValue(e.getValue()));
    }

    /** A deep copy. */
    public BusObj duplicate() {
        BusObj copy = new BusObj(type);
        copy.assign(this);
        return copy;
    }

    /** A deep copy of an attribute value; text is shared, since it cannot change. */
    public static Object copyValue(Object value) {
        if (value instanceof BusObj)
            return ((BusObj) value).duplicate();
        if (value instanceof BusObjArray)
            return ((BusObjArray) value).duplicate();
        return value;
    }

    private void store(String path, Object value, boolean create) {
        if (value != null && !(value instanceof String) && !(value instanceof BusObj)
                && !(value instanceof BusObjArray))
            value = MapConversion.toText(value);
        Segment[] segments = Segment.parse(path);
        BusObj current = this;
        for (int i = 0; i < segments.length - 1; ++i)
            current = current.child(segments[i], create, path);
        Segment last = segments[segments.length - 1];
        if (last.index < 0) {
            current.attributes.put(last.name, value);
            return;
        }
        if (value != null && !(value instanceof BusObj))
            throw new MapFailureException("Attribute '" + path + "' takes a business object.");
        Object existing = current.attributes.get(last.name);
        BusObjArray array;
        if (existing instanceof BusObjArray) {
            array = (BusObjArray) existing;
        } else if (existing == null && create) {
            array = new BusObjArray(childType(current.type, last.name));
            current.attributes.put(last.name, array);
        } else if (existing == null || last.index != 0) {
            throw new MapFailureException("Attribute '" + path + "' does not exist.");
        } else {
            current.attributes.put(last.name, value);
            return;
        }
        array.set(last.index, (BusObj) value);
    }

    private BusObj child(Segment segment, boolean create, String path) {
        Object value = attributes.get(segment.name);
        if (value instanceof BusObjArray) {
            BusObjArray array = (BusObjArray) value;
            int index = segment.index < 0 ? 0 : segment.index;
            BusObj obj = array.get(index);
            if (obj == null && create)
                obj = array.getWithCreate(index);
            if (obj != null)
                return obj;
        } else if (value instanceof BusObj) {
            if (segment.index <= 0)
                return (BusObj) value;
        } else if (value == null && create) {
            String childType = childType(type, segment.name);
            BusObj obj = new BusObj(childType);
            if (segment.index >= 0) {
                BusObjArray array = new BusObjArray(childType);
                array.set(segment.index, obj);
                attributes.put(segment.name, array);
            } else {
                attributes.put(segment.name, obj);
            }
            return obj;
        }
        throw new MapFailureException("Business object '" + segment.name + "' on the path '" + path
                + "' does not exist.");
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder(type);
        text.append('{');
        if (verb != null)
            text.append("verb=").append(verb).append(attributes.isEmpty() ? "" : ", ");
        boolean first = true;
        for (Map.Entry<String, Object> e : attributes.entrySet()) {
            if (!first)
                text.append(", ");
            first = false;
            text.append(e.getKey()).append('=').append(e.getValue());
        }
        return text.append('}').toString();
    }

    /** One name of an attribute path with its index (-1 without one). */
    private static final class Segment {
        final String name;
        final int index;

        Segment(String name, int index) {
            this.name = name;
            this.index = index;
        }

        static Segment[] parse(String path) {
            if (path == null || path.isEmpty())
                throw new MapFailureException("Empty attribute path.");
            String[] parts = path.split("\\.", -1);
            Segment[] segments = new Segment[parts.length];
            for (int i = 0; i < parts.length; ++i) {
                String part = parts[i];
                int index = -1;
                int open = part.indexOf('[');
                if (open >= 0) {
                    if (!part.endsWith("]"))
                        throw new MapFailureException("Malformed attribute path '" + path + "'.");
                    try {
                        index = Integer.parseInt(part.substring(open + 1, part.length() - 1).trim());
                    } catch (NumberFormatException e) {
                        throw new MapFailureException("Malformed attribute path '" + path + "'.");
                    }
                    if (index < 0)
                        throw new MapFailureException("Malformed attribute path '" + path + "'.");
                    part = part.substring(0, open);
                }
                if (part.isEmpty())
                    throw new MapFailureException("Malformed attribute path '" + path + "'.");
                segments[i] = new Segment(part, index);
            }
            return segments;
        }
    }
}
