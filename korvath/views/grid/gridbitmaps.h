#pragma once
// The small pictures of the grid cell controls, by their bitmap id: 159 the collapsed tree box
// (plus), 160 the expanded one (minus), 108 the rule table's new-rule row, 267 the rule icon, 133 a
// business object, 110 and 111 the framed arrow (normal, pressed), 269 a breakpoint, 271 a test
// run's position, 272 both. Drawn once on the UI thread and kept; an unknown id gives an empty
// 16 x 16 bitmap.

#include <wx/bitmap.h>

// The bitmap of an id, 16 x 16 (the tree boxes on the light grey 231, 231, 231).
const wxBitmap& GridBitmap(int id);
