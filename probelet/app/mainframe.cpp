/*
 * Builds the main window from tables and three views, and settles who answers each command.
 * TryBefore sees menu and update events first and offers them to the active view, the document and
 * then the frame; the active view follows mouse presses and focus in the panes. While a call to
 * the agent waits, OnAgentWait blocks open dialogs and most commands, and a close request is put
 * off by PostponeClose until OnIdle finds nothing running.
 */
#include "mainframe.h"

#include <thread>

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "botreeview.h"
#include "messageview.h"
#include "probeletcmds.h"
#include "probeletdoc.h"
#include "responseview.h"
#include "tclcommand.h"

namespace {

// Popups nest, and each MENU_POPUP needs its own MENU_END: the two in a row before Help close Mode
// and then Request.
const SMenuLine kMenuBar[] = {
    {MENU_POPUP, 0, "&File"},
    {MENU_ITEM, ID_PROBELET_OPEN_PROFILE, "&Open Profile\tCtrl+O"},
    {MENU_ITEM, ID_PROBELET_OPEN_PROFILE, "&New Profile\tCtrl+N"},
    {MENU_SEPARATOR},
    {MENU_ITEM, ID_PROBELET_CONNECT_AGENT, "Connect &Agent\tCtrl+A"},
    {MENU_ITEM, ID_PROBELET_DISCONNECT_AGENT, "&Disconnect Agent\tCtrl+D"},
    {MENU_SEPARATOR},
    {MENU_ITEM, ID_PROBELET_EXIT, "E&xit"},
    {MENU_END},
    {MENU_POPUP, 0, "&Edit"},
    {MENU_ITEM, ID_PROBELET_CREATE_BO, "&Create BO\tCtrl+K"},
    {MENU_ITEM, ID_PROBELET_DELETE_BO, "&Delete BO\tCtrl+X"},
    {MENU_ITEM, ID_PROBELET_EDIT_BO, "&Edit BO\tCtrl+E"},
    {MENU_ITEM, ID_PROBELET_LOAD_BO, "&Load BO\tCtrl+L"},
    {MENU_ITEM, ID_PROBELET_SAVE_BO, "&Save BO\tCtrl+S"},
    {MENU_ITEM, ID_PROBELET_COMPARE_BOS, "Compare &BOs\tCtrl+G"},
    {MENU_SEPARATOR},
    {MENU_ITEM, ID_PROBELET_PREFERENCES, "&Preferences"},
    {MENU_END},
    {MENU_POPUP, 0, "&Request"},
    {MENU_ITEM, ID_PROBELET_EDIT_RESPONSE, "&Edit Response\tCtrl+R"},
    {MENU_ITEM, ID_PROBELET_SEND, "&Send\tCtrl+T"},
    {MENU_ITEM, ID_PROBELET_ACCEPT_REQUEST, "&Accept Request"},
    {MENU_POPUP, 0, "&Reply"},
    {MENU_ITEM, ID_PROBELET_REPLY_SUCCESS, "&Success"},
    {MENU_ITEM, ID_PROBELET_REPLY_FAIL, "&Fail"},
    {MENU_ITEM, ID_PROBELET_REPLY_MULTIPLE_HITS, "&Multiple Hits"},
    {MENU_ITEM, ID_PROBELET_REPLY_RETRIEVE_CONTENT_FAIL, "&Retrieve By Content Fail"},
    {MENU_ITEM, ID_PROBELET_REPLY_NOT_FOUND, "&Not Found"},
    {MENU_ITEM, ID_PROBELET_REPLY_VALUE_DUPLICATE, "&Value Duplicate"},
    {MENU_END},
    {MENU_SEPARATOR},
    {MENU_ITEM, ID_PROBELET_BATCH_SEND, "&Batch Send\tCtrl+B"},
    {MENU_ITEM, ID_PROBELET_TCL_QUERY, "Tcl &Query\tCtrl+Q"},
    {MENU_CHECK, ID_PROBELET_HISTORY, "&History\tCtrl+H"},
    {MENU_POPUP, 0, "&Mode"},
    {MENU_CHECK, ID_PROBELET_ASYNCHRONOUS, "&Asynchronous"},
    {MENU_END},
    {MENU_END},
    {MENU_POPUP, 0, "&Help"},
    {MENU_ITEM, ID_PROBELET_HELP_TOPICS, "&Help Topics\tF1"},
    {MENU_ITEM, ID_PROBELET_DOCUMENTATION, "Vostrel &Documentation"},
    {MENU_SEPARATOR},
    {MENU_ITEM, wxID_ABOUT, "&About Probelet..."},
    {MENU_END},
};

struct STool {
    int command;
    const char* label;
    wxArtID art;
};
// Both the building of the toolbar and EnableAfterWait read this table. Each command here is in
// the menu bar as well, and has to be: TryBefore blocks during a wait only what it finds there.
const STool kTools[] = {
    {ID_PROBELET_CONNECT_AGENT, "Connect Agent", wxART_GO_FORWARD},
    {ID_PROBELET_SEND, "Send", wxART_GO_UP},
    {ID_PROBELET_REPLY_SUCCESS, "Success", wxART_TICK_MARK},
    {ID_PROBELET_EDIT_BO, "Edit BO", wxART_EDIT},
    {ID_PROBELET_ACCEPT_REQUEST, "Accept Request", wxART_GO_DOWN},
};

}  // namespace

