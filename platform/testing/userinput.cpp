#include "userinput.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/combobox.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include "testsupport.h"

// The toolkit and X headers last: their macros (None, Bool, Status) clash with names above.
#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace vostrel::test {

namespace {

Display* XDisplayOfProgram() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// What the program's input has come to: how many key and button presses and releases and pointer
// motions the display has sent (its raw input events, which reach the root window whatever has
// the focus or a grab, before the events they cause), and which menus are open, the oldest first.
class CInputWatch : public wxEventFilter {
public:
    static CInputWatch& Get() {
        static CInputWatch watch;
        return watch;
    }

    unsigned long RawEvents() const { return m_raw; }
    const std::vector<wxMenu*>& OpenMenus() const { return m_open; }
    bool IsOpen(const wxMenu* menu) const {
        return std::find(m_open.begin(), m_open.end(), menu) != m_open.end();
    }
    // Runs `act` with the next menu that opens, at the first idle time after it opened, inside
    // the loop that shows it (a pop-up menu's own loop included).
    void OnNextOpen(std::function<void(wxMenu&)> act) { m_onOpen = std::move(act); }
    bool Waiting() const { return bool(m_onOpen); }
    void DropWaiting() { m_onOpen = nullptr; }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MENU_OPEN) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            if (menu && !IsOpen(menu)) {
                m_open.push_back(menu);
                if (m_onOpen) {
                    auto act = std::make_shared<std::function<void(wxMenu&)>>(std::move(m_onOpen));
                    m_onOpen = nullptr;
                    wxTheApp->CallAfter([act, menu] { (*act)(*menu); });
                }
            }
        } else if (type == wxEVT_MENU_CLOSE) {
            wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
            m_open.erase(std::remove(m_open.begin(), m_open.end(), menu), m_open.end());
        }
        return Event_Skip;
    }

private:
    CInputWatch() {
        Display* display = XDisplayOfProgram();
        int event = 0, error = 0;
        if (!XQueryExtension(display, "XInputExtension", &m_xi, &event, &error))
            ADD_FAILURE() << "the display has no XInput extension";
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        for (int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease,
                         XI_RawMotion})
            XISetMask(bits, type);
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof bits;
        mask.mask = bits;
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
        XSync(display, False);
        gdk_window_add_filter(nullptr, &CInputWatch::Filter, this);
        wxEvtHandler::AddFilter(this);
    }

    static GdkFilterReturn Filter(GdkXEvent* native, GdkEvent*, gpointer self) {
        auto* watch = static_cast<CInputWatch*>(self);
        const XEvent* event = static_cast<const XEvent*>(native);
        if (event->type == GenericEvent && event->xcookie.extension == watch->m_xi &&
            event->xcookie.evtype >= XI_RawKeyPress && event->xcookie.evtype <= XI_RawMotion)
            ++watch->m_raw;
        return GDK_FILTER_CONTINUE;
    }

    int m_xi = 0;
    unsigned long m_raw = 0;
    std::vector<wxMenu*> m_open;
    std::function<void(wxMenu&)> m_onOpen;
};

// Sends what `send` writes to the display and returns once the program has handled it: the
// display has sent `events` more raw input events (one a press, a release or a motion that moves
// the pointer) and nothing they queued is left.
void SendAndWait(int events, const std::function<void(Display*)>& send) {
    CInputWatch& watch = CInputWatch::Get();
    const unsigned long until = watch.RawEvents() + events;
    Display* display = XDisplayOfProgram();
    send(display);
    XSync(display, False);
    WaitUntil([&] { return watch.RawEvents() >= until && !wxTheApp->HasPendingEvents(); });
}

// The X key code of a key symbol, and whether Shift gives that symbol on it.
struct SKey {
    KeyCode code = 0;
    bool shifted = false;
};
SKey KeyOf(Display* display, KeySym symbol) {
    SKey key;
    key.code = XKeysymToKeycode(display, symbol);
    if (key.code)
        key.shifted = XkbKeycodeToKeysym(display, key.code, 0, 0) != symbol &&
                      XkbKeycodeToKeysym(display, key.code, 0, 1) == symbol;
    return key;
}

// The key symbol of a WXK_ code, a letter or digit (its key, unshifted) or another character.
KeySym SymbolOf(int key) {
    static const std::pair<int, unsigned> special[] = {
        {WXK_BACK, GDK_KEY_BackSpace}, {WXK_TAB, GDK_KEY_Tab},
        {WXK_RETURN, GDK_KEY_Return}, {WXK_ESCAPE, GDK_KEY_Escape},
        {WXK_SPACE, GDK_KEY_space}, {WXK_DELETE, GDK_KEY_Delete},
        {WXK_INSERT, GDK_KEY_Insert}, {WXK_HOME, GDK_KEY_Home},
        {WXK_END, GDK_KEY_End}, {WXK_PAGEUP, GDK_KEY_Page_Up},
        {WXK_PAGEDOWN, GDK_KEY_Page_Down}, {WXK_LEFT, GDK_KEY_Left},
        {WXK_RIGHT, GDK_KEY_Right}, {WXK_UP, GDK_KEY_Up},
        {WXK_DOWN, GDK_KEY_Down}, {WXK_NUMPAD_ENTER, GDK_KEY_KP_Enter},
        {WXK_MENU, GDK_KEY_Menu}, {WXK_F1, GDK_KEY_F1}, {WXK_F2, GDK_KEY_F2},
        {WXK_F3, GDK_KEY_F3}, {WXK_F4, GDK_KEY_F4}, {WXK_F5, GDK_KEY_F5},
        {WXK_F6, GDK_KEY_F6}, {WXK_F7, GDK_KEY_F7}, {WXK_F8, GDK_KEY_F8},
        {WXK_F9, GDK_KEY_F9}, {WXK_F10, GDK_KEY_F10}, {WXK_F11, GDK_KEY_F11},
        {WXK_F12, GDK_KEY_F12}, {WXK_CAPITAL, GDK_KEY_Caps_Lock},
        {WXK_NUMLOCK, GDK_KEY_Num_Lock}, {WXK_SCROLL, GDK_KEY_Scroll_Lock},
    };
    for (const auto& [code, symbol] : special)
        if (code == key)
            return symbol;
    if (key >= 'A' && key <= 'Z')
        return GDK_KEY_a + (key - 'A');
    return gdk_unicode_to_keyval(static_cast<guint32>(key));
}

