#pragma once
// CIndentEdit: the tree cell of a leaf row at one level, an edit cell whose text starts indent + 14
// pixels in (at the cell's left for indent 0). It has no button. Owned by its grid; UI thread only.

#include "gridcellcontrol.h"

class CIndentEdit : public CGridCellControl {
public:
    CIndentEdit(CZMGrid* grid, int id, int indent) : CGridCellControl(grid, id), m_indent(indent) {}

    int GetIndent() const { return m_indent; }
    wxRect GetTextRect(const wxRect& cell) const override {
        return ToWx(CCellGeometry::IndentText(FromWx(cell), m_indent));
    }
    int GetExtraWidth() const override { return CCellGeometry::IndentExtraWidth(m_indent); }

private:
    int m_indent;
};