const char* const CMainFrame::kWaitingText = "Waiting for the connector agent to answer...";
const char* const CMainFrame::kIdleText = "Ready";
const char* const CMainFrame::kClosingText =
    "Waiting for the connector agent to answer; Probelet closes once it has";

// Counts the modal dialogs open now (message boxes and file dialogs included).
class CMainFrame::CModalCount : public wxModalDialogHook {
public:
    CModalCount() { Register(); }
    ~CModalCount() override { Unregister(); }
    int Open() const { return m_open; }

protected:
    // wxID_NONE lets the dialog open as usual; another value would be taken as its result without
    // showing it.
    int Enter(wxDialog*) override {
        ++m_open;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --m_open; }

private:
    int m_open = 0;
};

CMainFrame::CMainFrame(CProbeletDoc& doc)
    : wxFrame(nullptr, wxID_ANY, "Probelet", wxDefaultPosition, wxSize(500, 500)), m_doc(doc) {
    // The future starts out fulfilled, so waiting on it before the first Accept Request returns at
    // once.
    std::promise<void> none;
    none.set_value();
    m_accepting = none.get_future().share();
    SetName("CMainFrame");
    SetMenuBar(m_menuTable.BuildMenuBar(kMenuBar));
    CreateToolBarButtons();
    CreateStatusBar(STATUS_FIELDS);
    {
        // The indicator fields fit the widest of their texts.
        wxStatusBar* bar = GetStatusBar();
        // The longest indicator text plus the width of two letters as margin; the -1 gives the
        // message field the remaining width.
        const int indicator = bar->GetTextExtent("SCRL").x + 2 * bar->GetTextExtent("M").x;
        const int widths[STATUS_FIELDS] = {-1, indicator, indicator, indicator};
        bar->SetStatusWidths(STATUS_FIELDS, widths);
        SetStatusText(kIdleText, STATUS_MESSAGE);
        UpdateKeyIndicators();
    }
    CreatePanes();

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAcceptRequest(); }, ID_PROBELET_ACCEPT_REQUEST);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_doc.IsConnectorStarted()); },
         ID_PROBELET_ACCEPT_REQUEST);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, ID_PROBELET_DOCUMENTATION);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, ID_PROBELET_EXIT);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    m_modals = std::make_unique<CModalCount>();
    // The watch comes last because OnAgentWait uses the status bar, the menus and the toolbar,
    // which must exist by then.
    m_waitWatch =
        std::make_unique<CWorkerWait::Watch>([this](bool waiting) { OnAgentWait(waiting); });
}

