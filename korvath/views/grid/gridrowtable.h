#pragma once
// CGridRowTable: the table under every CZMGrid, a virtual table of node rows. Each row keeps its
// row state (treerows.h: label, value word, user attributes, tree cell) and the style of each of
// its cells (text, control id, read-only, interior, text colour and font), so that all of it moves with the row when rows
// are inserted or removed. The grid owns the table; only the grid's UI thread uses it.
//
// wxGrid addresses it from 0 (GetValue(row, col) is node row row + 1, column col + 1); the map
// views address it through Cell() and Rows() as they count: node rows from 1, column 1 the tree
// column. The grid computes a cell's attributes for drawing from the style alone (GetAttr), so no
// attribute is stored per cell and rows of any number cost only their records; a column's
// attributes (wxGrid::SetColAttr: its editor, its alignment) are kept by the base's provider and
// lie under the cells' styles.

#include <vector>

#include <wx/grid.h>

#include "treerows.h"

class CZMGrid;

// The style of one cell; the values below are those of a cell never written.
struct SCellStyle {
    wxString value;
    int control = 0;        // control id registered with the grid, 0 for the grid's own text cell
    bool readOnly = false;
    wxColour interior;      // background; invalid for the grid's default
    wxColour textColour;    // text; invalid for the grid's default
    bool italic = false;
    bool underlined = false;
    // Covered cells: a cell spanning n > 1 rows holds n, each cell it covers -d where d counts
    // the rows up to it; 1 for a cell of its own.
    int rowSpan = 1;
    wxString toolTip;       // shown while the mouse rests on the cell (CZMGrid::EnableCellToolTips)
};

class CGridRowTable : public wxGridTableBase {
public:
    explicit CGridRowTable(CZMGrid& grid) : m_grid(grid) {}

    CTreeRows& Rows() { return m_rows; }
    const CTreeRows& Rows() const { return m_rows; }
    // The style of cell (row, col), row from 1 and col from 1; null outside the table.
    SCellStyle* Cell(int row, int col);
    const SCellStyle* Cell(int row, int col) const;
    // The control id that draws cell (row, col): the tree cell's for column 1 when it has one.
    int ControlOf(int row, int col) const;
    // Moves node row `from` with its state and cell styles so that it becomes row `to`; false and
    // nothing moved unless both are rows.
    bool MoveRow(int from, int to);

    int GetNumberRows() override { return m_rows.Count(); }
    int GetNumberCols() override { return m_cols; }
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;
    bool InsertRows(size_t pos, size_t numRows) override;
    bool AppendRows(size_t numRows) override;
    bool DeleteRows(size_t pos, size_t numRows) override;
    bool InsertCols(size_t pos, size_t numCols) override;
    bool AppendCols(size_t numCols) override;
    bool DeleteCols(size_t pos, size_t numCols) override;
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    void SetColLabelValue(int col, const wxString& label) override;
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

private:
    void Notify(int message, int pos, int count);

    CZMGrid& m_grid;
    CTreeRows m_rows;
    std::vector<std::vector<SCellStyle>> m_cells;  // per row, per column
    int m_cols = 0;
    std::vector<wxString> m_colLabels;
};
