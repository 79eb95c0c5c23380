#pragma once
// Korvath's main window: menus, accelerators, three toolbars, the status bar, the Output bar, and
// as its client either the document's placeholder view (no map open) or the tab window with the
// map's five tabs ("Table", "Diagram", "Verbs", "Messages", "Test") and their splitters. While a
// map is laid out and shown the Diagram tab holds the diagram view (CDiagView), one of the
// document's views, which the frame makes the active view on its tab so that the menus and
// toolbars reach it; it goes when the map closes. The frame relays the server's notices, keeps the
// tabs in step with the connection, and on close closes the map, ends the session and stores the
// preferences and its placement.

#include <vector>

#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/weakref.h>

#include <menutable.h>

#include "korvathsettings.h"

class CBusObjTreeView;
class CDiagView;
class CFindWnd;
class CJDNoticeEvent;
class CKorvathApp;
class CKorvathDoc;
class CMsgView;
class CTableView;
class CTableBoView;
class CTestPathView;
class CTestSrcView;
class CTestDestView;
class CVerbView;
class COutputWnd;
class CZmSplitter;

class CMainFrame : public wxFrame {
public:
    // Creates the frame at the stored placement; `docManager` routes the menu commands to the
    // document and its views (not owned).
    CMainFrame(wxDocManager* docManager, const wxRect& rect);
    ~CMainFrame() override;

    // Builds the tab window's pages for `doc` and puts the placeholder view's window in place.
    void CreateClient(CKorvathDoc* doc, wxView* placeholder);

    // --- map tabs
    // Shows the tabs instead of the placeholder (the diagram view made when missing), or the
    // placeholder instead of the tabs; hiding them removes the diagram view.
    void ShowMapTabs(bool show);
    // Lays out the hidden tabs for the map just loaded, the diagram view in the Diagram tab.
    void LayoutMapTabs();
    void EnableServerTabs(bool enable);
    bool IsServerTabsEnabled() const { return m_bServerTabs; }
    // The active tab, -1 while the tabs are hidden.
    int GetActiveTab() const;
    // Makes `tab` the active tab; refused (false) for a disabled server tab.
    bool ActivateTab(int tab);
    // The view that choosing `tab` makes the active view: the rule table, the diagram, the verbs,
    // the messages, and on the Test tab the source pane, where the test's input is edited. Null
    // for the Diagram tab while no map is laid out.
    wxView* GetTabView(int tab) const;
    void ActivateDiagramView();
    bool AreMapTabsShown() const;

    // --- output
    void ShowOutputWindow(bool show);
    bool IsOutputWindowShown() const;
    void ClearOutput();
    void AddOutput(const wxString& text);
    COutputWnd* GetOutputWnd() const { return m_output; }

    // --- find bar (docked at the left, hidden at start)
    // Shows or hides the Find bar (the Find command); a shown bar's search text has the focus.
    void ShowFindBar(bool show);
    bool IsFindBarShown() const;
    CFindWnd* GetFindWnd() const { return m_findWnd; }

    // The message pane's text; "" shows "Ready". Cut to 2047 characters.
    void SetStatusMessage(const wxString& text);
    wxString GetStatusMessage() const;

    // The placement to store: the normal (restored) rectangle and whether maximized now.
    wxRect GetNormalRect() const;

