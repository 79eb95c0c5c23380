/*
 * Connects the grid window to its verb view by forwarding button clicks, with row and column
 * passed on unchanged.
 */
#include "verbgrid.h"

#include "verbview.h"

CVerbGrid::CVerbGrid(wxWindow* parent, CVerbView* view)
    : CZMGridViewPlus(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                      wxWANTS_CHARS | wxBORDER_SUNKEN),
      m_view(view) {}

void CVerbGrid::OnButtonClicked(int row, int col) {
    if (m_view)
        m_view->OnButtonClicked(row, col);
}
