#include "bodumprows.h"

wxString CBODumpRows::DeeperText() {
    return wxString::Format("Nested deeper than %d levels: see the raw data", MaxDepth);
}

CBODumpRows::CBODumpRows(const CBODump::SNode& root) { AppendBelow(root, -1, m_rows); }

void CBODumpRows::AppendBelow(const CBODump::SNode& node, int depth, std::vector<SRow>& out) const {
    // A stack of the rows still to add, children pushed last first so that they come out in
    // their order.
    std::vector<SRow> pending;
    const auto pushChildren = [&](const CBODump::SNode& parent, int parentDepth) {
        if (parentDepth + 1 >= MaxDepth) {
            pending.push_back({&parent, parentDepth + 1, true});
            return;
        }
        for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it)
            pending.push_back({it->get(), parentDepth + 1, false});
    };
    pushChildren(node, depth);
    while (!pending.empty()) {
        const SRow next = pending.back();
        pending.pop_back();
        out.push_back(next);
        if (!next.deeper && !next.node->children.empty() && !m_closed.count(next.node))
            pushChildren(*next.node, next.depth);
    }
}

wxString CBODumpRows::Label(std::size_t row) const {
    const SRow& r = m_rows[row];
    return r.deeper ? wxString(DeeperLabel) : r.node->label;
}

wxString CBODumpRows::Value(std::size_t row) const {
    const SRow& r = m_rows[row];
    return r.deeper ? DeeperText() : r.node->value;
}

bool CBODumpRows::CanExpand(std::size_t row) const {
    const SRow& r = m_rows[row];
    return !r.deeper && !r.node->children.empty();
}

bool CBODumpRows::IsExpanded(std::size_t row) const {
    return CanExpand(row) && !m_closed.count(m_rows[row].node);
}

std::size_t CBODumpRows::ParentRow(std::size_t row) const {
    const int depth = m_rows[row].depth;
    while (row-- > 0)
        if (m_rows[row].depth < depth)
            return row;
    return npos;
}

std::size_t CBODumpRows::Expand(std::size_t row) {
    if (!CanExpand(row) || IsExpanded(row))
        return 0;
    const SRow r = m_rows[row];
    m_closed.erase(r.node);
    std::vector<SRow> below;
    AppendBelow(*r.node, r.depth, below);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row + 1), below.begin(), below.end());
    return below.size();
}

std::size_t CBODumpRows::Collapse(std::size_t row) {
    if (!IsExpanded(row))
        return 0;
    const int depth = m_rows[row].depth;
    std::size_t end = row + 1;
    while (end < m_rows.size() && m_rows[end].depth > depth)
        ++end;
    m_closed.insert(m_rows[row].node);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row + 1),
                 m_rows.begin() + static_cast<std::ptrdiff_t>(end));
    return end - row - 1;
}
