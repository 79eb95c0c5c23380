#pragma once
// Reading one log file into records, without any window: the file (a regular file only, up to its
// length at opening) is read whole into one buffer, its format is recognised from the first line,
// and its lines are assembled into records.
// Safe to run on a worker thread with its own store and parse context.

#include <atomic>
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

class CLogReader {
public:
    // Reads `path` into `store` with `ctx` (its version is set by the format of the file).
    // `progress` is called now and then with the bytes done so far; `cancel`, when set, stops the
    // reading at the next record (the records so far stay).
    static SReadResult Read(const wxString& path, CRecordStore& store, CParseContext& ctx,
                            const std::function<void(std::uint64_t)>& progress = {},
                            const std::atomic<bool>* cancel = nullptr);
    // Assembles the records of a text buffer that holds a whole file (already in `store`).
    static int Assemble(char* text, std::size_t size, CRecordStore& store, CParseContext& ctx,
                        int& format, const std::function<void(std::uint64_t)>& progress = {},
                        const std::atomic<bool>* cancel = nullptr);
};