CMainFrame::~CMainFrame() {
    // The watch goes first, so that no notice of a wait reaches a frame that is being taken apart.
    // Dropping the disabler then gives input back to the windows it had blocked.
    m_waitWatch.reset();
    m_dialogsDisabled.reset();
    ReleaseViews();
}

void CMainFrame::ReleaseViews() {
    // This pointer owns nothing and would dangle once the views are gone. The tree goes before the
    // response view because it holds a pointer to it.
    m_activeView = nullptr;
    m_treeView.reset();
    m_responseView.reset();
    m_messageView.reset();
}

void CMainFrame::CreateToolBarButtons() {
    wxToolBar* bar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    // Tools carry the same folded ids as the menu items, so RestoreCommand in TryBefore serves
    // both.
    for (const STool& tool : kTools)
        bar->AddTool(MenuIdOf(tool.command), tool.label,
                     wxArtProvider::GetBitmap(tool.art, wxART_TOOLBAR, wxSize(16, 16)), tool.label);
    bar->Realize();
}

void CMainFrame::CreatePanes() {
    const wxSize client = GetClientSize();
    m_outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_3D | wxSP_LIVE_UPDATE);
    m_inner = new wxSplitterWindow(m_outer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_3D | wxSP_LIVE_UPDATE);
    auto tree = std::make_unique<BOTreeView>();
    tree->Create(&m_doc, m_inner);
    m_responseView = std::make_unique<CResponseView>();
    wxWindow* response = m_responseView->Create(m_inner, &m_doc);
    // The response view has to be created before the tree can be given it for comparisons.
    tree->SetResponseSide(m_responseView.get());
    m_inner->SplitVertically(tree->GetTree(), response, std::max(1, client.x / 2));
    m_treeView = std::move(tree);

    m_messageView = std::make_unique<CMessageView>();
    wxWindow* messages = m_messageView->Create(m_outer, &m_doc);
    m_outer->SetMinimumPaneSize(20);
    // The upper part starts at half the height but no less than 128: a client height of 600 gives
    // 300, one of 200 gives 128.
    m_outer->SplitHorizontally(m_inner, messages, std::max(128, client.y / 2));
    m_activeView = m_treeView.get();
    // Only the tree and the response pane are hooked here; the message pane is not, so using it
    // does not change the active view.
    ActivateOnUse(*static_cast<BOTreeView*>(m_treeView.get())->GetTree(), m_treeView.get());
    ActivateOnUse(*response, m_responseView.get());
}

// Mouse and focus events do not travel up to parent windows, so the handler is bound to the pane
// and, by recursion, to the children it has at this moment. Children added later are not covered.
// Skipping the event leaves the pane's own reaction intact.
void CMainFrame::ActivateOnUse(wxWindow& pane, wxView* view) {
    const auto activate = [this, view](wxEvent& event) {
        m_activeView = view;
        event.Skip();
    };
    pane.Bind(wxEVT_LEFT_DOWN, activate);
    pane.Bind(wxEVT_RIGHT_DOWN, activate);
    pane.Bind(wxEVT_MIDDLE_DOWN, activate);
    pane.Bind(wxEVT_SET_FOCUS, activate);
    for (wxWindow* child : pane.GetChildren())
        ActivateOnUse(*child, view);
}