// Presses the keys in order and releases them in reverse order.
void PressChord(const std::vector<KeySym>& symbols) {
    Display* display = XDisplayOfProgram();
    std::vector<KeyCode> codes;
    for (KeySym symbol : symbols) {
        const SKey key = KeyOf(display, symbol);
        if (!key.code) {
            ADD_FAILURE() << "no key on the display's keyboard gives the symbol " << symbol;
            return;
        }
        codes.push_back(key.code);
    }
    SendAndWait(2 * int(codes.size()), [&](Display* d) {
        for (KeyCode code : codes)
            XTestFakeKeyEvent(d, code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(d, *it, False, CurrentTime);
    });
}

std::vector<KeySym> ModifierSymbols(int modifiers) {
    std::vector<KeySym> symbols;
    if (modifiers & wxMOD_CONTROL)
        symbols.push_back(GDK_KEY_Control_L);
    if (modifiers & wxMOD_ALT)
        symbols.push_back(GDK_KEY_Alt_L);
    if (modifiers & wxMOD_SHIFT)
        symbols.push_back(GDK_KEY_Shift_L);
    return symbols;
}

// Where a widget is on the screen.
wxRect ScreenRect(GtkWidget* widget) {
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    int x = 0, y = 0;
    if (GdkWindow* window = gtk_widget_get_window(widget))
        gdk_window_get_origin(window, &x, &y);
    if (gtk_widget_get_has_window(widget))
        area.x = area.y = 0;
    return wxRect(x + area.x, y + area.y, area.width, area.height);
}

// Runs the toolkit's loop until `placed` holds: for what the toolkit lays out by itself,
// without an event of its own (a menu's items once the menu is mapped).
void RunUntil(const std::function<bool()>& placed) {
    while (!placed())
        g_main_context_iteration(nullptr, TRUE);
}

bool IsPlaced(GtkWidget* widget) {
    if (!widget || !gtk_widget_get_mapped(widget))
        return false;
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    GdkWindow* window = gtk_widget_get_window(widget);
    return area.width > 1 && area.height > 1 && window && gdk_window_is_viewable(window);
}

// The raw motion events a move of the pointer to `at` makes: none where it is already.
int MotionsTo(Display* display, const wxPoint& at) {
    Window root, child;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    return x == at.x && y == at.y ? 0 : 1;
}

// Moves the pointer to `at` of the screen and returns once the program has handled the motion.
void MoveScreen(const wxPoint& at) {
    Display* display = XDisplayOfProgram();
    SendAndWait(MotionsTo(display, at),
                [&](Display* d) { XTestFakeMotionEvent(d, -1, at.x, at.y, CurrentTime); });
}

unsigned XButton(int button) {
    return button == wxMOUSE_BTN_RIGHT ? 3 : button == wxMOUSE_BTN_MIDDLE ? 2 : 1;
}

// The toolkit takes a press for the second of a double click when it follows the last press of
// that button near the same point within the double-click time. A test's clicks follow each
// other far faster than a user's, and how fast depends on the machine's load; so a single click
// is sent with that time at zero (as a user who pauses between two clicks), and a double click's
// second press with a long one (as a user's quick second press however slow the machine is).
// The desktop's own time is put back afterwards.
class CDoubleClickTime {
public:
    explicit CDoubleClickTime(int milliseconds) {
        g_object_get(Settings(), "gtk-double-click-time", &m_saved, nullptr);
        Set(milliseconds);
    }
    ~CDoubleClickTime() { Set(m_saved); }
    CDoubleClickTime(const CDoubleClickTime&) = delete;
    CDoubleClickTime& operator=(const CDoubleClickTime&) = delete;

    void Set(int milliseconds) {
        g_object_set(Settings(), "gtk-double-click-time", milliseconds, nullptr);
    }

private:
    static GtkSettings* Settings() { return gtk_settings_get_default(); }
    int m_saved = 0;
};

constexpr int SINGLE_CLICK_TIME = 0;
constexpr int DOUBLE_CLICK_TIME = 60000;

// Sends one click (or a double click's second) with the modifiers held, the pointer at `at`.
void SendClick(Display* display, const wxPoint& at, unsigned xbutton,
               const std::vector<KeyCode>& held) {
    SendAndWait(MotionsTo(display, at) + 2 * (1 + int(held.size())), [&](Display* d) {
        XTestFakeMotionEvent(d, -1, at.x, at.y, CurrentTime);
        for (KeyCode code : held)
            XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeButtonEvent(d, xbutton, True, CurrentTime);
        XTestFakeButtonEvent(d, xbutton, False, CurrentTime);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            XTestFakeKeyEvent(d, *it, False, CurrentTime);
    });
}

void ClickScreen(const wxPoint& at, int button, int modifiers = wxMOD_NONE, int clicks = 1) {
    Display* display = XDisplayOfProgram();
    std::vector<KeyCode> held;
    for (KeySym symbol : ModifierSymbols(modifiers))
        held.push_back(KeyOf(display, symbol).code);
    const unsigned xbutton = XButton(button);
    CDoubleClickTime time(SINGLE_CLICK_TIME);
    for (int i = 0; i < clicks; ++i) {
        if (i > 0)
            time.Set(DOUBLE_CLICK_TIME);
        SendClick(display, at, xbutton, held);
    }
}

// The accelerator that an item shows beside its label, as the toolkit writes it: the visible
// key of the accelerator groups that activate the item.
wxString ShownKey(GtkWidget* item) {
    wxString shown;
    GList* closures = gtk_widget_list_accel_closures(item);
    for (GList* node = closures; node && shown.empty(); node = node->next) {
        auto* closure = static_cast<GClosure*>(node->data);
        GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
        if (!group)
            continue;
        GtkAccelKey* key = gtk_accel_group_find(
            group, [](GtkAccelKey*, GClosure* c, gpointer data) -> gboolean { return c == data; },
            closure);
        if (key && key->accel_key && (key->accel_flags & GTK_ACCEL_VISIBLE)) {
            gchar* text = gtk_accelerator_get_label(key->accel_key, key->accel_mods);
            shown = wxString::FromUTF8(text);
            g_free(text);
        }
    }
    g_list_free(closures);
    return shown;
}

// The toolkit's tool bar inside a wxToolBar's widget.
GtkToolbar* NativeToolBar(GtkWidget* widget) {
    while (widget && !GTK_IS_TOOLBAR(widget))
        widget = GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    return widget ? GTK_TOOLBAR(widget) : nullptr;
}

// The native tool item of `command` on a wxToolBar, null (and the test failed) when none.
GtkWidget* NativeTool(wxWindow& bar, int command) {
    auto* tools = dynamic_cast<wxToolBar*>(&bar);
    const int pos = tools ? tools->GetToolPos(command) : wxNOT_FOUND;
    GtkToolbar* native = NativeToolBar(bar.GetHandle());
    if (pos == wxNOT_FOUND || !native) {
        ADD_FAILURE() << "the tool bar has no button " << command;
        return nullptr;
    }
    return GTK_WIDGET(gtk_toolbar_get_nth_item(native, pos));
}

// The labels of a path: '/' parts them, "\\/" is a '/' of a label.
std::vector<wxString> PathParts(const wxString& path) {
    std::vector<wxString> parts(1);
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '/')
            parts.back() += path[++i];
        else if (path[i] == '/')
            parts.emplace_back();
        else
            parts.back() += path[i];
    }
    return parts;
}

