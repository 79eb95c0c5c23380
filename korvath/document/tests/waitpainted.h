#pragma once
// Waiting for a window's paint: clicks into a window only land where it is on the display once
// it has been painted there.

#include <wx/window.h>

#include <guitestsupport.h>

// Repaints `window` and waits until it has been painted.
inline void WaitUntilPainted(wxWindow& window) {
    bool painted = false;
    auto onPaint = [&painted](wxPaintEvent& e) {
        painted = true;
        e.Skip();
    };
    window.Bind(wxEVT_PAINT, onPaint);
    window.Refresh();
    vostrel::test::WaitUntil([&] { return painted; });
    window.Unbind(wxEVT_PAINT, onPaint);
}
