#pragma once
// What a picture of a window shows, for window tests that assert what a person looking at it
// would see: pictures are written into a folder of the test's own (SaveWindowPicture), read back,
// and asked what a rectangle of them shows. For the UI thread of a window-test program.

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class wxWindow;

namespace vostrel::test {

// What a rectangle of a picture shows: its background (the colour most of its pixels have) and
// whether anything stands out from it, as the strokes of a text do. A rectangle outside the
// picture shows nothing.
struct SPictureLook {
    wxColour background;
    bool marked = false;
};
SPictureLook LookOf(const wxImage& picture, const wxRect& rect);

// Whether a picture has a row of pixels that nothing painted (all black): the window was not
// shown whole when it was taken.
bool HasUnpaintedRow(const wxImage& picture);

// Where `rect` of `window` (its client coordinates) lies in a picture of `pictured`, a window
// that holds it.
wxRect RectInPicture(wxWindow& pictured, wxWindow& window, const wxRect& rect);

// Writes a picture of `window` as `name` into `folder` (SaveWindowPicture) and reads it back; an
// invalid image, and a failure of the test, when it cannot be written.
wxImage TakePicture(wxWindow& window, const wxString& folder, const wxString& name);

// Writes what the screen shows in `rect` (screen coordinates), whichever windows show it, a
// drag's picture included, as `name` into `folder` and reads it back; the part of `rect` off the
// screen is left out. An invalid image, and a failure of the test, when nothing can be taken.
wxImage TakeScreenPicture(const wxRect& rect, const wxString& folder, const wxString& name);

// The rectangle of the screen that holds whole a picture of `size` with any of its points on
// `pointer` (screen coordinates), with 8 pixels to spare each side: where a drag's picture shows
// near the pointer.
wxRect AroundPointer(const wxPoint& pointer, const wxSize& size);

// Where `part` shows whole in `picture`, pixel for pixel (each colour within a few steps of
// the part's): the top-left corner of the first place found, row by row; wxDefaultPosition when
// it shows nowhere, or either image is empty.
wxPoint FindInPicture(const wxImage& picture, const wxImage& part);

}  // namespace vostrel::test
