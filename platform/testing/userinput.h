#pragma once
// Input as a user gives it: keys, clicks, tabs, tool buttons and menu choices sent through the
// display's input (the X server's test extension), never as events handed to a window, so that
// they take the road a user's input takes: the focus, grabs, accelerators and the toolkit's own
// handling. Menus are read as they are shown while they are open. Every helper returns once the
// program has handled all that its input caused (the events it raised and those they queued),
// with no clock involved. For the UI thread of a window-test program on a display of its own
// (privatedisplay.h); a helper that waits for what never comes (a key typed while no window of
// the program has the focus) leaves the test to its CTest timeout. A step a user could not take
// (a disabled item chosen, an item or tab that is not there) fails the running test.

#include <functional>
#include <utility>
#include <vector>

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/mousestate.h>
#include <wx/string.h>

class wxComboBox;
class wxFrame;
class wxMenu;
class wxNotebook;
class wxWindow;

namespace vostrel::test {

// Presses `key` (a WXK_ code, or a letter or digit for its key) with `modifiers` (wxMOD_CONTROL,
// wxMOD_SHIFT, wxMOD_ALT) where the keyboard focus is, and releases it: Ctrl+Q is
// PressKey('Q', wxMOD_CONTROL).
void PressKey(int key, int modifiers = wxMOD_NONE);
// Types the text (what a US keyboard can type) where the keyboard focus is.
void TypeText(const wxString& text);

// Moves the pointer to `at` of `window` (client coordinates).
void MoveMouse(wxWindow& window, const wxPoint& at);
// Clicks `at` of `window` (client coordinates) with `button` (wxMOUSE_BTN_LEFT, ...), holding
// `modifiers` down meanwhile. The window must be shown and on top there.
void Click(wxWindow& window, const wxPoint& at, int button = wxMOUSE_BTN_LEFT,
           int modifiers = wxMOD_NONE);
void DoubleClick(wxWindow& window, const wxPoint& at);
// Presses `button` at `from` of `window`, moves the pointer to `to` with it held down and releases
// it there (client coordinates), each step handled before the next.
void Drag(wxWindow& window, const wxPoint& from, const wxPoint& to,
          int button = wxMOUSE_BTN_LEFT);
// Drags from `from` of `source` to `to` of `target` (client coordinates) with the left button,
// holding `modifiers` (wxMOD_CONTROL, wxMOD_SHIFT, wxMOD_ALT) down meanwhile, as a user drags
// something to drop it elsewhere: the press, the pointer leaving the press point towards `to`
// far enough to start a drag, then coming to `to` (one pixel short of it on its way first, so
// that a drop target hears of the pointer entering and then of it moving over the point), and
// the release there. A drag and drop that the program starts takes the pointer's moves and the
// release inside its own loop: the helper gives them there, each once the drag has taken the
// one before, and returns once the drop (and whatever it opened and the test answered) has been
// handled; true then. When no drag and drop starts, the same steps make a plain drag; false.
// `resting`, when given, runs once the pointer rests on `to`, before the release: what a user
// sees or does while still holding the drag (a picture of the screen, Escape pressed).
bool DragAndDrop(wxWindow& source, const wxPoint& from, wxWindow& target, const wxPoint& to,
                 int modifiers = wxMOD_NONE, const std::function<void()>& resting = {});
// Presses Escape while a drag and drop is held (from DragAndDrop's `resting`), as a user gives
// the drag up, and releases it once the drag has taken the press.
void PressEscapeInDrag();
// Turns the mouse wheel `steps` notches with the pointer at `at` of `window` (client
// coordinates): positive steps turn it away from the user (the view goes up), negative ones
// towards the user.
void Wheel(wxWindow& window, const wxPoint& at, int steps);
// The middle of a window's client area, where a click lands by default.
wxPoint Middle(wxWindow& window);
// The middle of `rect` (a cell, a button), in the coordinates of the rectangle.
wxPoint Centre(const wxRect& rect);

// Clicks the tab of page `page` of `book`, as a user chooses a tab.
void ClickTab(wxNotebook& book, size_t page);

// Clicks the button of `command` on `bar` (a wxToolBar or wxAuiToolBar).
void ClickTool(wxWindow& bar, int command);
// Whether the button of `command` on `bar` shows enabled, or pressed (a check button); fails the
// test when it has none.
bool IsToolShownEnabled(wxWindow& bar, int command);
bool IsToolShownPressed(wxWindow& bar, int command);

// An item of a menu as the menu shows it while it is open.
struct SShownItem {
    wxString label;  // without its mnemonic mark
    wxString key;    // the accelerator shown beside it ("Ctrl+Q"); empty when none
    bool separator = false;
    bool enabled = false;
    bool checkable = false;  // a check or radio item
    bool checked = false;
    bool submenu = false;
    std::vector<SShownItem> items;  // a submenu's items as it showed them (none when disabled)
};
using ShownMenu = std::vector<SShownItem>;

// The item at `path` ("Diagram/Show Attributes": labels of submenu items, then of the item; a '/'
// of a label is written "\\/"), null when there is none. The paths of the helpers below read so.
const SShownItem* FindShown(const ShownMenu& menu, const wxString& path);
// The menu's items, one per line, each with its state: what a failure shows.
wxString Describe(const ShownMenu& menu);

// Opens the menu `title` of `frame`'s menu bar by a click on its title, reads its items and those
// of each enabled submenu (opened by a click on its item) as shown, and closes it with Escape.
ShownMenu ReadMenuBarMenu(wxFrame& frame, const wxString& title);
// Every menu of the menu bar so, in order, with its title.
std::vector<std::pair<wxString, ShownMenu>> ReadMenuBar(wxFrame& frame);
// Chooses the item at `path` ("View/Diagram/Show Attributes") by clicks on the menu bar's title,
// the submenus' items and the item, and returns once its command has been handled.
void ChooseMenuItem(wxFrame& frame, const wxString& path);

// Right-clicks `at` of `window` and reads the context menu that opens (with its submenus, as
// ReadMenuBarMenu), then closes it with Escape. Empty when the click opened no menu.
ShownMenu ReadContextMenu(wxWindow& window, const wxPoint& at);
// Right-clicks `at` of `window` and chooses the item at `path` of the menu that opens.
void ChooseContextMenuItem(wxWindow& window, const wxPoint& at, const wxString& path);

// Whether a menu of the program is open now.
bool IsMenuOpen();

// Opens the list of the read-only `combo` as a user's click does: presses the mouse button on
// its arrow and, once the program has handled the press and all it queued, reads the entries
// that the open list shows (ReadOpenComboList); then lets the button go and closes the list with
// Escape. A list that closed again after the press opened it fails the test: a user who lets the
// button go then sees no list.
std::vector<wxString> ReadComboList(wxComboBox& combo);
// The entries that the open list of `combo` shows: those of its items that lie in its window on
// the screen. None, and the test failed, when its list is not open.
std::vector<wxString> ReadOpenComboList(wxComboBox& combo);

// Waits until the shown top-level `window` is on the display. A window hidden before the
// display's notice that it was mapped has come is taken for shown again by the toolkit when the
// notice comes, while it stays hidden: a test that shows a window and closes it waits first, as
// a user sees a window before closing it.
void WaitUntilOnDisplay(wxWindow& window);
// Closes the shown top-level `window` of this program as its title bar's close button does, and
// returns once it is hidden and the display's notice of that handled (the same toolkit fault:
// a window shown again before that notice can stay hidden while taken for shown).
void CloseWithTitleBar(wxWindow& window);
// Moves the shown top-level `window` to the screen point `at` and waits until the display has it
// there, so that input given next at the old place cannot reach it.
void MoveOnScreen(wxWindow& window, const wxPoint& at);

// While it lives, closes the next dialog that the toolkit shows by itself (GTK's page setup and
// print dialogs, which OnNextModal is not handed) as a user does, with a click on its Cancel
// button once it is on the display, and tells what the dialog was shown as. Made before the step
// that opens the dialog; that step returns once the dialog is closed.
class CCancelToolkitDialog {
public:
    CCancelToolkitDialog();
    ~CCancelToolkitDialog();
    CCancelToolkitDialog(const CCancelToolkitDialog&) = delete;
    CCancelToolkitDialog& operator=(const CCancelToolkitDialog&) = delete;