wxMenuItem* FindItem(wxMenu& menu, const wxString& label) {
    for (wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator() && item->GetItemLabelText() == label)
            return item;
    return nullptr;
}

wxString Labels(wxMenu& menu) {
    wxString labels;
    for (wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator())
            labels += (labels.empty() ? "" : ", ") + item->GetItemLabelText();
    return labels;
}

// Closes every open menu with Escape, one level a key.
void CloseMenus() {
    CInputWatch& watch = CInputWatch::Get();
    while (!watch.OpenMenus().empty()) {
        const size_t open = watch.OpenMenus().size();
        PressChord({GDK_KEY_Escape});
        if (watch.OpenMenus().size() >= open) {
            ADD_FAILURE() << "Escape did not close the open menu";
            return;
        }
    }
}

ShownMenu ReadOpenMenu(wxMenu& menu);

// Opens the submenu of `item` of an open menu by a click on the item and, where the click
// only selects it, the Right key.
bool OpenSubmenu(wxMenuItem& item) {
    wxMenu* submenu = item.GetSubMenu();
    CInputWatch& watch = CInputWatch::Get();
    if (!watch.IsOpen(submenu)) {
        RunUntil([&] { return IsPlaced(item.GetMenuItem()); });
        ClickScreen(Centre(ScreenRect(item.GetMenuItem())), wxMOUSE_BTN_LEFT);
        // The click selects the item; the toolkit opens a submenu of a selected item on Right,
        // which goes on to the next menu of the menu bar when none of the submenu's items can be
        // selected. Return opens such a submenu and keeps it open.
        const wxMenuItemList& inner = submenu->GetMenuItems();
        const bool selectable = std::any_of(inner.begin(), inner.end(), [](wxMenuItem* i) {
            return !i->IsSeparator() && i->IsEnabled();
        });
        if (!watch.IsOpen(submenu))
            PressChord({KeySym(selectable ? GDK_KEY_Right : GDK_KEY_Return)});
        WaitUntil([&] { return watch.IsOpen(submenu); });
    }
    RunUntil([&] { return IsPlaced(submenu->m_menu); });
    return true;
}

ShownMenu ReadOpenMenu(wxMenu& menu) {
    RunUntil([&] { return IsPlaced(menu.m_menu); });
    ShownMenu shown;
    for (wxMenuItem* item : menu.GetMenuItems()) {
        GtkWidget* widget = item->GetMenuItem();
        if (!widget || !gtk_widget_get_visible(widget))
            continue;
        SShownItem s;
        s.separator = item->IsSeparator();
        if (!s.separator) {
            s.label = item->GetItemLabelText();
            s.key = ShownKey(widget);
            s.enabled = gtk_widget_is_sensitive(widget);
            s.checkable = GTK_IS_CHECK_MENU_ITEM(widget);
            s.checked = s.checkable && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget));
            s.submenu = item->IsSubMenu();
            if (s.submenu && s.enabled && OpenSubmenu(*item))
                s.items = ReadOpenMenu(*item->GetSubMenu());
        }
        shown.push_back(s);
    }
    return shown;
}

// In an open menu, opens the submenus on `path` and clicks its last item. A step a user could
// not take fails the test and closes the menus.
void ChooseInOpenMenu(wxMenu& menu, const wxString& path) {
    wxMenu* current = &menu;
    const std::vector<wxString> parts = PathParts(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        wxMenuItem* item = FindItem(*current, parts[i]);
        if (!item) {
            ADD_FAILURE() << "the menu has no item \"" << parts[i] << "\" (it has "
                          << Labels(*current) << ")";
            CloseMenus();
            return;
        }
        RunUntil([&] { return IsPlaced(item->GetMenuItem()); });
        if (!gtk_widget_is_sensitive(item->GetMenuItem())) {
            ADD_FAILURE() << "the item \"" << parts[i] << "\" of " << path
                          << " is disabled: a user cannot choose it";
            CloseMenus();
            return;
        }
        if (i + 1 < parts.size()) {
            if (!item->IsSubMenu()) {
                ADD_FAILURE() << "\"" << parts[i] << "\" of " << path << " opens no submenu";
                CloseMenus();
                return;
            }
            OpenSubmenu(*item);
            current = item->GetSubMenu();
        } else {
            ClickScreen(Centre(ScreenRect(item->GetMenuItem())), wxMOUSE_BTN_LEFT);
        }
    }
}

