#include "treeimages.h"

#include <array>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {
struct SImageLook {
    int index;
    unsigned long colour;  // 0xRRGGBB
    const char* letter;
};

const SImageLook kLooks[] = {
    {TREE_IMAGE_INSTANCE, 0x2E6BB0, "R"},
    {TREE_IMAGE_PARTICIPANT, 0x3C8D3C, "P"},
    {TREE_IMAGE_KEY_ATTRIBUTE, 0xC9A227, "K"},
    {TREE_IMAGE_ATTRIBUTE, 0x808080, "a"},
};

// A coloured rounded square with a white letter on a transparent ground.
wxBitmapBundle Draw(const SImageLook& look) {
    wxBitmap bitmap(16, 15);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxColour colour((look.colour >> 16) & 0xFF, (look.colour >> 8) & 0xFF,
                              look.colour & 0xFF);
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(wxPen(colour.ChangeLightness(70)));
        dc.DrawRoundedRectangle(1, 1, 14, 13, 3);
        dc.SetTextForeground(*wxWHITE);
        dc.SetFont(wxFont(wxFontInfo(7).Bold()));
        const wxSize extent = dc.GetTextExtent(look.letter);
        dc.DrawText(look.letter, (16 - extent.x) / 2, (15 - extent.y) / 2);
    }
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return wxBitmapBundle(bitmap);
}
}  // namespace

const wxBitmapBundle& TreeImage(int index) {
    static std::array<wxBitmapBundle, TREE_IMAGE_COUNT> images;
    static bool drawn = false;
    static const wxBitmapBundle none;
    if (index < 0 || index >= TREE_IMAGE_COUNT)
        return none;
    if (!drawn) {
        drawn = true;
        for (const SImageLook& look : kLooks)
            images[look.index] = Draw(look);
    }
    return images[index];
}
