/*
 * Checks the grid's cell geometry as plain integer arithmetic, with no window or grid created.
 * Each test passes cell rectangles to the static functions of CCellGeometry and compares the
 * answers with pixel values worked out by hand. The tests share only the rectangle formatter and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "cellgeometry.h"

namespace {
// Rectangles are compared as text, so a failed check prints x, y, w and h.
std::string Str(const SCellRect& r) {
    return testing::PrintToString(std::vector<int>{r.x, r.y, r.w, r.h});
}
}  // namespace

TEST(CellGeometry, TreeBoxAndTextAfterTheIndent) {
    // A cell at x 100, y 40, 120 wide: the box and the text for levels 0, 1 and 5.
    const SCellRect cell{100, 40, 120, 20};
    struct Case { int indent; SCellRect box; int boxText, leafText; };
    // For indent 10 the box starts at 100 + 10 + 3 = 113 and its text at 113 + 16 = 129, while a
    // leaf's text starts at 100 + 10 + 14 = 124. A leaf at indent 0 gets no 14 pixel gap.
    for (const Case& c : {Case{0, {103, 42, 16, 16}, 119, 100},
                          Case{10, {113, 42, 16, 16}, 129, 124},
                          Case{50, {153, 42, 16, 16}, 169, 164}}) {
        EXPECT_EQ(Str(CCellGeometry::BitmapButton(cell, c.indent)), Str(c.box)) << c.indent;
        EXPECT_EQ(CCellGeometry::BitmapButtonText(cell, c.indent).x, c.boxText) << c.indent;
        EXPECT_EQ(CCellGeometry::BitmapButtonText(cell, c.indent).Right(), cell.Right());
        EXPECT_EQ(CCellGeometry::IndentText(cell, c.indent).x, c.leafText) << c.indent;
    }
    // A cell lower than 16 pixels: the box starts at its top and is clipped to it.
    EXPECT_EQ(Str(CCellGeometry::BitmapButton({0, 10, 50, 12}, 0)), Str({3, 10, 16, 12}));
    // A cell narrower than the indentation: nothing of the box is left.
    EXPECT_TRUE(CCellGeometry::BitmapButton({0, 0, 20, 20}, 30).IsEmpty());
    // The extra width is the text's offset in the cell: 10 + 3 + 16 = 29 with a box, 10 + 14 = 24
    // without.
    EXPECT_EQ(CCellGeometry::BitmapButtonExtraWidth(10), 29);
    EXPECT_EQ(CCellGeometry::IndentExtraWidth(0), 0);
    EXPECT_EQ(CCellGeometry::IndentExtraWidth(10), 24);
}

TEST(CellGeometry, ComboButtonsAndText) {
    struct Case { SCellRect cell; SCellRect drop, bitmap, text, bitmapText; };
    // In the 100 wide cell the text ends at 85, leaving 15 for the drop button; a bitmap moves its
    // start to 3 + 16 = 19, so 66 remain. In the 40 high cell the bitmap is centred, (40 - 17) / 2
    // = 11 down, but the drop button stays 1 below the top.
    const Case cases[] = {
        {{0, 0, 100, 20}, {84, 1, 15, 17}, {3, 1, 16, 17}, {0, 0, 85, 20}, {19, 0, 66, 20}},
        {{10, 100, 200, 40}, {194, 101, 15, 17}, {13, 111, 16, 17}, {10, 100, 185, 40},
         {29, 100, 166, 40}},
        // Low and narrow cells: the buttons keep inside the cell.
        {{0, 0, 10, 12}, {1, 1, 8, 10}, {3, 0, 7, 12}, {0, 0, 0, 12}, {10, 0, 0, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Str(CCellGeometry::ComboDropButton(c.cell)), Str(c.drop)) << Str(c.cell);
        EXPECT_EQ(Str(CCellGeometry::ComboBitmapButton(c.cell)), Str(c.bitmap)) << Str(c.cell);
        EXPECT_EQ(Str(CCellGeometry::ComboText(c.cell, false)), Str(c.text)) << Str(c.cell);
        EXPECT_EQ(Str(CCellGeometry::ComboText(c.cell, true)), Str(c.bitmapText)) << Str(c.cell);
    }
}

TEST(CellGeometry, DropDownBelowOrAboveTheCell) {
    struct Case { const char* what; SCellRect cell; int treeHeight, screenBottom; SCellRect popup; };
    // Tree heights are held between 100 and 400, and a narrow cell still gets a popup 199 wide.
    // With the screen bottom at 1000, 780 + 20 + 200 just fits; from 781 it would end at 1001, so
    // the popup goes above, at 781 - 200 = 581.
    const Case cases[] = {
        {"one item, below", {50, 100, 300, 20}, 18, 1200, {50, 120, 299, 100}},
        {"narrow cell", {50, 100, 80, 20}, 150, 1200, {50, 120, 199, 150}},
        {"tall tree", {50, 100, 300, 20}, 5400, 1200, {50, 120, 299, 400}},
        {"fits exactly", {0, 780, 300, 20}, 200, 1000, {0, 800, 299, 200}},
        {"one pixel short: above", {0, 781, 300, 20}, 200, 1000, {0, 581, 299, 200}},
        {"near the bottom", {0, 1150, 300, 20}, 90, 1200, {0, 1050, 299, 100}},
    };
    for (const Case& c : cases) {
        const int height = CCellGeometry::DropDownHeight(c.treeHeight);
        EXPECT_EQ(Str(CCellGeometry::DropDown(c.cell, height, c.screenBottom)), Str(c.popup))
            << c.what;
    }
}

TEST(CellGeometry, HeaderButtonCheckBoxAndHits) {
    const SCellRect cell{100, 0, 80, 20};
    EXPECT_EQ(Str(CCellGeometry::HeaderCaption(cell, false)), Str({100, 0, 70, 20}));
    EXPECT_EQ(Str(CCellGeometry::HeaderCaption(cell, true)), Str({101, 1, 70, 20}));
    struct Tri { bool descending; int x[3]; int y[3]; };
    // y grows downwards, so the middle point at 5 makes the ascending triangle point up.
    for (const Tri& t : {Tri{false, {165, 170, 174}, {15, 5, 15}},
                         Tri{true, {165, 170, 174}, {5, 15, 5}}}) {
        const STriangle got = CCellGeometry::SortTriangle(cell, t.descending);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.x[i], t.x[i]) << t.descending << i;
            EXPECT_EQ(got.y[i], t.y[i]) << t.descending << i;
        }
    }
    EXPECT_FALSE(CCellGeometry::IsDrawable({0, 0, 1, 20}));
    EXPECT_TRUE(CCellGeometry::IsDrawable({0, 0, 2, 2}));

    // Centred, the 13 pixel box starts at (60 - 13) / 2 = 23, rounded down.
    EXPECT_EQ(Str(CCellGeometry::CheckBox({0, 0, 60, 21}, false)), Str({23, 4, 13, 13}));
    EXPECT_EQ(Str(CCellGeometry::CheckBox({0, 0, 60, 21}, true)), Str({3, 4, 13, 13}));
    EXPECT_EQ(CCellGeometry::CheckLabel({0, 0, 60, 21}).x, 19);

    // Hits: the first and last pixels of a button are in it, the ones beside it are not.
    const SCellRect box = CCellGeometry::BitmapButton({0, 0, 100, 20}, 10);
    struct Hit { int x, y; bool in; };
    // The box covers x 13 to 28 and y 2 to 17, so 29 and 18 are already outside.
    for (const Hit& h : {Hit{13, 2, true}, Hit{28, 17, true}, Hit{12, 10, false},
                         Hit{29, 10, false}, Hit{20, 1, false}, Hit{20, 18, false}})
        EXPECT_EQ(box.Contains(h.x, h.y), h.in) << h.x << "," << h.y;
}
