#pragma once
// Reading one log file into records, without any window: the file (a regular file only, up to its
// length at opening) is read whole into one buffer, its format is recognised from the first line,
// and its lines are assembled into records. A large file is cut into pieces at record starts that
// the processor's threads read and parse side by side, into records that follow each other in
// file order, the same as on one thread. Safe to run on a worker thread with its own store and
// parse context; progress may be told from any thread of the reading, one call at a time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "recordstore.h"

struct SReadResult {
    enum EStatus {
        OK,              // read to the end
        MISSING,         // the path does not exist (or is a link that leads nowhere)
        OPEN_ERROR,      // could not be opened, or is no regular file (`error` tells why)
        UNKNOWN_FORMAT,  // first line of no known format (also an empty file); nothing added
        READ_ERROR,      // a read failed in the middle; the records before it were kept
    };
    EStatus status = OK;
    int format = -1;             // DetectVersion of the first line
    std::uint64_t size = 0;      // the file's length when it was opened
    std::uint64_t bytesRead = 0;
    bool shrank = false;         // the file ended before its length at opening (cut while read)
    int count = 0;               // records read
    double version = 0;          // format version of the records (0 when none)
    wxString error;              // why, for OPEN_ERROR and READ_ERROR ("it is a folder", ...)
};

// How a read may be cut up. A file shorter than two pieces, or a read on one thread, goes through
// the file once, parsing each block as it arrives.
struct SReadPlan {
    unsigned threads = 0;       // threads to use; 0: one per processor thread the process may use
    std::size_t pieceBytes = 0;  // length of a piece; 0: chosen from the file's length and threads
};

class CLogReader {
public:
    // Reads `path` into `store` with `ctx` (its version is set by the format of the file).
    // `progress` is told the bytes done so far now and then, rising; `cancel`, when set, stops the
    // reading at the next record (the records so far stay; read in pieces, those of the pieces
    // before the stop and of the one it stopped, up to where it stopped).
    static SReadResult Read(const wxString& path, CRecordStore& store, CParseContext& ctx,
                            const std::function<void(std::uint64_t)>& progress = {},
                            const std::atomic<bool>* cancel = nullptr, const SReadPlan& plan = {});
};
