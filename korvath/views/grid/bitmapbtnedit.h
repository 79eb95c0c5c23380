#pragma once
// CBitmapBtnEdit: the tree cell of an expandable row at one level, a CBitmapIndentEdit whose button
// is the plus box (collapsed, bitmap 159) or the minus box (expanded, bitmap 160). Which one is
// fixed at construction: a row changes between collapsed and expanded by getting the other control
// (CZMTreeGrid::SetOpenControl, SetCloseControl). A click on the box is the grid's button-click
// notification for the cell; the grid expands or collapses. Owned by its grid; UI thread only.

#include "bitmapindentedit.h"

class CBitmapBtnEdit : public CBitmapIndentEdit {
public:
    CBitmapBtnEdit(CZMGrid* grid, int id, bool collapsed, int indent);

    bool IsCollapsed() const { return m_collapsed; }

private:
    bool m_collapsed;
};