// Sends `open` (a click that opens a menu), runs `act` on the menu that opens, inside the loop
// that shows it, and returns once all is handled; false when no menu opened.
bool WithMenuOpenedBy(const std::function<void()>& open, const std::function<void(wxMenu&)>& act) {
    CInputWatch& watch = CInputWatch::Get();
    bool done = false;
    watch.OnNextOpen([&](wxMenu& menu) {
        act(menu);
        done = true;
    });
    open();
    if (watch.Waiting()) {
        watch.DropWaiting();
        return false;
    }
    WaitUntil([&] { return done; });
    return true;
}

wxMenu* MenuBarMenu(wxFrame& frame, const wxString& title) {
    wxMenuBar* bar = frame.GetMenuBar();
    if (!bar) {
        ADD_FAILURE() << "the frame has no menu bar";
        return nullptr;
    }
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenuLabelText(i) == title)
            return bar->GetMenu(i);
    ADD_FAILURE() << "the menu bar has no menu \"" << title << "\"";
    return nullptr;
}

// Opens a menu of the menu bar by a click on its title and runs `act` on it.
void WithMenuBarMenu(wxFrame& frame, const wxString& title,
                     const std::function<void(wxMenu&)>& act) {
    wxMenu* menu = MenuBarMenu(frame, title);
    if (!menu)
        return;
    RunUntil([&] { return IsPlaced(menu->m_owner); });
    if (!gtk_widget_is_sensitive(menu->m_owner)) {
        ADD_FAILURE() << "the menu \"" << title << "\" is disabled";
        return;
    }
    const bool opened = WithMenuOpenedBy(
        [&] { ClickScreen(Centre(ScreenRect(menu->m_owner)), wxMOUSE_BTN_LEFT); },
        [&](wxMenu& open) {
            if (&open != menu)
                ADD_FAILURE() << "a click on \"" << title << "\" opened another menu";
            act(open);
        });
    if (!opened)
        ADD_FAILURE() << "a click on the title \"" << title << "\" opened no menu";
}

void Describe(const ShownMenu& menu, int level, wxString& out) {
    for (const SShownItem& item : menu) {
        out += wxString(' ', 2 * level);
        if (item.separator) {
            out += "----\n";
            continue;
        }
        out += item.label;
        if (!item.key.empty())
            out += "\t" + item.key;
        out += item.enabled ? "" : " [disabled]";
        out += item.checkable ? (item.checked ? " [checked]" : " [unchecked]") : "";
        out += "\n";
        Describe(item.items, level + 1, out);
    }
}

// What the display tells of its top-level windows: shown, hidden, made, gone, renamed. Each
// notice wakes this process's loop, so that a wait asks its question again. Windows of other
// processes are read under the toolkit's error trap: one may go at any time.
class CDisplayWatch {
public:
    static CDisplayWatch& Get() {
        static CDisplayWatch watch;
        return watch;
    }

    // The top-level windows, each told to report its property changes (its title) from now on.
    std::vector<Window> TopLevelWindows() {
        Display* display = XDisplayOfProgram();
        std::vector<Window> windows;
        Trap trap;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                AddToMask(children[i], PropertyChangeMask);
                windows.push_back(children[i]);
            }
            XFree(children);
        }
        XSync(display, False);
        return windows;
    }

    // Whether `window` is shown, and whether it is a pop-up (no window manager places it).
    bool IsShown(Window window, bool* popup = nullptr) {
        Trap trap;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(XDisplayOfProgram(), window, &attributes))
            return false;
        if (popup)
            *popup = attributes.override_redirect;
        return attributes.map_state == IsViewable;
    }

    wxString TitleOf(Window window) {
        Display* display = XDisplayOfProgram();
        Trap trap;
        wxString title;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0,
                               4096, False, XInternAtom(display, "UTF8_STRING", False), &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            if (format == 8)
                title = wxString::FromUTF8(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        char* name = nullptr;
        if (title.empty() && XFetchName(display, window, &name) && name) {
            title = wxString::FromUTF8(name);
            XFree(name);
        }
        return title;
    }

private:
    // The toolkit's trap for the errors that a window gone meanwhile causes.
    struct Trap {
        Trap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
        ~Trap() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
    };

    CDisplayWatch() {
        AddToMask(DefaultRootWindow(XDisplayOfProgram()), SubstructureNotifyMask);
        XSync(XDisplayOfProgram(), False);
        gdk_window_add_filter(nullptr, &CDisplayWatch::Filter, this);
    }

    // Adds `mask` to the events this process takes from `window`, keeping those it took.
    static void AddToMask(Window window, long mask) {
        Display* display = XDisplayOfProgram();
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) &&
            (attributes.your_event_mask & mask) != mask)
            XSelectInput(display, window, attributes.your_event_mask | mask);
    }

    static GdkFilterReturn Filter(GdkXEvent* native, GdkEvent*, gpointer) {
        switch (static_cast<const XEvent*>(native)->type) {
        case CreateNotify:
        case DestroyNotify:
        case MapNotify:
        case UnmapNotify:
        case PropertyNotify:
            wxWakeUpIdle();
            break;
        default:
            break;
        }
        return GDK_FILTER_CONTINUE;
    }
};

// Waits until `found()` gives a window, asking it again after each notice of the display; 0 as
// soon as `giveUp()` holds instead.
DisplayWindow WaitForWindow(const std::function<DisplayWindow()>& found,
                            const std::function<bool()>& giveUp) {
    DisplayWindow window = 0;
    WaitUntil([&] {
        window = found();
        return window != 0 || (giveUp && giveUp());
    });
    return window;
}

}  // namespace

void PressKey(int key, int modifiers) {
    std::vector<KeySym> chord = ModifierSymbols(modifiers);
    chord.push_back(SymbolOf(key));
    PressChord(chord);
}

