#pragma once
// The state that reading log files shares: the format version in force and the earliest and
// latest record times seen. The process owns one (Current()), used on the UI thread; a reader on a
// worker thread fills a copy of its own, which is merged back into it afterwards. Nothing here
// fails.

#include "logtime.h"

// Shared state of reading: the current format version and the earliest and latest record times.
// The process has one (Current()); a reader on another thread works on a copy and merges it back.
struct CParseContext {
    double version = 0;
    CLogTime earliest = CLogTime::Now();
    CLogTime latest{0, CLogTime::VALID};

    // Moves earliest and latest outward to take in `t` (values compared, status kept).
    void Take(const CLogTime& t);
    // Takes in another context's bounds and version (after a read on a worker thread).
    void Merge(const CParseContext& other);
    // A context for the records of one piece of a file read in pieces: this one's version, and
    // bounds that no record time lies outside of, so that a piece without records changes nothing
    // when joined.
    CParseContext ForPiece() const;
    // Takes in the bounds of a piece read with ForPiece whose records follow all records taken in
    // so far: joined in file order, the pieces give the bounds of reading the file in one go (of
    // equal times, the first one read).
    void JoinPiece(const CParseContext& piece);
    static CParseContext& Current();
};

// Here rather than in parsecontext.cpp so that the record builder inlines it: it takes in the time
// of every record read.
inline void CParseContext::Take(const CLogTime& t) {
    if (earliest.secs > t.secs)
        earliest = t;
    if (latest.secs < t.secs)
        latest = t;
}
