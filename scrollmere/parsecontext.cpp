/*
 * Combines the version and time bounds that separate readers gather: ForPiece hands out a context
 * with reversed bounds, JoinPiece widens the receiver by them, and Merge takes in a whole context,
 * version included.
 */
#include "parsecontext.h"

#include <limits>

void CParseContext::Merge(const CParseContext& other) {
    version = other.version;
    Take(other.earliest);
    Take(other.latest);
}

CParseContext CParseContext::ForPiece() const {
    CParseContext piece;
    piece.version = version;
    piece.earliest = {std::numeric_limits<std::int64_t>::max(), CLogTime::VALID};
    piece.latest = {std::numeric_limits<std::int64_t>::min(), CLogTime::VALID};
    return piece;
}

void CParseContext::JoinPiece(const CParseContext& piece) {
    if (piece.earliest.secs < earliest.secs)
        earliest = piece.earliest;
    if (piece.latest.secs > latest.secs)
        latest = piece.latest;
}

// Made on the first call, so earliest starts at that moment.
CParseContext& CParseContext::Current() {
    static CParseContext ctx;
    return ctx;
}
