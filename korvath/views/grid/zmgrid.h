#pragma once
// CZMGrid: the grid window of the map views, a wxGrid over a table of ours (CGridRowTable) whose
// cells name registered cell controls (CGridCellControl). It gives what the views' grids build on:
// registration of controls under numeric ids, per-cell styles that move with their rows, row
// insertion and removal, column headers drawn by a control, clicks on the controls' child buttons
// as one notification, and where a cell is on the screen. UI thread only; invalid rows and
// columns are ignored (setters do nothing, getters answer the never-set value).
//
// Cells are addressed as the map views count them: row 0 is the column-header row (the grid's
// column labels), column 0 the row-header column (its row labels); node rows are 1 to
// GetRowCount() and data columns 1 to GetColCount(), wxGrid's cell (row - 1, col - 1). wxGrid's
// own operations keep its numbering from 0.
//
// For a derived grid: construct, then call Initialize() once (override it to register controls
// and set columns up, calling the base first); fill rows with InsertNodeRows and the cell
// setters inside BeginBatch()/EndBatch() when there are many; override OnButtonClicked for the
// child-button clicks and OnCellModified for cells a control changed.

#include <map>
#include <memory>

#include <wx/grid.h>

#include "gridcellcontrol.h"
#include "gridrowtable.h"

class CZMGrid : public wxGrid {
public:
    CZMGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS);
    ~CZMGrid() override;

    // The grid's initial set-up: no rows, no columns, no row labels shown. Call once.
    virtual void Initialize();

    // The map views' text look: cells and labels in the default font at `points` points, texts
    // left-aligned and vertically centred.
    void SetTextLook(int points);

    // Registers a control under its id, replacing (and deleting) one of the same id; the grid
    // owns it. Answers the control.
    CGridCellControl* RegisterControl(std::unique_ptr<CGridCellControl> control);
    // The control registered under an id; null for none.
    CGridCellControl* GetRegisteredControl(int id) const;
    // The control of a cell (the header control for row 0); null for the grid's own text cell.
    CGridCellControl* GetCellControlObject(int row, int col) const;

    int GetRowCount() const;
    int GetColCount() const;
    // Sets the number of data columns (column 1 to n); new cells are never-set.
    void SetColCount(int cols);
    // Inserts `count` never-set rows so that the first is row `before` (1 to GetRowCount() + 1).
    bool InsertNodeRows(int before, int count);
    // Removes rows first to last; false and nothing removed unless 1 <= first <= last <= count.
    bool RemoveNodeRows(int first, int last);
    // Moves row `from` with everything it holds so that it becomes row `to`; false unless both
    // are rows. The caller keeps covered cells whole (a covered group moves row by row).
    bool MoveNodeRow(int from, int to);

    // Covered cells: one cell of column col spans rows first to last (1 <= first <= last <= the
    // row count); first == last gives the first row's cell back its own single row. Rows after
    // last that the cell covered before are the caller's to cover anew or remove.
    bool SetCellRowSpan(int first, int last, int col);
    // The first row of the cell that covers (row, col), and the number of rows it spans; row and
    // 1 for a cell of its own.
    int GetCoveringRow(int row, int col) const;
    int GetCellRowSpan(int row, int col) const;

    // Cell styles (rows from 1, columns from 1).
    void SetCellText(int row, int col, const wxString& text);
    wxString GetCellText(int row, int col) const;
    void SetCellControl(int row, int col, int controlId);
    int GetCellControl(int row, int col) const;
    void SetCellReadOnlyStyle(int row, int col, bool readOnly);
    bool IsCellReadOnlyStyle(int row, int col) const;
    void SetCellInterior(int row, int col, const wxColour& colour);
    // The text's colour (invalid: the grid's default) and its font's italic and underline.
    void SetCellTextStyle(int row, int col, const wxColour& colour, bool italic, bool underlined);

    // A cell's tool-tip text; with cell tool tips on, the grid shows it while the mouse rests on
    // the cell (an empty text shows none).
    void SetCellToolTip(int row, int col, const wxString& text);
    wxString GetCellToolTip(int row, int col) const;
    void EnableCellToolTips(bool enable) { m_cellToolTips = enable; }

    // Column headers: the text of column col's header, and the control that draws all of them
    // (0: the grid's own labels).
    void SetColHeaderText(int col, const wxString& text);
    wxString GetColHeaderText(int col) const;
    void SetHeaderControl(int controlId) { m_headerControl = controlId; }
    // The column-header cell that is the grid's current cell (0: none). A press on a header that
    // a control takes makes its cell current and gives the grid the keyboard focus, so that keys
    // reach the header's control; a press on a cell, or a key that the control does not take,
    // ends it.
    int GetCurrentHeaderColumn() const { return m_headerCol; }
    // The sorted column whose header shows a sort triangle (0: none), and its direction.
    void SetSortState(int col, bool descending);
    int GetSortColumn() const { return m_sortCol; }
    bool IsSortDescending() const { return m_sortDescending; }

    // The rectangle of a cell in the grid window's coordinates (row 0: in the column-header
    // window's); empty for a cell that does not exist.
    wxRect GetCellRect(int row, int col) const;
    // The same in screen coordinates.
    wxRect GetCellScreenRect(int row, int col) const;
    // Redraws one cell (nothing while a batch is open: EndBatch redraws everything).
    void RefreshCell(int row, int col);
    // Makes a cell the grid's current cell and scrolls it into view.
    void SetCurrentCell(int row, int col);
    // The Delete key in the cell being edited: removes the edited text's selection, or the
    // character after the insertion point. False when the cell is not being edited.
    bool DeleteInEditedCell(int row, int col);
    // Ends any edit (keeping its text) and leaves the grid without a current cell, so that
    // GetGridCursorRow() and GetGridCursorCol() answer -1 until a cell is chosen again.
    void ClearCurrentCell();
    // The Del key pressed while no cell is being edited runs the menu command `command` on
    // `target`, as its menu item would, when the target enables it; otherwise the key does
    // nothing. It never starts an edit. Null: the grid's own handling.
    void SetDeleteKeyCommand(wxEvtHandler* target, int command);

    // A child button of a cell control was clicked (the tree box of a tree cell among them).
    virtual void OnButtonClicked(int row, int col);
    // A control changed the text of a cell (a check box was clicked).
    virtual void OnCellModified(int row, int col);

    CGridRowTable& Table() { return *m_table; }
    const CGridRowTable& Table() const { return *m_table; }

protected:
    void DrawColLabel(wxDC& dc, int col) override;

private:
    void OnWindowActivated(wxActivateEvent& event);
    void OnGridMouseDown(wxMouseEvent& event);
    void OnHeaderMouse(wxMouseEvent& event);
    void OnGridMouseMove(wxMouseEvent& event);
    void OnKeyDownFirst(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    // Keys for the current header cell's control; true when it took the key.
    bool SendKeyToHeader(const wxKeyEvent& event);
    void SetCurrentHeaderColumn(int col);

    CGridRowTable* m_table;
    wxWindow* m_activationWindow = nullptr;  // the top-level window the grid is in
    std::map<int, std::unique_ptr<CGridCellControl>> m_controls;
    int m_headerControl = 0;
    int m_headerCol = 0;
    int m_sortCol = 0;
    bool m_sortDescending = false;
    bool m_cellToolTips = false;
    wxEvtHandler* m_deleteKeyTarget = nullptr;
    int m_deleteKeyCommand = 0;
};
