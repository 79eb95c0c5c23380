#include "zmgridwndplus.h"

namespace {

// The grid's own text cells of a CZMGridWndPlus: a selected cell is drawn with the grid's
// selection colours as any other cell with that interior and text colour, whether or not the
// grid has the focus (the grid's own renderer shows the selection of a grid without the focus
// in a discreet grey).
class CSelectedLookRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override {
        if (!isSelected) {
            wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, false);
            return;
        }
        wxGridCellAttrPtr look(attr.Clone());
        look->SetBackgroundColour(grid.GetSelectionBackground());
        look->SetTextColour(grid.GetSelectionForeground());
        wxGridCellStringRenderer::Draw(grid, *look, dc, rect, row, col, false);
    }
    wxGridCellRenderer* Clone() const override { return new CSelectedLookRenderer; }
};

}  // namespace

CZMGridWndPlus::CZMGridWndPlus(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : CZMTreeGrid(parent, id, pos, size, style) {
    SetSelectionBackground(wxColour(0, 0, 160));
    SetSelectionForeground(wxColour(255, 255, 255));
    SetDefaultRenderer(new CSelectedLookRenderer);
}
