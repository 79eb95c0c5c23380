#pragma once
// The rows in sight of the instance editor and of the comparison dialog, top to bottom, for a
// control that asks for its rows by number: an open row's children follow it, one level deeper.
// Two trees show so:
// - a business object's attributes (the editor): a simple attribute is one row with its name,
//   type and value; an attribute that holds a child object has the child's attributes under it;
//   one that holds a container has a row "[j]" per entry under it, with the entry's attributes
//   under that row. The top level starts open, every other row closed.
// - the rows of a comparison (comparerows.h), every row open.
//
// Rows are made only when they come in sight: opening a row makes the rows of its children,
// closing it drops every row below it, and a row's texts are read from the object when asked for,
// so an object of any size shows at once. Opening shows the children closed. Nothing walks a tree
// recursively. The object must outlive the rows and keep its child objects and containers while
// it is shown (values of simple attributes may change; show it again after anything else
// changed). Not thread-safe; reading never fails.

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "comparerows.h"

class BusinessObject;

class CObjectRows {
public:
    // The columns of a row's texts: name, type, then the value (the editor) or the first and
    // the second side (a comparison).
    enum Column { NAME, TYPE, FIRST, SECOND, COLUMNS };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The attributes of `object` (nullptr: no rows), the top level open.
    void ShowObject(BusinessObject* object);
    // The rows of a comparison, every row open.
    void ShowComparison(std::vector<SCompareRow> rows);

    std::size_t Count() const { return m_rows.size(); }
    // 0 for a row of the top level.
    int Depth(std::size_t row) const { return m_rows[row].depth; }
    // The text of a column (NAME to SECOND); empty for a column the row does not fill.
    wxString Text(std::size_t row, int column) const;
    // Whether the row has children (an expander), and whether they are in sight.
    bool CanExpand(std::size_t row) const;
    bool IsExpanded(std::size_t row) const { return m_rows[row].expanded; }
    // The row of the item above, or npos for a row of the top level.
    std::size_t ParentRow(std::size_t row) const;

    // Opens a closed row: its children come in sight after it, closed. Answers how many rows
    // came in (0 when there was nothing to open).
    std::size_t Expand(std::size_t row);
    // Closes an open row: every row below it leaves sight. Answers how many left.
    std::size_t Collapse(std::size_t row);

    // Whether the row shows a simple attribute of the object, whose value SetValue changes.
    bool IsValueRow(std::size_t row) const;
    // Sets the value of a simple attribute's row in the object; false for any other row.
    bool SetValue(std::size_t row, const wxString& value);

private:
    struct SRow {
        // A row of an object: the object that holds the attribute, the attribute's index, and
        // for an entry of a container its index (-1 for the attribute's own row). A row of a
        // comparison: no object, and `index` is the comparison row's.
        BusinessObject* object = nullptr;
        int index = -1;
        int entry = -1;
        int depth = 0;
        bool expanded = false;
    };

    bool HasChildren(const SRow& row) const;
    // The object whose attributes an object's row has under it; nullptr for none.
    BusinessObject* ChildObject(const SRow& row) const;
    // Appends the rows of the children of `row`, closed.
    void AppendChildren(const SRow& row, std::vector<SRow>& out) const;

    std::vector<SRow> m_rows;
    std::vector<SCompareRow> m_comparison;
};
