package vostrel.map;

/**
 * The relationship calls of map code: the instances of a relationship (by its name) and their
 * participants (by the participant's name). A participant's value is a business object, or a
 * text for a data participant. The server that runs the map supplies them (BaseMap's rel* calls
 * reach them); a call that cannot be answered throws MapFailureException.
 */
public interface Relationships {
    /** The IDs (ascending) of the instances holding an active participant matching the value: a
     * business object matches when each attribute set in the value has the same text in the
     * participant (unset ones match anything); a text matches the same text. */
    int[] retrieveInstances(String relationship, String participant, Object value);

    /** The values of the instance's active participants of that name, in the order they were
     * stored: business objects, or texts. */
    Object[] retrieveParticipants(String relationship, String participant, int instanceId);

    /** Stores a new instance with the value as its first participant; its ID. */
    int createInstance(String relationship, String participant, Object value);

    /** Stores the value as a new participant of the instance. */
    void addParticipant(String relationship, String participant, int instanceId, Object value);

    /** Replaces the participant of the instance that the value stands for: for a business object
     * the active participant with the same key attributes (those the relationship's participant
     * names as keys); for a text the participant's only active value. */
    void updateParticipant(String relationship, String participant, int instanceId, Object value);

    /** Makes the participants of the instance that match the value inactive (business objects by
     * their key attributes, texts by their text); at least one must. */
    void deactivateParticipant(String relationship, String participant, int instanceId, Object value);
}
