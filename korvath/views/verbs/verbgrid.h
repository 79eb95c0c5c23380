#pragma once
// CVerbGrid: the window of the verb view, the tree-in-rows grid CZMGridViewPlus whose clicks on
// a cell's child button (the tree box of a row) go to the view. Created by CVerbView::Create
// under the pane the shell gives it, which owns it; clicks after the view is gone do nothing.
// UI thread only.

#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/weakref.h>

#include "zmgridviewplus.h"

class CVerbView;

class CVerbGrid : public CZMGridViewPlus {
public:
    CVerbGrid(wxWindow* parent, CVerbView* view);

    void OnButtonClicked(int row, int col) override;

private:
    wxWeakRef<CVerbView> m_view;
};
