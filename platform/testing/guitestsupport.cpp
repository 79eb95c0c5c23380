/*
 * Lets tests answer modal dialogs, direct keys to a control, read the state of commands and
 * capture what the toolkit logs or paints. Dialog actions go into one process-wide queue, which a
 * modal hook empties as dialogs open and ExpectNoModalActionLeft clears. Questions about commands
 * first run the frame's UI update, then look in the menu bar; the enabled state falls back to the
 * tool bars. Focus and picture helpers handle events before they go on, because the display
 * answers later than the call.
 */
#include "guitestsupport.h"

#include <deque>
#include <memory>
#include <utility>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/print.h>
#include <wx/toplevel.h>

// The toolkit's log last: its macros clash with names above.
#include <glib.h>

namespace vostrel::test {

namespace {
// Hands each modal dialog that starts to the oldest action still waiting for one. The action runs
// at the dialog's first idle time once it is modal: inside its modal loop, shown and laid out.
class CNextModal : public wxModalDialogHook {
public:
    static CNextModal& Get() {
        static CNextModal hook;
        return hook;
    }
    // Registers the hook at the first action only, so dialogs run without it until a test asks for
    // it. Later calls just append to the queue.
    void Add(std::function<void(wxDialog&)> act) {
        if (!m_registered) {
            Register();
            m_registered = true;
        }
        m_waiting.push_back(std::move(act));
    }
    // Drops the actions still waiting; how many there were.
    size_t Drop() {
        const size_t left = m_waiting.size();
        m_waiting.clear();
        return left;
    }

protected:
    // Takes one action off the front of the queue for each dialog, so a dialog opened from inside
    // another gets the next one. Returning wxID_NONE lets the dialog open as usual; another value
    // would become ShowModal's result without the dialog being shown.
    int Enter(wxDialog* dialog) override {
        if (m_waiting.empty() || !dialog)
            return wxID_NONE;
        // Shared with the idle handler, which stays bound to the dialog: emptying the function
        // here is what marks the action as done for later idle events.
        auto act = std::make_shared<std::function<void(wxDialog&)>>(std::move(m_waiting.front()));
        m_waiting.pop_front();
        dialog->Bind(wxEVT_IDLE, [dialog, act](wxIdleEvent& event) {
            event.Skip();
            // Idle events may come before the dialog is modal, when EndModal would be too early.
            // The action is kept for a later one.
            if (!*act || !dialog->IsModal())
                return;
            // Moved out and cleared before it runs, since the action may open a dialog or handle
            // events itself, and a nested idle event would otherwise run it a second time.
            const std::function<void(wxDialog&)> run = std::move(*act);
            *act = nullptr;
            run(*dialog);
        });
        // Asks for an idle event even when no input arrives, so the action does not wait for the
        // user to move something.
        wxWakeUpIdle();
        return wxID_NONE;
    }

private:
    bool m_registered = false;
    std::deque<std::function<void(wxDialog&)>> m_waiting;
};

}  // namespace

void OnNextModal(std::function<void(wxDialog&)> act) { CNextModal::Get().Add(std::move(act)); }

void AnswerNextModal(int id) {
    OnNextModal([id](wxDialog& dlg) { dlg.EndModal(id); });
}

void ExpectNoModalActionLeft() {
    if (const size_t left = CNextModal::Get().Drop())
        ADD_FAILURE() << "no modal dialog opened for " << left << " waiting action(s)";
}

// Raises the window and moves the pointer before asking for the focus, then waits, because the
// focus is granted by the display and SetFocus can return before it has arrived.
void FocusForTyping(wxWindow& target) {
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&target)))
        top->Raise();
    MoveMouse(target, Middle(target));
    target.SetFocus();
    WaitUntil([&] { return target.HasFocus(); });
}

// Checks a child before its own children. A hidden or disabled child is passed over with
// everything inside it.
wxWindow* FirstFocusable(wxWindow& window) {
    for (wxWindow* child : window.GetChildren()) {
        if (!child->IsShownOnScreen() || !child->IsEnabled())
            continue;
        if (child->AcceptsFocus())
            return child;
        if (wxWindow* inner = FirstFocusable(*child))
            return inner;
    }
    return nullptr;
}

bool PressKeyInFirstFocusable(wxWindow& window, int key) {
    WaitUntilOnDisplay(window);
    wxWindow* control = FirstFocusable(window);
    if (!control)
        return false;
    FocusForTyping(*control);
    PressKey(key);
    return true;
}

void TypeInto(wxWindow&, const wxString& text) { TypeText(text); }

void PressKeyIn(wxWindow&, int keyCode) { PressKey(keyCode); }

// Screen and printer get the same resolution, so a printout that scales by their ratio gets a
// factor of 1. The paper rectangle starts at 0,0 and equals the page, which leaves no unprintable
// margin.
void SetUpPrintoutPage(wxPrintout& printout, wxDC& dc, wxSize pixels, wxSize mm, int ppi) {
    printout.SetDC(&dc);
    printout.SetPPIScreen(ppi, ppi);
    printout.SetPPIPrinter(ppi, ppi);
    printout.SetPageSizePixels(pixels.x, pixels.y);
    printout.SetPageSizeMM(mm.x, mm.y);
    printout.SetPaperRectPixels(wxRect(pixels));
}

// The handlers run before this returns, so the state they set up is there for the next line of the
// test. The event can travel up to the parents of the window.
void SendCommand(wxWindow& window, int command) {
    wxCommandEvent ev(wxEVT_MENU, command);
    ev.SetEventObject(&window);
    window.ProcessWindowEvent(ev);
}

