/*
 * Joins the relationship tree, the menus, the toolbar and the Participant Types window into the
 * main window. A menu or toolbar event passes TryBefore, then OnMenu, which asks IsCommandEnabled
 * and hands the command to DoCommand; from there it goes to the tree, the application or a method
 * of the frame. OnUpdateUI uses the same IsCommandEnabled, so what is greyed and what is refused
 * agree. The frame also keeps the copied node for Paste and drops it when its source node goes.
 * Filling and refreshing the tree go through FillTree.
 */
#include "mainframe.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/wupdlock.h>

#include <hostlink.h>
#include <messageservice.h>
#include <program.h>

#include "launches.h"
#include "nodetypes.h"
#include "reltree.h"
#include "roletypes.h"
#include "settingsdialog.h"
#include "tesselinapp.h"
#include "tesselinids.h"
#include "tesselinstrings.h"

namespace {
const char* const kFrameCaption = "Tesselin";

// Serves twice: the menu bar is built from it, and IsMainCommand looks commands up in it. A new
// command needs a line here and a case in DoCommand, or an entry among the tools FindTool knows,
// plus a case in IsCommandEnabled unless it may always run.
const SMenuLine kMenuBar[] = {
    {MENU_POPUP, 0, "&File"},
        {MENU_ITEM, ID_FILE_NEW_RELATIONSHIP, "&New\tCtrl+N"},
        {MENU_ITEM, ID_FILE_SAVE, "&Save\tCtrl+S"},
        {MENU_ITEM, ID_FILE_SAVE_ALL, "Save &All"},
        {MENU_ITEM, ID_ADD_PARTICIPANT, "Add &Participant Definition"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_APP_EXIT, "E&xit"},
    {MENU_END},
    {MENU_POPUP, 0, "&Edit"},
        {MENU_ITEM, ID_EDIT_RENAME, "&Rename"},
        {MENU_ITEM, ID_EDIT_COPY, "&Copy\tCtrl+C"},
        {MENU_ITEM, ID_EDIT_PASTE, "&Paste\tCtrl+V"},
        {MENU_ITEM, ID_EDIT_DELETE, "&Delete\tCtrl+X"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_ADVANCED_SETTINGS, "Advanced &Settings..."},
    {MENU_END},
    {MENU_POPUP, 0, "&View"},
        {MENU_CHECK, ID_VIEW_TOOLBAR, "&Toolbar"},
        {MENU_CHECK, ID_VIEW_STATUS_BAR, "&Status Bar"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_VIEW_PARTICIPANT_TYPES, "&Participant Types"},
        {MENU_ITEM, ID_EXPAND_TREE, "&Expand Tree"},
        {MENU_ITEM, ID_COLLAPSE_TREE, "&Collapse Tree"},
    {MENU_END},
    {MENU_POPUP, 0, "&Server"},
        {MENU_ITEM, ID_SERVER_CONNECT, "&Connect..."},
        {MENU_ITEM, ID_SERVER_DISCONNECT, "&Disconnect"},
        {MENU_ITEM, ID_SERVER_REFRESH, "Refres&h"},
    {MENU_END},
    {MENU_POPUP, 0, "&Tools"},
        {MENU_ITEM, ID_TOOLS_HELMDECK, "&Vostrel Helmdeck"},
        {MENU_ITEM, ID_TOOLS_FLOWLOOM, "&Flowloom"},
        {MENU_ITEM, ID_TOOLS_KORVATH, "&Korvath"},
        {MENU_ITEM, ID_TOOLS_SHAPEFORGE, "&Shapeforge"},
    {MENU_END},
    {MENU_POPUP, 0, "&Help"},
        {MENU_ITEM, ID_HELP_TOPICS, "Help Topics\tF1"},
        {MENU_ITEM, ID_SHOW_TAVO, "Vostrel Documentation"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_APP_ABOUT, "&About..."},
    {MENU_END},
};

// Commands that stay enabled while a label is edited.
bool WorksDuringLabelEdit(int command) {
    return command == ID_HELP_TOPICS || command == ID_VIEW_TOOLBAR ||
           command == ID_VIEW_STATUS_BAR || CTesselinLaunches::FindTool(command) != nullptr;
}

// Separators and popups are passed over by kind, so their command 0 does not match. Toolbar
// buttons are subject to this too: one whose command is missing from kMenuBar would be skipped by
// OnMenu.
bool IsMainCommand(int command) {
    for (const SMenuLine& line : kMenuBar)
        if ((line.kind == MENU_ITEM || line.kind == MENU_CHECK) && line.command == command)
            return true;
    return false;
}
}  // namespace

