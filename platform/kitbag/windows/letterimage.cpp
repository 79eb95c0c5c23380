#include "letterimage.h"

#include <wx/dcmemory.h>

wxBitmap DrawLetterImage(unsigned long rgb, const char* letter) {
    wxBitmap bitmap(16, 15);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (letter && *letter) {
        const wxColour colour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour.ChangeLightness(70)));
        dc.DrawRoundedRectangle(1, 1, 14, 13, 3);
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFont(wxFontInfo(7).Bold()));
        const wxSize extent = dc.GetTextExtent(letter);
        dc.DrawText(letter, (16 - extent.x) / 2, (15 - extent.y) / 2);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
