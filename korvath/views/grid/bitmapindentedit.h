#pragma once
// CBitmapIndentEdit: an edit cell that shows, after `indent` pixels, a 16 x 16 bitmap button and
// then its text (cellgeometry.h places them). A click on the button is the grid's button-click
// notification for the cell. Registered with and owned by one grid (CZMGrid); UI thread only.
// The destination test grid keeps its breakpoint and position markers in these; the tree boxes
// (CBitmapBtnEdit) and the bitmap cells (CBitmapEdit) are its kinds.

#include "gridcellcontrol.h"

class CBitmapIndentEdit : public CGridCellControl {
public:
    CBitmapIndentEdit(CZMGrid* grid, int id, int bitmapId, int indent);

    int GetIndent() const { return m_indent; }
    int GetBitmapId() const { return m_bitmapId; }

    wxRect GetTextRect(const wxRect& cell) const override;
    int GetExtraWidth() const override;
    int GetButtonCount() const override { return 1; }
    wxRect GetButtonRect(int button, const wxRect& cell) const override;
    void DrawButton(wxDC& dc, int button, const wxRect& rect, int row, int col) override;

private:
    int m_bitmapId;
    int m_indent;
};
