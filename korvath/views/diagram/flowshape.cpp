/*
 * Computes the geometry of one flow from two row anchors. Choose fixes the kind and the two end
 * points, and the other methods derive the arrow head, the loop's ellipse and the click test from
 * these alone. Drawing and hit testing of a loop both start from LoopRect, so they stay in step
 * when its size changes.
 */
#include "flowshape.h"

#include <algorithm>
#include <cmath>

#include "cliprect.h"

CFlowShape CFlowShape::Choose(const SFlowAnchor& a, const SFlowAnchor& b) {
    // Must come before the straight cases. Windows spanning 0 to 200 and 100 to 300 stop here,
    // since 100 < 200 < 300.
    if ((a.left < b.right && b.right < a.right) || (b.left < a.right && a.right < b.right))
        return {};
    if (a.right < b.left)
        return {Straight, {a.right, a.y}, {b.left, b.y}};
    if (b.right < a.left)
        return {Straight, {a.left, a.y}, {b.right, b.y}};
    return {Loop, {a.right, a.y}, {b.right, b.y}};
}

std::array<SFlowPoint, 3> CFlowShape::ArrowHead(int x1, int y1, int x2, int y2) {
    const double angle = std::atan2(double(y2 - y1), double(x2 - x1));
    auto corner = [&](double a) {
        // A line from (0, 0) to (100, 0) has angle 0 and gives the back corners (86, -2) and (86,
        // 2).
        return SFlowPoint{int(x2 - std::cos(a) * HeadLength), int(y2 - std::sin(a) * HeadLength)};
    };
    return {SFlowPoint{x2, y2}, corner(angle + HeadHalfAngle), corner(angle - HeadHalfAngle)};
}

SFlowRect CFlowShape::LoopRect() const {
    return {std::min(m_start.x, m_end.x) - LoopBulge, std::min(m_start.y, m_end.y),
            std::max(m_start.x, m_end.x) + LoopBulge, std::max(m_start.y, m_end.y)};
}

SFlowArc CFlowShape::LoopArc() const {
    SFlowArc arc{LoopRect()};
    const double cx = (arc.rect.left + arc.rect.right) / 2.0;
    const double cy = (arc.rect.top + arc.rect.bottom) / 2.0;
    const double rx = (arc.rect.right - arc.rect.left) / 2.0;
    const double ry = (arc.rect.bottom - arc.rect.top) / 2.0;
    // The parameter angle of a point on the ellipse, y pointing up.
    auto degrees = [&](int x, int y) {
        // End points at the same height make the ellipse flat, so ry is 0 and must not divide. rx
        // needs no such test: LoopBulge keeps it at 25 or more.
        const double up = ry > 0 ? (cy - y) / ry : 0.0;
        return std::atan2(up, (x - cx) / rx) * 180.0 / M_PI;
    };
    // The arc is drawn from the destination point's x at the larger y to the source point's x at
    // the smaller y.
    const int lower = std::max(m_start.y, m_end.y), upper = std::min(m_start.y, m_end.y);
    // From (200, 100) to (200, 160) the centre is (200, 130), so the angles are -90 and 90, and
    // the counter-clockwise way between them passes three o'clock, on the right.
    arc.startDegrees = degrees(m_end.x, lower);
    arc.endDegrees = degrees(m_start.x, upper);
    return arc;
}

SFlowPoint CFlowShape::LoopHeadTail() const {
    const int dy = m_end.y > m_start.y ? -LoopHeadRise : m_end.y < m_start.y ? LoopHeadRise : 0;
    return {m_end.x + LoopBulge, m_end.y + dy};
}

bool IsInEllipse(const SFlowRect& rect, SFlowPoint point) {
    const double rx = (rect.right - rect.left) / 2.0, ry = (rect.bottom - rect.top) / 2.0;
    // IsHitBy can pass an inverted rectangle: a loop 4 high shrinks to a height of -2. It then
    // holds no point, and the whole grown ellipse takes the click.
    if (rx <= 0 || ry <= 0)
        return false;
    const double dx = (point.x - (rect.left + rect.right) / 2.0) / rx;
    const double dy = (point.y - (rect.top + rect.bottom) / 2.0) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool CFlowShape::IsHitBy(SFlowPoint point) const {
    const int m = ClickMargin;
    switch (m_kind) {
    case Straight: {
        int x1, y1, x2, y2;
        // The clipped end points are not used; the result alone tells whether the segment meets
        // the rectangle.
        return ClipLine(CClipRect(point.x - m, point.y - m, point.x + m, point.y + m), m_start.x,
                        m_start.y, m_end.x, m_end.y, x1, y1, x2, y2);
    }
    case Loop: {
        const SFlowRect r = LoopRect();
        return IsInEllipse({r.left - m, r.top - m, r.right + m, r.bottom + m}, point) &&
               !IsInEllipse({r.left + m, r.top + m, r.right - m, r.bottom - m}, point);
    }
    case Hidden:
        break;
    }
    return false;
}
