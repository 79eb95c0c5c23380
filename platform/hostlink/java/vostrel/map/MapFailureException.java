package vostrel.map;

/**
 * Ends a map's run: thrown by map code when invalid data must fail the map, or when a step of the
 * map cannot go on. Unchecked, so that rule code and verb code may throw it from any method of a
 * map class.
 */
public class MapFailureException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public MapFailureException(String message) {
        super(message);
    }

    public MapFailureException(String message, Throwable cause) {
        super(message, cause);
    }
}
