package vostrel.map;

import java.util.HashMap;
import java.util.Map;

/**
 * The base of every map class. It carries the map's run settings that rule and verb code read
 * (dataValidationLevel, failOnInvalidData), the map's temporary business objects, logging, and the
 * call of another map (a submap).
 */
public abstract class BaseMap {
    /** Calls a map by name with source business objects and gives its destination business objects. */
    public interface SubmapRunner {
        BusObj[] run(String mapName, BusObj[] sources);
    }

    /** Receives the map's log lines. */
    public interface LogSink {
        void log(String level, String mapName, String text);
    }

    private static volatile SubmapRunner submapRunner;
    private static volatile Relationships relationships;
    private static volatile LogSink logSink;

    /** 0: invalid data is ignored; 1 and above: it is logged as a warning. */
    protected int dataValidationLevel = 0;
    /** With a validation level of 1 or more: invalid data also fails the map. */
    protected boolean failOnInvalidData = false;
    protected int traceLevel = 0;

    /** The generic business object of the call that runs the map; null when it has none. */
    protected BusObj zmGenericBO;
    /** The calling context of the call that runs the map ("" when it has none). */
    protected String strInitiator = "";

    private final String name;
    private final Map<String, BusObj> temporaries = new HashMap<>();

    protected BaseMap(String name) {
        this.name = name;
    }

    public static void setSubmapRunner(SubmapRunner runner) {
        submapRunner = runner;
    }

    public static void setRelationships(Relationships calls) {
        relationships = calls;
    }

    public static void setLogSink(LogSink sink) {
        logSink = sink;
    }

    /** Sets the calling context: the generic business object (may be null) and the initiator. */
    public void setExecutionContext(BusObj genericBO, String initiator) {
        zmGenericBO = genericBO;
        strInitiator = initiator == null ? "" : initiator;
    }

    public String getName() {
        return name;
    }

    public void setDataValidation(int level, boolean failOnInvalid) {
        dataValidationLevel = level;
        failOnInvalidData = failOnInvalid;
    }

    public int getDataValidationLevel() {
        return dataValidationLevel;
    }

    public boolean getFailOnInvalidData() {
        return failOnInvalidData;
    }

    protected void logInfo(String text) {
        log("Info", text);
    }

    protected void logWarning(String text) {
        log("Warning", text);
    }

    protected void logError(String text) {
        log("Error", text);
    }

    private void log(String level, String text) {
        LogSink sink = logSink;
        if (sink != null)
            sink.log(level, name, text);
        else
            System.err.println(level + ": " + text);
    }

    /**
     * Reports invalid data met by rule code: with a validation level of 1 or more it is logged as
     * a warning naming the map, and with failOnInvalidData the map fails.
     */
    protected void invalidData(String message) {
        if (dataValidationLevel < 1)
            return;
        String text = message + " (map '" + name + "')";
        logWarning(text);
        if (failOnInvalidData)
            throw new MapFailureException(text);
    }

    /** The temporary business object of that instance name, made empty on first use. */
    protected BusObj getTmpBusObj(String instanceName) {
        return temporaries.computeIfAbsent(instanceName, k -> new BusObj("Temporary"));
    }

    /** Runs another map on the sources; its destination business objects. Fails without a runner. */
    protected BusObj[] runSubmap(String mapName, BusObj[] sources) {
        SubmapRunner runner = submapRunner;
        if (runner == null)
            throw new MapFailureException("Cannot run submap '" + mapName + "' from map '" + name + "'.");
        return runner.run(mapName, sources);
    }

    private Relationships relationships() {
        Relationships calls = relationships;
        if (calls == null)
            throw new MapFailureException("Relationship calls are not available to map '" + name + "'.");
        return calls;
    }

    /** The IDs of the instances holding a participant that matches the value (see Relationships). */
    protected int[] relRetrieveInstances(String relationship, String participant, Object value) {
        return relationships().retrieveInstances(relationship, participant, value);
    }

    /** The ID of the first instance holding a participant that matches the value; 0 when none. */
    protected int relRetrieveInstance(String relationship, String participant, Object value) {
        int[] ids = relRetrieveInstances(relationship, participant, value);
        return ids.length == 0 ? 0 : ids[0];
    }

    /** The instance's active participants of that name: business objects or texts. */
    protected Object[] relRetrieveParticipants(String relationship, String participant, int instanceId) {
        return relationships().retrieveParticipants(relationship, participant, instanceId);
    }

    /** A new instance with the value as its participant; its ID. */
    protected int relCreateInstance(String relationship, String participant, Object value) {
        return relationships().createInstance(relationship, participant, value);
    }

    /** Adds the value as a participant of the instance. */
    protected void relAddParticipant(String relationship, String participant, int instanceId, Object value) {
        relationships().addParticipant(relationship, participant, instanceId, value);
    }

    /** Replaces the instance's participant that the value stands for (see Relationships). */
    protected void relUpdateParticipant(String relationship, String participant, int instanceId, Object value) {
        relationships().updateParticipant(relationship, participant, instanceId, value);
    }

    /** Makes the instance's participants that match the value inactive. */
    protected void relDeactivateParticipant(String relationship, String participant, int instanceId, Object value) {
        relationships().deactivateParticipant(relationship, participant, instanceId, value);
    }
}
