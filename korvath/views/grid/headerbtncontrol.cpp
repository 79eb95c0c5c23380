/*
 * Draws column headers as push buttons and follows a press by mouse or Space until it ends in a
 * click. One object serves all the headers: m_col says which column is being pressed and m_state
 * how far the press has got, so only one header can be down at a time. The mouse and key handlers
 * change these two and refresh the label window, and Draw asks LooksPressed how to paint each
 * header. Left and right mouse buttons count alike.
 */
#include "headerbtncontrol.h"

#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include "zmgrid.h"

CHeaderBtnControl::CHeaderBtnControl(CZMGrid* grid) : CGridCellControl(grid, kId) {}

void CHeaderBtnControl::Draw(wxDC& dc, const wxRect& cell, int, int col,
                             const wxGridCellAttr& attr, bool) {
    if (!CCellGeometry::IsDrawable(FromWx(cell)))
        return;
    // On a printer the header is drawn raised, even if it is held down on the screen at that
    // moment.
    const bool pressed = LooksPressed(col) && !dynamic_cast<wxPrinterDC*>(&dc);
    dc.SetBrush(wxBrush(attr.GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(cell);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(dark));
    dc.DrawRectangle(cell.x, cell.y, cell.width - 1, cell.height - 1);
    if (!pressed) {
        // Keeps the raised edge just inside the dark frame: for a cell at x = 0 with width 20 the
        // frame covers 0 to 18, and l = 1 and r = 17 lie next to it.
        const int l = cell.x + 1, t = cell.y + 1, r = cell.GetRight() - 2, b = cell.GetBottom() - 2;
        dc.SetPen(wxPen(light));
        dc.DrawLine(l, b, l, t);
        dc.DrawLine(l, t, r, t);
        dc.SetPen(wxPen(shadow));
        dc.DrawLine(r, t, r, b);
        // Runs to l - 1 because DrawLine leaves out its end point; ending at l would miss the
        // corner pixel.
        dc.DrawLine(r, b, l - 1, b);
    }
    const wxString caption = GetGrid()->GetColHeaderText(col);
    if (!caption.empty()) {
        wxFont font(wxFontInfo(wxSize(0, 10)).FaceName("MS Sans Serif"));
        // Falls back to the cell's own font when the named one cannot be made.
        dc.SetFont(font.IsOk() ? font : attr.GetFont());
        dc.SetTextForeground(attr.GetTextColour());
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        wxRect text = ToWx(CCellGeometry::HeaderCaption(FromWx(cell), pressed));
        text.Deflate(3, 0);
        wxDCClipper clip(dc, cell);
        dc.DrawLabel(caption, text, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    }
    if (col != 0 && col == GetGrid()->GetSortColumn()) {
        const STriangle t = CCellGeometry::SortTriangle(FromWx(cell), GetGrid()->IsSortDescending());
        const wxPoint points[3] = {{t.x[0], t.y[0]}, {t.x[1], t.y[1]}, {t.x[2], t.y[2]}};
        dc.SetPen(wxPen(shadow));
        // The brush is still the transparent one set for the frame, so only the outline is drawn;
        // one side is then drawn again in the light colour to give it depth.
        dc.DrawPolygon(3, points);
        dc.SetPen(wxPen(light));
        dc.DrawLine(points[1], points[2]);
    }
}

bool CHeaderBtnControl::LooksPressed(int col) const {
    CZMGrid* grid = GetGrid();
    // The press state alone is not enough: the look also goes away when the current header changes
    // or the window becomes inactive, though the press itself goes on.
    wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(grid));
    return m_state.IsPressed() && col == m_col && grid->GetCurrentHeaderColumn() == col && top &&
           top->IsActive();
}

bool CHeaderBtnControl::OnHeaderKey(const wxKeyEvent& event, int col) {
    wxWindow* window = GetGrid()->GetGridColLabelWindow();
    if (event.GetKeyCode() != WXK_SPACE)
        return false;
    // While a mouse press holds the capture, Space is swallowed before it can change m_col, which
    // would move the press to another column.
    if (m_state.IsCaptured())
        return true;
    if (event.GetEventType() == wxEVT_KEY_DOWN) {
        m_col = col;
        m_state.SpaceDown();
        window->Refresh();
        return true;
    }
    const bool click = col == m_col && m_state.SpaceUp();
    window->Refresh();
    if (click)
        OnButtonClicked(0, col, 0);
    return true;
}

bool CHeaderBtnControl::OnHeaderMouse(wxMouseEvent& event, int col, const wxRect&) {
    wxWindow* window = GetGrid()->GetGridColLabelWindow();
    const wxRect pressedCell = GetGrid()->GetCellRect(0, m_col);
    // Measured against the header that was pressed before this event, not the one under the
    // pointer. Only the move and release branches use it, and there m_col is still the pressed
    // column.
    const bool inside = pressedCell.Contains(event.GetPosition());
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_DCLICK) {
        // Outside the real columns the event is left to the grid, and a press in progress keeps
        // its m_col.
        if (col < 1 || col > GetGrid()->GetColCount())
            return false;
        m_col = col;
        m_state.MouseDown();
        // With the capture, moves and the release still arrive when the pointer has left the label
        // window.
        if (!window->HasCapture())
            window->CaptureMouse();
        window->Refresh();
        return true;
    }
    // With no press under way, moves and releases go back to the grid, which needs them for its
    // own header work.
    if (!m_state.IsCaptured())
        return false;
    if (type == wxEVT_MOTION) {
        if (m_state.MouseMove(inside)) {
            window->Refresh();
            // Paints at once, so the header follows the pointer without waiting for the next paint
            // event.
            window->Update();
        }
        return true;
    }
    if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP) {
        if (window->HasCapture())
            window->ReleaseMouse();
        const bool click = m_state.MouseUp(inside);
        window->Refresh();
        if (click)
            OnButtonClicked(0, m_col, 0);
        return true;
    }
    return false;
}
