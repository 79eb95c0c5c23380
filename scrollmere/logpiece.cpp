/*
 * Carries one file's records from the reader to a caller's store: Read fills the piece's own store
 * and context, and TakeInto later moves them over and lists the new indexes.
 */
#include "logpiece.h"

SLogPiece SLogPiece::Read(const wxString& path, const std::function<void(std::uint64_t)>& progress,
                          const std::atomic<bool>* cancel, const SReadPlan& plan) {
    SLogPiece piece;
    piece.result = CLogReader::Read(path, piece.store, piece.context, progress, cancel, plan);
    return piece;
}

void SLogPiece::TakeInto(CRecordStore& into, CParseContext& ctx, const CFilter& filter,
                         std::vector<std::uint32_t>& all, std::vector<std::uint32_t>& filtered) {
    const std::size_t before = all.size();
    TakeInto(into, ctx, all);
    // `all` may already hold indexes from earlier files, so only those added from `before` on are
    // filtered.
    filter.Select(into, all.data() + before, all.size() - before, filtered);
}

void SLogPiece::TakeInto(CRecordStore& into, CParseContext& ctx, std::vector<std::uint32_t>& all) {
    ctx.Merge(context);
    const std::uint32_t first = into.Size();
    into.Append(std::move(store));
    all.reserve(all.size() + (into.Size() - first));  // room first: each index is written once
    for (std::uint32_t i = first; i < into.Size(); ++i)
        all.push_back(i);
}
