/*
 * Draws the grid pictures with plain device context calls and keeps each one after its first use.
 * GridBitmap looks the id up in a static map and calls Draw only on a miss, so later calls for an
 * id return the same bitmap. The map has no lock, so calls must stay on one thread.
 */
#include "gridbitmaps.h"

#include <map>

#include <wx/dcmemory.h>

namespace {

wxBitmap Draw(int id) {
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    const wxColour grey(231, 231, 231);
    dc.SetBackground(wxBrush(grey));
    dc.Clear();
    switch (id) {
    case 159:
    case 160:
        dc.SetPen(wxPen(wxColour(128, 128, 128)));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(3, 3, 9, 9);
        dc.SetPen(*wxBLACK_PEN);
        // DrawLine leaves out its end point, so this stroke covers x 5 to 9, centred on 7, the
        // middle of a box that covers 3 to 11.
        dc.DrawLine(5, 7, 10, 7);
        if (id == 159)
            dc.DrawLine(7, 5, 7, 10);
        break;
    case 267:
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(3, 1, 10, 14);
        dc.SetPen(*wxRED_PEN);
        // Draws three lines, at y = 4, 7 and 10; the next value, 13, is past the limit.
        for (int y = 4; y <= 12; y += 3)
            dc.DrawLine(5, y, 11, y);
        break;
    case 108:
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(8, 3, 8, 14);
        dc.DrawLine(3, 8, 14, 8);
        dc.DrawLine(4, 4, 13, 13);
        dc.DrawLine(12, 4, 3, 13);
        break;
    case 133:
        // A business object: a framed card with a title bar.
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 255, 224)));
        dc.DrawRectangle(2, 3, 12, 10);
        dc.SetBrush(wxBrush(wxColour(0, 0, 128)));
        dc.DrawRectangle(2, 3, 12, 3);
        break;
    case 110:
    case 111: {
        // The pressed picture is the normal one moved right and down by one pixel: its frame then
        // covers 2 to 15 and still fits in the 16 pixels.
        const int d = id == 111 ? 1 : 0;
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(1 + d, 1 + d, 14, 14);
        dc.DrawLine(4 + d, 8 + d, 12 + d, 8 + d);
        dc.DrawLine(9 + d, 5 + d, 12 + d, 8 + d);
        dc.DrawLine(9 + d, 11 + d, 12 + d, 8 + d);
        break;
    }
    case 269:
    case 271:
    case 272: {
        // The breakpoint (a red disc) and the run's position (a yellow arrow), or both.
        if (id != 271) {
            dc.SetPen(wxPen(wxColour(128, 0, 0)));
            dc.SetBrush(wxBrush(wxColour(220, 0, 0)));
            dc.DrawCircle(8, 8, 6);
        }
        // Id 272 passes both this test and the one above, so it gets the disc with the arrow on
        // top; the order of the two blocks decides which is in front.
        if (id != 269) {
            const wxPoint arrow[] = {{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}};
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(wxBrush(wxColour(255, 230, 0)));
            dc.DrawPolygon(WXSIZEOF(arrow), arrow);
        }
        break;
    }
    // An unknown id keeps the plain grey square that Clear left, and GridBitmap stores that too.
    default:
        break;
    }
    // A bitmap must leave the memory DC before it is used elsewhere, because it can be selected
    // into only one DC at a time.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

const wxBitmap& GridBitmap(int id) {
    // Adding to a std::map does not move its other elements, so references handed out earlier stay
    // valid as more pictures are drawn.
    static std::map<int, wxBitmap> bitmaps;
    auto it = bitmaps.find(id);
    if (it == bitmaps.end())
        it = bitmaps.emplace(id, Draw(id)).first;
    return it->second;
}