void TypeText(const wxString& text) {
    Display* display = XDisplayOfProgram();
    for (wxUniChar c : text) {
        const KeySym symbol = gdk_unicode_to_keyval(c.GetValue());
        const SKey key = KeyOf(display, symbol);
        if (key.shifted)
            PressChord({GDK_KEY_Shift_L, symbol});
        else
            PressChord({symbol});
    }
}

void MoveMouse(wxWindow& window, const wxPoint& at) { MoveScreen(window.ClientToScreen(at)); }

void Drag(wxWindow& window, const wxPoint& from, const wxPoint& to, int button) {
    // One step at a time, each handled before the next: the press, the pointer moving with the
    // button down, the release.
    const unsigned xbutton = XButton(button);
    CDoubleClickTime time(SINGLE_CLICK_TIME);
    MoveScreen(window.ClientToScreen(from));
    SendAndWait(1, [&](Display* d) { XTestFakeButtonEvent(d, xbutton, True, CurrentTime); });
    MoveScreen(window.ClientToScreen(to));
    SendAndWait(1, [&](Display* d) { XTestFakeButtonEvent(d, xbutton, False, CurrentTime); });
}

namespace {

// Where the picture of a drag is on the screen, which follows the pointer as the drag takes its
// moves; false for a drag without one.
bool DragPictureAt(GdkDragContext* context, wxPoint& at) {
    GdkWindow* picture = context ? gdk_drag_context_get_drag_window(context) : nullptr;
    if (!picture)
        return false;
    gdk_window_get_origin(picture, &at.x, &at.y);
    return true;
}

}  // namespace

bool DragAndDrop(wxWindow& source, const wxPoint& from, wxWindow& target, const wxPoint& to,
                 int modifiers, const std::function<void()>& resting) {
    Display* display = XDisplayOfProgram();
    std::vector<KeyCode> held;
    for (KeySym symbol : ModifierSymbols(modifiers))
        held.push_back(KeyOf(display, symbol).code);
    const wxPoint start = source.ClientToScreen(from);
    const wxPoint end = target.ClientToScreen(to);
    // The pointer leaves the press point towards `to` a few pixels at a time, as a hand does,
    // until the source begins its drag or the pointer is past any distance a drag starts at
    // (some sources begin after a distance, others after a number of moves).
    const wxPoint towards = end - start;
    const int longer = std::max(std::abs(towards.x), std::abs(towards.y));
    const wxPoint step = longer > 0 ? wxPoint(towards.x * 4 / longer, towards.y * 4 / longer)
                                    : wxPoint(4, 2);
    wxPoint leave = start;
    CDoubleClickTime time(SINGLE_CLICK_TIME);
    MoveScreen(start);
    SendAndWait(int(held.size()) + 1, [&](Display* d) {
        for (KeyCode code : held)
            XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
    });
    // The drag and drop that the pointer's leaving starts, if any.
    struct SDrag {
        GdkDragContext* context = nullptr;
        std::function<void()> finish;
        bool finished = false;
        bool ended = false;  // the drag and drop is over, dropped or not
        guint signal = 0;
        gulong hook = 0;
    } drag;
    // The rest of the drag: the pointer onto the target in two moves, one pixel short of `to`
    // on the way from where the drag left, then onto it, as a user's pointer comes to rest (the
    // drop target hears of the pointer entering, then of it moving over the point), and the
    // release once the drag has taken each move and the target has answered it.
    drag.finish = [&] {
        drag.finished = true;
        const wxPoint way = end - leave;
        const wxPoint shortOf = end - wxPoint(way.x > 0 ? 1 : way.x < 0 ? -1 : 0,
                                              way.x == 0 ? (way.y > 0 ? 1 : -1) : 0);
        wxPoint picture;
        const bool pictured = DragPictureAt(drag.context, picture);
        const wxPoint offset = leave - picture;
        for (const wxPoint& at : {shortOf, end}) {
            MoveScreen(at);
            // The toolkit hands a move on to the drag when it next draws; the drag's picture
            // follows the pointer then. The target's answer comes through events of this
            // process.
            if (pictured)
                WaitUntil([&] { return drag.ended || (DragPictureAt(drag.context, picture) &&
                                                      picture == at - offset); });
            PumpEvents();
        }
        if (resting)
            resting();
        SendAndWait(1 + int(held.size()), [&](Display* d) {
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            for (auto it = held.rbegin(); it != held.rend(); ++it)
                XTestFakeKeyEvent(d, *it, False, CurrentTime);
        });
    };
    // A drag and drop begins inside the handler of the move that starts it and runs a loop of
    // its own until the drop: the rest is given from inside that loop as soon as it runs, once
    // the drag has taken the pointer. The drag's end is heard, so that nothing waits on the
    // picture of a drag that is over.
    drag.signal = g_signal_lookup("drag-begin", GTK_TYPE_WIDGET);
    drag.hook = g_signal_add_emission_hook(
        drag.signal, 0,
        [](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
            auto* drag = static_cast<SDrag*>(data);
            drag->hook = 0;
            drag->context = GDK_DRAG_CONTEXT(g_object_ref(g_value_get_object(&values[1])));
            g_idle_add_full(
                G_PRIORITY_HIGH,
                [](gpointer data) -> gboolean {
                    static_cast<SDrag*>(data)->finish();
                    return G_SOURCE_REMOVE;
                },
                drag, nullptr);
            return FALSE;  // once
        },
        &drag, nullptr);
    const guint endSignal = g_signal_lookup("drag-end", GTK_TYPE_WIDGET);
    const gulong endHook = g_signal_add_emission_hook(
        endSignal, 0,
        [](GSignalInvocationHint*, guint, const GValue*, gpointer data) -> gboolean {
            static_cast<SDrag*>(data)->ended = true;
            return TRUE;
        },
        &drag, nullptr);
    // The toolkit hands the pointer's move on when it next draws, which may come after the
    // display has sent it: the wait is for the source's own notice of the move.
    bool moved = false;
    auto onMotion = [&moved](wxMouseEvent& event) {
        moved = true;
        event.Skip();
    };
    source.Bind(wxEVT_MOTION, onMotion);
    for (int steps = 0; steps < 6 && !drag.context; ++steps) {
        moved = false;
        leave += step;
        MoveScreen(leave);
        WaitUntil([&] { return moved || drag.context; });
    }
    source.Unbind(wxEVT_MOTION, onMotion);
    if (drag.hook)
        g_signal_remove_emission_hook(drag.signal, drag.hook);
    // A drag that ended before it was given the rest is given it now, as a plain drag; no drag
    // and drop started: a plain drag too.
    if (drag.context)
        WaitUntil([&] { return drag.finished; });
    else
        drag.finish();
    g_signal_remove_emission_hook(endSignal, endHook);
    if (!drag.context)
        return false;
    // The drag's picture stays on the screen until the drag is gone: half a second longer after
    // a refused drop, while it slides back to where the drag began. Until then it takes the
    // presses and moves meant for the windows under it, so the next input waits for it to go.
    bool gone = false;
    g_object_weak_ref(
        G_OBJECT(drag.context),
        [](gpointer gone, GObject*) {
            *static_cast<bool*>(gone) = true;
            wxWakeUpIdle();
        },
        &gone);
    g_object_unref(drag.context);
    WaitUntil([&] { return gone; });
    return true;
}

