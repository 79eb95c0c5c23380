/*
 * Computes the parts of a cell from its edges by fixed offsets. Bitmap buttons and check boxes are
 * cut with Clip, while indented text goes through FromLeft, which keeps the cell's right edge.
 * Nothing is stored, so calls need no order.
 */
#include "cellgeometry.h"

SCellRect SCellRect::Clip(const SCellRect& clip) const {
    const int left = std::max(x, clip.x), top = std::max(y, clip.y);
    const int right = std::min(Right(), clip.Right()), bottom = std::min(Bottom(), clip.Bottom());
    // Rectangles that only touch count as apart, and the sizes are then zero, not negative.
    if (right <= left || bottom <= top)
        return SCellRect{left, top, 0, 0};
    return SCellRect{left, top, right - left, bottom - top};
}

namespace {
SCellRect FromLeft(const SCellRect& cell, int dx) {
    SCellRect r = cell;
    // An offset past the right edge stops there: x 10, width 20 and dx 35 give x 30, width 0.
    r.x = std::min(cell.x + dx, cell.Right());
    r.w = cell.Right() - r.x;
    return r;
}
}  // namespace

SCellRect CCellGeometry::BitmapButton(const SCellRect& cell, int indent) {
    // The max precedes the halving, so height 20 puts the button 2 pixels down and height 10 at
    // the top, where Clip leaves 10 rows.
    const SCellRect button{cell.x + kButtonGap + indent,
                           cell.y + std::max(0, cell.h - kButtonSize) / 2, kButtonSize,
                           kButtonSize};
    return button.Clip(cell);
}

SCellRect CCellGeometry::BitmapButtonText(const SCellRect& cell, int indent) {
    return FromLeft(cell, BitmapButtonExtraWidth(indent));
}

SCellRect CCellGeometry::IndentText(const SCellRect& cell, int indent) {
    return FromLeft(cell, IndentExtraWidth(indent));
}

SCellRect CCellGeometry::ComboDropButton(const SCellRect& cell) {
    // A cell at 0, 0 of 100 x 20 gives left 84, right 99, top 1 and bottom 18: a 15 x 17 button.
    const int left = std::max(cell.x + 1, cell.Right() - 16), right = cell.Right() - 1;
    const int top = cell.y + 1, bottom = std::min(cell.y + 18, cell.Bottom() - 1);
    return SCellRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

SCellRect CCellGeometry::ComboBitmapButton(const SCellRect& cell) {
    const int d = std::max(0, cell.h - 17) / 2;
    return SCellRect{cell.x + 3, cell.y + d, 16, 17}.Clip(cell);
}

SCellRect CCellGeometry::ComboText(const SCellRect& cell, bool hasBitmap) {
    SCellRect r = hasBitmap ? FromLeft(cell, kComboBitmapWidth) : cell;
    r.w = std::max(0, r.w - kDropButtonWidth);
    return r;
}

SCellRect CCellGeometry::CheckBox(const SCellRect& cell, bool labelled) {
    // In a cell lower than 13 the offset is negative, so Clip trims both ends: at height 9 the box
    // starts 2 above.
    const int top = cell.y + (cell.h - kCheckSize) / 2;
    const int left = labelled ? cell.x + kButtonGap : cell.x + (cell.w - kCheckSize) / 2;
    return SCellRect{left, top, kCheckSize, kCheckSize}.Clip(cell);
}

SCellRect CCellGeometry::CheckLabel(const SCellRect& cell) {
    return FromLeft(cell, kButtonGap + kCheckSize + kButtonGap);
}

SCellRect CCellGeometry::HeaderCaption(const SCellRect& cell, bool pressed) {
    SCellRect r = cell;
    r.w = std::max(0, r.w - 10);
    if (pressed) {
        ++r.x;
        ++r.y;
    }
    return r;
}

STriangle CCellGeometry::SortTriangle(const SCellRect& cell, bool descending) {
    const int area = cell.Right() - 20;
    const int top = cell.y + 5, bottom = cell.Bottom() - 5;
    STriangle t;
    t.x[0] = area + 5;
    // Point 1 is the tip, points 0 and 2 the flat side: a cell ending at x 100 gives 85, 90 and
    // 94.
    t.x[1] = area + 10;
    t.x[2] = area + 14;
    t.y[0] = t.y[2] = descending ? top : bottom;
    t.y[1] = descending ? bottom : top;
    return t;
}

SCellRect CCellGeometry::DropDown(const SCellRect& cell, int height, int screenBottom) {
    const int width = DropDownWidth(cell);
    // An exact fit stays below: bottom 500 and height 300 fit a screenBottom of 800, but not 799.
    if (screenBottom < cell.Bottom() + height)
        return SCellRect{cell.x, cell.y - height, width, height};
    return SCellRect{cell.x, cell.Bottom(), width, height};
}
