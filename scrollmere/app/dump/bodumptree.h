#pragma once
// The dump window's tree: a window of two columns, "Attribute" and "Value", under a header, that
// draws only the rows in sight of a dump's rows (bodumprows.h), and of their texts only as much as
// their cells can show. It keeps nothing a row, so a dump of millions of items, or a value of a
// hundred megabytes, shows, scrolls, opens and closes at once.
//
// Each row shows its indent by depth, an expander when it has children, its label, and its value
// in the second column. A click on a row makes it the current (selected) row; a click on its
// expander opens or closes it. Keys: Up, Down, Page Up, Page Down, Home and End move the current
// row; Right (or +) opens it, Left (or -) closes it, and Left on a closed row goes to the row
// above it. The header's column borders drag the columns' widths. UI thread only; the rows must
// outlive the window.

#include <cstddef>
#include <functional>

#include <wx/window.h>

#include "bodumprows.h"

class CBODumpTree : public wxWindow {
public:
    static constexpr std::size_t npos = CBODumpRows::npos;
    static constexpr int kIndent = 16;  // a level's indent, and the expander's square
    static constexpr int kGap = 2;      // between the expander's place and the label
    static constexpr int kPad = 2;      // before a value

    CBODumpTree(wxWindow* parent, wxWindowID id, CBODumpRows& rows, const wxSize& size);

    // ---- Columns -------------------------------------------------------------------------------
    static constexpr int kColumns = 2;
    wxString GetColumnTitle(int col) const;
    int GetColumnWidth(int col) const { return m_widths[col]; }
    // Sets a column's width as a drag of its border does (at least a few pixels).
    void SetColumnWidth(int col, int width);

    // ---- Rows ----------------------------------------------------------------------------------
    // The text a cell shows: a row's label in column 0, its value in column 1.
    wxString GetCellText(std::size_t row, int col) const;
    // Opens a closed row, closes an open one; the row becomes the current one.
    void ToggleRow(std::size_t row);
    // The current row, npos when none.
    std::size_t GetCurrentRow() const { return m_current; }
    // Makes `row` the current one and scrolls it into sight.
    void SetCurrentRow(std::size_t row);

    // ---- Geometry (client coordinates) ---------------------------------------------------------
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetRowHeight() const { return m_rowHeight; }
    std::size_t GetTopRow() const { return m_top; }
    // A cell's rectangle; empty when the cell is not in sight.
    wxRect GetCellRect(std::size_t row, int col) const;
    // The row and column under a point of the rows; row npos and column -1 when none.
    void HitTest(const wxPoint& pt, std::size_t& row, int& col) const;
    // Puts `row` at the top, as far as the last page stays full.
    void ScrollToRow(std::size_t row);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    // The rows changed in number: the scroll bars and the picture follow.
    void RowsChanged();
    void UpdateScrollbars();
    int BodyHeight() const;
    int TotalWidth() const;
    int ColumnLeft(int col) const;
    // Rows wholly in sight (at least one).
    std::size_t PageRows() const;
    std::size_t ClampTop(std::size_t top) const;
    // The column whose right border is within reach of header point `x`, -1 when none.
    int BorderAt(int x) const;
    // What the keys Right, Left, + and - do; false when the key is none of them.
    bool OpenCloseKey(int key);

    CBODumpRows& m_rows;
    int m_widths[kColumns] = {200, 260};
    int m_headerHeight = 0;
    int m_rowHeight = 0;
    std::size_t m_top = 0;
    int m_xOff = 0;
    std::size_t m_current = npos;
    int m_resizing = -1;  // the column whose border is being dragged
    int m_resizeFrom = 0;  // the pointer's x where the drag began, less the column's width
};
