#pragma once
// CZMTreeGrid: what the tree-in-rows grid bases CZMGridWndPlus and CZMGridViewPlus share, a
// CZMGrid that shows a hierarchy as rows: one node per row in depth-first order, the tree drawn
// in column 1 by a tree cell control per level (plus box, minus box, indented leaf), and a row
// state per row (treerows.h) that moves with its row. UI thread only; row numbers are never
// trusted: operations on row 0 or beyond the rows answer false, empty or 0 and write nothing.
//
// The base fills no rows and decides nothing about expanding. A derived grid fills rows and
// follows this contract:
//  - expand a collapsed row: InsertNodeRows below it (in a BeginBatch()/EndBatch() for many),
//    SetRowInfo for each child (level = the row's level + 1, parent = the row), SetCloseControl
//    for a child that can itself be expanded and SetIndentControl otherwise, SetOpenControl on
//    the row (SetIndentControl when it had no children), then UpdateParentRows();
//  - collapse: CollapseRow (the rows of GetSubRows removed, the close control, parents rebuilt);
//  - a click on a tree box reaches OnButtonClicked(row, 1).
// Cell controls 1501 + L, 1601 + L and 1701 + L (L 0 to 49) are registered by Initialize().

#include <cstdint>

#include "zmgrid.h"

class CZMTreeGrid : public CZMGrid {
public:
    static constexpr int kIndentStep = CTreeRows::kIndentStep;
    static constexpr int kLevelCount = CTreeRows::kLevelCount;

    using CZMGrid::CZMGrid;

    // The grid's set-up, then the tree cell controls of every level.
    void Initialize() override;

    // The row label (the node's key, kept in the row's header cell but not shown there) and the
    // row value word.
    virtual bool SetRowLabel(int row, const wxString& label);
    virtual wxString GetRowLabel(int row) const;
    virtual bool SetRowValue(int row, std::uint32_t value);
    virtual std::uint32_t GetRowValue(int row) const;
    // Whether the tree cell of a row holds a box (CBitmapBtnEdit, expanded or collapsed), and an
    // expanded one.
    virtual bool IsExpandable(int row) const;
    virtual bool IsExpanded(int row) const;

    int GetRowLevel(int row) const { return Rows().Get(row).level; }
    void SetRowLevel(int row, int level);
    int GetParentRow(int row) const { return Rows().Get(row).parent; }
    void SetParentRow(int row, int parent);
    bool IsMultipleCard(int row) const { return Rows().Get(row).multiple; }
    void SetMultipleCard(int row, bool multiple);
    wxString GetRowType(int row) const { return Rows().Get(row).type; }
    void SetRowType(int row, const wxString& type);
    int GetClassData(int row) const { return Rows().Get(row).classData; }
    void SetClassData(int row, int classData);
    int GetTypeNum(int row) const { return Rows().Get(row).typeNum; }
    void SetTypeNum(int row, int typeNum);

    // Writes label, type, parent, level, multiple cardinality and value of a row at once.
    void SetRowInfo(int row, const wxString& label, const wxString& type, int parent, int level,
                    bool multiple, std::uint32_t value);
    // Reads the same six items.
    void GetRowInfo(int row, wxString& label, wxString& type, int& parent, int& level,
                    bool& multiple, std::uint32_t& value) const;

    // Rebuilds every parent link from the levels (treerows.h); always true.
    bool UpdateParentRows();
    // The level-0 row above a row, itself for a level-0 row; -1 when none (stale links end it).
    int GetRootRow(int row) const { return Rows().GetRootRow(row); }
    // The first row whose label equals the path (case-sensitive); -1 when none.
    int FindRowByPath(const wxString& path) const { return Rows().FindRowByPath(path); }
    // The rows below an expanded row (first = row + 1 to last, empty when last < first); false
    // with first = last = row when the row is not expanded.
    bool GetSubRows(int row, int& first, int& last) const;
    // The tree cell of the row becomes the expanded box, the collapsed box or the leaf of the
    // row's level; false and nothing changed for a level of 50 or more or an invalid row.
    bool SetOpenControl(int row);
    bool SetCloseControl(int row);
    bool SetIndentControl(int row);
    // Collapses an expanded row: removes its sub-rows, gives it the collapsed box and rebuilds the
    // parent links; false when the row is not expanded.
    bool CollapseRow(int row);
    // Selects or deselects the whole row (columns 1 to the last), after clearing the selection
    // unless `keep`; the row is scrolled into view unless `scroll` is off. False for an invalid
    // row.
    bool SelectRow(int row, bool select, bool keep, bool scroll = true);
    // SelectRow on the first row whose label equals the path; false when none.
    bool SelectRowByPath(const wxString& path, bool select, bool keep);
    // The position of the row among the rows of its level from the parent row on; -1 when out of
    // range (treerows.h).
    int GetSiblingIndex(int row, int parentRow) const {
        return Rows().GetSiblingIndex(row, parentRow);
    }

    const CTreeRows& Rows() const { return Table().Rows(); }

protected:
    // A row-header cell, when the grid shows the row-header column, is drawn without text: the
    // row label is the node's key, never displayed.
    void DrawRowLabel(wxDC& dc, int row) override;
    // Puts another registered control (a marker of the row) in the tree cell; false for an
    // invalid row. IsExpandable and IsExpanded then answer false unless a derived grid says more.
    bool SetTreeCellControl(int row, int controlId);

private:
    SRowState* EditRow(int row) { return Table().Rows().Edit(row); }
    // Writes one item of a valid row's state.
    template <typename T, typename V>
    void SetState(int row, T SRowState::*member, const V& value) {
        if (SRowState* state = EditRow(row))
            state->*member = value;
    }
    bool SetTreeControl(int row, int family);
};
