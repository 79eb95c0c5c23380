#include "zmgridwndplus.h"

CZMGridWndPlus::CZMGridWndPlus(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : CZMTreeGrid(parent, id, pos, size, style) {
    SetSelectionBackground(wxColour(0, 0, 160));
    SetSelectionForeground(wxColour(255, 255, 255));
}
