// The map flows' geometry without a window: the region codes and the clipping of the hit test,
// the shape chosen from two rows' anchors, arrow heads, loops and which flows a click hits.
#include <gtest/gtest.h>

#include "cliprect.h"
#include "flowshape.h"

namespace {

// The click rectangle of the diagram's hit test around a point.
CClipRect ClickRect(int x, int y) { return CClipRect(x - 3, y - 3, x + 3, y + 3); }

}  // namespace

TEST(ClipLine, RegionCodes) {
    const CClipRect rect(10, 20, 30, 40);
    struct Case { float x, y; int code; };
    for (const Case& c : {Case{20, 30, 0}, Case{10, 20, 0}, Case{30, 40, 0}, Case{5, 30, 1},
                          Case{35, 30, 2}, Case{20, 15, 4}, Case{20, 45, 8}, Case{5, 15, 5},
                          Case{35, 45, 10}, Case{35, 15, 6}, Case{5, 45, 9}})
        EXPECT_EQ(Outcode(rect, c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST(ClipLine, ClipsSegmentsAgainstTheRectangle) {
    const CClipRect rect(0, 0, 100, 100);
    struct Case { int x1, y1, x2, y2; bool inside; int cx1, cy1, cx2, cy2; };
    for (const Case& c : {
             Case{10, 10, 90, 90, true, 10, 10, 90, 90},       // wholly inside
             Case{-50, 50, 150, 50, true, 100, 50, 0, 50},     // across: the ends come back swapped
             Case{50, -50, 50, 150, true, 50, 100, 50, 0},     // across, vertical
             Case{50, 50, 150, 50, true, 100, 50, 50, 50},     // first end inside: swapped
             Case{-10, -10, 50, 50, true, 0, 0, 50, 50},       // through a corner
             Case{-50, 0, 150, 0, true, 100, 0, 0, 0},         // along the top border
             Case{-50, -1, 150, -1, false, 0, 0, 0, 0},        // just above
             Case{-20, 50, -10, 50, false, 0, 0, 0, 0},        // wholly left
             Case{-60, 40, 40, -60, false, 0, 0, 0, 0},        // passes the corner outside
             Case{150, 150, 200, 300, false, 0, 0, 0, 0}}) {
        int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
        EXPECT_EQ(ClipLine(rect, c.x1, c.y1, c.x2, c.y2, x1, y1, x2, y2), c.inside)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ((std::array<int, 4>{x1, y1, x2, y2}), (std::array<int, 4>{c.cx1, c.cy1, c.cx2, c.cy2}))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(FlowShape, ChosenFromTheTwoAnchors) {
    using K = CFlowShape::Kind;
    struct Case { SFlowAnchor source, dest; K kind; SFlowPoint start, end; };
    for (const Case& c : {
             // source window left of the destination: right edge to left edge
             Case{{0, 200, 50}, {500, 850, 70}, K::Straight, {200, 50}, {500, 70}},
             // source window right of the destination: left edge to right edge
             Case{{600, 800, 50}, {0, 350, 90}, K::Straight, {600, 50}, {350, 90}},
             // rows in one window: a loop on its right side
             Case{{300, 500, 40}, {300, 500, 100}, K::Loop, {500, 40}, {500, 100}},
             // same right edge, different widths: a loop too
             Case{{100, 500, 40}, {350, 500, 40}, K::Loop, {500, 40}, {500, 40}},
             // touching edges are no overlap but not apart either: a loop between right edges
             Case{{0, 200, 50}, {200, 400, 60}, K::Loop, {200, 50}, {400, 60}},
             // spans overlapping partly: nothing drawn
             Case{{0, 300, 50}, {200, 500, 60}, K::Hidden, {}, {}},
             Case{{200, 500, 50}, {0, 300, 60}, K::Hidden, {}, {}},
             Case{{0, 500, 50}, {100, 300, 60}, K::Hidden, {}, {}}}) {
        const CFlowShape shape = CFlowShape::Choose(c.source, c.dest);
        EXPECT_EQ(shape.m_kind, c.kind) << c.source.left << "-" << c.source.right;
        if (c.kind != K::Hidden) {
            EXPECT_EQ(shape.m_start, c.start) << c.source.left << "-" << c.source.right;
            EXPECT_EQ(shape.m_end, c.end) << c.source.left << "-" << c.source.right;
        }
    }
}

TEST(FlowShape, ArrowHeadsPointAlongTheLine) {
    // cos 10 degrees * 14 = 13.79 and sin 10 degrees * 14 = 2.43, truncated toward zero.
    struct Case { int x1, y1, x2, y2; std::array<SFlowPoint, 3> head; };
    for (const Case& c : {Case{0, 0, 100, 0, {{{100, 0}, {86, -2}, {86, 2}}}},
                          Case{100, 0, 0, 0, {{{0, 0}, {13, 2}, {13, -2}}}},
                          Case{0, 0, 0, 100, {{{0, 100}, {2, 86}, {-2, 86}}}},
                          Case{525, 88, 500, 100, {{{500, 100}, {513, 96}, {511, 91}}}}})
        EXPECT_EQ(CFlowShape::ArrowHead(c.x1, c.y1, c.x2, c.y2), c.head) << c.x1 << "," << c.y1;
}

TEST(FlowShape, LoopsBulgeRightWithTheHeadPointingLeft) {
    struct Case { SFlowPoint start, end; SFlowRect rect; SFlowPoint tail; };
    for (const Case& c : {
             // destination below the source: the head comes from above right
             Case{{500, 40}, {500, 100}, {475, 40, 525, 100}, {525, 88}},
             // destination above the source: from below right
             Case{{500, 100}, {500, 40}, {475, 40, 525, 100}, {525, 52}},
             // the same height: a flat rectangle and a level head
             Case{{500, 70}, {500, 70}, {475, 70, 525, 70}, {525, 70}}}) {
        const CFlowShape loop(CFlowShape::Loop, c.start, c.end);
        EXPECT_EQ(loop.LoopRect(), c.rect) << c.start.y << "->" << c.end.y;
        EXPECT_EQ(loop.LoopHeadTail(), c.tail) << c.start.y << "->" << c.end.y;
    }
    // Counter-clockwise from the bottom to the top: the right half of the ellipse.
    for (const CFlowShape& loop : {CFlowShape(CFlowShape::Loop, {500, 40}, {500, 100}),
                                   CFlowShape(CFlowShape::Loop, {500, 100}, {500, 40})}) {
        const SFlowArc arc = loop.LoopArc();
        EXPECT_DOUBLE_EQ(arc.startDegrees, -90.0);
        EXPECT_DOUBLE_EQ(arc.endDegrees, 90.0);
    }
}

TEST(FlowShape, ClicksHitTheFlowsUnderThem) {
    using K = CFlowShape::Kind;
    const CFlowShape down(K::Straight, {100, 100}, {300, 300});
    const CFlowShape up(K::Straight, {100, 300}, {300, 100});
    const CFlowShape level(K::Straight, {0, 50}, {100, 50});
    const CFlowShape loop(K::Loop, {500, 40}, {500, 100});    // rect 475..525 x 40..100
    const CFlowShape flat(K::Loop, {500, 70}, {500, 70});
    const CFlowShape hidden(K::Hidden, {0, 0}, {1000, 1000});
    const CFlowShape* flows[] = {&down, &up, &level, &loop, &flat, &hidden};
    struct Case { SFlowPoint click; std::array<bool, 6> hit; };
    for (const Case& c : {
             Case{{200, 200}, {true, true, false, false, false, false}},   // where two cross
             Case{{150, 150}, {true, false, false, false, false, false}},
             Case{{150, 160}, {false, false, false, false, false, false}},
             Case{{50, 53}, {false, false, true, false, false, false}},    // on the click's border
             Case{{50, 54}, {false, false, false, false, false, false}},
             Case{{525, 70}, {false, false, false, true, true, false}},    // the loops' right edge
             Case{{475, 70}, {false, false, false, true, true, false}},    // their left edge
             Case{{500, 70}, {false, false, false, false, true, false}},   // inside the ring;
                                                                           // a flat one has no inside
             Case{{540, 70}, {false, false, false, false, false, false}},
             Case{{500, 41}, {false, false, false, true, false, false}}}) {
        for (size_t i = 0; i < std::size(flows); ++i)
            EXPECT_EQ(flows[i]->IsHitBy(c.click), c.hit[i])
                << "flow " << i << " click " << c.click.x << "," << c.click.y;
    }
    // A segment lying on the click rectangle's border counts.
    int x1, y1, x2, y2;
    EXPECT_TRUE(ClipLine(ClickRect(50, 50), 47, 47, 53, 47, x1, y1, x2, y2));
}