void PressEscapeInDrag() {
    // The drag holds the keyboard until it takes the press, and the display sends no raw input
    // for a key released meanwhile: the release follows once the press has been handled.
    const KeyCode escape = KeyOf(XDisplayOfProgram(), GDK_KEY_Escape).code;
    SendAndWait(1, [&](Display* d) { XTestFakeKeyEvent(d, escape, True, CurrentTime); });
    SendAndWait(1, [&](Display* d) { XTestFakeKeyEvent(d, escape, False, CurrentTime); });
}

void Click(wxWindow& window, const wxPoint& at, int button, int modifiers) {
    ClickScreen(window.ClientToScreen(at), button, modifiers);
}

void DoubleClick(wxWindow& window, const wxPoint& at) {
    ClickScreen(window.ClientToScreen(at), wxMOUSE_BTN_LEFT, wxMOD_NONE, 2);
}

void Wheel(wxWindow& window, const wxPoint& at, int steps) {
    // The display gives the wheel's notches as presses and releases of buttons 4 (away from the
    // user) and 5 (towards the user).
    Display* display = XDisplayOfProgram();
    const wxPoint screen = window.ClientToScreen(at);
    const unsigned xbutton = steps > 0 ? 4 : 5;
    const int notches = std::abs(steps);
    SendAndWait(MotionsTo(display, screen) + 2 * notches, [&](Display* d) {
        XTestFakeMotionEvent(d, -1, screen.x, screen.y, CurrentTime);
        for (int i = 0; i < notches; ++i) {
            XTestFakeButtonEvent(d, xbutton, True, CurrentTime);
            XTestFakeButtonEvent(d, xbutton, False, CurrentTime);
        }
    });
}

wxPoint Middle(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    return wxPoint(size.x / 2, size.y / 2);
}

wxPoint Centre(const wxRect& rect) { return rect.GetPosition() + rect.GetSize() / 2; }

void ClickTab(wxNotebook& book, size_t page) {
    GtkNotebook* notebook = GTK_NOTEBOOK(book.GetHandle());
    GtkWidget* child = gtk_notebook_get_nth_page(notebook, int(page));
    GtkWidget* tab = child ? gtk_notebook_get_tab_label(notebook, child) : nullptr;
    if (!tab) {
        ADD_FAILURE() << "the notebook has no tab " << page;
        return;
    }
    RunUntil([&] { return IsPlaced(tab); });
    ClickScreen(Centre(ScreenRect(tab)), wxMOUSE_BTN_LEFT);
}

void ClickTool(wxWindow& bar, int command) {
    if (auto* aui = dynamic_cast<wxAuiToolBar*>(&bar)) {
        const wxRect rect = aui->GetToolRect(command);
        if (rect.IsEmpty()) {
            ADD_FAILURE() << "the tool bar shows no button " << command;
            return;
        }
        Click(bar, Centre(rect));
        return;
    }
    GtkWidget* tool = NativeTool(bar, command);
    if (!tool)
        return;
    RunUntil([&] { return IsPlaced(tool); });
    ClickScreen(Centre(ScreenRect(tool)), wxMOUSE_BTN_LEFT);
}

bool IsToolShownEnabled(wxWindow& bar, int command) {
    if (auto* aui = dynamic_cast<wxAuiToolBar*>(&bar)) {
        if (!aui->FindTool(command)) {
            ADD_FAILURE() << "the tool bar has no button " << command;
            return false;
        }
        return aui->GetToolEnabled(command);
    }
    GtkWidget* tool = NativeTool(bar, command);
    return tool && gtk_widget_is_sensitive(tool);
}

bool IsToolShownPressed(wxWindow& bar, int command) {
    if (auto* aui = dynamic_cast<wxAuiToolBar*>(&bar)) {
        if (!aui->FindTool(command)) {
            ADD_FAILURE() << "the tool bar has no button " << command;
            return false;
        }
        return aui->GetToolToggled(command);
    }
    GtkWidget* tool = NativeTool(bar, command);
    return tool && GTK_IS_TOGGLE_TOOL_BUTTON(tool) &&
           gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(tool));
}

const SShownItem* FindShown(const ShownMenu& menu, const wxString& path) {
    const ShownMenu* level = &menu;
    const SShownItem* found = nullptr;
    for (const wxString& part : PathParts(path)) {
        if (!level)
            return nullptr;
        auto it = std::find_if(level->begin(), level->end(), [&](const SShownItem& item) {
            return !item.separator && item.label == part;
        });
        if (it == level->end())
            return nullptr;
        found = &*it;
        level = &it->items;
    }
    return found;
}

wxString Describe(const ShownMenu& menu) {
    wxString out;
    Describe(menu, 0, out);
    return out;
}

ShownMenu ReadMenuBarMenu(wxFrame& frame, const wxString& title) {
    ShownMenu shown;
    WithMenuBarMenu(frame, title, [&](wxMenu& menu) {
        shown = ReadOpenMenu(menu);
        CloseMenus();
    });
    return shown;
}

