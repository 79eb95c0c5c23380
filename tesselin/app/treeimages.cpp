/*
 * Draws one lettered bitmap for each table row and gathers them in the image list whose indexes
 * the tree nodes use.
 */
#include "treeimages.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>

#include <letterimage.h>

#include "nodetypes.h"

namespace {
// Rows must stand in index order: the loop never reads the first field, and Add appends. Blank
// rows 7 and 8 keep IMG_BO_ROOT at 9.
const SLetterLook kLooks[] = {
    {IMG_RELATIONSHIP, 0x2E6BB0, "R"}, {IMG_PARTICIPANT, 0x3C8D3C, "P"},
    {IMG_PLACEHOLDER, 0xC0C0C0, ""},   {IMG_ROOT, 0x6A4C93, "S"},
    {IMG_KEY_ATTRIBUTE, 0xC9A227, "K"}, {IMG_ATTRIBUTE, 0x808080, "a"},
    {IMG_BUSINESS_OBJECT, 0xB5523B, "B"}, {7, 0xFFFFFF, ""}, {8, 0xFFFFFF, ""},
    {IMG_BO_ROOT, 0x6A4C93, "T"}, {IMG_DATA, 0x1F8A8A, "D"}, {IMG_GROUP, 0x8C6D1F, "G"},
    {IMG_DEF_ATTRIBUTE, 0x808080, "a"}, {IMG_DEF_KEY_ATTRIBUTE, 0xC9A227, "k"},
};
}  // namespace

wxImageList* MakeTreeImages() {
    auto* images = new wxImageList(16, 15, true, IMG_COUNT);
    for (const SLetterLook& look : kLooks) {
        wxBitmap bitmap = DrawLetterImage(look.colour, look.letter);
        images->Add(bitmap, *wxWHITE);
    }
    return images;
}