    wxNotebook* GetTabWindow() const { return m_tabs; }
    CZmSplitter* GetTableSplitter() const { return m_tableSplitter; }
    CZmSplitter* GetDiagramSplitter() const { return m_diagramSplitter; }
    CZmSplitter* GetTestSplitter() const { return m_testSplitter; }
    CZmSplitter* GetInnerTestSplitter() const { return m_innerTestSplitter; }
    CMsgView* GetMsgView() const { return m_msgView; }
    // The Server Pane of the Diagram tab.
    CBusObjTreeView* GetBusObjTreeView() const { return m_busObjTree; }
    // The business-object table of the Table tab and the verb view of the Verbs tab.
    CTableBoView* GetTableBoView() const { return m_tableBoView; }
    CVerbView* GetVerbView() const { return m_verbView; }
    // The test path view, the upper pane of the Test tab.
    CTestPathView* GetTestPathView() const { return m_testPathView; }
    CTestSrcView* GetTestSrcView() const { return m_testSrcView; }
    CTestDestView* GetTestDestView() const { return m_testDestView; }
    // The diagram view of the Diagram tab; null while no map is laid out.
    CDiagView* GetDiagView() const { return m_diagView; }
    CTableView* GetTableView() const { return m_tableView; }
    wxAuiManager& GetAuiManager() { return m_mgr; }
    wxAuiToolBar* GetToolBar(int which) const { return m_toolbars[which]; }

    // --- toolbars ("Standard", "Designer", "Programs": 0, 1, 2)
    enum { TOOLBAR_COUNT = 3 };
    // How the user arranged the toolbars: whether each shows and its buttons (command ids, 0 for
    // a separator).
    struct SToolBarArrangement {
        bool shown[TOOLBAR_COUNT] = {true, true, true};
        std::vector<int> buttons[TOOLBAR_COUNT];
    };
    static wxString ToolBarName(int which);
    // The buttons a toolbar starts with.
    static const std::vector<int>& DefaultToolBarButtons(int which);
    // The commands a button may carry, in the order of the menus.
    std::vector<int> MenuCommands() const;
    // The command's menu text without mnemonic and key ("Compile All...", "Open: From
    // Server..." for an item of a submenu); "" when no menu item has the command.
    wxString CommandLabel(int command) const;
    SToolBarArrangement GetToolBarArrangement() const;
    // Shows, hides and refills the toolbars as `arrangement` says; a command no menu holds is
    // left out.
    void SetToolBarArrangement(const SToolBarArrangement& arrangement);
    // The toolbar customisation sheet (command 200).
    void OnCustomizeToolBars(wxCommandEvent& event);
    wxWindow* GetPlaceholderWindow() const { return m_placeholder; }

    // Sends the command to every window of the frame (Refresh All to the business-object tree).
    void SendCommandToDescendants(int id);

    // The id of a command's menu item: menu item ids stay below 0x7fff, so a larger command id
    // is folded into that range; the frame hands its handlers the command id again.
    static int MenuIdOf(int command);

    // Forgets the document, its views and the document manager, which may be deleted before this
    // window (it is destroyed later, when events are next processed).
    void DetachDocument();

