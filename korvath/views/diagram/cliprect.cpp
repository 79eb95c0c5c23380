/*
 * Cuts a segment down to the part within a rectangle by moving an outside end point onto a border
 * until both ends are inside or both lie beyond the same border.
 */
#include "cliprect.h"

#include <utility>

int Outcode(const CClipRect& rect, float x, float y) {
    // Each axis adds at most one bit, so a point below and to the right gives 8 + 2 = 10.
    int code = 0;
    if (y > rect.m_bottom)
        code = CLIP_BOTTOM;
    else if (y < rect.m_top)
        code = CLIP_TOP;
    if (x > rect.m_right)
        code += CLIP_RIGHT;
    else if (x < rect.m_left)
        code += CLIP_LEFT;
    return code;
}

bool ClipLine(const CClipRect& rect, int x1, int y1, int x2, int y2, int& outX1, int& outY1,
              int& outX2, int& outY2) {
    float fx1 = float(x1), fy1 = float(y1), fx2 = float(x2), fy2 = float(y2);
    float slope = 1.0f;
    bool vertical = false;
    // Each pass moves the first point onto one border; in exact arithmetic four passes end it.
    // The bound keeps float rounding at a corner from moving it back and forth for ever.
    for (int pass = 0; pass < 16; ++pass) {
        // With the rectangle (0, 0, 10, 10), the segment (-10, -5)-(10, 5) has slope 0.5; its
        // first point moves to (0, 0) and the next pass returns true.
        int code1 = Outcode(rect, fx1, fy1);
        int code2 = Outcode(rect, fx2, fy2);
        if (code1 == 0 && code2 == 0) {
            outX1 = int(fx1);
            outY1 = int(fy1);
            outX2 = int(fx2);
            outY2 = int(fy2);
            return true;
        }
        if (code1 & code2) {
            outX1 = outY1 = outX2 = outY2 = 0;
            return false;
        }
        // The swap is not undone, so the ends can come out reversed: (5, 5)-(15, 5) gives (10,
        // 5)-(5, 5).
        if (code1 == 0) {
            std::swap(fx1, fx2);
            std::swap(fy1, fy2);
            code1 = code2;
        }
        if (fx1 == fx2)
            vertical = true;
        else
            slope = (fy2 - fy1) / (fx2 - fx1);
        if (code1 & CLIP_LEFT) {
            fy1 = (rect.m_left - fx1) * slope + fy1;
            fx1 = rect.m_left;
        } else if (code1 & CLIP_RIGHT) {
            fy1 = (rect.m_right - fx1) * slope + fy1;
            fx1 = rect.m_right;
        } else if (code1 & CLIP_TOP) {
            if (!vertical)
                fx1 = (rect.m_top - fy1) / slope + fx1;
            fy1 = rect.m_top;
        } else if (code1 & CLIP_BOTTOM) {
            if (!vertical)
                fx1 = (rect.m_bottom - fy1) / slope + fx1;
            fy1 = rect.m_bottom;
        }
    }
    outX1 = outY1 = outX2 = outY2 = 0;
    return false;
}
