#pragma once
// CClipRect and the line clipping that the diagram's hit test of a straight flow uses: the
// Cohen-Sutherland clipping of a segment against a rectangle, in single-precision floats. Plain
// values, no window code: any thread may use them; nothing fails.

// A rectangle of four floats (left, top, right, bottom); its border belongs to it.
class CClipRect {
public:
    CClipRect(int left, int top, int right, int bottom)
        : m_left(float(left)), m_top(float(top)), m_right(float(right)), m_bottom(float(bottom)) {}

    float m_left, m_top, m_right, m_bottom;
};

// Region bits of Outcode.
enum { CLIP_LEFT = 1, CLIP_RIGHT = 2, CLIP_TOP = 4, CLIP_BOTTOM = 8 };

// The region code of a point: CLIP_BOTTOM when y is below the rectangle, else CLIP_TOP when above;
// plus CLIP_RIGHT when x is right of it, else CLIP_LEFT when left. 0 inside or on the border.
int Outcode(const CClipRect& rect, float x, float y);

// Clips the segment (x1, y1)-(x2, y2) against the rectangle. True with the end points of the part
// inside (truncated toward zero) when some part lies inside or on the border; false with all four
// outputs 0 when none does. A vertical segment keeps its x.
bool ClipLine(const CClipRect& rect, int x1, int y1, int x2, int y2, int& outX1, int& outY1,
              int& outX2, int& outY2);
