#pragma once
// One log file read on its own, ready for a document to take: what the reader found, the records
// in a store of their own and the parse context they were read with. Reading needs no window and
// no document; the piece belongs to the thread that reads it until it is handed over, and taking
// it merges into a context the caller owns (the process's, on the UI thread). A file that can't be
// read gives a piece whose result says why.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "filter.h"
#include "logreader.h"
#include "recordstore.h"

struct SLogPiece {
    SReadResult result;
    CRecordStore store;     // the records read (result.count of them)
    CParseContext context;  // their format version and the bounds of their times

    // Reads `path` into a new piece, on the threads `plan` allows (CLogReader::Read). `progress` is
    // told the bytes done so far, now and then, from any thread of the reading; `cancel`, when set,
    // stops the reading at the next record (the records so far stay). A missing file, one of no
    // known format and an empty one give no records.
    static SLogPiece Read(const wxString& path, const std::function<void(std::uint64_t)>& progress = {},
                          const std::atomic<bool>* cancel = nullptr, const SReadPlan& plan = {});

    // Moves the records behind those of `into` (the piece keeps none) and merges the context into
    // `ctx`. Their indexes in `into` are added to `all`, and to `filtered` for the records that
    // pass `filter`.
    void TakeInto(CRecordStore& into, CParseContext& ctx, const CFilter& filter,
                  std::vector<std::uint32_t>& all, std::vector<std::uint32_t>& filtered);
    // The same without a filter: the indexes go to `all` only.
    void TakeInto(CRecordStore& into, CParseContext& ctx, std::vector<std::uint32_t>& all);
};
