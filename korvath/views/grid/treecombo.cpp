/*
 * Runs the drop-down of a tree cell, from the mouse press to the choice. A press on the drop-down
 * button makes the cell current and opens a popup window, whose tree the grid fills while the
 * popup is being created; only then can the popup be measured and placed. The popup reports back
 * through events that the cell handles itself and passes on to the grid as events of its own.
 * m_popup tells open from closed, and m_row and m_col keep the cell concerned, numbered from 1.
 */
#include "treecombo.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/renderer.h>

#include "gridbitmaps.h"
#include "treecomboctrl.h"
#include "treecombownd.h"
#include "zmgrid.h"

wxDEFINE_EVENT(WM_TREECOMBO_ACCEPT, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_CANCEL, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_FILLREQUEST, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_EXPANDREQUEST, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_SELECTED, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_CANCELLED, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_FILL, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_FILLCHILDREN, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_DROPPING, CTreeComboEvent);
wxDEFINE_EVENT(WM_TREECOMBO_BITMAPCLICK, CTreeComboEvent);

// The cell is its own event handler: the popup sends its requests to this object, not to a window.
CTreeCombo::CTreeCombo(CZMGrid* grid, int id, int bitmapId, int pressedBitmapId)
    : CGridCellControl(grid, id), m_bitmapId(bitmapId), m_pressedBitmapId(pressedBitmapId) {
    Bind(WM_TREECOMBO_ACCEPT, &CTreeCombo::OnAccept, this);
    Bind(WM_TREECOMBO_CANCEL, &CTreeCombo::OnCancel, this);
    Bind(WM_TREECOMBO_FILLREQUEST, &CTreeCombo::OnFillRequest, this);
    Bind(WM_TREECOMBO_EXPANDREQUEST, &CTreeCombo::OnExpandRequest, this);
}

CTreeCombo::~CTreeCombo() {
    // Synchronously: the grid that owns the drop-down window may be going away with this cell.
    if (m_popup)
        m_popup->DetachOwner();
    delete m_popup;
}

wxRect CTreeCombo::GetTextRect(const wxRect& cell) const {
    return ToWx(CCellGeometry::ComboText(FromWx(cell), m_bitmapId != 0));
}

int CTreeCombo::GetExtraWidth() const {
    return CCellGeometry::kDropButtonWidth + (m_bitmapId ? CCellGeometry::kComboBitmapWidth : 0);
}

wxRect CTreeCombo::GetButtonRect(int button, const wxRect& cell) const {
    return ToWx(button == kDropButton ? CCellGeometry::ComboDropButton(FromWx(cell))
                                      : CCellGeometry::ComboBitmapButton(FromWx(cell)));
}

void CTreeCombo::DrawButton(wxDC& dc, int button, const wxRect& rect, int, int) {
    if (button == kDropButton) {
        dc.DrawBitmap(DropButtonBitmap(rect.GetSize()), rect.GetPosition());
        return;
    }
    // The bitmap is drawn at its own size, so the clip keeps a larger one from spilling over the
    // text.
    wxDCClipper clip(dc, rect);
    dc.DrawBitmap(GridBitmap(m_bitmapId), rect.x, rect.y, false);
}

const wxBitmap& CTreeCombo::DropButtonBitmap(const wxSize& size) {
    // The native renderer is slow (a style context per call) and every Rule cell in sight draws
    // a drop-down button: each size is rendered once.
    wxBitmap& bitmap = m_dropButtons[{size.x, size.y}];
    if (!bitmap.IsOk()) {
        bitmap.Create(size);
        wxMemoryDC memory(bitmap);
        memory.SetBackground(*wxWHITE_BRUSH);
        memory.Clear();
        wxRendererNative::Get().DrawComboBoxDropButton(GetGrid()->GetGridWindow(), memory,
                                                       wxRect(size));
    }
    return bitmap;
}

// Answers whether the press was used up. A press beside the buttons is left to the caller; one on
// a button of a read-only cell is swallowed without effect.
bool CTreeCombo::OnMouseDown(int row, int col, const wxRect& cell, const wxPoint& point) {
    const int button = HitButton(cell, point);
    if (button < 0)
        return false;
    CZMGrid* grid = GetGrid();
    if (grid->IsCellReadOnlyStyle(row, col))
        return true;
    // Must come before DropDown, which takes its cell from the grid's cursor; m_row and m_col must
    // be set before SendToGrid, which copies them into the event.
    grid->SetCurrentCell(row, col);
    m_row = row;
    m_col = col;
    if (button == kBitmapButton) {
        SendToGrid(WM_TREECOMBO_BITMAPCLICK);
        return true;
    }
    SendToGrid(WM_TREECOMBO_DROPPING);
    DropDown();
    return true;
}

