#pragma once
// CCheckBoxControl: a check box cell with three states, its text "0" (clear), "1" (checked) or "2"
// (mixed, for boxes that set a whole column), drawn centred in the cell, or at its left followed
// by a label when the control has one. A click on the box of a cell that is not read-only checks
// a clear or mixed box and clears a checked one, then tells the grid (CZMGrid::OnCellModified).
// Owned by its grid; UI thread only.

#include "gridcellcontrol.h"

class CCheckBoxControl : public CGridCellControl {
public:
    CCheckBoxControl(CZMGrid* grid, int id, const wxString& label = wxString());

    // The value a click gives a box of the value `text`.
    static wxString NextValue(const wxString& text);

    void Draw(wxDC& dc, const wxRect& cell, int row, int col, const wxGridCellAttr& attr,
              bool selected) override;
    int GetButtonCount() const override { return 1; }
    wxRect GetButtonRect(int button, const wxRect& cell) const override;
    void OnButtonClicked(int row, int col, int button) override;
    bool IsEditCell() const override { return false; }

private:
    wxString m_label;
};
