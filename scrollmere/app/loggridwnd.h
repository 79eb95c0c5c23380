#pragma once
// The log grid: a read-only grid window that draws only the rows in sight, over a row source that
// gives record r (1-based) in constant time, so that a log of any size scrolls at once.
//
// Row 0 is the header row, column 0 the row-number column; rows and columns of records start at 1
// (as the test agent counts them). Header cells are buttons that report a click (sorting is the
// owner's business) and draw the sort arrow; their right border drags the column width. Up from
// the first row takes the keyboard to the headers (Left and Right move along them, Down goes
// back), where the space bar presses the header and its release clicks it as a click does. The
// message-number and business-object cells of a record are push buttons that report a click.

#include <functional>
#include <unordered_map>
#include <vector>

#include <wx/font.h>
#include <wx/window.h>

#include "record.h"

class CConfig;

// The rows the grid shows.
class ILogGridData {
public:
    virtual ~ILogGridData() = default;
    virtual int GetRowCount() const = 0;
    // Record of row `row` (1-based); nullptr outside 1..GetRowCount().
    virtual const CRecord* GetRecord(int row) const = 0;
};

class CLogGridWnd : public wxWindow {
public:
    CLogGridWnd(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CLogGridWnd() override;

    // The grid windows that exist now (the test agent's calls check their object against it).
    static bool IsLive(const void* object);

    // ---- Content -------------------------------------------------------------------------------
    // The row source (not owned; nullptr shows no rows).
    void SetData(const ILogGridData* data);
    // Colours, fonts and message wrapping per message kind (not owned; nullptr: plain defaults).
    void SetConfig(const CConfig* config);
    // The columns: header text, width in pixels and the field each shows.
    void SetColumns(const std::vector<SFieldInfo>& columns);
    // The row count of the source changed, or rows were reordered: the view follows.
    void RowsChanged();
    // Everything must be drawn again (colours, fonts or texts changed).
    void ContentChanged();

    int GetRowCount() const;
    int GetColCount() const { return static_cast<int>(m_columns.size()); }
    const SFieldInfo& GetColumn(int col) const { return m_columns[col - 1]; }
    int GetColWidth(int col) const;
    // Sets a column's width as the user does by dragging (reported through onColWidthChanged).
    void SetColWidth(int col, int width, bool notify = true);

    // Sort arrow in the header of `col` (0: none).
    void SetSortMarker(int col, bool ascending);
    int GetSortColumn() const { return m_sortCol; }
    bool GetSortAscending() const { return m_sortAsc; }

    // ---- Cells ---------------------------------------------------------------------------------
    // The value of a cell: the header text in row 0, the record's field text (a button cell's
    // value for buttons), "" for column 0 and for cells outside the grid.
    wxString GetCellValue(int row, int col) const;
    // The grid is read-only: nothing changes. True only when the cell exists and already holds
    // `value`.
    bool SetCellValue(int row, int col, const wxString& value);
    // The text a cell shows (a button's face).
    wxString GetCellText(int row, int col) const;
    bool IsButtonCell(int row, int col) const;
    // Makes a record cell current, selects it alone and scrolls it into sight. False outside the
    // record cells.
    bool SetCurrentCell(int row, int col);
    // False while there is no current cell.
    bool GetCurrentCell(int& row, int& col) const;
    // Selected block of cells (rows and columns inclusive); false when nothing is selected.
    bool GetSelection(int& top, int& left, int& bottom, int& right) const;
    // Selects a block; the current cell becomes its bottom-right corner.
    void SelectBlock(int top, int left, int bottom, int right);
    // The cell's rectangle in client coordinates; empty when it is not in sight.
    wxRect GetCellRect(int row, int col) const;
    // The grid's rectangle in client coordinates (the whole window).
    wxRect GetGridRect() const;
    // The cell under a client point: row 0 is the header, column 0 the row numbers; -1 when none.
    void HitTest(const wxPoint& pt, int& row, int& col) const;
    // Copies the selected cells as tab-separated lines to the clipboard.
    void Copy();

    // ---- Scrolling -----------------------------------------------------------------------------
    int GetTopRow() const { return m_top; }
    // Puts `row` at the top (limited so that the last page stays full).
    void ScrollToRow(int row);
    // Scrolls as little as needed to bring a row and column into sight.
    void MakeCellVisible(int row, int col);
    int GetScrollX() const { return m_xOff; }
    void ScrollToX(int x);
    // Rows in sight from the top row (the last one may be cut).
    int GetVisibleRowCount() const;
    int GetHeaderHeight() const { return m_headerH; }
    int GetRowHeaderWidth() const { return m_rowHdrW; }
    // Height of row `row` (wrapped messages make rows taller).
    int GetRowHeight(int row) const;

    // Draws the grid as it is in sight into `dc` (painting, and the benchmark).
    void Draw(wxDC& dc);

    // ---- Notifications -------------------------------------------------------------------------
    // A header (row 0) or a push-button cell was clicked.
    std::function<void(int row, int col)> onCellClick;
    // The user changed a column's width.
    std::function<void(int col)> onColWidthChanged;

private:
    enum EDrag { DRAG_NONE, DRAG_HEADER, DRAG_RESIZE, DRAG_BUTTON, DRAG_SELECT };

    void UpdateMetrics();
    void UpdateScrollbars();
    int BodyHeight() const;
    int BodyWidth() const;
    int TotalWidth() const;
    int ColLeft(int col) const;   // client x of a column's left edge
    int MaxTop() const;
    int ClampTop(int top) const;
    int LineHeight(int kind) const;
    const wxFont& KindFont(int kind) const;
    std::vector<wxString> WrapText(wxDC& dc, const wxString& text, int width) const;
    int MessageColumn() const;
    void InvalidateHeights() { m_heights.clear(); }
    int ResizeBorderAt(const wxPoint& pt) const;

    void DrawHeader(wxDC& dc, int width);
    void DrawHeaderCell(wxDC& dc, const wxRect& rect, const wxString& text, int col);
    void DrawRow(wxDC& dc, int row, int y, int h, int width);
    void DrawCellText(wxDC& dc, const wxRect& rect, const wxString& text, bool wrap);

    void OnPaint(wxPaintEvent& e);
    void OnSize(wxSizeEvent& e);
    void OnScroll(wxScrollWinEvent& e);
    void OnMouse(wxMouseEvent& e);
    void OnWheel(wxMouseEvent& e);
    void OnKey(wxKeyEvent& e);
    // Keys while the keyboard is on a header.
    void OnHeaderKey(wxKeyEvent& e);
    void OnKeyUp(wxKeyEvent& e);
    void OnCaptureLost(wxMouseCaptureLostEvent& e);
    void EndDrag();

    const ILogGridData* m_data = nullptr;
    const CConfig* m_config = nullptr;
    std::vector<SFieldInfo> m_columns;
    std::vector<wxFont> m_fonts;       // per kind
    std::vector<int> m_lineHeights;    // per kind
    wxFont m_headerFont;
    bool m_wrap = false;
    int m_headerH = 22, m_rowHdrW = 50;
    int m_top = 1, m_xOff = 0;
    int m_sortCol = 0;
    bool m_sortAsc = true;
    // Current cell and the selected block (anchor to current); row 0 = none.
    int m_curRow = 0, m_curCol = 0, m_anchorRow = 0, m_anchorCol = 0;
    // Mouse work in progress.
    EDrag m_drag = DRAG_NONE;
    int m_dragRow = 0, m_dragCol = 0, m_dragStartX = 0, m_dragStartW = 0;
    bool m_pressed = false;
    // The header the keyboard is on (0: the records), and whether the space bar holds it down.
    int m_keyHeader = 0;
    bool m_keyPressed = false;
    mutable std::unordered_map<int, int> m_heights;
};