namespace {
// The menu bar item of `command` in `frame` (under its folded id when the command is too large
// for a menu id), and whether the menus on its way are enabled.
wxMenuItem* MenuItemOf(wxFrame& frame, int command, bool* wayEnabled) {
    wxMenuBar* bar = frame.GetMenuBar();
    if (!bar)
        return nullptr;
    wxMenuItem* item = bar->FindItem(command);
    // Keeps the low 15 bits: command 40000 is looked for as 7232 when no item has the full number.
    if (!item && command >= 0x7fff)
        item = bar->FindItem(command & 0x7fff);
    if (!item)
        return nullptr;
    bool enabled = true;
    wxMenu* menu = item->GetMenu();
    // Climbs from the item's menu to the top one. At each level the parent's item that opens this
    // submenu must be enabled too; afterwards `menu` is the top menu, whose title in the bar is
    // checked last.
    while (menu && menu->GetParent()) {
        wxMenu* parent = menu->GetParent();
        for (wxMenuItem* owner : parent->GetMenuItems())
            if (owner->GetSubMenu() == menu)
                enabled = enabled && owner->IsEnabled();
        menu = parent;
    }
    for (size_t i = 0; menu && i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu)
            enabled = enabled && bar->IsEnabledTop(i);
    *wayEnabled = enabled;
    return item;
}

// Runs the update handlers of the frame and its children before anything is read, as item states
// could otherwise date from an earlier moment.
wxFrame* FrameOf(wxWindow& window) {
    auto* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(&window));
    if (frame)
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    else
        ADD_FAILURE() << "the window is in no frame: read its command where it shows";
    return frame;
}
}  // namespace

bool IsCommandEnabled(wxWindow& window, int command) {
    wxFrame* frame = FrameOf(window);
    if (!frame)
        return false;
    bool wayEnabled = false;
    // A menu item settles the answer; tool bars are asked only for a command that has none.
    if (wxMenuItem* item = MenuItemOf(*frame, command, &wayEnabled))
        return wayEnabled && item->IsEnabled();
    std::vector<wxWindow*> bars;
    if (frame->GetToolBar())
        bars.push_back(frame->GetToolBar());
    // Finds only the wxAuiToolBar windows that are direct children of the frame.
    for (wxWindow* child : frame->GetChildren())
        if (dynamic_cast<wxAuiToolBar*>(child))
            bars.push_back(child);
    // A tool carries its command, or the command folded below 0x7FFF as a menu item does.
    for (const int id : {command, command >= 0x7fff ? command & 0x7fff : command})
        for (wxWindow* bar : bars) {
            auto* aui = dynamic_cast<wxAuiToolBar*>(bar);
            auto* tools = dynamic_cast<wxToolBar*>(bar);
            if ((aui && aui->FindTool(id)) || (tools && tools->FindById(id)))
                return IsToolShownEnabled(*bar, id);
        }
    ADD_FAILURE() << "command " << command << " has no menu item or tool button in the frame";
    return false;
}

bool IsCommandChecked(wxWindow& window, int command) {
    wxFrame* frame = FrameOf(window);
    if (!frame)
        return false;
    bool wayEnabled = false;
    wxMenuItem* item = MenuItemOf(*frame, command, &wayEnabled);
    if (!item) {
        ADD_FAILURE() << "command " << command << " has no menu item in the frame";
        return false;
    }
    // An item that is not checkable gives false without a failure.
    return item->IsCheckable() && item->IsChecked();
}

// Installs one handler per log domain with this object as its data, so the object must stay at its
// address until the destructor removes them. The two flags let the handlers also receive messages
// marked fatal or recursive. Other domains are not collected.
CToolkitWarnings::CToolkitWarnings() {
    const auto levels = GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL |
                                       G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
    for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO"})
        m_handlers.emplace_back(
            domain, g_log_set_handler(
                        domain, levels,
                        [](const gchar* domain, GLogLevelFlags level, const gchar* message,
                           gpointer self) { Collect(domain, level, message, self); },
                        this));
}

CToolkitWarnings::~CToolkitWarnings() {
    for (const auto& [domain, id] : m_handlers)
        g_log_remove_handler(domain.utf8_str(), id);
}

// Stores "domain: text"; a message logged without a domain starts with the colon.
void CToolkitWarnings::Collect(const char* domain, int, const char* message, void* self) {
    static_cast<CToolkitWarnings*>(self)->m_messages.push_back(
        wxString::FromUTF8(domain ? domain : "") + ": " + wxString::FromUTF8(message));
}

// The locker opens the clipboard and closes it on return. When it cannot be opened, the data
// object stays empty and so does the result.
wxString ClipboardText() {
    wxTextDataObject data;
    wxClipboardLocker lock;
    if (!!lock)
        wxTheClipboard->GetData(data);
    return data.GetText();
}

bool SaveWindowPicture(wxWindow& window, const wxString& path) {
    // Windows closed over it leave parts of it to paint: it comes to the top and is painted whole,
    // children included, before the display is read.
    if (wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window)))
        top->Raise();
    // Handles the events of the raise first, so that the repaint asked for next covers the window
    // as it now stands.
    PumpEvents();
    window.Refresh();
    PumpEvents();
    window.Update();
    const wxSize size = window.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    wxClientDC dc(&window);
    wxBitmap bmp(size);
    {
        // The inner block ends the memory DC before the bitmap is converted, because a bitmap
        // should not be read while a DC still has it selected.
        wxMemoryDC mem(bmp);
        mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    return bmp.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

}  // namespace vostrel::test
