/*
 * Converts between wxRect and SCellRect and leaves placement to CCellGeometry, so button, text and
 * extra width all follow from one indent.
 */
#include "bitmapindentedit.h"

#include <wx/dc.h>

#include "gridbitmaps.h"

CBitmapIndentEdit::CBitmapIndentEdit(CZMGrid* grid, int id, int bitmapId, int indent)
    : CGridCellControl(grid, id), m_bitmapId(bitmapId), m_indent(indent) {}

wxRect CBitmapIndentEdit::GetTextRect(const wxRect& cell) const {
    return ToWx(CCellGeometry::BitmapButtonText(FromWx(cell), m_indent));
}

int CBitmapIndentEdit::GetExtraWidth() const {
    return CCellGeometry::BitmapButtonExtraWidth(m_indent);
}

wxRect CBitmapIndentEdit::GetButtonRect(int, const wxRect& cell) const {
    return ToWx(CCellGeometry::BitmapButton(FromWx(cell), m_indent));
}

void CBitmapIndentEdit::DrawButton(wxDC& dc, int, const wxRect& rect, int, int) {
    // GetButtonRect can give less than 16 x 16 in a narrow or low cell; the clip keeps the bitmap
    // inside that.
    wxDCClipper clip(dc, rect);
    dc.DrawBitmap(GridBitmap(m_bitmapId), rect.x, rect.y, false);
}