std::vector<std::pair<wxString, ShownMenu>> ReadMenuBar(wxFrame& frame) {
    std::vector<std::pair<wxString, ShownMenu>> menus;
    if (wxMenuBar* bar = frame.GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            const wxString title = bar->GetMenuLabelText(i);
            menus.emplace_back(title, ReadMenuBarMenu(frame, title));
        }
    return menus;
}

void ChooseMenuItem(wxFrame& frame, const wxString& path) {
    WithMenuBarMenu(frame, path.BeforeFirst('/'),
                    [&](wxMenu& menu) { ChooseInOpenMenu(menu, path.AfterFirst('/')); });
}

ShownMenu ReadContextMenu(wxWindow& window, const wxPoint& at) {
    ShownMenu shown;
    WithMenuOpenedBy([&] { Click(window, at, wxMOUSE_BTN_RIGHT); },
                     [&](wxMenu& menu) {
                         shown = ReadOpenMenu(menu);
                         CloseMenus();
                     });
    return shown;
}

void ChooseContextMenuItem(wxWindow& window, const wxPoint& at, const wxString& path) {
    const bool opened = WithMenuOpenedBy([&] { Click(window, at, wxMOUSE_BTN_RIGHT); },
                                         [&](wxMenu& menu) { ChooseInOpenMenu(menu, path); });
    if (!opened)
        ADD_FAILURE() << "the right click opened no menu to choose " << path << " in";
}

bool IsMenuOpen() { return !CInputWatch::Get().OpenMenus().empty(); }

namespace {

// The toggle button inside a combo box's widgets; null when there is none.
GtkWidget* ComboButton(GtkWidget* widget) {
    if (GTK_IS_TOGGLE_BUTTON(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        struct SSearch { GtkWidget* found; } search{nullptr};
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer data) {
                auto* s = static_cast<SSearch*>(data);
                if (!s->found)
                    s->found = ComboButton(child);
            },
            &search);
        found = search.found;
    }
    return found;
}

}  // namespace

namespace {

// The toolkit combo box of `combo`; null, and the test failed, for another control.
GtkComboBox* ToolkitCombo(wxComboBox& combo) {
    GtkWidget* widget = combo.GetHandle();
    if (!widget || !GTK_IS_COMBO_BOX(widget)) {
        ADD_FAILURE() << "not a toolkit combo box";
        return nullptr;
    }
    return GTK_COMBO_BOX(widget);
}

bool IsListOpen(GtkComboBox* box) {
    gboolean open = FALSE;
    g_object_get(box, "popup-shown", &open, nullptr);
    return open != FALSE;
}

}  // namespace

std::vector<wxString> ReadOpenComboList(wxComboBox& combo) {
    std::vector<wxString> shown;
    GtkComboBox* box = ToolkitCombo(combo);
    if (!box)
        return shown;
    if (!IsListOpen(box)) {
        ADD_FAILURE() << "the list is not open";
        return shown;
    }
    GtkWidget* popup =
        gtk_accessible_get_widget(GTK_ACCESSIBLE(gtk_combo_box_get_popup_accessible(box)));
    if (!popup || !GTK_IS_MENU(popup)) {
        ADD_FAILURE() << "the list is not a menu";
        return shown;
    }
    RunUntil([&] { return IsPlaced(popup); });
    const wxRect window = ScreenRect(gtk_widget_get_toplevel(popup));
    GtkTreeModel* model = gtk_combo_box_get_model(box);
    const int column = gtk_combo_box_get_has_entry(box) ? gtk_combo_box_get_entry_text_column(box) : 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(popup));
    for (GList* node = children; node; node = node->next) {
        GtkWidget* item = GTK_WIDGET(node->data);
        GtkWidget* child = GTK_IS_BIN(item) ? gtk_bin_get_child(GTK_BIN(item)) : nullptr;
        const wxRect at = ScreenRect(item);
        if (!child || !GTK_IS_CELL_VIEW(child) || !gtk_widget_get_mapped(item) ||
            !window.Contains(at))
            continue;
        GtkTreePath* path = gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(child));
        GtkTreeIter iter;
        if (path && gtk_tree_model_get_iter(model, &iter, path)) {
            gchar* text = nullptr;
            gtk_tree_model_get(model, &iter, column, &text, -1);
            shown.push_back(wxString::FromUTF8(text ? text : ""));
            g_free(text);
        }
        if (path)
            gtk_tree_path_free(path);
    }
    g_list_free(children);
    return shown;
}

std::vector<wxString> ReadComboList(wxComboBox& combo) {
    std::vector<wxString> shown;
    GtkComboBox* box = ToolkitCombo(combo);
    if (!box)
        return shown;
    // The list closing counted from the press on.
    int closed = 0;
    const gulong watch = g_signal_connect(
        box, "notify::popup-shown",
        G_CALLBACK(+[](GtkComboBox* b, GParamSpec*, gpointer count) {
            if (!IsListOpen(b))
                ++*static_cast<int*>(count);
        }),
        &closed);
    // The list opens from the box's button (a box with an entry opens it there only), on the
    // press; the program handles the press and all it queued before the button is let go.
    GtkWidget* button = ComboButton(GTK_WIDGET(box));
    MoveScreen(Centre(ScreenRect(button ? button : GTK_WIDGET(box))));
    CDoubleClickTime time(SINGLE_CLICK_TIME);
    SendAndWait(1, [](Display* d) { XTestFakeButtonEvent(d, 1, True, CurrentTime); });
    if (!IsListOpen(box))
        ADD_FAILURE() << "the press opened no list";
    else if (closed > 0)
        ADD_FAILURE() << "the list closed again after the press opened it";
    else
        shown = ReadOpenComboList(combo);
    SendAndWait(1, [](Display* d) { XTestFakeButtonEvent(d, 1, False, CurrentTime); });
    g_signal_handler_disconnect(box, watch);
    // A button let go long after the press (a slow machine) has closed the list itself.
    if (IsListOpen(box)) {
        PressChord({GDK_KEY_Escape});
        RunUntil([&] { return !IsListOpen(box); });
    }
    return shown;
}