    // Whether a dialog was shown (and closed), its title, and the top-level window of this
    // program that owns it (the one it stays above; null when it has none or another).
    bool Shown() const { return m_shown; }
    const wxString& Title() const { return m_title; }
    wxWindow* Owner() const { return m_owner; }

private:
    static int OnMap(void* hint, unsigned count, const void* values, void* self);
    static int CancelNow(void* self);

    unsigned m_signal = 0;
    unsigned long m_hook = 0;
    unsigned m_idle = 0;
    void* m_dialog = nullptr;
    bool m_shown = false;
    wxString m_title;
    wxWindow* m_owner = nullptr;
};

// Another program's windows on the display (a program that the test started). The helpers below
// find such a window by what the display knows of it and give input at screen points; they
// return once the display has sent the input, since what the other program does with it is that
// program's to do.

// A window of the display (its X window id); 0 for none.
using DisplayWindow = unsigned long;

// Waits until a top-level window titled `title` is shown on the display and returns it. The root
// window's structure notices and the top-level windows' property notices wake the wait; nothing
// polls. Returns 0 as soon as `giveUp()` holds instead (the program has ended, say); `giveUp` is
// asked again after each event of this process.
DisplayWindow WaitForWindowTitled(const wxString& title, const std::function<bool()>& giveUp);
// Where a window of the display is on the screen.
wxRect ScreenRectOf(DisplayWindow window);
// Clicks the screen point `at` with `button`.
void ClickScreenPoint(const wxPoint& at, int button = wxMOUSE_BTN_LEFT);
// Clicks the screen point `at` and waits, as WaitForWindowTitled does, until a pop-up window
// (one that no window manager places: a menu) that was not shown before the click is shown;
// returns it, or 0 as soon as `giveUp()` holds instead.
DisplayWindow ClickForPopup(const wxPoint& at, const std::function<bool()>& giveUp);
// Asks `window` to close as a window manager does when its close button is clicked: the
// WM_DELETE_WINDOW message of the window manager's protocols.
void AskToClose(DisplayWindow window);

}  // namespace vostrel::test
