#pragma once
// The small images of Tavo's relationship tree, 16 by 15 pixels, drawn at first use: one per kind
// of row by the tree's image numbers (0 instance, 1 role and participant, 4 key attribute and the
// identifier row, 5 other attribute; the numbers between are blank). UI thread only.

#include <wx/bmpbndl.h>

enum {
    TREE_IMAGE_INSTANCE = 0,
    TREE_IMAGE_PARTICIPANT = 1,
    TREE_IMAGE_KEY_ATTRIBUTE = 4,
    TREE_IMAGE_ATTRIBUTE = 5,
    TREE_IMAGE_COUNT = 11,
};

// The image of number `index`; an empty bundle outside 0 to TREE_IMAGE_COUNT - 1.
const wxBitmapBundle& TreeImage(int index);
