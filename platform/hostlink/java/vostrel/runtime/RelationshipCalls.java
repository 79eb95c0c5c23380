package vostrel.runtime;

import java.util.ArrayList;
import java.util.List;
import java.util.TreeSet;
import vostrel.map.BusObj;
import vostrel.map.MapConversion;
import vostrel.map.MapFailureException;
import vostrel.map.Relationships;

/**
 * Map code's relationship calls in a run: each is asked of the editor's side (the server's
 * relationship instances) through the run's line exchange. Business objects travel in their text
 * form; matching a business object against the participants is done here.
 */
final class RelationshipCalls implements Relationships {
    /** Sends one call's words and gives the answer's words; throws MapFailureException. */
    interface Exchange {
        String[] call(String... words);
    }

    private final Exchange exchange;

    RelationshipCalls(Exchange exchange) {
        this.exchange = exchange;
    }

    /** A participant as an answer gives it. */
    private static final class Part {
        String instId;
        String id;
        Object value;
    }

    /** An answer of FIND or PARTS: the participant's kind, its key attributes, the participants. */
    private static final class Found {
        boolean data;
        final List<String> keys = new ArrayList<>();
        final List<Part> parts = new ArrayList<>();
    }

    private static Found found(String[] answer) {
        Found f = new Found();
        f.data = answer[0].equals("DATA");
        int keys = Integer.parseInt(answer[1]);
        int i = 2;
        for (int k = 0; k < keys; ++k)
            f.keys.add(answer[i++]);
        for (; i + 2 < answer.length; i += 3) {
            Part p = new Part();
            p.instId = answer[i];
            p.id = answer[i + 1];
            p.value = f.data ? answer[i + 2] : BusObjText.read(answer[i + 2]);
            f.parts.add(p);
        }
        return f;
    }

    /** The words that pass a value: its kind, its type and its text. */
    private static String[] valueWords(String what, Object value) {
        if (value == null)
            throw new MapFailureException("The relationship call " + what + " needs a value, not null.");
        if (value instanceof BusObj)
            return new String[] {"BO", ((BusObj) value).getType(), BusObjText.write((BusObj) value)};
        return new String[] {"DATA", "", MapConversion.toText(value)};
    }

    private static String[] join(String[] head, String... tail) {
        String[] all = new String[head.length + tail.length];
        System.arraycopy(head, 0, all, 0, head.length);
        System.arraycopy(tail, 0, all, head.length, tail.length);
        return all;
    }

    /** Whether each attribute set in the query has the same text in the object. */
    static boolean matches(BusObj query, BusObj object) {
        if (object == null)
            return false;
        for (String name : query.getAttributeNames()) {
            Object q = query.get(name);
            if (q instanceof BusObj) {
                if (!matches((BusObj) q, object.getBusObj(name)))
                    return false;
            } else if (q != null && !(q instanceof vostrel.map.BusObjArray)
                    && !MapConversion.toText(q).equals(MapConversion.toText(object.get(name)))) {
                return false;
            }
        }
        return true;
    }

    /** Whether the participant stands for the value: the same key attributes (all set attributes
     * when the participant has no keys), or the same text. */
    private static boolean standsFor(Found f, Object value, Object participant) {
        if (f.data)
            return MapConversion.toText(value).equals(participant);
        if (!(value instanceof BusObj) || !(participant instanceof BusObj))
            return false;
        if (f.keys.isEmpty())
            return matches((BusObj) value, (BusObj) participant);
        for (String key : f.keys) {
            String a = MapConversion.toText(((BusObj) value).get(key));
            String b = MapConversion.toText(((BusObj) participant).get(key));
            if (a == null ? b != null : !a.equals(b))
                return false;
        }
        return true;
    }

    /** Texts set in the query made of letters and digits only: every match's text holds them. */
    private static void hints(BusObj query, List<String> out) {
        for (String name : query.getAttributeNames()) {
            Object q = query.get(name);
            if (q instanceof BusObj)
                hints((BusObj) q, out);
            else if (q instanceof String && ((String) q).matches("[A-Za-z0-9]+"))
                out.add((String) q);
        }
    }

    private Found parts(String relationship, String participant, int instanceId) {
        return found(exchange.call("PARTS", relationship, participant, Integer.toString(instanceId)));
    }

    @Override
    public int[] retrieveInstances(String relationship, String participant, Object value) {
        String[] words = valueWords("relRetrieveInstances", value);
        List<String> request = new ArrayList<>(List.of("FIND", relationship, participant, words[0], words[2]));
        if (value instanceof BusObj)
            hints((BusObj) value, request);
        Found f = found(exchange.call(request.toArray(new String[0])));
        TreeSet<Integer> ids = new TreeSet<>();
        for (Part p : f.parts)
            if (f.data || matches((BusObj) value, (BusObj) p.value))
                ids.add(Integer.parseInt(p.instId));
        return ids.stream().mapToInt(Integer::intValue).toArray();
    }

    @Override
    public Object[] retrieveParticipants(String relationship, String participant, int instanceId) {
        Found f = parts(relationship, participant, instanceId);
        Object[] values = new Object[f.parts.size()];
        for (int i = 0; i < values.length; ++i)
            values[i] = f.parts.get(i).value;
        return values;
    }

    @Override
    public int createInstance(String relationship, String participant, Object value) {
        String[] answer = exchange.call(join(new String[] {"CREATE", relationship, participant},
                valueWords("relCreateInstance", value)));
        return Integer.parseInt(answer[0]);
    }

    @Override
    public void addParticipant(String relationship, String participant, int instanceId, Object value) {
        exchange.call(join(new String[] {"ADD", relationship, participant, Integer.toString(instanceId)},
                valueWords("relAddParticipant", value)));
    }

    @Override
    public void updateParticipant(String relationship, String participant, int instanceId, Object value) {
        String[] words = valueWords("relUpdateParticipant", value);
        Found f = parts(relationship, participant, instanceId);
        Part target = null;
        if (f.data) {
            if (f.parts.size() == 1)
                target = f.parts.get(0);
        } else {
            for (Part p : f.parts)
                if (standsFor(f, value, p.value)) {
                    target = p;
                    break;
                }
        }
        if (target == null)
            throw new MapFailureException("Instance " + instanceId + " of relationship '" + relationship
                    + "' has no participant '" + participant + "' that the value stands for.");
        exchange.call(join(new String[] {"UPDATE", relationship, participant, target.instId, target.id}, words));
    }

    @Override
    public void deactivateParticipant(String relationship, String participant, int instanceId, Object value) {
        valueWords("relDeactivateParticipant", value);
        Found f = parts(relationship, participant, instanceId);
        int count = 0;
        for (Part p : f.parts)
            if (standsFor(f, value, p.value)) {
                exchange.call("DEACTIVATE", relationship, participant, p.instId, p.id);
                ++count;
            }
        if (count == 0)
            throw new MapFailureException("Instance " + instanceId + " of relationship '" + relationship
                    + "' has no active participant '" + participant + "' that matches the value.");
    }
}
