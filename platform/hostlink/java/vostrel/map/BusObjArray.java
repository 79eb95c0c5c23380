package vostrel.map;

import java.util.ArrayList;
import java.util.List;

/** The value of a multiple-cardinality attribute: business objects in order. */
public class BusObjArray {
    private final String type;
    private final List<BusObj> items = new ArrayList<>();

    /** An empty container of business objects of that type. */
    public BusObjArray(String type) {
        this.type = type == null ? "" : type;
    }

    public String getType() {
        return type;
    }

    public int size() {
        return items.size();
    }

    /** The object at that position, or null outside the container. */
    public BusObj get(int index) {
        return index >= 0 && index < items.size() ? items.get(index) : null;
    }

    public void add(BusObj obj) {
        items.add(obj);
    }

    /**
     * Puts the object at that position; positions past the end are filled with new empty objects of
     * the container's type first.
     */
    public void set(int index, BusObj obj) {
        if (index < 0)
            throw new MapFailureException("Negative index " + index + " in a container of " + type + ".");
        while (items.size() <= index)
            items.add(new BusObj(type));
        items.set(index, obj);
    }

    /** The object at that position, made (and the positions before it) when missing. */
    BusObj getWithCreate(int index) {
        if (index < 0)
            throw new MapFailureException("Negative index " + index + " in a container of " + type + ".");
        while (items.size() <= index)
            items.add(new BusObj(type));
        BusObj obj = items.get(index);
        if (obj == null) {
            obj = new BusObj(type);
            items.set(index, obj);
        }
        return obj;
    }

    /** A deep copy. */
    public BusObjArray duplicate() {
        BusObjArray copy = new BusObjArray(type);
        for (BusObj obj : items)
            copy.items.add(obj == null ? null : obj.duplicate());
        return copy;
    }
}
