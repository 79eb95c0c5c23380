/*
 * Connects wxGrid's renderer and editor interfaces to one control object that many cells share.
 * wxGrid calls the two adapter classes, which turn its cell numbers from 0 into numbers from 1 and
 * pass the work to the control; Draw then paints background, text and buttons in that order. Mouse
 * presses come in through OnMouseDown, which finds the button with HitButton and reports it
 * through OnButtonClicked. Both adapters keep a plain reference to the control, so they must not
 * be used after it is gone.
 */
#include "gridcellcontrol.h"

#include <wx/dc.h>
#include <wx/grid.h>

#include "gridtexteditor.h"
#include "zmgrid.h"

namespace {

// Lets wxGrid draw and size a cell through its control.
class CControlRenderer : public wxGridCellRenderer {
public:
    explicit CControlRenderer(CGridCellControl& control) : m_control(control) {}
    void Draw(wxGrid&, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override {
        m_control.Draw(dc, rect, row + 1, col + 1, attr, isSelected);
    }
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override {
        // The extent is measured in the DC's current font, so the cell's font has to be set first.
        dc.SetFont(attr.GetFont());
        wxSize size = dc.GetTextExtent(grid.GetCellValue(row, col));
        // The 4 pixels are the 2 that DrawText keeps free on each side; change the two together,
        // or text that was sized to fit gets cut off.
        size.x += m_control.GetExtraWidth() + 4;
        size.y = std::max(size.y + 4, CCellGeometry::kButtonSize + 2);
        return size;
    }
    // A clone draws through the same control, since the control itself cannot be copied.
    wxGridCellRenderer* Clone() const override { return new CControlRenderer(m_control); }

private:
    CGridCellControl& m_control;
};

// The text editor of an edit cell, placed over the control's text rectangle; the rest of the
// cell (box, buttons) stays drawn while the text is edited.
class CControlEditor : public CGridTextEditor {
public:
    explicit CControlEditor(CGridCellControl& control) : m_control(control) {}
    void SetSize(const wxRect& rect) override {
        CGridTextEditor::SetSize(m_control.GetTextRect(rect));
    }
    void BeginEdit(int row, int col, wxGrid* grid) override {
        // PaintBackground is not told which cell it paints, so the position is kept here, already
        // counted from 1 as Draw expects.
        m_row = row + 1;
        m_col = col + 1;
        CGridTextEditor::BeginEdit(row, col, grid);
    }
    void PaintBackground(wxDC& dc, const wxRect& rect, const wxGridCellAttr& attr) override {
        m_control.Draw(dc, rect, m_row, m_col, attr, false);
    }
    wxGridCellEditor* Clone() const override { return new CControlEditor(m_control); }

private:
    CGridCellControl& m_control;
    int m_row = 0, m_col = 0;
};

}  // namespace

CGridCellControl::CGridCellControl(CZMGrid* grid, int id) : m_grid(grid), m_id(id) {}

CGridCellControl::~CGridCellControl() {
    // Drops only the reference this object holds; the grid's attributes may hold others, and the
    // last one to let go deletes the object.
    if (m_renderer)
        m_renderer->DecRef();
    if (m_editor)
        m_editor->DecRef();
}

wxRect CGridCellControl::GetButtonRect(int, const wxRect&) const {
    return wxRect();
}

void CGridCellControl::DrawButton(wxDC&, int, const wxRect&, int, int) {}

void CGridCellControl::Draw(wxDC& dc, const wxRect& cell, int row, int col,
                            const wxGridCellAttr& attr, bool selected) {
    DrawBackground(dc, cell, attr, selected);
    // The grid cursor counts from 0 and row and col from 1, so cursor (2, 0) matches row 3, column
    // 1. That cell's text is left out because the editor window shows it, and the old value would
    // otherwise show around the editor.
    const bool editing = m_grid->IsCellEditControlShown() && row == m_grid->GetGridCursorRow() + 1 &&
                         col == m_grid->GetGridCursorCol() + 1;
    if (!editing)
        DrawText(dc, GetTextRect(cell), m_grid->GetCellText(row, col), attr, selected);
    for (int b = 0; b < GetButtonCount(); ++b) {
        const wxRect r = GetButtonRect(b, cell);
        // An empty rectangle means the button has no place in this cell, so it is not drawn, and
        // HitButton cannot hit it either.
        if (!r.IsEmpty())
            DrawButton(dc, b, r, row, col);
    }
}

void CGridCellControl::DrawBackground(wxDC& dc, const wxRect& cell, const wxGridCellAttr& attr,
                                      bool selected) const {
    const wxColour colour = selected ? m_grid->GetSelectionBackground()
                                     : attr.GetBackgroundColour();
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(cell);
}

void CGridCellControl::DrawText(wxDC& dc, const wxRect& rect, const wxString& text,
                                const wxGridCellAttr& attr, bool selected) const {
    if (rect.IsEmpty() || text.empty())
        return;
    dc.SetFont(attr.GetFont());
    dc.SetTextForeground(selected ? m_grid->GetSelectionForeground() : attr.GetTextColour());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int hAlign = wxALIGN_LEFT, vAlign = wxALIGN_CENTRE;
    attr.GetAlignment(&hAlign, &vAlign);
    // Each value keeps only its own direction's bits: wxALIGN_CENTRE given as the vertical
    // alignment also holds the horizontal centre bit, which would centre every text.
    hAlign &= wxALIGN_CENTRE_HORIZONTAL | wxALIGN_RIGHT;
    vAlign &= wxALIGN_CENTRE_VERTICAL | wxALIGN_BOTTOM;
    wxRect inner = rect;
    inner.Deflate(2, 0);
    // Clips to the full text rectangle, so long text may run into the 2 pixel margin but never
    // over the buttons beside it.
    wxDCClipper clip(dc, rect);
    dc.DrawLabel(text, inner, hAlign | vAlign);
}

int CGridCellControl::HitButton(const wxRect& cell, const wxPoint& point) const {
    // Where button rectangles overlap, the lowest index wins.
    for (int b = 0; b < GetButtonCount(); ++b)
        if (GetButtonRect(b, cell).Contains(point))
            return b;
    return -1;
}

bool CGridCellControl::OnMouseDown(int row, int col, const wxRect& cell, const wxPoint& point) {
    const int button = HitButton(cell, point);
    if (button < 0)
        return false;
    OnButtonClicked(row, col, button);
    return true;
}

bool CGridCellControl::DiscardsGridClick(int, int, const wxPoint&) {
    return false;
}

bool CGridCellControl::OnHeaderKey(const wxKeyEvent&, int) {
    return false;
}

bool CGridCellControl::OnHeaderMouse(wxMouseEvent&, int, const wxRect&) {
    return false;
}

// The button index is dropped here, so a control with several buttons that act differently has to
// override this method.
void CGridCellControl::OnButtonClicked(int row, int col, int) {
    m_grid->OnButtonClicked(row, col);
}

wxGridCellRenderer* CGridCellControl::GetRenderer() {
    if (!m_renderer)
        m_renderer = new CControlRenderer(*this);
    // A new object starts with one reference, which this control keeps; the one added here belongs
    // to the caller. After the first call the count is 2, and a caller that forgets its DecRef
    // leaks the renderer.
    m_renderer->IncRef();
    return m_renderer;
}

wxGridCellEditor* CGridCellControl::CreateEditor() {
    return new CControlEditor(*this);
}

wxGridCellEditor* CGridCellControl::GetEditor() {
    if (!m_editor)
        m_editor = CreateEditor();
    m_editor->IncRef();
    return m_editor;
}