bool CTreeCombo::DiscardsGridClick(int row, int col, const wxPoint& point) {
    if (!m_popup)
        return false;
    if (row == m_row && col == m_col &&
        HitButton(GetGrid()->GetCellRect(row, col), point) == kDropButton) {
        // With the popup open, DropDown accepts instead of opening.
        DropDown();
        return true;
    }
    CTreeComboEvent cancel(WM_TREECOMBO_CANCEL, m_row, m_col);
    // Names the popup as the sender, because OnCancel closes only for the popup now open.
    cancel.SetEventObject(m_popup);
    ProcessEvent(cancel);
    return true;
}

void CTreeCombo::DropDown() {
    if (m_popup) {
        CTreeComboEvent accept(WM_TREECOMBO_ACCEPT, m_row, m_col, nullptr, wxTreeItemId(), 1);
        accept.SetEventObject(m_popup);
        ProcessEvent(accept);
        return;
    }
    CZMGrid* grid = GetGrid();
    // The grid cursor counts from 0, the cell's rows and columns from 1.
    m_row = grid->GetGridCursorRow() + 1;
    m_col = grid->GetGridCursorCol() + 1;
    const wxRect cell = grid->GetCellScreenRect(m_row, m_col);
    if (cell.IsEmpty())
        return;
    // A provisional size, since the height is known only once the tree is filled. A cell at 50,
    // 100 of 80 by 20 gives a rectangle at 50, 120 of 200 by 400.
    const wxRect creation(cell.x, cell.GetBottom() + 1, std::max(cell.width, 200), 400);
    m_popup = new CTreeComboWnd;
    if (!m_popup->CreatePopup(creation, m_row, m_col, this)) {
        delete m_popup;
        m_popup = nullptr;
        return;
    }
    // CreatePopup has had the tree filled by now, so this measures the real items.
    const int height = m_popup->CalcPopupRect().height;
    const int display = wxDisplay::GetFromWindow(grid);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetGeometry();
    // GetBottom is the last row inside the rectangle, so one is added for the limit: a screen from
    // 0 with height 1080 gives 1080.
    const SCellRect place = CCellGeometry::DropDown(FromWx(cell), height, screen.GetBottom() + 1);
    m_popup->PlacePopup(ToWx(place));
    m_popup->ShowPopup(true);
    m_popup->SelectByText(grid->GetCellText(m_row, m_col));
}

// Handled before this returns, so the grid can read the tree at once. The tree is null while the
// drop-down is closed.
void CTreeCombo::SendToGrid(wxEventType type, long param, const wxTreeItemId& item) {
    CTreeComboEvent event(type, m_row, m_col, m_popup ? m_popup->GetTree() : nullptr, item, param);
    event.SetEventObject(GetGrid());
    GetGrid()->GetEventHandler()->ProcessEvent(event);
}

void CTreeCombo::Close() {
    if (!m_popup)
        return;
    CTreeComboWnd* popup = m_popup;
    // Cleared first, so that whatever hiding sets off finds the cell closed. The owner is detached
    // before Hide because losing the activation would otherwise post a cancel. Destroy puts off
    // the deletion, which matters when the popup's own double-click handler led here.
    m_popup = nullptr;
    popup->DetachOwner();
    popup->Hide();
    popup->Destroy();
}

void CTreeCombo::OnAccept(CTreeComboEvent& event) {
    // An accept posted by a popup may arrive after that popup was closed; comparing the sender
    // drops it.
    if (!m_popup || event.GetEventObject() != m_popup)
        return;
    // Must precede Close: the grid reads the selected item from the tree, which goes away with the
    // popup.
    SendToGrid(WM_TREECOMBO_SELECTED);
    Close();
    GetGrid()->SetCurrentCell(m_row, m_col);
    GetGrid()->RefreshCell(m_row, m_col);
}

void CTreeCombo::OnCancel(CTreeComboEvent& event) {
    SendToGrid(WM_TREECOMBO_CANCELLED);
    if (event.GetEventObject() == m_popup)
        Close();
}

// Passes on the tree named in the request and returns once the grid has handled it, so CreatePopup
// ends with whatever items the grid added.
void CTreeCombo::OnFillRequest(CTreeComboEvent& event) {
    CTreeComboEvent fill(WM_TREECOMBO_FILL, m_row, m_col, event.GetTree());
    fill.SetEventObject(GetGrid());
    GetGrid()->GetEventHandler()->ProcessEvent(fill);
}

void CTreeCombo::OnExpandRequest(CTreeComboEvent& event) {
    CTreeComboEvent fill(WM_TREECOMBO_FILLCHILDREN, m_row, m_col, event.GetTree(), event.GetItem());
    fill.SetEventObject(GetGrid());
    GetGrid()->GetEventHandler()->ProcessEvent(fill);
}
