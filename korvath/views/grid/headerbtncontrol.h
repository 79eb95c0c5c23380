#pragma once
// CHeaderBtnControl: column-header cells drawn as 3-D push buttons with a caption and, on the
// grid's sorted column, a sort triangle (CZMGrid::SetSortState). Pressing the mouse on a header
// and releasing it over the same header is the grid's button-click notification for (0, col);
// moving out while held shows it raised again and releasing there clicks nothing. The Space key
// on the header that is the grid's current cell presses it, and its release clicks; other keys
// are the grid's. A header looks pressed only while it is the current cell and its grid's window
// is active. Set with CZMGrid::SetHeaderControl after registering it; owned by its grid; UI
// thread only.

#include "gridcellcontrol.h"
#include "pushbuttonstate.h"

class CHeaderBtnControl : public CGridCellControl {
public:
    // Registered under IDS_CTRL_HEADERBTN.
    static constexpr int kId = 304;

    explicit CHeaderBtnControl(CZMGrid* grid);

    void Draw(wxDC& dc, const wxRect& cell, int row, int col, const wxGridCellAttr& attr,
              bool selected) override;
    bool OnHeaderMouse(wxMouseEvent& event, int col, const wxRect& cell) override;
    bool OnHeaderKey(const wxKeyEvent& event, int col) override;
    bool IsEditCell() const override { return false; }

    // The column being pressed (0 for none) and whether it looks pressed.
    int GetPressedColumn() const { return m_state.IsCaptured() ? m_col : 0; }
    bool IsPressed() const { return m_state.IsPressed(); }
    // Whether the header of column col is drawn pressed on the screen now.
    bool LooksPressed(int col) const;

private:
    CPushButtonState m_state;
    int m_col = 0;
};
