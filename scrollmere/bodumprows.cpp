/*
 * Keeps the visible part of the dump's tree as a flat list of rows, so a row number is a plain
 * index. AppendBelow makes the rows for the constructor and for Expand, while Collapse cuts them
 * out again. `m_closed` holds the closed items, and it must change together with `m_rows`, since
 * IsExpanded trusts it to tell whether a row's children are in the list.
 */
#include "bodumprows.h"

wxString CBODumpRows::DeeperText() {
    return wxString::Format("Nested deeper than %d levels: see the raw data", MaxDepth);
}

CBODumpRows::CBODumpRows(const CBODump& dump) : m_dump(dump) {
    m_rows.reserve(dump.ItemCount());
    // Depth -1 puts the root's children at depth 0; the root itself gets no row.
    AppendBelow(CBODump::RootItem, -1, m_rows);
}

void CBODumpRows::AppendBelow(CBODump::ItemId item, int depth, std::vector<SRow>& out) const {
    // A stack of the rows still to add: a row's next sibling waits under its children, so the
    // stack holds at most two rows a level.
    std::vector<SRow> pending;
    const auto pushChildren = [&](CBODump::ItemId parent, int parentDepth) {
        const auto childDepth = static_cast<std::int16_t>(parentDepth + 1);
        // Items take depths 0 to 399. One at 399 with children gets a single row at depth 400 that
        // carries the parent's own id.
        if (childDepth >= MaxDepth)
            pending.push_back({parent, childDepth, true});
        else
            pending.push_back({m_dump.FirstChild(parent), childDepth, false});
    };
    if (!m_dump.HasChildren(item))
        return;
    pushChildren(item, depth);
    while (!pending.empty()) {
        const SRow next = pending.back();
        pending.pop_back();
        out.push_back(next);
        // This row holds its parent's id, so following siblings from it would add the parent's
        // siblings a second time.
        if (next.deeper)
            continue;
        // The sibling goes on the stack before the children, so the children come off first. For A
        // with child B and sibling C, the rows are A, B, C.
        if (const CBODump::ItemId sibling = m_dump.NextSibling(next.item); sibling != CBODump::NoItem)
            pending.push_back({sibling, next.depth, false});
        if (m_dump.HasChildren(next.item) && !m_closed.count(next.item))
            pushChildren(next.item, next.depth);
    }
}

wxString CBODumpRows::Label(std::size_t row, std::size_t maxChars) const {
    const SRow& r = m_rows[row];
    return r.deeper ? wxString(DeeperLabel).Left(maxChars) : m_dump.Label(r.item, maxChars);
}

wxString CBODumpRows::Value(std::size_t row, std::size_t maxChars) const {
    const SRow& r = m_rows[row];
    return r.deeper ? DeeperText().Left(maxChars) : m_dump.Value(r.item, maxChars);
}

bool CBODumpRows::CanExpand(std::size_t row) const {
    const SRow& r = m_rows[row];
    return !r.deeper && m_dump.HasChildren(r.item);
}

bool CBODumpRows::IsExpanded(std::size_t row) const {
    return CanExpand(row) && !m_closed.count(m_rows[row].item);
}

std::size_t CBODumpRows::ParentRow(std::size_t row) const {
    const int depth = m_rows[row].depth;
    // In depth-first order the nearest earlier row of smaller depth is the parent. The test
    // precedes the decrement, so row 0 ends the loop.
    while (row-- > 0)
        if (m_rows[row].depth < depth)
            return row;
    return npos;
}

std::size_t CBODumpRows::Expand(std::size_t row) {
    if (!CanExpand(row) || IsExpanded(row))
        return 0;
    const SRow r = m_rows[row];
    // Only this item's mark goes; closed items further down keep theirs and come back closed.
    m_closed.erase(r.item);
    std::vector<SRow> below;
    AppendBelow(r.item, r.depth, below);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row + 1), below.begin(), below.end());
    return below.size();
}

std::size_t CBODumpRows::Collapse(std::size_t row) {
    if (!IsExpanded(row))
        return 0;
    const int depth = m_rows[row].depth;
    std::size_t end = row + 1;
    // An item's descendants directly follow it as one run of deeper rows. Depths 1, 2, 3, 2, 1
    // from row 0 give `end` = 4, so three rows leave.
    while (end < m_rows.size() && m_rows[end].depth > depth)
        ++end;
    m_closed.insert(m_rows[row].item);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row + 1),
                 m_rows.begin() + static_cast<std::ptrdiff_t>(end));
    return end - row - 1;
}
