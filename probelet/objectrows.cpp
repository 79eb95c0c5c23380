/*
 * Shows a tree as one flat list, m_rows, in which order and depth alone hold the structure.
 * ShowObject and ShowComparison each start the list afresh and drop what the other had shown; a
 * row without an object belongs to a comparison, and its index then points into m_comparison.
 * HasChildren decides whether a row can open and AppendChildren makes the rows below it, so the
 * two must agree on what counts as a child. Expand and Collapse then insert or erase a block just
 * after the row, which shifts the number of every later row.
 */
#include "objectrows.h"

#include "bodkit.h"

void CObjectRows::ShowObject(BusinessObject* object) {
    m_rows.clear();
    m_comparison.clear();
    if (!object)
        return;
    for (int i = 0; i < object->getAttrCount(); ++i) {
        SRow row{object, i, -1, 0, false};
        // Only a row that has children is marked open, so Collapse on a leaf finds nothing to do
        // and answers 0.
        row.expanded = HasChildren(row);
        m_rows.push_back(row);
        if (row.expanded)
            AppendChildren(row, m_rows);
    }
}

void CObjectRows::ShowComparison(std::vector<SCompareRow> rows) {
    m_rows.clear();
    m_comparison = std::move(rows);
    m_rows.reserve(m_comparison.size());
    for (std::size_t i = 0; i < m_comparison.size(); ++i) {
        // The index equals the row number only until the first Collapse; after that m_rows is
        // shorter than m_comparison, and a row finds its texts through the index alone.
        SRow row{nullptr, static_cast<int>(i), -1, m_comparison[i].m_depth, false};
        row.expanded = HasChildren(row);
        m_rows.push_back(row);
    }
}

// Needs a row with an object. For an entry's row the index names the container attribute and the
// entry picks the object inside it.
BusinessObject* CObjectRows::ChildObject(const SRow& row) const {
    const BOAttrValue value = row.object->getAttrValue(row.index);
    if (row.entry < 0)
        return value.getObject();
    const BusObjContainer* container = value.getContainer();
    return container ? container->getObject(row.entry) : nullptr;
}

bool CObjectRows::HasChildren(const SRow& row) const {
    if (!row.object) {
        const std::size_t next = static_cast<std::size_t>(row.index) + 1;
        // Looking at one row is enough because a first child comes directly after its parent in
        // m_comparison.
        return next < m_comparison.size() && m_comparison[next].m_parent == row.index;
    }
    const BOAttrType* desc = row.object->getAttrDesc(row.index);
    // Both type tests are for the attribute's own row. An entry's row carries the container
    // attribute's index too, so without the entry test it would be answered as the whole container
    // instead of as its one object.
    if (row.entry < 0 && !desc->isObjectType())
        return false;
    if (row.entry < 0 && desc->isMultipleCard()) {
        const BusObjContainer* container = row.object->getAttrValue(row.index).getContainer();
        return container && container->getObjectCount() > 0;
    }
    const BusinessObject* child = ChildObject(row);
    // A child object without attributes gives no expander, as there would be no rows to put under
    // it.
    return child && child->getAttrCount() > 0;
}

void CObjectRows::AppendChildren(const SRow& row, std::vector<SRow>& out) const {
    const int depth = row.depth + 1;
    // With comparison depths 0, 1, 2, 1, 0, the children of row 0 are rows 1 and 3: row 2 is
    // passed over as a grandchild, and row 4 ends the subtree.
    if (!row.object) {
        // A comparison row's subtree follows it; its children are the rows one level deeper.
        for (std::size_t i = static_cast<std::size_t>(row.index) + 1;
             i < m_comparison.size() && m_comparison[i].m_depth >= depth; ++i)
            if (m_comparison[i].m_depth == depth)
                out.push_back({nullptr, static_cast<int>(i), -1, depth, false});
        return;
    }
    const BOAttrType* desc = row.object->getAttrDesc(row.index);
    if (row.entry < 0 && desc->isObjectType() && desc->isMultipleCard()) {
        const BusObjContainer* container = row.object->getAttrValue(row.index).getContainer();
        const int count = container ? container->getObjectCount() : 0;
        out.reserve(out.size() + static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j)
            out.push_back({row.object, row.index, j, depth, false});
        return;
    }
    if (BusinessObject* child = ChildObject(row))
        for (int i = 0; i < child->getAttrCount(); ++i)
            out.push_back({child, i, -1, depth, false});
}

wxString CObjectRows::Text(std::size_t row, int column) const {
    const SRow& r = m_rows[row];
    if (!r.object) {
        const SCompareRow& c = m_comparison[static_cast<std::size_t>(r.index)];
        switch (column) {
        case NAME: return wxString::FromUTF8(c.m_name);
        case TYPE: return wxString::FromUTF8(c.m_type);
        case FIRST: return wxString::FromUTF8(c.m_first);
        case SECOND: return wxString::FromUTF8(c.m_second);
        default: return {};
        }
    }
    if (r.entry >= 0)
        return column == NAME ? wxString::Format("[%d]", r.entry) : wxString();
    const BOAttrType* desc = r.object->getAttrDesc(r.index);
    switch (column) {
    case NAME: return desc->getName();
    case TYPE: return desc->getTypeName();
    case FIRST:
        // An attribute that holds objects has no text of its own; its content shows in the rows
        // below it.
        return desc->isObjectType() ? wxString() : r.object->getAttrValue(r.index).getText();
    default: return {};
    }
}

bool CObjectRows::CanExpand(std::size_t row) const { return HasChildren(m_rows[row]); }

std::size_t CObjectRows::ParentRow(std::size_t row) const {
    const int depth = m_rows[row].depth;
    // The test comes before the decrement, so the body already looks at the row above, and row 0
    // ends the loop without a read before the start of the list.
    while (row-- > 0)
        if (m_rows[row].depth < depth)
            return row;
    return npos;
}

std::size_t CObjectRows::Expand(std::size_t row) {
    SRow& r = m_rows[row];
    if (r.expanded || !HasChildren(r))
        return 0;
    r.expanded = true;
    // The children are gathered in a list of their own because the insert may move the storage of
    // m_rows; `r` must not be used after it.
    std::vector<SRow> children;
    AppendChildren(r, children);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row + 1), children.begin(),
                  children.end());
    return children.size();
}

std::size_t CObjectRows::Collapse(std::size_t row) {
    if (!m_rows[row].expanded)
        return 0;
    m_rows[row].expanded = false;
    const int depth = m_rows[row].depth;
    std::size_t end = row + 1;
    // Takes nested open rows along: closing row 0 of depths 0, 1, 2, 1, 0 stops at row 4 and
    // erases three rows. Which of them were open is forgotten.
    while (end < m_rows.size() && m_rows[end].depth > depth)
        ++end;
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row + 1),
                 m_rows.begin() + static_cast<std::ptrdiff_t>(end));
    return end - row - 1;
}

bool CObjectRows::IsValueRow(std::size_t row) const {
    const SRow& r = m_rows[row];
    return r.object && r.entry < 0 && !r.object->getAttrDesc(r.index)->isObjectType();
}

bool CObjectRows::SetValue(std::size_t row, const wxString& value) {
    // Keeps container entries, object attributes and comparison rows away from setAttrValue; for a
    // value row the answer is the object's own.
    if (!IsValueRow(row))
        return false;
    return m_rows[row].object->setAttrValue(m_rows[row].index, value);
}
