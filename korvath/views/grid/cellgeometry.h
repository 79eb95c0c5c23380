#pragma once
// Where the grid cell controls draw their parts and where a click hits them: the tree box and the
// text after the indentation, the bitmap and drop-down buttons of an edit cell, the check box, the
// caption and sort triangle of a header button, and where the tree combo's drop-down goes on the
// screen. Pure arithmetic on rectangles, windowless; the cell controls (gridcellcontrol.h) draw and
// hit-test with it. A rectangle is clipped to its cell and may come out empty; nothing fails.

#include <algorithm>

// A rectangle in pixels: x and y its top-left corner, Right() and Bottom() one past its last
// column and row.
struct SCellRect {
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool IsEmpty() const { return w <= 0 || h <= 0; }
    bool Contains(int px, int py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }
    // The part of the rectangle inside `clip` (empty when they do not meet).
    SCellRect Clip(const SCellRect& clip) const;
    bool operator==(const SCellRect&) const = default;
};

// The three points of a triangle, in drawing order.
struct STriangle {
    int x[3] = {0, 0, 0};
    int y[3] = {0, 0, 0};
};

class CCellGeometry {
public:
    // Side of the bitmap buttons (tree box, bitmap of a bitmap cell), and the gap around them.
    static constexpr int kButtonSize = 16;
    static constexpr int kButtonGap = 3;
    // Gap between an indented leaf's indentation and its text.
    static constexpr int kLeafTextGap = 14;
    // Width the tree combo's drop-down button takes from the text, and its bitmap button's.
    static constexpr int kDropButtonWidth = 15;
    static constexpr int kComboBitmapWidth = 19;
    // Side of the check box.
    static constexpr int kCheckSize = 13;

    // The 16 x 16 bitmap button of a cell at `indent` pixels: 3 + indent from the cell's left,
    // centred down the cell (at its top when the cell is lower than 16), clipped to the cell.
    static SCellRect BitmapButton(const SCellRect& cell, int indent);
    // The text of a cell with a bitmap button at `indent`: left edge indent + 16 + 3 further in.
    static SCellRect BitmapButtonText(const SCellRect& cell, int indent);
    // The text of a leaf cell: left edge indent + 14 further in, unchanged for indent 0.
    static SCellRect IndentText(const SCellRect& cell, int indent);
    // Extra width a cell needs beside its text for those two kinds.
    static int BitmapButtonExtraWidth(int indent) { return indent + kButtonSize + kButtonGap; }
    static int IndentExtraWidth(int indent) { return indent ? indent + kLeafTextGap : 0; }

    // The tree combo's drop-down button: the last 16 pixels of the cell less one on every side,
    // at most 17 pixels high.
    static SCellRect ComboDropButton(const SCellRect& cell);
    // The tree combo's bitmap button: 3 to 19 pixels from the cell's left, 17 high, centred down.
    static SCellRect ComboBitmapButton(const SCellRect& cell);
    // The tree combo's text: 19 pixels further in with a bitmap button, 15 less on the right.
    static SCellRect ComboText(const SCellRect& cell, bool hasBitmap);

    // The check box, centred in the cell, or at the cell's left (3 pixels in) when it has a label.
    static SCellRect CheckBox(const SCellRect& cell, bool labelled);
    // The label of a labelled check box: right of the box.
    static SCellRect CheckLabel(const SCellRect& cell);

    // The caption of a header button: the cell less 10 pixels on the right, moved one pixel right
    // and down while pressed.
    static SCellRect HeaderCaption(const SCellRect& cell, bool pressed);
    // The sort triangle in the last 20 pixels of a header cell, pointing up for an ascending sort.
    static STriangle SortTriangle(const SCellRect& cell, bool descending);
    // Whether a header cell is large enough to be drawn (both sides 2 pixels or more).
    static bool IsDrawable(const SCellRect& cell) { return cell.w >= 2 && cell.h >= 2; }

    // Height of the drop-down for a tree that needs `treeHeight` pixels: 100 to 400.
    static int DropDownHeight(int treeHeight) { return std::clamp(treeHeight, 100, 400); }
    // Width of the drop-down of a cell: the cell's width, at least 200, less one.
    static int DropDownWidth(const SCellRect& cell) { return std::max(cell.w, 200) - 1; }
    // Where the drop-down of a cell goes on the screen (cell in screen coordinates): below the
    // cell, or above it when its bottom would pass `screenBottom`; its left edge is the cell's.
    static SCellRect DropDown(const SCellRect& cell, int height, int screenBottom);
};
