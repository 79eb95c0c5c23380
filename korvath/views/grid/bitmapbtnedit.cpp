/*
 * Only the bitmap is chosen here; the base class does the rest.
 */
#include "bitmapbtnedit.h"

CBitmapBtnEdit::CBitmapBtnEdit(CZMGrid* grid, int id, bool collapsed, int indent)
    : CBitmapIndentEdit(grid, id, collapsed ? 159 : 160, indent), m_collapsed(collapsed) {}