void WaitUntilOnDisplay(wxWindow& window) {
    // The display's map notice clears the withdrawn state; what it makes the window draw wakes
    // the wait.
    WaitUntil([&] {
        GdkWindow* shown = gtk_widget_get_window(window.GetHandle());
        return shown && !(gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN);
    });
}

void CloseWithTitleBar(wxWindow& window) {
    WaitUntilOnDisplay(window);
    AskToClose(GDK_WINDOW_XID(gtk_widget_get_window(window.GetHandle())));
    WaitUntil([&] { return !window.IsShown(); });
    // The display's notices up to the unmap are handled before anything shows the window again.
    Display* display = XDisplayOfProgram();
    XSync(display, False);
    while (XPending(display))
        g_main_context_iteration(nullptr, FALSE);
}

void MoveOnScreen(wxWindow& window, const wxPoint& at) {
    WaitUntilOnDisplay(window);
    // Asked of the toolkit itself: the window object keeps the place it last set, and takes a
    // move to that place for none though the toolkit has shown the window again elsewhere.
    gtk_window_move(GTK_WINDOW(window.GetHandle()), at.x, at.y);
    // The window's move event wakes the wait; where the window is is asked of the display.
    WaitUntil([&] {
        GdkWindow* shown = gtk_widget_get_window(window.GetHandle());
        return shown && ScreenRectOf(GDK_WINDOW_XID(shown)).GetPosition() == at;
    });
}

CCancelToolkitDialog::CCancelToolkitDialog() {
    m_signal = g_signal_lookup("map", GTK_TYPE_WIDGET);
    m_hook = g_signal_add_emission_hook(
        m_signal, 0,
        [](GSignalInvocationHint* hint, guint count, const GValue* values, gpointer self) {
            return gboolean(OnMap(hint, count, values, self));
        },
        this, nullptr);
}

CCancelToolkitDialog::~CCancelToolkitDialog() {
    if (m_hook)
        g_signal_remove_emission_hook(m_signal, m_hook);
    if (m_idle)
        g_source_remove(m_idle);
    if (m_dialog)
        g_object_unref(m_dialog);
}

int CCancelToolkitDialog::OnMap(void*, unsigned, const void* values, void* data) {
    auto* self = static_cast<CCancelToolkitDialog*>(data);
    GObject* widget = static_cast<GObject*>(g_value_get_object(static_cast<const GValue*>(values)));
    // The program's own dialogs are plain windows; the toolkit's are its dialogs.
    if (!GTK_IS_DIALOG(widget))
        return TRUE;
    self->m_hook = 0;
    self->m_dialog = g_object_ref(widget);
    self->m_shown = true;
    GtkWindow* window = GTK_WINDOW(widget);
    self->m_title = wxString::FromUTF8(gtk_window_get_title(window) ? gtk_window_get_title(window)
                                                                     : "");
    if (GtkWindow* owner = gtk_window_get_transient_for(window))
        for (wxWindow* top : wxTopLevelWindows)
            if (top->GetHandle() == GTK_WIDGET(owner))
                self->m_owner = top;
    // The dialog's own loop runs it: the click is given from there, once it is laid out.
    self->m_idle = g_idle_add([](gpointer self) { return gboolean(CancelNow(self)); }, self);
    return FALSE;  // once
}

int CCancelToolkitDialog::CancelNow(void* data) {
    auto* self = static_cast<CCancelToolkitDialog*>(data);
    self->m_idle = 0;
    GtkWidget* cancel =
        gtk_dialog_get_widget_for_response(GTK_DIALOG(self->m_dialog), GTK_RESPONSE_CANCEL);
    if (!cancel) {
        ADD_FAILURE() << "the toolkit's dialog \"" << self->m_title << "\" has no Cancel button";
        gtk_dialog_response(GTK_DIALOG(self->m_dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    }
    RunUntil([&] { return IsPlaced(cancel); });
    ClickScreen(Centre(ScreenRect(cancel)), wxMOUSE_BTN_LEFT);
    return G_SOURCE_REMOVE;
}

DisplayWindow WaitForWindowTitled(const wxString& title, const std::function<bool()>& giveUp) {
    CDisplayWatch& watch = CDisplayWatch::Get();
    return WaitForWindow(
        [&]() -> DisplayWindow {
            for (Window window : watch.TopLevelWindows())
                if (watch.IsShown(window) && watch.TitleOf(window) == title)
                    return window;
            return 0;
        },
        giveUp);
}

wxRect ScreenRectOf(DisplayWindow window) {
    Display* display = XDisplayOfProgram();
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    Window root = 0, child = 0;
    int x = 0, y = 0, screenX = 0, screenY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    wxRect rect;
    if (XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth) &&
        XTranslateCoordinates(display, window, root, 0, 0, &screenX, &screenY, &child))
        rect = wxRect(screenX, screenY, int(width), int(height));
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return rect;
}

void ClickScreenPoint(const wxPoint& at, int button) { ClickScreen(at, button); }

DisplayWindow ClickForPopup(const wxPoint& at, const std::function<bool()>& giveUp) {
    CDisplayWatch& watch = CDisplayWatch::Get();
    const auto shownPopups = [&] {
        std::vector<Window> popups;
        for (Window window : watch.TopLevelWindows()) {
            bool popup = false;
            if (watch.IsShown(window, &popup) && popup)
                popups.push_back(window);
        }
        return popups;
    };
    const std::vector<Window> before = shownPopups();
    ClickScreen(at, wxMOUSE_BTN_LEFT);
    return WaitForWindow(
        [&]() -> DisplayWindow {
            for (Window window : shownPopups())
                if (std::find(before.begin(), before.end(), window) == before.end())
                    return window;
            return 0;
        },
        giveUp);
}

void AskToClose(DisplayWindow window) {
    Display* display = XDisplayOfProgram();
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

}  // namespace vostrel::test
