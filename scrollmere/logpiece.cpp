#include "logpiece.h"

SLogPiece SLogPiece::Read(const wxString& path, const std::function<void(std::uint64_t)>& progress,
                          const std::atomic<bool>* cancel) {
    SLogPiece piece;
    piece.result = CLogReader::Read(path, piece.store, piece.context, progress, cancel);
    return piece;
}

void SLogPiece::TakeInto(CRecordStore& into, CParseContext& ctx, const CFilter& filter,
                         std::vector<std::uint32_t>& all, std::vector<std::uint32_t>& filtered) {
    ctx.Merge(context);
    const std::uint32_t first = into.Size();
    into.Append(std::move(store));
    all.reserve(all.size() + (into.Size() - first));
    for (std::uint32_t i = first; i < into.Size(); ++i) {
        all.push_back(i);
        if (filter.Match(into[i]))
            filtered.push_back(i);
    }
}
