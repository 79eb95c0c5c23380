#pragma once
// CZMGridWndPlus: the tree-in-rows grid window (CZMTreeGrid) that the diagram's business-object
// windows and the test-data grids derive from. Besides the shared row state and operations it
// shows selected cells dark blue (0, 0, 160) with white text, whether or not it has the focus.
// Created by its parent window, which owns it; call Initialize() once after construction. UI
// thread only.

#include "zmtreegrid.h"

class CZMGridWndPlus : public CZMTreeGrid {
public:
    CZMGridWndPlus(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxWANTS_CHARS);
};
