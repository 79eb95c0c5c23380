#pragma once
// Helpers for the tests of window code: driving modal dialogs of a real window, typing through the
// display's input, and what the menus and tool bars of a frame show. For the UI thread of a
// window-test program; a helper that waits for what never comes leaves the test to its CTest
// timeout. The input of a user (keys, clicks, menus, tabs, tool buttons) is in userinput.h.

#include <functional>
#include <utility>
#include <vector>

#include <wx/dialog.h>

class wxDC;
class wxPrintout;

#include "testsupport.h"
#include "userinput.h"

namespace vostrel::test {

// Runs `act` on the first modal dialog that opens after this call, from inside its modal loop,
// as soon as the dialog is modal (no clock involved). Several calls serve the dialogs in the
// order they open. `act` usually sets controls and ends the dialog with EndModal. Dialogs shown
// by the toolkit itself (GTK's message boxes and file choosers) are not handed over.
void OnNextModal(std::function<void(wxDialog&)> act);

// Ends the modal dialog with the given id when it opens (wxID_OK, wxID_CANCEL, ...).
void AnswerNextModal(int id);

// Fails the running test when an action of OnNextModal is still waiting for its dialog, and
// drops it. The window-test main calls it at the end of every test.
void ExpectNoModalActionLeft();

// Gives `target` the keyboard focus of the display as a user would: raises its window, puts the
// pointer over it, focuses it and returns once it has the focus.
void FocusForTyping(wxWindow& target);

// The first control inside `window`, depth first, that is shown, enabled and takes the keyboard
// focus: where a click gives the focus that a dialog's keys then go to. Null when there is none.
wxWindow* FirstFocusable(wxWindow& window);

// Presses `key` where the keyboard focus goes first in `window`, once the window is on the
// display: its first focusable control gets the focus as by a click, then the key goes there.
// False, with nothing pressed, when the window has no such control.
bool PressKeyInFirstFocusable(wxWindow& window, int key);

// Types text (what a US keyboard types) or presses one key (a WXK_ code) through the display's
// input and returns once every key typed has been handled. `target` has the focus
// (FocusForTyping).
void TypeInto(wxWindow& target, const wxString& text);
void PressKeyIn(wxWindow& target, int keyCode);

// Readies a printout to print on `dc` as on a page of `pixels` and `mm`, screen and printer at
// `ppi` dots per inch, the whole page printable; the caller then prepares and prints its pages.
void SetUpPrintoutPage(wxPrintout& printout, wxDC& dc, wxSize pixels, wxSize mm, int ppi);

// Sends the menu command `command` to `window` as the menus do: for setting up a state that the
// test is not about. A test about a command chooses it as a user does (userinput.h).
void SendCommand(wxWindow& window, int command);
// What the menu bar or tool bar of `window`'s frame shows for `command` after the frame's
// update pass, the one it makes before it shows a menu: an item that no handler enables stays
// as the frame left it. A menu item that lies in a disabled submenu or menu shows disabled. A
// command with neither a menu item nor a tool button in the frame fails the test.
bool IsCommandEnabled(wxWindow& window, int command);
// Whether the menu item of `command` shows checked after that pass; fails the test when the
// frame's menu bar has no such item.
bool IsCommandChecked(wxWindow& window, int command);

// While it lives, collects what the toolkit logs as a warning or a critical message (a failed
// check of GTK such as "gtk_window_set_transient_for: assertion ... failed"), which would else
// only be written to the error output: a test can see that a step logged none.
class CToolkitWarnings {
public:
    CToolkitWarnings();
    ~CToolkitWarnings();
    CToolkitWarnings(const CToolkitWarnings&) = delete;
    CToolkitWarnings& operator=(const CToolkitWarnings&) = delete;
    const std::vector<wxString>& Messages() const { return m_messages; }

private:
    static void Collect(const char* domain, int level, const char* message, void* self);
    std::vector<std::pair<wxString, unsigned>> m_handlers;  // domain, handler id
    std::vector<wxString> m_messages;
};

// The text on the clipboard; "" when it holds none.
wxString ClipboardText();

// Raises `window`, paints it whole now and writes what its client area shows on the display to a
// PNG file at `path`, in a folder of the test's own; what the picture shows is asked with
// picturelook.h. False when it cannot be written.
bool SaveWindowPicture(wxWindow& window, const wxString& path);

}  // namespace vostrel::test
