#pragma once
// CZMGridViewPlus: the tree-in-rows grid (CZMTreeGrid) that a map view shows as its window (the
// verb view): the same row state and operations as CZMGridWndPlus, with the grid's own selection
// look. The view creates it under the pane the shell gives it; the pane owns it. Call
// Initialize() once after construction. UI thread only.

#include "zmtreegrid.h"

class CZMGridViewPlus : public CZMTreeGrid {
public:
    using CZMTreeGrid::CZMTreeGrid;
};
