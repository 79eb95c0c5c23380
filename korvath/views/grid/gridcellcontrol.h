#pragma once
// CGridCellControl: a cell control of the map views' grids. A cell names a control id; the grid
// (CZMGrid) lets the control registered under that id draw the cell, place its child buttons,
// answer clicks on them and size the text editor of an edit cell. The grid owns every control
// registered with it and deletes it with itself. UI thread only; nothing here fails: a cell too
// small for a part simply does not show it.
//
// Cells are addressed as the map views count them: row 0 the column headers, column 0 the row
// headers, node row r and column c are wxGrid's cell (r - 1, c - 1). Rectangles are in the grid
// window's (scrolled) coordinates.
//
// To write a control: derive, give the child buttons (GetButtonCount, GetButtonRect,
// DrawButton) and the text rectangle (GetTextRect); a click on a child button reaches
// OnButtonClicked, which by default is the grid's button-click notification for the cell
// (CZMGrid::OnButtonClicked).

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "cellgeometry.h"

class CZMGrid;
class wxDC;
class wxGridCellAttr;
class wxGridCellEditor;
class wxGridCellRenderer;
class wxKeyEvent;
class wxMouseEvent;

class CGridCellControl {
public:
    CGridCellControl(CZMGrid* grid, int id);
    virtual ~CGridCellControl();
    CGridCellControl(const CGridCellControl&) = delete;
    CGridCellControl& operator=(const CGridCellControl&) = delete;

    int GetId() const { return m_id; }
    CZMGrid* GetGrid() const { return m_grid; }

    // Where the text of the cell goes (and the editor while it is edited); the whole cell here.
    virtual wxRect GetTextRect(const wxRect& cell) const { return cell; }
    // Width the control adds to its text's width when the grid sizes the cell.
    virtual int GetExtraWidth() const { return 0; }
    // The child buttons of the control and where they are in a cell.
    virtual int GetButtonCount() const { return 0; }
    virtual wxRect GetButtonRect(int button, const wxRect& cell) const;
    // Draws a child button; the grid draws the rest of the cell first.
    virtual void DrawButton(wxDC& dc, int button, const wxRect& rect, int row, int col);
    // Draws the whole cell: background, the text in the text rectangle, then the buttons.
    virtual void Draw(wxDC& dc, const wxRect& cell, int row, int col, const wxGridCellAttr& attr,
                      bool selected);
    // The child button under a point of a cell; -1 for none.
    int HitButton(const wxRect& cell, const wxPoint& point) const;
    // A mouse button went down in the cell: true when the control took the click (on a child
    // button it calls OnButtonClicked), false to leave it to the grid.
    virtual bool OnMouseDown(int row, int col, const wxRect& cell, const wxPoint& point);
    // Mouse events of a column-header cell that carries this control; true when taken.
    virtual bool OnHeaderMouse(wxMouseEvent& event, int col, const wxRect& cell);
    // A key without modifiers went down or up while the column-header cell col, which carries
    // this control, is the grid's current cell; true when taken.
    virtual bool OnHeaderKey(const wxKeyEvent& event, int col);
    // A child button was clicked: the grid's button-click notification for the cell.
    virtual void OnButtonClicked(int row, int col, int button);
    // Asked before the grid handles any click on its cells (at `point` in cell (row, col), 0 and
    // 0 outside the cells): true to discard the click (an open drop-down of the control closes).
    virtual bool DiscardsGridClick(int row, int col, const wxPoint& point);
    // Whether the cell's text can be edited in place (edit cells), or is only shown.
    virtual bool IsEditCell() const { return true; }

    // The renderer and editor through which the grid reaches the control; created once, shared
    // by every cell that names the control. Each call adds a reference for the caller.
    wxGridCellRenderer* GetRenderer();
    wxGridCellEditor* GetEditor();

    static wxRect ToWx(const SCellRect& r) { return wxRect(r.x, r.y, r.w, r.h); }
    static SCellRect FromWx(const wxRect& r) { return SCellRect{r.x, r.y, r.width, r.height}; }

protected:
    // Makes the editor that GetEditor hands out: the text editor over the text rectangle unless
    // a control edits its cells otherwise (a drop-down list).
    virtual wxGridCellEditor* CreateEditor();
    // Draws the cell's background (the style's interior, or the selection colour) and its text.
    void DrawBackground(wxDC& dc, const wxRect& cell, const wxGridCellAttr& attr,
                        bool selected) const;
    void DrawText(wxDC& dc, const wxRect& rect, const wxString& text, const wxGridCellAttr& attr,
                  bool selected) const;

private:
    CZMGrid* m_grid;
    int m_id;
    wxGridCellRenderer* m_renderer = nullptr;
    wxGridCellEditor* m_editor = nullptr;
};