CMainFrame::CMainFrame(CTesselinApp& app)
    : wxFrame(nullptr, wxID_ANY, "Tesselin", wxDefaultPosition, wxSize(500, 400)), m_app(app) {
    SetMenuBar(m_menuTable.BuildMenuBar(kMenuBar));
    CreateToolBarAndStatus();
    m_tree = new CRelTree(this, IDC_RELATIONSHIP_TREE, true, true);
    m_tree->SetRootText(TesselinString(IDS_RELATIONSHIP_DEFINITIONS));
    // Paste works from a copied record, so the copy is given up as soon as the node it was taken
    // from is deleted, and Paste becomes disabled.
    m_tree->onNodeGone = [this](std::uint64_t token) {
        if (token == m_copyToken) {
            m_copy.reset();
            m_copyToken = 0;
        }
    };
    // Reads m_roleTypes at the time of the call, so the tree gets 0 while the Participant Types
    // window does not exist.
    m_tree->sourceMarker = [this](std::uint64_t token) {
        return m_roleTypes ? m_roleTypes->Tree()->MarkerOfToken(token) : 0;
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    // Bound after m_tree is set, because these handlers lead to IsCommandEnabled and DoCommand,
    // which use the tree without a check.
    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

CMainFrame::~CMainFrame() {
    // The tree is a child window and is destroyed by the base class, after this frame's members.
    // Its nodes go then, and a callback left in place would touch m_copy when it no longer exists.
    m_tree->onNodeGone = nullptr;
    m_tree->sourceMarker = nullptr;
    // The application may have ended before this frame's deferred deletion ran.
    if (CTesselinApp* app = CTesselinApp::Get())
        if (app->GetMainFrame() == this)
            app->OnMainFrameClosed();
}

void CMainFrame::CreateToolBarAndStatus() {
    wxToolBar* tb = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    m_menuTable.FillToolBar(*tb, {
        {ID_FILE_NEW_RELATIONSHIP, wxART_NEW, "New"},
        {ID_FILE_SAVE, wxART_FILE_SAVE, "Save"},
        {ID_ADD_PARTICIPANT, wxART_ADD_BOOKMARK, "Add Participant Definition"},
        {0, nullptr, nullptr},
        {ID_SERVER_CONNECT, wxART_GO_FORWARD, "Connect"},
        {ID_SERVER_DISCONNECT, wxART_GO_BACK, "Disconnect"},
        {0, nullptr, nullptr},
        {ID_EDIT_COPY, wxART_COPY, "Copy"},
        {ID_EDIT_PASTE, wxART_PASTE, "Paste"},
        {0, nullptr, nullptr},
        {ID_HELP_TOPICS, wxART_HELP, "Help Topics"},
    });
    CreateStatusBar(4);
    // The first field takes the width that is left over; the other three are 40 pixels each.
    const int widths[] = {-1, 40, 40, 40};
    GetStatusBar()->SetStatusWidths(4, widths);
    SetStatusText("Ready", 0);
}

bool CMainFrame::TryBefore(wxEvent& event) {
    // TryBefore comes ahead of the frame's handlers, so OnMenu and OnUpdateUI read the event's id
    // after RestoreCommand has dealt with it.
    m_menuTable.RestoreCommand(event);
    return wxFrame::TryBefore(event);
}

// The single place that decides whether a command may run, both for showing it and for carrying it
// out. DoCommand repeats few of these checks, so it must be called behind this one.
bool CMainFrame::IsCommandEnabled(int command) const {
    const bool editing = m_tree->IsEditingLabel();
    // Keeps shortcuts away from the tree during a label edit: Ctrl+X then does not delete the node
    // whose name is being typed.
    if (editing && !WorksDuringLabelEdit(command))
        return false;
    const bool connected = m_app.IsConnected();
    const CRelNodeInfo* info = m_tree->Info(m_tree->GetSelection());
    // Without a selected node the type is 0. The cases below read `info` unchecked once the type
    // matches, so the node types they compare with must not be 0.
    const int type = info ? info->m_nType : 0;
    CJDServer* server = m_app.GetServer();
    switch (command) {
    case ID_FILE_NEW_RELATIONSHIP:
    case ID_FILE_SAVE_ALL:
    case ID_ADVANCED_SETTINGS:
    case ID_VIEW_PARTICIPANT_TYPES:
    case ID_SERVER_DISCONNECT:
    case ID_SERVER_REFRESH:
        return connected;
    case ID_FILE_SAVE:
    case ID_ADD_PARTICIPANT:
        return type == REL_NODE_RELATIONSHIP && info->m_pObject;
    case ID_EDIT_RENAME:
        // Rename and Copy exclude each other: a relationship or participant that is still new can
        // be renamed but not copied, and one that is not new the other way round.
        if (type == REL_NODE_RELATIONSHIP)
            return info->m_pObject && static_cast<CJDRelationDef*>(info->m_pObject)->IsNewDef();
        if (type == REL_NODE_PARTICIPANT)
            return info->m_pObject && static_cast<CJDRole*>(info->m_pObject)->isNew();
        return false;
    case ID_EDIT_COPY:
        if (!connected || !info || !info->m_pObject)
            return false;
        if (type == REL_NODE_RELATIONSHIP)
            return !static_cast<CJDRelationDef*>(info->m_pObject)->IsNewDef();
        if (type == REL_NODE_PARTICIPANT)
            return !static_cast<CJDRole*>(info->m_pObject)->isNew();
        return false;
    case ID_EDIT_PASTE:
        // The copy must fit the target: a participant goes onto a relationship, a relationship
        // onto the root. Other pairs leave Paste disabled.
        return info && m_copy &&
               ((type == REL_NODE_RELATIONSHIP && m_copy->m_nType == REL_NODE_PARTICIPANT) ||
                (type == REL_NODE_ROOT && m_copy->m_nType == REL_NODE_RELATIONSHIP));
    case ID_EDIT_DELETE:
        // Delete is decided by exclusion, so a node type added later can be deleted unless it is
        // named here.
        return info && type != REL_NODE_ROOT && type != REL_NODE_PARTICIPANT_BO &&
               type != REL_NODE_DATA;
    case ID_EXPAND_TREE:
    case ID_COLLAPSE_TREE:
        return m_tree->GetCount() > 0;
    case ID_SERVER_CONNECT:
        return !connected;
    case ID_TOOLS_HELMDECK:
    case ID_TOOLS_FLOWLOOM:
    case ID_TOOLS_KORVATH:
    case ID_TOOLS_SHAPEFORGE:
        // The tools are started with the server's name, user and password, so they need a bound
        // server; LaunchTool tests the same again.
        return server && server->m_bBound;
    case ID_SHOW_TAVO:
        return false;  // the documentation entry: only the tree's menu handles this command
    default:
        return true;
    }
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    if (!IsMainCommand(command)) {
        event.Skip();
        return;
    }
    // The check marks are read from the bars themselves, so there is no separate flag to keep in
    // step with them.
    if (command == ID_VIEW_TOOLBAR)
        event.Check(GetToolBar() && GetToolBar()->IsShown());
    else if (command == ID_VIEW_STATUS_BAR)
        event.Check(GetStatusBar() && GetStatusBar()->IsShown());
    event.Enable(IsCommandEnabled(command));
}

void CMainFrame::OnMenu(wxCommandEvent& event) {
    if (!IsMainCommand(event.GetId())) {
        event.Skip();
        return;
    }
    // Tested again because the greyed state is refreshed only from time to time, and a shortcut
    // can arrive while a command still looks enabled.
    if (IsCommandEnabled(event.GetId()))
        DoCommand(event.GetId());
}

void CMainFrame::DoCommand(int command) {
    switch (command) {
    case ID_FILE_NEW_RELATIONSHIP: m_tree->OnNewRelationship(); break;
    case ID_FILE_SAVE: m_tree->OnSave(); break;
    case ID_FILE_SAVE_ALL: m_tree->SaveAll(); break;
    case ID_ADD_PARTICIPANT: m_tree->OnAddParticipant(); break;
    case ID_APP_EXIT: Close(); break;
    case ID_EDIT_RENAME: m_tree->OnRename(); break;
    case ID_EDIT_COPY: OnCopy(); break;
    case ID_EDIT_PASTE:
        if (m_copy)
            m_tree->PasteNode(*m_copy);
        break;
    case ID_EDIT_DELETE: m_tree->OnDelete(); break;
    case ID_ADVANCED_SETTINGS: {
        CSettingsDialog dlg(this, m_app.GetServer(), nullptr);
        dlg.ShowModal();
        break;
    }
    case ID_VIEW_TOOLBAR:
        if (wxToolBar* tb = GetToolBar()) {
            tb->Show(!tb->IsShown());
            // Showing or hiding a bar does not lay the frame out again by itself; the size event
            // makes the tree take up or give back the space.
            SendSizeEvent();
        }
        break;
    case ID_VIEW_STATUS_BAR:
        if (wxStatusBar* sb = GetStatusBar()) {
            sb->Show(!sb->IsShown());
            SendSizeEvent();
        }
        break;
    case ID_VIEW_PARTICIPANT_TYPES: ShowRoleTypes(); break;
    case ID_EXPAND_TREE: m_tree->ExpandSelectedAll(); break;
    case ID_COLLAPSE_TREE: m_tree->CollapseBranch(m_tree->GetSelection()); break;
    case ID_SERVER_CONNECT: m_app.OnServerConnect(); break;
    case ID_SERVER_DISCONNECT: m_app.OnServerDisconnect(); break;
    case ID_SERVER_REFRESH: OnRefresh(); break;
    case ID_HELP_TOPICS: m_app.OnHelpTopics(); break;
    case ID_APP_ABOUT: m_app.OnAppAbout(); break;
    default:
        // The tools have no cases of their own: their commands are recognised by FindTool, and
        // anything else unknown here is ignored.
        if (CTesselinLaunches::FindTool(command))
            LaunchTool(command);
        break;
    }
}

void CMainFrame::OnCopy() {
    const wxTreeItemId item = m_tree->GetSelection();
    const CRelNodeInfo* info = m_tree->Info(item);
    if (!info)
        return;
    // Copies the record instead of pointing at it, since the original belongs to the node. The
    // token is kept beside it so that onNodeGone can tell when that node is deleted.
    m_copy = std::make_unique<CRelNodeInfo>(*info);
    m_copyToken = info->m_token;
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // A Cancel in the save questions, or a save that failed, keeps the program open.
    if (m_app.IsConnected() && event.CanVeto() && !m_tree->CanClose()) {
        event.Veto();
        return;
    }
    if (m_roleTypes) {
        m_roleTypes->Destroy();
        // Cleared at once, because a window's Destroy may take effect later and sourceMarker and
        // OnRefresh test this pointer.
        m_roleTypes = nullptr;
    }
    Destroy();
}

void CMainFrame::RefreshBODefs() {
    // Fetched here only to find out whether it fails. A message appears when there is no map and
    // an error text exists; the tree is filled in either case.
    CJDBusObjDefMap* defs = CDataManager::InitInstance()->GetBODefs(0);
    if (!defs && !CDataManager::InitInstance()->GetLastError().empty())
        CMessageService::Get().MessageBox(CDataManager::InitInstance()->GetLastError(), kFrameCaption,
                                          wxOK | wxICON_EXCLAMATION, this);
    if (m_roleTypes)
        m_roleTypes->SetServer(m_app.GetServer());
    FillTree(m_app.GetServer());
}

// The tree stays frozen while it is filled, sorted and expanded: its layout is worked out once,
// when it is next painted, instead of after each step.
void CMainFrame::FillTree(CJDServer* server) {
    wxWindowUpdateLocker frozen(m_tree);
    m_tree->Fill(server, m_app.GetRelationshipToOpen(), 1);
    const wxTreeItemId root = m_tree->GetRootItem();
    if (root.IsOk()) {
        // Sorting comes before the expansion and is left out for fewer than two children, where it
        // would change nothing.
        if (m_tree->GetChildrenCount(root, false) > 1)
            m_tree->SortChildren(root);
        m_tree->Expand(root);
    }
    m_tree->SetFocus();
}

void CMainFrame::ClearTree() {
    m_tree->Clear();
    m_tree->Refresh();
    // Refresh only marks the area; Update paints it at once, so the user sees an empty tree while
    // the definitions are read again.
    m_tree->Update();
}

void CMainFrame::OnRefresh() {
    wxBusyCursor wait;
    // The answers decide what is saved; a Cancel ends the questions, not the refresh. Definitions
    // left unsaved stay as they are in Hostlink, so the rebuilt tree shows them still.
    m_tree->CanClose();
    ClearTree();
    FillTree(m_app.GetServer());
    if (m_roleTypes) {
        m_roleTypes->Tree()->Refill();
        // Refill leaves no root when the definitions cannot be had, hence the test before
        // expanding.
        if (m_roleTypes->Tree()->GetRootItem().IsOk())
            m_roleTypes->Tree()->Expand(m_roleTypes->Tree()->GetRootItem());
    }
}

// Creates the window on the first call and shows the same one later, until DestroyRoleTypes or
// OnClose discards it and the next call makes a new one.
CRoleTypes* CMainFrame::ShowRoleTypes() {
    if (!m_roleTypes)
        m_roleTypes = new CRoleTypes(this, m_app.GetServer());
    m_roleTypes->Show();
    return m_roleTypes;
}

void CMainFrame::DestroyRoleTypes() {
    if (m_roleTypes) {
        m_roleTypes->Destroy();
        m_roleTypes = nullptr;
    }
}

void CMainFrame::LaunchTool(int command) {
    const STesselinTool* tool = CTesselinLaunches::FindTool(command);
    CJDServer* server = m_app.GetServer();
    if (!tool || !server || !server->m_bBound)
        return;
    // The folder of the running program is handed to Resolve along with the tool's suite flag to
    // find the tool's executable.
    const wxString dir = wxPathOnly(wxStandardPaths::Get().GetExecutablePath());
    wxString program = CTesselinLaunches::Resolve(tool->m_program, tool->m_bSuite, dir);
    if (program.empty())
        program = tool->m_program;  // a program that cannot be started is not reported
    // The program itself comes first, as in any argument vector, followed by the arguments made
    // from the server's name and user.
    std::vector<wxString> argv{program};
    for (const wxString& a : CTesselinLaunches::ToolArguments(server->name(0), server->m_strUser))
        argv.push_back(a);
    // The password is passed separately and is not put into argv. The start is asynchronous, so
    // the frame does not wait for the tool to end, and its result is ignored.
    ExecuteWithPassword(argv, server->m_strPassword, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER);
}
