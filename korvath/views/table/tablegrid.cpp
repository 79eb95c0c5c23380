/*
 * Draws the row labels of the rule table and turns mouse actions on them into row dragging. A rule
 * may cover several rows, so the view is asked for the group limits and the number is drawn across
 * the whole group. A drag runs from button press through motion to release, sharing m_dragFrom and
 * m_dragging. The view decides where rows may be dropped and moves them. It counts rows from 1,
 * wxGrid from 0.
 */
#include "tablegrid.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include "gridbitmaps.h"
#include "tableview.h"

CTableGrid::CTableGrid(wxWindow* parent, CTableView* view)
    : CZMGrid(parent, wxID_ANY), m_view(view) {
    wxWindow* labels = GetGridRowLabelWindow();
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION})
        labels->Bind(type, &CTableGrid::OnLabelMouse, this);
}

CTableGrid::~CTableGrid() {
    if (m_view)
        m_view->OnGridDestroyed();
}

void CTableGrid::OnButtonClicked(int row, int col) {
    if (m_view && row == 0 && col >= 1)
        m_view->SortRulesByColumn(col);
}

// Points above the rows give 0 and points below them the row count plus one, so with 10 rows the
// space underneath is 11.
int CTableGrid::RowAtLabelPoint(const wxPoint& point) const {
    const int y = CalcUnscrolledPosition(wxPoint(0, point.y)).y;
    if (y < 0)
        return 0;
    const int row = YToRow(y);
    return row == wxNOT_FOUND ? GetRowCount() + 1 : row + 1;
}

void CTableGrid::DrawRowLabel(wxDC& dc, int row) {
    if (!m_view)
        return;
    // Every row of a group draws the group's header clipped to itself, so that the number stands
    // once in the middle of the group.
    const int first = m_view->GroupFirstRow(row + 1) - 1;
    // Both limits are converted back to wxGrid's count from 0.
    const int last = m_view->GroupLastRow(row + 1) - 1;
    const wxRect own(0, GetRowTop(row), GetRowLabelSize(), GetRowHeight(row));
    const wxRect group(0, GetRowTop(first), GetRowLabelSize(),
                       GetRowBottom(last) - GetRowTop(first));
    wxDCClipper clip(dc, own);
    wxRendererNative::Get().DrawHeaderButton(GetGridRowLabelWindow(), dc, group);
    const wxString value = GetRowLabelValue(first);
    if (value.Upper().StartsWith("#BMP")) {
        const wxBitmap& bitmap = GridBitmap(CTableView::NewRuleBitmap);
        dc.DrawBitmap(bitmap, group.x + (group.width - bitmap.GetWidth()) / 2,
                      group.y + (group.height - bitmap.GetHeight()) / 2, true);
        return;
    }
    dc.SetFont(GetLabelFont());
    dc.SetTextForeground(GetLabelTextColour());
    dc.DrawLabel(value, group, wxALIGN_CENTRE);
}

void CTableGrid::OnLabelMouse(wxMouseEvent& event) {
    if (!m_view) {
        event.Skip();
        return;
    }
    const int row = RowAtLabelPoint(event.GetPosition());
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        m_dragging = false;
        m_dragFrom = 0;
        // Only a press on an already selected row prepares a drag. The event is not skipped then,
        // as the grid's own handling could change the selection about to be dragged.
        if (row >= 1 && row <= m_view->GetLastRuleRow() && IsInSelection(row - 1, 0) &&
            GetSelectedRows().Index(row - 1) != wxNOT_FOUND) {
            m_dragFrom = row;
            m_dragStart = event.GetPosition();
            GetGridRowLabelWindow()->CaptureMouse();
            return;
        }
        event.Skip();
        return;
    }
    if (!m_dragFrom) {
        event.Skip();
        return;
    }
    if (type == wxEVT_MOTION) {
        // Small movements do not count: 3 pixels are still a click, 4 start the drag.
        if (!m_dragging && std::abs(event.GetPosition().y - m_dragStart.y) > 3) {
            m_dragging = true;
            m_view->StartRowDrag();
        }
        if (m_dragging)
            GetGridRowLabelWindow()->SetCursor(wxCursor(
                m_view->CanDropRowsAt(row) ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
        return;
    }
    if (type == wxEVT_LEFT_UP) {
        wxWindow* labels = GetGridRowLabelWindow();
        if (labels->HasCapture())
            labels->ReleaseMouse();
        labels->SetCursor(wxNullCursor);
        // A press and release without enough movement drops nothing, but the state is reset all
        // the same.
        if (m_dragging)
            m_view->DropRows(row);
        m_dragging = false;
        m_dragFrom = 0;
    }
}