    // Closes the program as the close box does; false when the user cancelled.
    bool CloseProgram();

private:
    bool TryBefore(wxEvent& event) override;
    // Builds the menu bar from its table; items of commands above 0x7FFF get folded ids.
    void CreateMenus();
    // Sets the panes of the Table, Diagram and Test tabs to their proportions of the tab size.
    void ApplyPaneProportions();
    // The width at which the Server Pane shows its names whole, at most half of `tabWidth`; 0
    // while it has none.
    int ServerPaneWidth(int tabWidth) const;
    int MenuId(int command);
    void CreateToolBars();
    wxAuiToolBar* MakeToolBar(const wxString& name);
    // Fills toolbar `which` with the buttons of m_buttons[which].
    void FillToolBar(int which);
    // Keeps the buttons that a menu command stands for, each once, and separators, never two in
    // a row; `defaults` when `entries` were stored and no command is left (SoundToolBarButtons).
    std::vector<int> KnownButtons(const std::vector<int>& buttons, size_t entries = 0,
                                  const std::vector<int>& defaults = {}) const;
    wxWindow* MakePane(wxWindow* parent, const wxString& viewName);
    // Puts a diagram view of the document in the Diagram tab's pane; nothing when it holds one.
    // With `catchUp` the new view is given the map-loaded hint that it missed.
    void CreateDiagramView(bool catchUp);
    // Takes the diagram view out of its pane and out of the document's views; its window goes.
    void RemoveDiagramView();
    // Leaves the command routing to the document when the active view is the diagram view.
    void DeactivateDiagramView();
    // Makes the view of `tab` the active view, so that the menus and toolbars reach it.
    void ActivateTabView(int tab);
    // The window of the view of `tab` that takes the keyboard focus; null when there is none.
    wxWindow* GetTabViewWindow(int tab) const;
    // Gives the window of the view of `tab` the focus and makes the view the active view.
    void FocusTabView(int tab);

    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnTabChanging(wxBookCtrlEvent& event);
    void OnTabChanged(wxBookCtrlEvent& event);
    void OnAppCommand(wxCommandEvent& event);
    void OnUpdateAppCommand(wxUpdateUIEvent& event);
    void OnToggleOutput(wxCommandEvent& event);
    void OnToggleFindBar(wxCommandEvent& event);
    void OnUpdateToggleFindBar(wxUpdateUIEvent& event);
    void OnUpdateToggleOutput(wxUpdateUIEvent& event);
    void OnToggleBusObjPane(wxCommandEvent& event);
    void OnUpdateToggleBusObjPane(wxUpdateUIEvent& event);
    void OnToggleServerPane(wxCommandEvent& event);
    void OnUpdateToggleServerPane(wxUpdateUIEvent& event);
    void OnToggleToolBar(wxCommandEvent& event);
    void OnUpdateToggleToolBar(wxUpdateUIEvent& event);
    void OnToggleStatusBar(wxCommandEvent& event);
    void OnUpdateToggleStatusBar(wxUpdateUIEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnUpdateRefresh(wxUpdateUIEvent& event);
    void OnUpdateUnhandled(wxUpdateUIEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnServerObjectChanged(CJDNoticeEvent& event);
    void OnServerObjectDeleted(CJDNoticeEvent& event);
    void OnServerDown(CJDNoticeEvent& event);
    void UpdateTitle();
    void UpdateKeyIndicators();

    wxDocManager* m_docManager;
    wxAuiManager m_mgr;
    wxAuiToolBar* m_toolbars[TOOLBAR_COUNT] = {nullptr, nullptr, nullptr};
    std::vector<int> m_buttons[TOOLBAR_COUNT];  // each toolbar's buttons as shown
    COutputWnd* m_output = nullptr;
    CFindWnd* m_findWnd = nullptr;
    wxPanel* m_client = nullptr;
    wxNotebook* m_tabs = nullptr;
    wxWindow* m_placeholder = nullptr;
    CZmSplitter* m_tableSplitter = nullptr;
    CZmSplitter* m_diagramSplitter = nullptr;
    CZmSplitter* m_testSplitter = nullptr;
    CZmSplitter* m_innerTestSplitter = nullptr;
    wxWindow* m_diagEmpty = nullptr;   // the Diagram tab's pane while no view is there
    CDiagView* m_diagView = nullptr;   // owned while the map is laid out; in the document's views
    CMsgView* m_msgView = nullptr;
    CTableView* m_tableView = nullptr;  // in the document's views for the program's life
    CBusObjTreeView* m_busObjTree = nullptr;
    CTableBoView* m_tableBoView = nullptr;
    CVerbView* m_verbView = nullptr;
    CTestPathView* m_testPathView = nullptr;  // in the document's views for the program's life
    CTestSrcView* m_testSrcView = nullptr;    // the same
    CTestDestView* m_testDestView = nullptr;  // the same
    CKorvathDoc* m_doc = nullptr;
    int m_nActiveTab = -1;
    bool m_bServerTabs = false;
    bool m_bClosing = false;
    wxRect m_normalRect;
    wxString m_lastTitle;
    int m_keyState = -1;
    CMenuTable m_menuTable;  // the menu bar's item ids

    wxDECLARE_EVENT_TABLE();
};
