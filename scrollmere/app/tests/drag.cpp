// A press, a move and a release of the left button through the display's input (XTEST), for
// the window tests of Scrollmere: the shared input helpers give clicks, which press and release
// at one point.
#include <wx/window.h>

#include "apptest.h"
#include "testsupport.h"

// The toolkit and X headers last: their macros (None, Bool, Status) clash with names above.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

void Drag(wxWindow& window, const wxPoint& from, const wxPoint& to) {
    // Each step waits until the window has had its event, so that it sees the press, the pointer
    // moving with the button down and the release one after the other.
    bool pressed = false, moved = false, released = false;
    auto onPress = [&](wxMouseEvent& e) {
        pressed = true;
        e.Skip();
    };
    auto onMove = [&](wxMouseEvent& e) {
        moved = moved || (pressed && e.LeftIsDown() && e.GetPosition() == to);
        e.Skip();
    };
    auto onRelease = [&](wxMouseEvent& e) {
        released = true;
        e.Skip();
    };
    window.Bind(wxEVT_LEFT_DOWN, onPress);
    window.Bind(wxEVT_MOTION, onMove);
    window.Bind(wxEVT_LEFT_UP, onRelease);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const wxPoint start = window.ClientToScreen(from), end = window.ClientToScreen(to);
    XTestFakeMotionEvent(display, -1, start.x, start.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    vostrel::test::WaitUntil([&] { return pressed; });
    XTestFakeMotionEvent(display, -1, end.x, end.y, CurrentTime);
    XSync(display, False);
    vostrel::test::WaitUntil([&] { return moved; });
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    vostrel::test::WaitUntil([&] { return released; });
    window.Unbind(wxEVT_LEFT_DOWN, onPress);
    window.Unbind(wxEVT_MOTION, onMove);
    window.Unbind(wxEVT_LEFT_UP, onRelease);
    vostrel::test::PumpEvents();
}
