#pragma once
// CFlowShape: where and how the diagram draws one map flow, computed from the anchors of its two
// rows, with the arrow heads, the loop's arc and the hit test of a click. Plain values over ints,
// no window code, so the diagram's geometry is tested without a window; any thread may use it and
// nothing fails.

#include <array>

struct SFlowPoint {
    int x = 0, y = 0;
    bool operator==(const SFlowPoint&) const = default;
};

// A rectangle with its corners; normalized ones have left <= right and top <= bottom.
struct SFlowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SFlowRect&) const = default;
};

// Where a flow attaches to a row: the row's height and the left and right edges of its window, all
// in the diagram view's client coordinates.
struct SFlowAnchor {
    int left = 0, right = 0, y = 0;
};

// The arc of a loop: an arc of the ellipse inscribed in `rect`, counter-clockwise from the start
// angle to the end angle (degrees, 0 at three o'clock, as the ellipse's own parameter).
struct SFlowArc {
    SFlowRect rect;
    double startDegrees = 0, endDegrees = 0;
};

class CFlowShape {
public:
    enum Kind {
        Hidden,    // the windows overlap partly: nothing is drawn and nothing is hit
        Straight,  // a line with an arrow head at the end
        Loop,      // an arc right of the windows with a head pointing left at the end
    };
    // Half the side of a click's rectangle, the loop's bulge and the arrow head's sizes.
    static constexpr int ClickMargin = 3;
    static constexpr int LoopBulge = 25;
    static constexpr int LoopHeadRise = 12;
    static constexpr double HeadLength = 14.0;
    static constexpr double HeadHalfAngle = 0.17453292222222222;

    CFlowShape() = default;
    CFlowShape(Kind kind, SFlowPoint start, SFlowPoint end) : m_kind(kind), m_start(start), m_end(end) {}

    // The shape between the source row's anchor and the destination row's: straight from the
    // source window's right edge to the destination's left when the source window is left of it,
    // from its left edge to the destination's right when right of it; hidden when the windows'
    // spans overlap with different right edges; otherwise (same right edge, e.g. one window) a
    // loop from the source's right point to the destination's.
    static CFlowShape Choose(const SFlowAnchor& source, const SFlowAnchor& dest);

    // The filled head at (x2, y2) pointing away from (x1, y1): its tip and its two back corners,
    // each coordinate truncated toward zero.
    static std::array<SFlowPoint, 3> ArrowHead(int x1, int y1, int x2, int y2);

    // A loop's rectangle: the end points' rectangle, normalized and widened by LoopBulge on the
    // left and on the right.
    SFlowRect LoopRect() const;
    // A loop's arc: from the lower of the two points (at the destination's x) to the upper (at the
    // source's x), so that it bulges out right of the windows.
    SFlowArc LoopArc() const;
    // Where the loop's head comes from: LoopBulge right of the destination point, LoopHeadRise
    // above it when it lies below the start, below it when above, level when level.
    SFlowPoint LoopHeadTail() const;

    // A click at `point` hits a straight flow when the segment meets the click's 6 x 6 rectangle
    // (its border included), a loop when the point lies in the ring between the loop rectangle's
    // ellipse grown and shrunk by ClickMargin. A hidden flow is never hit.
    bool IsHitBy(SFlowPoint point) const;

    Kind m_kind = Hidden;
    SFlowPoint m_start, m_end;
};

// Whether `point` lies inside the ellipse inscribed in `rect`; an empty rectangle holds nothing.
bool IsInEllipse(const SFlowRect& rect, SFlowPoint point);
