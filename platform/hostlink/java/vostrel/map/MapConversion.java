package vostrel.map;

import java.math.BigDecimal;

/**
 * Conversions between the attribute types the server knows. Simple values are held as text; a
 * conversion checks that the text is a value of the target type and gives its normal text form.
 * Types: Boolean, Integer, Long, Float, Double, String, Date, LongText; any other type name is a
 * business-object type.
 */
public final class MapConversion {
    private MapConversion() {
    }

    /** True for the names of the simple types. */
    public static boolean isSimpleType(String type) {
        switch (type) {
        case "Boolean": case "Integer": case "Long": case "Float": case "Double":
        case "String": case "Date": case "LongText":
            return true;
        default:
            return false;
        }
    }

    /** A simple value as text; null stays null; a business object gives its printed form. */
    public static String toText(Object value) {
        return value == null ? null : value.toString();
    }

    /**
     * The value converted to the type, or null when it is null or is no value of that type. A
     * business-object type takes a copy of a business object or container of that type.
     */
    public static Object toType(Object value, String type) {
        if (value == null || type == null)
            return null;
        if (!isSimpleType(type)) {
            if (value instanceof BusObj && ((BusObj) value).getType().equals(type))
                return ((BusObj) value).duplicate();
            if (value instanceof BusObjArray && ((BusObjArray) value).getType().equals(type))
                return ((BusObjArray) value).duplicate();
            return null;
        }
        if (value instanceof BusObj || value instanceof BusObjArray)
            return null;
        String text = value.toString();
        switch (type) {
        case "String": case "LongText": case "Date":
            return text;
        case "Boolean": {
            String t = text.trim();
            if (t.equalsIgnoreCase("true"))
                return "true";
            if (t.equalsIgnoreCase("false"))
                return "false";
            return null;
        }
        case "Integer":
            return integral(text, Integer.MIN_VALUE, Integer.MAX_VALUE);
        case "Long":
            return integral(text, Long.MIN_VALUE, Long.MAX_VALUE);
        case "Float":
            try {
                float f = Float.parseFloat(text.trim());
                return Float.isInfinite(f) || Float.isNaN(f) ? null : Float.toString(f);
            } catch (NumberFormatException e) {
                return null;
            }
        case "Double":
            try {
                double d = Double.parseDouble(text.trim());
                return Double.isInfinite(d) || Double.isNaN(d) ? null : Double.toString(d);
            } catch (NumberFormatException e) {
                return null;
            }
        default:
            return null;
        }
    }

    // A whole number within the bounds; a fraction is cut off (toward zero).
    private static String integral(String text, long min, long max) {
        try {
            BigDecimal number = new BigDecimal(text.trim());
            BigDecimal whole = number.setScale(0, java.math.RoundingMode.DOWN);
            if (whole.compareTo(BigDecimal.valueOf(min)) < 0 || whole.compareTo(BigDecimal.valueOf(max)) > 0)
                return null;
            return whole.toBigInteger().toString();
        } catch (NumberFormatException | ArithmeticException e) {
            return null;
        }
    }

    /**
     * The part of the text at the index (from 0) when the text is cut at every one of the delimiter
     * characters; neighbouring delimiters enclose an empty part. Null when there is no such part or
     * the text is null. Without delimiter characters the whole text is part 0.
     */
    public static String splitPart(Object value, String delimiters, int index) {
        String text = toText(value);
        if (text == null || index < 0)
            return null;
        int part = 0;
        int start = 0;
        for (int i = 0; i <= text.length(); ++i) {
            boolean end = i == text.length();
            if (end || (!delimiters.isEmpty() && delimiters.indexOf(text.charAt(i)) >= 0)) {
                if (part == index)
                    return text.substring(start, i);
                ++part;
                start = i + 1;
            }
        }
        return null;
    }
}