bool CMainFrame::TryBefore(wxEvent& event) {
    const bool command = event.GetEventType() == wxEVT_MENU ||
                         event.GetEventType() == wxEVT_UPDATE_UI;
    if (!command)
        return wxFrame::TryBefore(event);
    // A menu item carries its command's menu id: the handlers see the command itself.
    m_menuTable.RestoreCommand(event);
    // While a call to the agent waits, the commands of the menus and toolbar show disabled, and
    // one that comes anyway (an accelerator, a click before the update) is dropped, so that
    // nothing enters the document or calls the agent again meanwhile.
    if (CWorkerWait::IsTakingInput() && !IsFreeWhileWaiting(event.GetId()) && GetMenuBar() &&
        GetMenuBar()->FindItem(MenuIdOf(event.GetId()))) {
        if (event.GetEventType() == wxEVT_UPDATE_UI)
            static_cast<wxUpdateUIEvent&>(event).Enable(false);
        return true;
    }
    if (event.GetEventType() == wxEVT_UPDATE_UI && GetMenuBar()) {
        const wxMenuItem* item = GetMenuBar()->FindItem(event.GetId());
        // A submenu has no command of its own, so its state is derived: Reply is enabled as soon
        // as one of its items is.
        if (item && item->GetSubMenu()) {
            static_cast<wxUpdateUIEvent&>(event).Enable(HasEnabledItem(*item->GetSubMenu()));
            return true;
        }
    }
    // Compare BOs goes to the tree whichever pane is active, so this must stay ahead of the check
    // for the other view's commands.
    if (event.GetId() == ID_PROBELET_COMPARE_BOS && m_treeView)
        return m_treeView->ProcessEventLocally(event);
    // A command of the view that is not the active one shows disabled and is not carried out.
    // (The active view would hand it on through the document to the document's first view.)
    if (IsOtherViewsCommand(event.GetId())) {
        if (event.GetEventType() == wxEVT_UPDATE_UI)
            static_cast<wxUpdateUIEvent&>(event).Enable(false);
        return true;
    }
    // The first to handle the event ends the search. What neither the view nor the document takes
    // falls through to the frame's own bindings, such as Accept Request and Exit.
    if (m_activeView && m_activeView->ProcessEventLocally(event))
        return true;
    if (m_doc.ProcessEventLocally(event))
        return true;
    return wxFrame::TryBefore(event);
}

// Blocks just the commands that belong to the inactive view alone; one that both views claim
// passes whichever is active.
bool CMainFrame::IsOtherViewsCommand(int command) const {
    if (m_activeView == m_responseView.get())
        return BOTreeView::IsOwnCommand(command) && !CResponseView::IsOwnCommand(command);
    return CResponseView::IsOwnCommand(command) && !BOTreeView::IsOwnCommand(command);
}

// Asks each item's handlers for its state and stops at the first enabled one; a menu with only
// separators counts as disabled.
bool CMainFrame::HasEnabledItem(const wxMenu& menu) {
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->GetSubMenu()) {
            if (HasEnabledItem(*item->GetSubMenu()))
                return true;
            continue;
        }
        // The item's state as the next update will give it; one that no handler enables keeps
        // its own.
        wxUpdateUIEvent update(item->GetId());
        update.SetEventObject(this);
        // The event passes through TryBefore again, so the rules for waiting and for the active
        // view hold for the items of a submenu too.
        ProcessWindowEvent(update);
        if (update.GetSetEnabled() ? update.GetEnabled() : item->IsEnabled())
            return true;
    }
    return false;
}

// Runs the command on a detached thread, so the window stays usable however long the agent takes
// to accept.
void CMainFrame::OnAcceptRequest() {
    if (!m_doc.IsConnectorStarted())
        return;
    const wxString command = ProbeletTcl::RequestAccept();
    std::promise<void> done;
    // The future must be taken before the promise moves into the thread. A further request
    // replaces m_accepting, which then follows the latest one only.
    m_accepting = done.get_future().share();
    // The thread captures the link and the command by value and never the frame, so it may outlive
    // the window. Hold can pass a null document, in which case the command is skipped; the promise
    // is fulfilled either way.
    std::thread([link = m_doc.Link(), command, done = std::move(done)]() mutable {
        link->Hold([&](CProbeletDoc* doc) {
            if (doc)
                doc->Connection().Execute(command);
        });
        done.set_value();
    }).detach();
    m_doc.WriteHistory(command);
}

