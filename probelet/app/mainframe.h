#pragma once
// Probelet's main window: the menus and toolbar, the status bar and the client area of two
// splitters, with the business-object tree (upper left), the response view (upper right) and the
// message view (lower). Menu commands reach the view whose pane had the focus last (a click on
// the tree or on the response list, or Tab and Shift+Tab into it, makes it the active one), then
// the document, then the handlers bound to the frame (the application's commands); a command of
// the other view shows disabled. Compare BOs always goes to the tree and Accept Request is the
// frame's own. While a call to the agent waits the frame keeps taking input (menus, the panes,
// moving and sizing) but refuses every command but Help Topics and Exit, keeps open dialogs
// disabled, says in its status bar that it waits, and carries out a close asked meanwhile once
// the call has ended. The program owns the frame through the toolkit; the frame owns its views.
// UI thread only.

#include <future>
#include <memory>

#include <wx/frame.h>
#include <wx/splitter.h>

#include "kitbagwindows.h"
#include "workerwait.h"

class CMessageView;
class CProbeletDoc;
class CResponseView;
class wxMenu;
class wxView;
class wxWindowDisabler;

class CMainFrame : public wxFrame {
public:
    // Builds the frame (500 by 500 pixels), its menus, toolbar, status bar and panes over `doc`,
    // which must outlive the frame.
    explicit CMainFrame(CProbeletDoc& doc);
    ~CMainFrame() override;

    CProbeletDoc& GetDocument() const { return m_doc; }
    CResponseView* GetResponseView() const { return m_responseView.get(); }
    CMessageView* GetMessageView() const { return m_messageView.get(); }
    wxView* GetTreeView() const { return m_treeView.get(); }
    // Deletes the views, which leave the document; the panes stay until the frame goes.
    void ReleaseViews();
    // The view that menu commands reach first.
    wxView* GetActiveView() const { return m_activeView; }
    void SetActiveView(wxView* view) { m_activeView = view; }
    wxSplitterWindow* GetOuterSplitter() const { return m_outer; }
    wxSplitterWindow* GetInnerSplitter() const { return m_inner; }

    // The menu item id of a command (folded above 0x7FFF).
    static int MenuIdOf(int command) { return CMenuTable::MenuIdOf(command); }

    // Accept Request: a worker thread sends "request accept" (its failures are reported from
    // there); at once, without waiting for it, the command goes to the history when it is on.
    void OnAcceptRequest();
    // Ready once the last Accept Request's worker has ended (at once when none ran).
    std::shared_future<void> AcceptRequestDone() const { return m_accepting; }

    // Whether the close `event` asks for must not go on now (it is then vetoed): while a call to
    // the agent waits, the window closes once the call has ended and no dialog is open, as every
    // close does; a close asked while another one is under way is dropped. The close handler asks
    // it first.
    bool PostponeClose(wxCloseEvent& event);
    // A close is asked for and waits for the call under way.
    bool IsClosePostponed() const { return m_closePostponed; }

    // The status bar's text while a call to the agent waits, and while a close waits for it; and
    // while nothing waits.
    static const char* const kWaitingText;
    static const char* const kClosingText;
    static const char* const kIdleText;
    // The status bar's fields: the message line, then the states of Caps Lock, Num Lock and
    // Scroll Lock, which show "CAP", "NUM" and "SCRL" while they are on.
    enum { STATUS_MESSAGE, STATUS_CAPS, STATUS_NUM, STATUS_SCROLL, STATUS_FIELDS };

protected:
    bool TryBefore(wxEvent& event) override;

private:
    void CreateToolBarButtons();
    void CreatePanes();
    // A mouse button pressed on `pane` or on a window inside it, or the keyboard focus coming
    // to one of them (a click, Tab, Shift+Tab), makes `view` the active view. Both are watched
    // on each window: a click gives the pane the focus only while the frame has the display's
    // focus, and the list control's inner window tells its parents nothing of its focus.
    void ActivateOnUse(wxWindow& pane, wxView* view);
    // A call to the agent began (true) or ended (false) to wait, the windows taking input.
    void OnAgentWait(bool waiting);
    // Gives back the items and tools that a wait for the agent disabled.
    void EnableAfterWait();
    // Closes the window when a close waits and nothing is under way any more; shows the lock
    // keys' states.
    void OnIdle(wxIdleEvent& event);
    void UpdateKeyIndicators();
    // The commands a call that waits leaves enabled.
    static bool IsFreeWhileWaiting(int command);
    // Whether `command` is answered by the view that is not the active one (and not by the
    // active one as well, as Save BO is).
    bool IsOtherViewsCommand(int command) const;
    // Whether an item of `menu` (or of its submenus) would show enabled now. A submenu shows
    // disabled while none of its items can be chosen (Reply while the tree is the active view).
    bool HasEnabledItem(const wxMenu& menu);

    CProbeletDoc& m_doc;
    CMenuTable m_menuTable;
    wxSplitterWindow* m_outer = nullptr;
    wxSplitterWindow* m_inner = nullptr;
    std::unique_ptr<wxView> m_treeView;
    std::unique_ptr<CResponseView> m_responseView;
    std::unique_ptr<CMessageView> m_messageView;
    wxView* m_activeView = nullptr;
    std::shared_future<void> m_accepting;
    class CModalCount;
    std::unique_ptr<CModalCount> m_modals;  // the modal dialogs open now
    std::unique_ptr<wxWindowDisabler> m_dialogsDisabled;  // while a call waits
    std::unique_ptr<CWorkerWait::Watch> m_waitWatch;
    bool m_closePostponed = false;
    bool m_closing = false;
};
