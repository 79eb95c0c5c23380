/*
 * The check state lives in the grid as the cell's text; the control itself holds only the label.
 * Draw turns that text into renderer flags, and a click replaces it.
 */
#include "checkboxcontrol.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include "zmgrid.h"

CCheckBoxControl::CCheckBoxControl(CZMGrid* grid, int id, const wxString& label)
    : CGridCellControl(grid, id), m_label(label) {}

wxString CCheckBoxControl::NextValue(const wxString& text) {
    // Text other than "1", even empty, becomes "1", so a click never yields the mixed state.
    return text == "1" ? "0" : "1";
}

wxRect CCheckBoxControl::GetButtonRect(int, const wxRect& cell) const {
    return ToWx(CCellGeometry::CheckBox(FromWx(cell), !m_label.empty()));
}

void CCheckBoxControl::Draw(wxDC& dc, const wxRect& cell, int row, int col,
                            const wxGridCellAttr& attr, bool selected) {
    DrawBackground(dc, cell, attr, selected);
    const wxString value = GetGrid()->GetCellText(row, col);
    int flags = 0;
    // Text that is neither "1" nor "2" leaves the flags at 0 and draws as clear.
    if (value == "1")
        flags = wxCONTROL_CHECKED;
    else if (value == "2")
        flags = wxCONTROL_UNDETERMINED;
    const wxRect box = GetButtonRect(0, cell);
    if (!box.IsEmpty())
        wxRendererNative::Get().DrawCheckBox(GetGrid()->GetGridWindow(), dc, box, flags);
    if (!m_label.empty())
        DrawText(dc, ToWx(CCellGeometry::CheckLabel(FromWx(cell))), m_label, attr, selected);
}

void CCheckBoxControl::OnButtonClicked(int row, int col, int) {
    CZMGrid* grid = GetGrid();
    if (grid->IsCellReadOnlyStyle(row, col))
        return;
    // The new text is stored first, so OnCellModified runs with it in place.
    grid->SetCellText(row, col, NextValue(grid->GetCellText(row, col)));
    grid->OnCellModified(row, col);
}
