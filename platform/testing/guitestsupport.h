#pragma once
// Helpers for the tests of window code: driving modal dialogs of a real window, and typing through
// the display's input. For the UI thread of a window-test program; a helper that waits for what
// never comes leaves the test to its CTest timeout.

#include <functional>

#include <wx/dialog.h>

class wxDC;
class wxPrintout;

#include "testsupport.h"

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
// pointer over it, focuses it and returns once it has the focus. Only for tests that run alone
// (SERIAL): keys typed through the display reach whichever window has its focus.
void FocusForTyping(wxWindow& target);

// Types text (letters, digits, blanks) or presses one key (a WXK_ code) through the display's
// input and returns once `target` has seen the last key released: every key typed has been
// handled by then. `target` has the focus (FocusForTyping).
void TypeInto(wxWindow& target, const wxString& text);
void PressKeyIn(wxWindow& target, int keyCode);

// Readies a printout to print on `dc` as on a page of `pixels` and `mm`, screen and printer at
// `ppi` dots per inch, the whole page printable; the caller then prepares and prints its pages.
void SetUpPrintoutPage(wxPrintout& printout, wxDC& dc, wxSize pixels, wxSize mm, int ppi);

// Sends the menu command `command` to `window` as the menus do.
void SendCommand(wxWindow& window, int command);
// Whether `window`'s update handlers enable `command`; true when none says.
bool IsCommandEnabled(wxWindow& window, int command);

// Raises `window`, paints it whole now and writes what its client area shows on the display to a
// PNG file at `path`: the pictures of windows that a person looks at after a run. False when it
// cannot be written.
bool SaveWindowPicture(wxWindow& window, const wxString& path);

}  // namespace vostrel::test
