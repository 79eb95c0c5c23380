/*
 * Keeps a tree of owned records beside a flat list of those whose ancestors are all expanded, and
 * tells the control how that list changes. m_roots and the children vectors own the records;
 * m_rows holds bare pointers into them, so a record has to leave m_rows before it is freed. Calls
 * that open, close, add or remove rows work out the affected stretch with AppendInSight, then pass
 * it to InsertRows or EraseRows, which change m_rows and notify the control.
 */
#include "reltreemodel.h"

#include <algorithm>

CRelInstItem* CRelTreeModel::ItemOf(const wxDataViewItem& item) const {
    if (!item.IsOk())
        return nullptr;
    const unsigned row = GetRow(item);
    return row < m_rows.size() ? m_rows[row] : nullptr;
}

wxDataViewItem CRelTreeModel::ItemFor(const CRelInstItem* record) const {
    const long row = RowOf(record);
    return row < 0 ? wxDataViewItem() : GetItem(static_cast<unsigned>(row));
}

// Checking the ancestors first spares a hidden record the search, which is linear in the rows in
// sight.
long CRelTreeModel::RowOf(const CRelInstItem* record) const {
    if (!record || !InSight(record))
        return -1;
    auto it = std::find(m_rows.begin(), m_rows.end(), record);
    return it == m_rows.end() ? -1 : static_cast<long>(it - m_rows.begin());
}

bool CRelTreeModel::InSight(const CRelInstItem* record) {
    for (const CRelInstItem* up = record->parent; up; up = up->parent)
        if (!up->expanded)
            return false;
    return true;
}

// Walks depth first, giving the order of display: B (open, with child C) and D under `record` come
// out as B, C, D. The flag of `record` itself is not tested, so callers decide whether its
// children count.
void CRelTreeModel::AppendInSight(const CRelInstItem& record, std::vector<CRelInstItem*>& out) {
    for (const auto& child : record.children) {
        out.push_back(child.get());
        if (child->expanded)
            AppendInSight(*child, out);
    }
}

void CRelTreeModel::InsertRows(long at, const std::vector<CRelInstItem*>& records) {
    ++m_rowChanges;
    m_rows.insert(m_rows.begin() + at, records.begin(), records.end());
    // The indices go up one by one, so each is right once the rows before it are in: two records
    // at 3 are told as 3, then 4.
    for (size_t i = 0; i < records.size(); ++i)
        RowInserted(static_cast<unsigned>(at + static_cast<long>(i)));
}

void CRelTreeModel::EraseRows(long at, long count) {
    if (count <= 0)
        return;
    ++m_rowChanges;
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    // RowsDeleted takes the indices as they were before the removal: at 2 with count 3 it gets 2,
    // 3 and 4.
    wxArrayInt gone;
    for (long i = 0; i < count; ++i)
        gone.Add(static_cast<int>(at + i));
    RowsDeleted(gone);
}

void CRelTreeModel::Reset(std::vector<std::unique_ptr<CRelInstItem>> roots) {
    // The control lets go of the old rows before their records are freed.
    ++m_rowChanges;
    m_rows.clear();
    wxDataViewVirtualListModel::Reset(0);
    m_roots = std::move(roots);
    m_rows.reserve(m_roots.size());
    for (const auto& root : m_roots) {
        m_rows.push_back(root.get());
        if (root->expanded)
            AppendInSight(*root, m_rows);
    }
    // One reset with the final count replaces a notification per row.
    wxDataViewVirtualListModel::Reset(static_cast<unsigned>(m_rows.size()));
}

void CRelTreeModel::Clear() { Reset({}); }

CRelInstItem* CRelTreeModel::Append(CRelInstItem* parent, std::unique_ptr<CRelInstItem> record) {
    CRelInstItem* added = record.get();
    long at = -1;
    if (!parent) {
        at = static_cast<long>(m_rows.size());
    } else if (parent->expanded) {
        const long up = RowOf(parent);
        if (up >= 0) {
            std::vector<CRelInstItem*> below;
            // Measured before the new record joins the children, so it is not counted itself: a
            // parent at row 4 with three rows in sight below it puts the record at row 8.
            AppendInSight(*parent, below);
            at = up + 1 + static_cast<long>(below.size());
        }
    }
    record->parent = parent;
    (parent ? parent->children : m_roots).push_back(std::move(record));
    // With -1 the record is stored but not shown; a later Expand brings it in sight.
    if (at >= 0) {
        std::vector<CRelInstItem*> shown{added};
        if (added->expanded)
            AppendInSight(*added, shown);
        InsertRows(at, shown);
        if (parent && parent->children.size() == 1)
            RowChanged(static_cast<unsigned>(RowOf(parent)));  // it shows its expander now
    }
    return added;
}

