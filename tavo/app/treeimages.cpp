/*
 * The first valid request draws every image listed in kLooks into a static array, and later
 * requests only index it. Numbers without an entry keep their default, empty bundle.
 */
#include "treeimages.h"

#include <array>

#include <wx/bitmap.h>

#include <letterimage.h>

namespace {
const SLetterLook kLooks[] = {
    {TREE_IMAGE_INSTANCE, 0x2E6BB0, "R"},
    {TREE_IMAGE_PARTICIPANT, 0x3C8D3C, "P"},
    {TREE_IMAGE_KEY_ATTRIBUTE, 0xC9A227, "K"},
    {TREE_IMAGE_ATTRIBUTE, 0x808080, "a"},
};
}  // namespace

const wxBitmapBundle& TreeImage(int index) {
    static std::array<wxBitmapBundle, TREE_IMAGE_COUNT> images;
    static bool drawn = false;
    static const wxBitmapBundle none;
    if (index < 0 || index >= TREE_IMAGE_COUNT)
        return none;
    if (!drawn) {
        drawn = true;
        for (const SLetterLook& look : kLooks) {
            wxBitmap bitmap = DrawLetterImage(look.colour, look.letter);
            // White pixels become transparent; the bitmap takes ownership of the mask.
            bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
            images[look.index] = wxBitmapBundle(bitmap);
        }
    }
    // The array is static, so the reference stays valid after the call.
    return images[index];
}