// Neither command is held back by a wait: Exit only asks for a close, which PostponeClose can put
// off.
bool CMainFrame::IsFreeWhileWaiting(int command) {
    return command == ID_PROBELET_HELP_TOPICS || command == ID_PROBELET_EXIT;
}

void CMainFrame::OnAgentWait(bool waiting) {
    if (waiting) {
        // Dialogs open now (their owner waits on the call) take no input until it has ended.
        m_dialogsDisabled = std::make_unique<wxWindowDisabler>(this);
        SetStatusText(m_closePostponed ? kClosingText : kWaitingText, STATUS_MESSAGE);
    } else {
        m_dialogsDisabled.reset();
        SetStatusText(m_closePostponed ? kClosingText : kIdleText, STATUS_MESSAGE);
        // The postponed close is carried out in OnIdle, and without this wake-up no idle event
        // might come until the user does something.
        if (m_closePostponed)
            wxWakeUpIdle();
        // This has to precede the update below, whose handlers then disable again what should not
        // be available.
        EnableAfterWait();
    }
    // The toolbar and the menus show the commands' state at once, not at the next idle time.
    UpdateWindowUI();
}

void CMainFrame::EnableAfterWait() {
    // The wait disabled every item; those that no handler enables (a submenu, an item whose
    // handler only sets its check mark) come back as the frame made them: enabled. The update
    // that follows gives the others their state.
    std::vector<wxMenu*> menus;
    // Submenus found on the way are pushed onto the same stack, so nested ones such as Reply and
    // Mode are reached as well.
    if (wxMenuBar* bar = GetMenuBar())
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            menus.push_back(bar->GetMenu(i));
    while (!menus.empty()) {
        wxMenu* menu = menus.back();
        menus.pop_back();
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            item->Enable(true);
            if (wxMenu* sub = item->GetSubMenu())
                menus.push_back(sub);
        }
    }
    if (wxToolBar* bar = GetToolBar())
        for (const STool& tool : kTools)
            bar->EnableTool(MenuIdOf(tool.command), true);
}

// Returns true when the close must not go on now. A request that cannot be vetoed proceeds even
// during a wait, unless a close is already under way.
bool CMainFrame::PostponeClose(wxCloseEvent& event) {
    if (m_closing) {
        if (event.CanVeto())
            event.Veto();
        return true;
    }
    if (CWorkerWait::IsTakingInput() && event.CanVeto()) {
        event.Veto();
        m_closePostponed = true;
        SetStatusText(kClosingText, STATUS_MESSAGE);
        return true;
    }
    // From here on a second close request is turned away by the first check.
    m_closing = true;
    m_closePostponed = false;
    return false;
}

void CMainFrame::UpdateKeyIndicators() {
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    const struct { int field; wxKeyCode key; const char* text; } kIndicators[] = {
        {STATUS_CAPS, WXK_CAPITAL, "CAP"}, {STATUS_NUM, WXK_NUMLOCK, "NUM"},
        {STATUS_SCROLL, WXK_SCROLL, "SCRL"}};
    for (const auto& i : kIndicators) {
        const wxString text = wxGetKeyState(i.key) ? i.text : "";
        // This runs at each idle event, so a field is written only when its text has changed,
        // which spares needless redrawing.
        if (bar->GetStatusText(i.field) != text)
            SetStatusText(text, i.field);
    }
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    // Skipping lets the library's own idle work, such as updating the commands' state, go on.
    event.Skip();
    UpdateKeyIndicators();
    // Only where no call waits and no dialog is open has every command ended: the close then
    // runs where the program's own loop would run it.
    if (!m_closePostponed || m_closing || CWorkerWait::IsTakingInput() || m_modals->Open() > 0)
        return;
    // Cleared before Close, so that idle events during the closing do not start it again; if a new
    // wait has begun, PostponeClose sets it once more.
    m_closePostponed = false;
    Close();
}
