#pragma once
// CBitmapEdit: an edit cell that shows a 16 x 16 bitmap at its left and then its text (the
// business-object table's cells, control 300). The bitmap is a picture only: a click on it does
// nothing. Owned by its grid; UI thread only.

#include "bitmapindentedit.h"

class CBitmapEdit : public CBitmapIndentEdit {
public:
    CBitmapEdit(CZMGrid* grid, int id, int bitmapId) : CBitmapIndentEdit(grid, id, bitmapId, 0) {}

    void OnButtonClicked(int, int, int) override {}
};
