#pragma once
// The small symbols that the programs' trees show beside their rows: a coloured rounded square
// with a white letter, drawn on white (the colour that the trees' image masks take as
// transparent). UI thread only.

#include <wx/bitmap.h>

// One symbol of a tree's image table: the image's index, its colour (0xRRGGBB) and letter.
struct SLetterLook {
    int index;
    unsigned long colour;
    const char* letter;
};

// A 16 by 15 symbol of `rgb` (0xRRGGBB) holding `letter`; an empty letter gives a white image.
wxBitmap DrawLetterImage(unsigned long rgb, const char* letter);
