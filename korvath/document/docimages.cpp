// The document's shared image list: small pictures for trees and lists of the map and the shell.
#include "korvathdoc.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {

// Green is the mask colour of the images.
const wxColour kMask(0, 255, 0);

// An image number without a case gives a square of mask colour, which the list shows as
// transparent. Related pictures share their shape and differ in colour: IMG_OLD_MAP is the map
// picture in grey instead of red.
wxBitmap DrawImage(int image) {
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(kMask));
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    switch (image) {
    case IMG_BUSOBJ:
    case 1:
        dc.SetBrush(wxBrush(image == IMG_BUSOBJ ? wxColour(0, 0, 160) : wxColour(0, 102, 102)));
        dc.DrawRectangle(2, 3, 12, 10);
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawLine(4, 6, 12, 6);
        dc.DrawLine(4, 9, 12, 9);
        break;
    case IMG_MAP:
    case 3:
    case IMG_OLD_MAP:
        dc.SetBrush(wxBrush(image == IMG_OLD_MAP ? wxColour(128, 128, 128) : wxColour(204, 0, 0)));
        dc.DrawRectangle(1, 2, 6, 5);
        dc.DrawRectangle(9, 9, 6, 5);
        dc.DrawLine(4, 7, 4, 11);
        dc.DrawLine(4, 11, 9, 11);
        break;
    case IMG_CHECK_EMPTY:
    case IMG_CHECK_MARK:
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(2, 2, 12, 12);
        if (image == IMG_CHECK_MARK) {
            dc.SetPen(wxPen(*wxBLACK, 2));
            dc.DrawLine(4, 8, 7, 11);
            dc.DrawLine(7, 11, 12, 4);
        }
        break;
    case IMG_SERVER:
        dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
        dc.DrawRectangle(4, 1, 8, 14);
        dc.DrawLine(6, 4, 10, 4);
        dc.DrawLine(6, 7, 10, 7);
        break;
    case IMG_BREAKPOINT:
        dc.SetBrush(wxBrush(wxColour(204, 0, 0)));
        dc.DrawCircle(8, 8, 6);
        break;
    }
    // The bitmap has to leave the device context before it is handed out, because it cannot be
    // used freely while still selected.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

wxImageList* CKorvathDoc::GetImageList() {
    // Built on first use and kept; the returned pointer stays owned by the document.
    if (!m_imageList) {
        m_imageList = std::make_unique<wxImageList>(16, 16, true, 3);
        // Pictures are added in number order from 0, so a picture's place in the list equals its
        // IMG_ value. A constant above IMG_OLD_MAP would need this bound raised.
        for (int image = 0; image <= IMG_OLD_MAP; ++image)
            m_imageList->Add(DrawImage(image), kMask);
    }
    return m_imageList.get();
}