void CRelTreeModel::Remove(CRelInstItem* record) {
    CRelInstItem* const parent = record->parent;
    auto& siblings = parent ? parent->children : m_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [record](const auto& r) { return r.get() == record; });
    if (it == siblings.end())
        return;
    const long at = RowOf(record);
    if (at >= 0) {
        // The rows below have to be counted while the children still exist, and taken from the
        // control before the erase frees them.
        std::vector<CRelInstItem*> below;
        if (record->expanded)
            AppendInSight(*record, below);
        EraseRows(at, 1 + static_cast<long>(below.size()));
    }
    siblings.erase(it);  // frees the record: `record` is not read after this
    if (parent && parent->children.empty()) {
        const long up = RowOf(parent);
        if (up >= 0)
            RowChanged(static_cast<unsigned>(up));  // its expander goes
    }
}

void CRelTreeModel::SetText(CRelInstItem* record, int column, const wxString& text) {
    record->text[column] = text;
    // A hidden row needs no notice, since its text is read from the record when it comes in sight.
    const long row = RowOf(record);
    if (row >= 0)
        RowValueChanged(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

void CRelTreeModel::Fill(CRelInstItem* instanceNode) {
    if (!instanceNode || instanceNode->kind != CRelInstItem::INSTANCE || instanceNode->filled)
        return;
    // Set before the call, so that a Fill of the same node from within the filler returns at once.
    instanceNode->filled = true;
    if (filler)
        filler(*instanceNode);
}

void CRelTreeModel::Expand(CRelInstItem* record) {
    if (!record)
        return;
    if (record->parent && !record->parent->expanded)
        Expand(record->parent);
    Fill(record);
    // Tested after Fill, which may just have made the children; a record without children is never
    // marked expanded here.
    if (record->expanded || record->children.empty())
        return;
    record->expanded = true;
    const long at = RowOf(record);
    if (at < 0)
        return;
    std::vector<CRelInstItem*> shown;
    // Descendants left open by an earlier collapse come back with their own rows.
    AppendInSight(*record, shown);
    InsertRows(at + 1, shown);
    RowChanged(static_cast<unsigned>(at));
}

void CRelTreeModel::Collapse(CRelInstItem* record) {
    if (!record || !record->expanded)
        return;
    const long at = RowOf(record);
    // Collected before the erase to know how many rows go: two children, one of them open with
    // three rows, make five.
    std::vector<CRelInstItem*> shown;
    if (at >= 0)
        AppendInSight(*record, shown);
    record->expanded = false;
    if (at < 0)
        return;
    EraseRows(at + 1, static_cast<long>(shown.size()));
    RowChanged(static_cast<unsigned>(at));
}

void CRelTreeModel::GetValueByRow(wxVariant& value, unsigned int row, unsigned int col) const {
    if (row >= m_rows.size()) {
        // A row past the end still gets a value of its column's type, a null pointer or an empty
        // string.
        value = col == COL_NAME ? wxVariant(static_cast<void*>(nullptr)) : wxVariant(wxString());
        return;
    }
    if (col == COL_NAME)
        value = wxVariant(static_cast<void*>(m_rows[row]));
    else
        value = col < COL_COUNT ? m_rows[row]->text[col] : wxString();
}

bool CRelTreeModel::SetValueByRow(const wxVariant& value, unsigned int row, unsigned int col) {
    if (row >= m_rows.size() || col != COL_VALUE || !onEdit)
        return false;
    CRelInstItem* record = m_rows[row];
    const wxString text = value.GetString();
    // The handler must leave the record alive, as its text is written afterwards. On a refusal the
    // old text stays.
    if (!onEdit(*record, text))
        return false;
    record->text[COL_VALUE] = text;
    return true;
}
