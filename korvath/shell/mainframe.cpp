/*
 * Builds the editor's main window from dockable bars around a client panel, and routes commands,
 * tab changes and server notices between the document, its views and the application object. The
 * constructor makes the bars; CreateClient must follow once with the document, and adds the tabbed
 * views hidden behind a placeholder until ShowMapTabs swaps the two. Commands go to the document
 * manager before the frame's own handlers. The diagram view comes and goes with the shown map,
 * while the other views stay until DetachDocument clears the pointers on closing. Bar layout,
 * buttons and placement are read from the settings at the start and written back in CloseProgram.
 */
#include "mainframe.h"

#include <utility>

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <duzodido.h>
#include <hostlink.h>
#include <kitbagwindows.h>
#include <messageservice.h>

#include "barlayout.h"
#include "busobjtreeview.h"
#include "diagview.h"
#include "findwnd.h"
#include "korvathapp.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "korvathview.h"
#include "mainmenubar.h"
#include "maphint.h"
#include "msgview.h"
#include "outputwnd.h"
#include "shellevents.h"
#include "shellsession.h"
#include "shellstrings.h"
#include "tablegrid.h"
#include "tableview.h"
#include "tableboview.h"
#include "testdestview.h"
#include "testpathview.h"
#include "testsrcview.h"
#include "toolbarsheet.h"
#include "toolpictures.h"
#include "verbview.h"
#include "zmsplitter.h"

// Sent by OnTabChanged to the windows of the page being left and then of the page being entered.
// The int is the newly chosen tab in both cases; the extra long is 0 for leaving and 1 for
// entering.
wxDEFINE_EVENT(WM_TAB_ACTIVATED, wxCommandEvent);

namespace {

// The three toolbars in the order they stand: the pane name and caption, the View > Toolbars
// command that shows and hides the bar, and its buttons (TOOL_SEPARATOR between groups).
enum { TOOL_SEPARATOR = 0 };
// The name is at once the pane name, the caption and the key under which the buttons are stored,
// so renaming a bar detaches it from the user's saved layout and buttons.
struct SToolBarLine {
    const char* name;
    int command;
    std::vector<int> buttons;
};
// The index of a row here is also the index into m_toolbars and m_buttons and the bar's position
// in the top row, so rows cannot be reordered on their own.
const SToolBarLine kToolBars[CMainFrame::TOOLBAR_COUNT] = {
    {"Standard", ID_VIEW_STANDARD_TOOLBAR,
     {ID_MAP_NEW, ID_MAP_OPEN_FROM_SERVER, ID_MAP_SAVE_TO_SERVER, TOOL_SEPARATOR,
      ID_MAP_OPEN_FROM_FILE, ID_MAP_SAVE_TO_FILE, TOOL_SEPARATOR, ID_EDIT_FIND,
      ID_FILE_PRINT_DIRECT_CMD, TOOL_SEPARATOR, ID_EDIT_CUT_CMD, ID_EDIT_COPY_CMD,
      ID_EDIT_PASTE_CMD, ID_EDIT_DELETE_SELECTION, TOOL_SEPARATOR, ID_SERVER_CONNECT,
      ID_SERVER_DISCONNECT, TOOL_SEPARATOR, ID_HELP_TOPICS}},
    {"Designer", ID_VIEW_DESIGNER_TOOLBAR,
     {ID_EDIT_ADD_BUSOBJ, TOOL_SEPARATOR, ID_MAP_VALIDATE, ID_MAP_COMPILE, TOOL_SEPARATOR,
      ID_DEBUG_RUN_TEST, ID_DEBUG_CONTINUE, ID_DEBUG_STEP_OVER, ID_DEBUG_TOGGLE_BREAKPOINT,
      ID_DEBUG_CLEAR_ALL_BREAKPOINTS, TOOL_SEPARATOR, ID_VIEW_ALL_ATTRIBUTES,
      ID_VIEW_LINKED_ATTRIBUTES, ID_VIEW_UNLINKED_ATTRIBUTES}},
    {"Programs", ID_VIEW_PROGRAMS_TOOLBAR,
     {ID_TOOLS_HELMDECK, ID_TOOLS_FLOWLOOM, ID_TOOLS_KORVATH, ID_TOOLS_SHAPEFORGE,
      ID_TOOLS_TESSELIN}},
};

// Commands that another part handles; while nobody does they are shown disabled.
const int kForeignCommands[] = {
    ID_MAP_NEW, ID_MAP_OPEN_FROM_SERVER, ID_MAP_OPEN_FROM_FILE, ID_MAP_CLOSE,
    ID_MAP_SAVE_TO_SERVER, ID_MAP_SAVE_TO_FILE, ID_MAP_SAVE_AS_TO_SERVER, ID_MAP_SAVE_AS_TO_FILE,
    ID_MAP_VALIDATE, ID_MAP_COMPILE, ID_MAP_COMPILE_WITH_SUBMAPS, ID_MAP_COMPILE_ALL,
    ID_MAP_REGENERATE_CODE, ID_CREATE_MAP_DOCUMENT, ID_VIEW_MAP_DOCUMENT,
    ID_FILE_PRINT_SETUP_CMD, ID_FILE_PRINT_PREVIEW_CMD, ID_FILE_PRINT_CMD,
    ID_EDIT_CUT_CMD, ID_EDIT_COPY_CMD, ID_EDIT_PASTE_CMD, ID_EDIT_PASTE_AS_INPUT,
    ID_EDIT_PASTE_AS_OUTPUT, ID_EDIT_DELETE_SELECTION,
    ID_EDIT_SELECT_ALL_CMD, ID_EDIT_INSERT_ROW, ID_EDIT_ADD_BUSOBJ, ID_EDIT_DELETE_BUSOBJ,
    ID_MAP_PROPERTIES, ID_VIEW_ALL_ATTRIBUTES, ID_VIEW_LINKED_ATTRIBUTES,
    ID_VIEW_UNLINKED_ATTRIBUTES, ID_VIEW_PREFERENCES, ID_DEBUG_RUN_TEST, ID_DEBUG_CONTINUE,
    ID_DEBUG_STEP_OVER, ID_DEBUG_TOGGLE_BREAKPOINT, ID_DEBUG_BREAKPOINTS,
    ID_DEBUG_CLEAR_ALL_BREAKPOINTS, ID_HELP_DOCUMENTATION, ID_VIEW_CLEAR_OUTPUT};

// The place of a map view that is not built yet: an empty white pane that takes no focus.
class CEmptyPane : public wxPanel {
public:
    CEmptyPane(wxWindow* parent, const wxString& name)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN, name) {
        SetCanFocus(false);
    }
    bool AcceptsFocus() const override { return false; }
};

// The usable area of the display the window stands on. A null window, or one that lies on no
// display, gets the area of display 0.
wxRect WorkArea(const wxWindow* window) {
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

}  // namespace

// The range entry for the tools takes in every id from ID_TOOLS_HELMDECK to ID_TOOLS_TESSELIN, so
// an unrelated command must not be given an id between them. Commands arrive here only after
// TryBefore has restored their ids and the document manager has passed on them.
wxBEGIN_EVENT_TABLE(CMainFrame, wxFrame)
    EVT_CLOSE(CMainFrame::OnClose)
    EVT_SIZE(CMainFrame::OnSize)
    EVT_MOVE(CMainFrame::OnMove)
    EVT_IDLE(CMainFrame::OnIdle)
    EVT_MENU(ID_VIEW_OUTPUT_WINDOW, CMainFrame::OnToggleOutput)
    EVT_MENU(ID_EDIT_FIND, CMainFrame::OnToggleFindBar)
    EVT_UPDATE_UI(ID_EDIT_FIND, CMainFrame::OnUpdateToggleFindBar)
    EVT_UPDATE_UI(ID_VIEW_OUTPUT_WINDOW, CMainFrame::OnUpdateToggleOutput)
    EVT_MENU(ID_VIEW_BUSOBJ_PANE, CMainFrame::OnToggleBusObjPane)
    EVT_UPDATE_UI(ID_VIEW_BUSOBJ_PANE, CMainFrame::OnUpdateToggleBusObjPane)
    EVT_MENU(ID_VIEW_SERVER_PANE, CMainFrame::OnToggleServerPane)
    EVT_UPDATE_UI(ID_VIEW_SERVER_PANE, CMainFrame::OnUpdateToggleServerPane)
    EVT_MENU(ID_VIEW_STANDARD_TOOLBAR, CMainFrame::OnToggleToolBar)
    EVT_MENU(ID_VIEW_DESIGNER_TOOLBAR, CMainFrame::OnToggleToolBar)
    EVT_MENU(ID_VIEW_PROGRAMS_TOOLBAR, CMainFrame::OnToggleToolBar)
    EVT_UPDATE_UI(ID_VIEW_STANDARD_TOOLBAR, CMainFrame::OnUpdateToggleToolBar)
    EVT_UPDATE_UI(ID_VIEW_DESIGNER_TOOLBAR, CMainFrame::OnUpdateToggleToolBar)
    EVT_UPDATE_UI(ID_VIEW_PROGRAMS_TOOLBAR, CMainFrame::OnUpdateToggleToolBar)
    EVT_MENU(ID_TOOLBAR_CUSTOMIZE, CMainFrame::OnCustomizeToolBars)
    EVT_MENU(ID_VIEW_STATUS_BAR, CMainFrame::OnToggleStatusBar)
    EVT_UPDATE_UI(ID_VIEW_STATUS_BAR, CMainFrame::OnUpdateToggleStatusBar)
    EVT_MENU(ID_SERVER_REFRESH, CMainFrame::OnRefresh)
    EVT_UPDATE_UI(ID_SERVER_REFRESH, CMainFrame::OnUpdateRefresh)
    EVT_MENU(ID_APP_EXIT, CMainFrame::OnExit)
    EVT_MENU(ID_SERVER_CONNECT, CMainFrame::OnAppCommand)
    EVT_MENU(ID_SERVER_DISCONNECT, CMainFrame::OnAppCommand)
    EVT_MENU(ID_MAP_DELETE, CMainFrame::OnAppCommand)
    EVT_MENU(ID_APP_ABOUT, CMainFrame::OnAppCommand)
    EVT_MENU(ID_HELP_TOPICS, CMainFrame::OnAppCommand)
    EVT_MENU_RANGE(ID_TOOLS_HELMDECK, ID_TOOLS_TESSELIN, CMainFrame::OnAppCommand)
    EVT_UPDATE_UI(ID_SERVER_CONNECT, CMainFrame::OnUpdateAppCommand)
    EVT_UPDATE_UI(ID_SERVER_DISCONNECT, CMainFrame::OnUpdateAppCommand)
    EVT_UPDATE_UI(ID_MAP_DELETE, CMainFrame::OnUpdateAppCommand)
wxEND_EVENT_TABLE()

CMainFrame::CMainFrame(wxDocManager* docManager, const wxRect& rect)
    : wxFrame(nullptr, wxID_ANY, "Korvath", rect.GetPosition(), rect.GetSize()),
      m_docManager(docManager), m_normalRect(rect) {
    SetName("CMainFrame");
    // The manager must know its frame before a pane is added; the destructor undoes this with
    // UnInit.
    m_mgr.SetManagedWindow(this);
    // The menus come before the toolbars because a button takes its label from the menu item, and
    // a command without a label is not accepted as a known button.
    CreateMenus();

    // Field 0 takes the remaining width for messages; the three fields of 40 pixels hold the CAP,
    // NUM and SCRL marks that UpdateKeyIndicators writes.
    wxStatusBar* status = CreateStatusBar(4);
    const int widths[4] = {-1, 40, 40, 40};
    status->SetStatusWidths(4, widths);
    SetStatusMessage(wxString());

    CreateToolBars();

    // The centre of the frame. Its sizer later holds both the placeholder and the tab window, of
    // which ShowMapTabs shows one at a time.
    m_client = new wxPanel(this, wxID_ANY);
    m_client->SetSizer(new wxBoxSizer(wxVERTICAL));
    m_mgr.AddPane(m_client, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));

    m_output = new COutputWnd(this);
    m_mgr.AddPane(m_output, wxAuiPaneInfo().Name("output").Caption("Output").Bottom()
                                .Layer(1).BestSize(-1, 320).MinSize(-1, 60)
                                .CloseButton(true).Hide());
    m_findWnd = new CFindWnd;
    m_findWnd->Create(this, wxID_ANY);
    m_findWnd->InitLayout();
    m_mgr.AddPane(m_findWnd, wxAuiPaneInfo().Name("find").Caption("Find").Left().Layer(1)
                                 .TopDockable(false).BottomDockable(false).BestSize(250, -1)
                                 .MinSize(180, -1).CloseButton(true).Hide());
    // The toolbars and bars as the user left them; the Output and Find bars start hidden all the
    // same.
    // The stored layout is checked against the frame's own first: only what is sound of it is
    // loaded.
    const wxString layout =
        SoundBarLayout(CKorvathSettings::GetBarLayout(), m_mgr.SavePerspective());
    // LoadPerspective matches stored entries to panes by name, so it has to come after all the
    // AddPane calls. The false holds back its own layout pass, so that the two bars are hidden
    // again before the single Update below puts anything on the screen.
    if (!layout.empty() && m_mgr.LoadPerspective(layout, false)) {
        m_mgr.GetPane(m_output).Hide();
        m_mgr.GetPane(m_findWnd).Hide();
    }
    m_mgr.Update();

    // A last resort: TryBefore offers the update event to the document manager first, so this
    // handler disables a command only when no view or document has answered for it.
    for (int id : kForeignCommands)
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUnhandled, this, id);
    Bind(wxEVT_JD_OBJECT_CREATED, &CMainFrame::OnServerObjectChanged, this);
    Bind(wxEVT_JD_OBJECT_CHANGED, &CMainFrame::OnServerObjectChanged, this);
    Bind(wxEVT_JD_OBJECTS_RELOADED, &CMainFrame::OnServerObjectChanged, this);
    Bind(wxEVT_JD_OBJECT_DELETED, &CMainFrame::OnServerObjectDeleted, this);
    Bind(wxEVT_JD_SERVER_DOWN, &CMainFrame::OnServerDown, this);
}

// Takes the manager's event handler off the frame, which has to happen before the frame itself is
// destroyed.
CMainFrame::~CMainFrame() {
    m_mgr.UnInit();
}

int CMainFrame::MenuIdOf(int command) {
    return CMenuTable::MenuIdOf(command);
}

// Runs ahead of the frame's event table. The command id must be restored first, because the
// document manager and the event table both look handlers up by id. Once the document manager has
// handled a command, true ends the processing and the frame's handler for it does not run.
bool CMainFrame::TryBefore(wxEvent& event) {
    const bool command = event.GetEventType() == wxEVT_MENU ||
                         event.GetEventType() == wxEVT_UPDATE_UI;
    // A menu item carries its command's menu id: the handlers see the command itself.
    m_menuTable.RestoreCommand(event);
    // Menu commands reach the active view and the document first, as in the framework's own
    // document frames.
    if (command && m_docManager && m_docManager->ProcessEventLocally(event))
        return true;
    return wxFrame::TryBefore(event);
}

void CMainFrame::CreateMenus() {
    SetMenuBar(m_menuTable.BuildMenuBar(kMainMenuBar));
}

int CMainFrame::MenuId(int command) {
    return m_menuTable.MenuId(command);
}

wxAuiToolBar* CMainFrame::MakeToolBar(const wxString& name) {
    auto* tb = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_PLAIN_BACKGROUND);
    tb->SetName(name);
    tb->SetToolBitmapSize(wxSize(16, 16));
    return tb;
}

// Rebuilds a bar from m_buttons, both at the start and after the user has customized it. The size
// of the bar's pane is not touched here; a caller that changes a bar already docked has to set it.
void CMainFrame::FillToolBar(int which) {
    wxAuiToolBar* tb = m_toolbars[which];
    tb->ClearTools();
    for (int id : m_buttons[which]) {
        if (id == TOOL_SEPARATOR) {
            tb->AddSeparator();
            continue;
        }
        // The buttons of the diagram's attribute filters show the chosen filter pressed.
        const bool filter = id == ID_VIEW_ALL_ATTRIBUTES || id == ID_VIEW_LINKED_ATTRIBUTES ||
                            id == ID_VIEW_UNLINKED_ATTRIBUTES;
        // The button carries the command id itself, not the menu id that the matching menu item
        // has. The label serves as the tooltip too.
        tb->AddTool(id, CommandLabel(id), CommandPicture(id), CommandLabel(id),
                    filter ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    // Added tools are not laid out or measured until Realize, so GetBestSize is right only after
    // it.
    tb->Realize();
}

void CMainFrame::CreateToolBars() {
    for (int i = 0; i < TOOLBAR_COUNT; ++i) {
        std::vector<int> stored;
        size_t entries = 0;
        // Stored buttons pass through KnownButtons, which gets the number of stored entries and
        // the defaults as well; a bar with nothing stored takes its first buttons from the table.
        m_buttons[i] = CKorvathSettings::GetToolBarButtons(kToolBars[i].name, stored, &entries)
                           ? KnownButtons(stored, entries, kToolBars[i].buttons)
                           : kToolBars[i].buttons;
        m_toolbars[i] = MakeToolBar(kToolBars[i].name);
        FillToolBar(i);
    }
    // The bars share row 0 and stand side by side in the order of the table, unless a stored
    // layout loaded afterwards moves them.
    for (int i = 0; i < TOOLBAR_COUNT; ++i)
        m_mgr.AddPane(m_toolbars[i], wxAuiPaneInfo().Name(kToolBars[i].name)
                                         .Caption(kToolBars[i].name).ToolbarPane().Top()
                                         .Row(0).Position(i));
}

wxString CMainFrame::ToolBarName(int which) {
    return kToolBars[which].name;
}

const std::vector<int>& CMainFrame::DefaultToolBarButtons(int which) {
    return kToolBars[which].buttons;
}

// The commands of the menu bar's plain and check items, in menu order. The customize command is
// left out, and so is direct printing, which has no menu item of its own.
std::vector<int> CMainFrame::MenuCommands() const {
    std::vector<int> commands;
    for (const SMenuLine& line : kMainMenuBar)
        if ((line.kind == MENU_ITEM || line.kind == MENU_CHECK) &&
            line.command != ID_TOOLBAR_CUSTOMIZE)
            commands.push_back(line.command);
    return commands;
}

// The label is found through the menu bar, with direct printing borrowing the label of the print
// command. An empty result means that the command has no menu item, and KnownButtons relies on
// that to tell known commands from unknown ones.
wxString CMainFrame::CommandLabel(int command) const {
    if (command == ID_FILE_PRINT_DIRECT_CMD)  // no menu item of its own
        command = ID_FILE_PRINT_CMD;
    wxMenu* menu = nullptr;
    // FindItem also fills in the menu that directly holds the item, which is a submenu for nested
    // items; the search for the submenu's name below starts from it.
    wxMenuItem* item = GetMenuBar() ? GetMenuBar()->FindItem(MenuIdOf(command), &menu) : nullptr;
    if (!item)
        return wxString();
    wxString label = wxMenuItem::GetLabelText(item->GetItemLabelText());
    // An item of a submenu reads with the submenu's name: "Open: From Server...".
    if (wxMenu* parent = menu ? menu->GetParent() : nullptr)
        for (wxMenuItem* entry : parent->GetMenuItems())
            if (entry->GetSubMenu() == menu)
                return wxMenuItem::GetLabelText(entry->GetItemLabelText()) + ": " + label;
    return label;
}

// A command counts as known when CommandLabel finds a text for it, so the menu bar must exist
// before this is called.
std::vector<int> CMainFrame::KnownButtons(const std::vector<int>& buttons, size_t entries,
                                          const std::vector<int>& defaults) const {
    return SoundToolBarButtons(buttons, entries,
                               [this](int id) { return !CommandLabel(id).empty(); }, defaults);
}

CMainFrame::SToolBarArrangement CMainFrame::GetToolBarArrangement() const {
    SToolBarArrangement arrangement;
    for (int i = 0; i < TOOLBAR_COUNT; ++i) {
        // GetPane has no const form, hence the cast; the pane is only read.
        arrangement.shown[i] = const_cast<wxAuiManager&>(m_mgr).GetPane(m_toolbars[i]).IsShown();
        arrangement.buttons[i] = m_buttons[i];
    }
    return arrangement;
}

// The buttons are filtered again through KnownButtons before use, so what is kept can differ from
// what was handed in. A bar is refilled only when its buttons really changed, and one Update at
// the end lays out all the bars together.
void CMainFrame::SetToolBarArrangement(const SToolBarArrangement& arrangement) {
    for (int i = 0; i < TOOLBAR_COUNT; ++i) {
        std::vector<int> buttons = KnownButtons(arrangement.buttons[i]);
        if (buttons != m_buttons[i]) {
            m_buttons[i] = std::move(buttons);
            FillToolBar(i);
            // The pane remembers the size of the old set of buttons; without the new best size a
            // longer bar would be cut off and a shorter one would leave a gap.
            m_mgr.GetPane(m_toolbars[i]).BestSize(m_toolbars[i]->GetBestSize());
        }
        m_mgr.GetPane(m_toolbars[i]).Show(arrangement.shown[i]);
    }
    m_mgr.Update();
}

void CMainFrame::OnCustomizeToolBars(wxCommandEvent& /*event*/) {
    CToolBarSheet sheet(this, GetToolBarArrangement());
    if (sheet.ShowModal() == wxID_OK)
        SetToolBarArrangement(sheet.GetArrangement());
}

wxWindow* CMainFrame::MakePane(wxWindow* parent, const wxString& viewName) {
    // The map view that will live here is created by its own part; until then an empty pane in
    // the view's name holds its place.
    auto* pane = new CEmptyPane(parent, viewName);
    pane->SetBackgroundColour(*wxWHITE);
    return pane;
}

// Pages are addressed by index through the TAB_ constants, so the order of the AddPage calls is
// fixed: Table is page 0, Diagram 1, Verbs 2, Messages 3 and Test 4. The panes of a splitter are
// created as children of that splitter.
void CMainFrame::CreateClient(CKorvathDoc* doc, wxView* placeholder) {
    m_doc = doc;
    m_tabs = new wxNotebook(m_client, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxNB_BOTTOM | wxBORDER_STATIC);
    // Stays hidden until ShowMapTabs(true); the pages can still be filled and measured meanwhile.
    m_tabs->Hide();

    m_tableSplitter = new CZmSplitter(m_tabs, true);
    m_tableView = new CTableView;
    CTableGrid* table = m_tableView->Create(m_tableSplitter, doc);
    // Focus anywhere inside the table makes its view the active one, so that menu commands go
    // there. The pointers are tested because DetachDocument clears them while the window still
    // exists.
    table->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
        e.Skip();
        if (m_tableView && m_docManager)
            m_docManager->ActivateView(m_tableView, true);
    });
    m_tableBoView = new CTableBoView;
    // The 400 is a first sash position that ApplyPaneProportions replaces. With a gravity of 0.75,
    // a window growing by 100 pixels gives 75 of them to the table and 25 to the pane below.
    m_tableSplitter->SetPanes(table, m_tableBoView->Create(m_tableSplitter, doc), 400);
    m_tableSplitter->SetSashGravity(0.75);
    m_tabs->AddPage(m_tableSplitter, "Table");

    m_diagramSplitter = new CZmSplitter(m_tabs, false);
    // Holds the right side of the splitter while there is no diagram view. CreateDiagramView swaps
    // it out and RemoveDiagramView puts the same window back, so it must not be destroyed in
    // between.
    m_diagEmpty = MakePane(m_diagramSplitter, "CDiagView");
    m_busObjTree = new CBusObjTreeView;
    m_diagramSplitter->SetPanes(m_busObjTree->Create(m_diagramSplitter, doc), m_diagEmpty, 100);
    m_tabs->AddPage(m_diagramSplitter, "Diagram");

    m_verbView = new CVerbView;
    m_tabs->AddPage(m_verbView->Create(m_tabs, doc), "Verbs");

    m_msgView = new CMsgView;
    m_tabs->AddPage(m_msgView->Create(m_tabs, doc), "Messages");

    m_testSplitter = new CZmSplitter(m_tabs, true);
    // The inner splitter is itself the lower pane of the outer one: the path view on top, source
    // and destination side by side below.
    m_innerTestSplitter = new CZmSplitter(m_testSplitter, false, wxID_ANY, wxSP_3D | wxBORDER_SIMPLE);
    m_testSrcView = new CTestSrcView;
    m_testDestView = new CTestDestView;
    m_innerTestSplitter->SetPanes(m_testSrcView->Create(m_innerTestSplitter, doc),
                                  m_testDestView->Create(m_innerTestSplitter, doc), 300);
    m_testPathView = new CTestPathView;
    m_testSplitter->SetPanes(m_testPathView->Create(m_testSplitter, doc), m_innerTestSplitter, 100);
    m_testSplitter->SetSashGravity(0.15);
    m_innerTestSplitter->SetSashGravity(0.33);
    m_tabs->AddPage(m_testSplitter, "Test");

    // Bound after the pages are in, so that selection events raised by adding them do not reach
    // the handlers while the client is half built.
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &CMainFrame::OnTabChanging, this);
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CMainFrame::OnTabChanged, this);

    if (auto* kv = dynamic_cast<CKorvathView*>(placeholder))
        m_placeholder = kv->CreatePlaceholder(m_client);
    else
        m_placeholder = new wxPanel(m_client, wxID_ANY);
    // Both windows sit in the sizer with the same proportion. A sizer leaves hidden windows out,
    // so whichever is shown fills the whole client area.
    m_client->GetSizer()->Add(m_placeholder, 1, wxEXPAND);
    m_client->GetSizer()->Add(m_tabs, 1, wxEXPAND);
    m_client->Layout();
    EnableServerTabs(shellsession::IsConnected());
    // Adding the first page gave the hidden tab window's table the focus; the keys a user types
    // before a map is shown go to the placeholder instead.
    m_placeholder->SetFocus();
}

// --- map tabs

bool CMainFrame::AreMapTabsShown() const {
    return m_tabs && m_tabs->IsShown();
}

// Answers -1 while the tab window is hidden, although the notebook itself keeps a selection then.
int CMainFrame::GetActiveTab() const {
    if (!m_tabs || !m_tabs->IsShown())
        return -1;
    return m_tabs->GetSelection();
}

// False means the tab was refused: no tab window yet, an index out of range, or a server tab while
// offline. Asking for the tab that is already chosen answers true but sends no change events.
bool CMainFrame::ActivateTab(int tab) {
    if (!m_tabs || tab < 0 || tab >= static_cast<int>(m_tabs->GetPageCount()))
        return false;
    if (!m_bServerTabs && (tab == TAB_DIAGRAM || tab == TAB_TEST))
        return false;
    if (m_tabs->GetSelection() != tab)
        m_tabs->SetSelection(tab);  // sends the change events
    return true;
}

// When the server tabs are switched off, an open one is left first: Diagram falls back to Table,
// and Test to Messages. SetSelection sends the change events, so the view of the new tab becomes
// active in the usual way.
void CMainFrame::EnableServerTabs(bool enable) {
    if (!m_tabs)
        return;
    if (!enable) {
        if (m_tabs->GetSelection() == TAB_DIAGRAM)
            m_tabs->SetSelection(TAB_TABLE);
        else if (m_tabs->GetSelection() == TAB_TEST)
            m_tabs->SetSelection(TAB_MESSAGES);
    }
    // ActivateTab, OnTabChanging and LayoutMapTabs go by this flag, not by the enabled state of
    // the pages.
    m_bServerTabs = enable;
    m_tabs->GetPage(TAB_DIAGRAM)->Enable(enable);
    m_tabs->GetPage(TAB_TEST)->Enable(enable);
    // A notebook tab cannot be greyed out: the label tells that the tab needs the server.
    m_tabs->SetPageText(TAB_DIAGRAM, enable ? "Diagram" : "Diagram (offline)");
    m_tabs->SetPageText(TAB_TEST, enable ? "Test" : "Test (offline)");
}

void CMainFrame::OnTabChanging(wxBookCtrlEvent& event) {
    int tab = event.GetSelection();
    // Disabling a page does not stop a click on its tab, so the change itself is vetoed here.
    if (!m_bServerTabs && (tab == TAB_DIAGRAM || tab == TAB_TEST))
        event.Veto();
}

void CMainFrame::OnTabChanged(wxBookCtrlEvent& event) {
    event.Skip();
    // Page events travel up the window tree, so one from a book control inside a page would arrive
    // here too; its index would say nothing about the map tabs.
    if (event.GetEventObject() != m_tabs)
        return;
    int tab = event.GetSelection();
    // m_nActiveTab still names the page being left. Going from page 0 to page 3, page 0 is sent
    // int 3 with extra 0, then page 3 is sent int 3 with extra 1, and only then does m_nActiveTab
    // become 3.
    if (m_nActiveTab >= 0 && m_nActiveTab < static_cast<int>(m_tabs->GetPageCount())) {
        wxCommandEvent off(WM_TAB_ACTIVATED);
        off.SetInt(tab);
        off.SetExtraLong(0);
        SendToDescendants(m_tabs->GetPage(m_nActiveTab), off);
    }
    if (tab >= 0) {
        wxCommandEvent on(WM_TAB_ACTIVATED);
        on.SetInt(tab);
        on.SetExtraLong(1);
        SendToDescendants(m_tabs->GetPage(tab), on);
    }
    m_nActiveTab = tab;
    ActivateTabView(tab);
    // The toolkit moves the keyboard focus into the page after the change, which may make
    // another of its panes the active view (the Server Pane): the tab's view takes the focus
    // then, as an activated view does.
    CallAfter([this, tab] {
        // By the time this runs the user may have moved on to another tab; the stale call must not
        // pull the focus back.
        if (m_nActiveTab == tab)
            FocusTabView(tab);
    });
}

wxWindow* CMainFrame::GetTabViewWindow(int tab) const {
    switch (tab) {
    case TAB_TABLE: return m_tableView ? m_tableView->GetGrid() : nullptr;
    case TAB_DIAGRAM: return m_diagView ? m_diagView->GetCanvas() : nullptr;
    case TAB_VERBS: return m_verbView ? m_verbView->GetGrid() : nullptr;
    case TAB_MESSAGES: return m_msgView ? m_msgView->GetEditor() : nullptr;
    case TAB_TEST: return m_testSrcView ? m_testSrcView->GetGrid() : nullptr;
    default: return nullptr;
    }
}

// The focus is set before the view is activated, because a focus change can itself activate a
// view, and the tab's own view has to win. A window not on the screen gets no focus, but its view
// is still activated.
void CMainFrame::FocusTabView(int tab) {
    wxWindow* window = GetTabViewWindow(tab);
    if (window && window->IsShownOnScreen() && !window->HasFocus())
        window->SetFocus();
    ActivateTabView(tab);
}

wxView* CMainFrame::GetTabView(int tab) const {
    switch (tab) {
    case TAB_TABLE: return m_tableView;
    case TAB_DIAGRAM: return m_diagView;
    case TAB_VERBS: return m_verbView;
    case TAB_MESSAGES: return m_msgView;
    case TAB_TEST: return m_testSrcView;
    default: return nullptr;
    }
}

void CMainFrame::ActivateTabView(int tab) {
    // The diagram takes its own way because its canvas is given the focus as well. A tab without a
    // view ends in DeactivateDiagramView, so that the diagram does not go on receiving commands
    // from behind another page.
    if (tab == TAB_DIAGRAM && m_diagView) {
        ActivateDiagramView();
        return;
    }
    wxView* view = GetTabView(tab);
    if (view && m_docManager)
        m_docManager->ActivateView(view, true);
    else
        DeactivateDiagramView();
}

void CMainFrame::ActivateDiagramView() {
    if (!m_diagView)
        return;
    if (m_docManager)
        m_docManager->ActivateView(m_diagView, true);
    wxWindow* canvas = m_diagView->GetCanvas();
    if (canvas && canvas->IsShownOnScreen() && !canvas->HasFocus())
        canvas->SetFocus();
}

void CMainFrame::DeactivateDiagramView() {
    // Deactivates only when the diagram is the current view; another active view is left as it is.
    if (m_diagView && m_docManager && m_docManager->GetCurrentView() == m_diagView)
        m_docManager->ActivateView(m_diagView, false);
}

// Does nothing when the view already exists, so LayoutMapTabs and ShowMapTabs may both call it in
// either order. With catchUp, a view created after the map was loaded is sent the loaded hint it
// missed.
void CMainFrame::CreateDiagramView(bool catchUp) {
    if (m_diagView || !m_doc || !m_diagramSplitter)
        return;
    m_diagView = new CDiagView;
    wxScrolledWindow* canvas = m_diagView->Create(m_diagramSplitter, m_doc);
    m_diagramSplitter->ReplacePane(1, canvas);
    // A click on the diagram or the focus on one of its windows makes it the active view again
    // after the Server Pane was.
    auto activate = [this](wxEvent& e) {
        // The event is passed on, since the canvas still needs the click or focus change for its
        // own work.
        e.Skip();
        if (m_diagView && m_docManager)
            m_docManager->ActivateView(m_diagView, true);
    };
    canvas->Bind(wxEVT_CHILD_FOCUS, activate);
    canvas->Bind(wxEVT_LEFT_DOWN, activate);
    if (catchUp && m_doc->m_bMapOpen) {
        CUpdateHint loaded(HINT_MAP_LOADED);
        m_diagView->OnUpdate(nullptr, &loaded);
    }
}

void CMainFrame::RemoveDiagramView() {
    if (!m_diagView)
        return;
    // The member is cleared before the teardown starts, so that the focus and click handlers,
    // which test it, cannot activate a view that is going away.
    CDiagView* view = std::exchange(m_diagView, nullptr);
    view->ClearDiagram();
    // The canvas is fetched while the view is still alive, and it leaves the splitter before it is
    // destroyed, so that the splitter does not keep a dead window as its pane.
    wxWindow* canvas = view->GetCanvas();
    m_diagramSplitter->ReplacePane(1, m_diagEmpty);
    canvas->Destroy();
    // Leaves the document's views and, when it was the active view, the document manager's.
    delete view;
}

void CMainFrame::LayoutMapTabs() {
    if (!m_tabs)
        return;
    CreateDiagramView(false);
    // The hidden tab window gets the client area's size now, so that its pages are laid out at
    // the size they will be shown at.
    m_tabs->SetSize(m_client->GetClientSize());
    // Choosing a page once makes the notebook lay it out. ChangeSelection sends no events, so no
    // view is activated and nothing is vetoed on the way; that is why the server tabs are skipped
    // by hand when offline and m_nActiveTab is set by hand below.
    for (int tab = 0; tab < static_cast<int>(m_tabs->GetPageCount()); ++tab)
        if (m_bServerTabs || (tab != TAB_DIAGRAM && tab != TAB_TEST))
            m_tabs->ChangeSelection(tab);
    m_tabs->ChangeSelection(TAB_TABLE);
    m_nActiveTab = TAB_TABLE;

    ApplyPaneProportions();
}

void CMainFrame::ApplyPaneProportions() {
    // The tab pages get their sizes from the windowing system later; the splitters are given
    // the page size now so that their sash positions are not cut to a size they do not keep.
    m_tabs->SetSize(m_client->GetClientSize());
    // The notebook size needed for an empty page is exactly its tabs and borders; taking that off
    // the full size leaves the room for a page.
    const wxSize border = m_tabs->CalcSizeFromPage(wxSize(0, 0));
    const wxSize size(m_tabs->GetSize().x - border.x, m_tabs->GetSize().y - border.y);
    if (size.x <= 0 || size.y <= 0)
        return;
    for (wxWindow* page : {static_cast<wxWindow*>(m_tableSplitter),
                           static_cast<wxWindow*>(m_diagramSplitter),
                           static_cast<wxWindow*>(m_testSplitter)})
        page->SetSize(size);
    // For a page of 900 by 600 the table sash lands at 450, the test sash at 90 and the inner test
    // sash at 300, while the Server Pane gets at least 90. In a page only 20 high, 15 percent
    // would be 3, so 5 is used.
    auto atLeast5 = [](double v) { return std::max(5, static_cast<int>(v)); };
    // A splitter with one pane hidden has no sash to place, so the position is set only while both
    // panes show.
    if (m_tableSplitter->GetRowCount() == 2)
        m_tableSplitter->SetSashPosition(atLeast5(size.y * 0.75));
    if (m_diagramSplitter->GetColumnCount() == 2)
        m_diagramSplitter->SetSashPosition(std::max(atLeast5(size.x * 0.1), ServerPaneWidth(size.x)));
    const int testTop = atLeast5(size.y * 0.15);
    m_testSplitter->SetSashPosition(testTop);
    // The inner splitter needs its new size before its sash is set, for the same reason as the
    // pages above: the height is what the path view leaves, 510 of 600.
    m_innerTestSplitter->SetSize(size.x, std::max(5, size.y - testTop));
    m_innerTestSplitter->SetSashPosition(std::max(5, size.x / 3));
    SendKorvathMessage(this, WM_RESET_COLUMN_WIDTHS);
}

// The width that shows the tree's items in full, but at most half the tab: items needing 500 in a
// tab of 800 get 400. Without a tree or items it is 0, so the caller's ten percent decides.
int CMainFrame::ServerPaneWidth(int tabWidth) const {
    wxTreeCtrl* tree = m_busObjTree ? m_busObjTree->GetTree() : nullptr;
    if (!tree || tree->IsEmpty())
        return 0;
    // The tree's best size is what its expanded items take; the window's border and a vertical
    // scroll bar come on top of that.
    tree->InvalidateBestSize();
    const wxSize items = tree->GetBestSize();
    const wxSize border = tree->GetSize() - tree->GetClientSize();
    const int needed = items.x + std::max(0, border.x) + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, tree);
    return std::min(needed, tabWidth / 2);
}

void CMainFrame::ShowMapTabs(bool show) {
    if (!m_tabs)
        return;
    if (show) {
        CreateDiagramView(true);
        if (m_placeholder)
            m_placeholder->Hide();
        // The connection may have changed while the tabs were hidden, so the server tabs are set
        // anew before the window is shown.
        EnableServerTabs(shellsession::IsConnected());
        m_tabs->Show();
        m_client->Layout();
        // When Table is already selected, ActivateTab would send no change event and leave its
        // view inactive, so the view is activated directly here.
        if (m_tabs->GetSelection() == TAB_TABLE) {
            m_nActiveTab = TAB_TABLE;
            ActivateTabView(TAB_TABLE);
        } else {
            ActivateTab(TAB_TABLE);
        }
        // The hidden tab window had no size of its own when the map was laid out: the pane
        // proportions are set again now that it has one.
        ApplyPaneProportions();
        SendKorvathMessage(this, WM_PANES_SHOWN);
    } else {
        m_tabs->Hide();
        RemoveDiagramView();
        if (m_placeholder)
            m_placeholder->Show();
        m_client->Layout();
    }
    UpdateTitle();
}

// --- output

void CMainFrame::ShowOutputWindow(bool show) {
    wxAuiPaneInfo& pane = m_mgr.GetPane(m_output);
    // Output is added line after line through AddOutput; leaving here when nothing changes saves a
    // new layout of the whole frame every time.
    if (pane.IsShown() == show)
        return;
    pane.Show(show);
    m_mgr.Update();
}

bool CMainFrame::IsOutputWindowShown() const {
    return const_cast<wxAuiManager&>(m_mgr).GetPane(m_output).IsShown();
}

void CMainFrame::ClearOutput() {
    m_output->Clear();
}

void CMainFrame::AddOutput(const wxString& text) {
    ShowOutputWindow(true);
    m_output->AddText(text);
}

// --- status bar

void CMainFrame::SetStatusMessage(const wxString& text) {
    // An empty text shows the ready message instead, and a longer one is cut to its first 2047
    // characters.
    wxString shown = text.empty() ? ShellString(IDS_READY) : text.Left(2047);
    if (GetStatusBar())
        SetStatusText(shown, 0);
}

wxString CMainFrame::GetStatusMessage() const {
    return GetStatusBar() ? GetStatusBar()->GetStatusText(0) : wxString();
}

void CMainFrame::UpdateKeyIndicators() {
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    // The three locks are packed into one number, Caps 1, Num 2 and Scroll 4, so Caps and Scroll
    // together give 5. This runs at idle time, and comparing with the last state keeps the fields
    // from being rewritten on each pass.
    int state = (wxGetKeyState(WXK_CAPITAL) ? 1 : 0) | (wxGetKeyState(WXK_NUMLOCK) ? 2 : 0) |
                (wxGetKeyState(WXK_SCROLL) ? 4 : 0);
    if (state == m_keyState)
        return;
    m_keyState = state;
    bar->SetStatusText(state & 1 ? "CAP" : "", 1);
    bar->SetStatusText(state & 2 ? "NUM" : "", 2);
    bar->SetStatusText(state & 4 ? "SCRL" : "", 3);
}

void CMainFrame::UpdateTitle() {
    wxString title = "Korvath";
    if (m_doc && m_doc->m_bMapOpen)
        title = m_doc->GetUserReadableName() + " - Korvath";
    // Also called at idle time; the title bar is touched only when the text really differs.
    if (title != m_lastTitle) {
        m_lastTitle = title;
        SetTitle(title);
    }
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    event.Skip();
    UpdateTitle();
    UpdateKeyIndicators();
}

// --- placement

void CMainFrame::OnSize(wxSizeEvent& event) {
    event.Skip();
    // Keeps the last place and size of the plain window. While it is maximized, iconized or full
    // screen the value stands still, so closing a maximized window still stores the rectangle to
    // restore to.
    if (!IsMaximized() && !IsIconized() && !IsFullScreen())
        m_normalRect = GetRect();
}

void CMainFrame::OnMove(wxMoveEvent& event) {
    event.Skip();
    if (!IsMaximized() && !IsIconized() && !IsFullScreen())
        m_normalRect = GetRect();
}

wxRect CMainFrame::GetNormalRect() const {
    return m_normalRect;
}

// --- commands

void CMainFrame::OnAppCommand(wxCommandEvent& event) {
    if (CKorvathApp* app = CKorvathApp::Get())
        app->OnAppCommand(event.GetId());
}

void CMainFrame::OnUpdateAppCommand(wxUpdateUIEvent& event) {
    CKorvathApp* app = CKorvathApp::Get();
    event.Enable(app && app->IsAppCommandEnabled(event.GetId()));
}

void CMainFrame::OnUpdateUnhandled(wxUpdateUIEvent& event) {
    event.Enable(false);
}

void CMainFrame::ShowFindBar(bool show) {
    m_mgr.GetPane(m_findWnd).Show(show);
    m_mgr.Update();
    if (QvHelp* help = CKorvathApp::Get() ? CKorvathApp::Get()->GetHelp() : nullptr)
        help->SetActiveWindow(m_findWnd);
    // Only after Update is the pane's window visible, and a hidden window cannot take the focus.
    if (show)
        m_findWnd->FindEdit()->SetFocus();
}

bool CMainFrame::IsFindBarShown() const {
    return const_cast<wxAuiManager&>(m_mgr).GetPane(m_findWnd).IsShown();
}

void CMainFrame::OnToggleFindBar(wxCommandEvent& /*event*/) {
    ShowFindBar(!IsFindBarShown());
}

void CMainFrame::OnUpdateToggleFindBar(wxUpdateUIEvent& event) {
    event.Enable(m_tabs != nullptr);
    event.Check(IsFindBarShown());
}

void CMainFrame::OnToggleOutput(wxCommandEvent& /*event*/) {
    ShowOutputWindow(!IsOutputWindowShown());
}

void CMainFrame::OnUpdateToggleOutput(wxUpdateUIEvent& event) {
    event.Check(IsOutputWindowShown());
}

void CMainFrame::OnToggleBusObjPane(wxCommandEvent& /*event*/) {
    if (!m_tableSplitter)
        return;
    // Row 1 is the pane below the table. The splitter itself remembers whether it is hidden, so no
    // flag of the frame has to be kept in step.
    if (m_tableSplitter->GetHiddenPane())
        m_tableSplitter->ShowRow(1, 0);
    else
        m_tableSplitter->HideRow(1, 0);
}

void CMainFrame::OnUpdateToggleBusObjPane(wxUpdateUIEvent& event) {
    event.Enable(m_tableSplitter != nullptr);
    event.Check(m_tableSplitter && !m_tableSplitter->GetHiddenPane());
}

void CMainFrame::OnToggleServerPane(wxCommandEvent& /*event*/) {
    if (!m_diagramSplitter)
        return;
    if (m_diagramSplitter->GetHiddenPane())
        m_diagramSplitter->ShowColumn(0, 0);
    else
        m_diagramSplitter->HideColumn(0, 0);
}

void CMainFrame::OnUpdateToggleServerPane(wxUpdateUIEvent& event) {
    event.Enable(m_diagramSplitter != nullptr);
    event.Check(m_diagramSplitter && !m_diagramSplitter->GetHiddenPane());
}

void CMainFrame::OnToggleToolBar(wxCommandEvent& event) {
    for (int i = 0; i < TOOLBAR_COUNT; ++i) {
        // One handler serves all three bars; the command id in the table tells which pane is
        // meant.
        if (kToolBars[i].command != event.GetId())
            continue;
        wxAuiPaneInfo& pane = m_mgr.GetPane(m_toolbars[i]);
        pane.Show(!pane.IsShown());
        m_mgr.Update();
    }
}

void CMainFrame::OnUpdateToggleToolBar(wxUpdateUIEvent& event) {
    for (int i = 0; i < TOOLBAR_COUNT; ++i)
        if (kToolBars[i].command == event.GetId())
            event.Check(m_mgr.GetPane(m_toolbars[i]).IsShown());
}

void CMainFrame::OnToggleStatusBar(wxCommandEvent& /*event*/) {
    if (wxStatusBar* bar = GetStatusBar()) {
        bar->Show(!bar->IsShown());
        // The frame does not notice by itself that its status bar came or went; the size event
        // makes it lay out its client area again.
        SendSizeEvent();
    }
}

void CMainFrame::OnUpdateToggleStatusBar(wxUpdateUIEvent& event) {
    event.Check(GetStatusBar() && GetStatusBar()->IsShown());
}

void CMainFrame::SendCommandToDescendants(int id) {
    // Goes to the windows below the frame as a menu event, so they handle it like a command the
    // user chose.
    wxCommandEvent cmd(wxEVT_MENU, id);
    SendToDescendants(this, cmd);
}

void CMainFrame::OnRefresh(wxCommandEvent& /*event*/) {
    if (!shellsession::IsConnected())
        return;
    // The session is refreshed before the views are told, since they would otherwise reload from
    // the old state.
    shellsession::Refresh();
    SendCommandToDescendants(ID_REFRESH_ALL);
}

void CMainFrame::OnUpdateRefresh(wxUpdateUIEvent& event) {
    event.Enable(shellsession::IsConnected());
}

void CMainFrame::OnExit(wxCommandEvent& /*event*/) {
    Close();
}

// --- server notices

void CMainFrame::OnServerObjectChanged(CJDNoticeEvent& event) {
    // Changes to other kinds of objects leave the views alone; a full reload refreshes them
    // whatever type the notice carries.
    if (event.GetObjectType() == JDOBJ_BUSOBJ || event.GetMessage() == WM_JD_OBJECTS_RELOADED)
        SendCommandToDescendants(ID_REFRESH_ALL);
}

void CMainFrame::OnServerObjectDeleted(CJDNoticeEvent& event) {
    const int type = event.GetObjectType();
    const wxString name = event.GetObjectName();
    // The document hears of the deletion before the session drops the object, and the views are
    // refreshed last, when both are up to date.
    if (type == JDOBJ_BUSOBJ && m_doc)
        m_doc->OnServerBusObjDeleted(name);
    shellsession::DeleteServerObject(type, name);
    if (type == JDOBJ_BUSOBJ)
        SendCommandToDescendants(ID_REFRESH_ALL);
}

void CMainFrame::OnServerDown(CJDNoticeEvent& /*event*/) {
    // A notice that arrives after the connection has already been closed is ignored, so the user
    // is not told twice.
    if (!shellsession::IsConnected())
        return;
    CMessageService::Get().MessageBox("Server is disconnected. This will close connection to server.",
                                      "Korvath", wxOK | wxICON_EXCLAMATION, this);
    if (CKorvathApp* app = CKorvathApp::Get())
        app->OnServerDisconnect();
}

// --- closing

void CMainFrame::DetachDocument() {
    // The diagram view goes first, while the document manager and the document are still set. The
    // other pointers are only cleared, not deleted; the windows live on until the frame is
    // destroyed, and the handlers test these pointers before using them.
    RemoveDiagramView();
    m_doc = nullptr;
    m_msgView = nullptr;
    m_tableView = nullptr;
    m_busObjTree = nullptr;
    m_tableBoView = nullptr;
    m_verbView = nullptr;
    m_testPathView = nullptr;
    m_testSrcView = nullptr;
    m_testDestView = nullptr;
    m_docManager = nullptr;
}

// False means that closing the map was refused; then nothing has been disconnected or saved and
// the program goes on. The map is closed while the server connection is still up.
bool CMainFrame::CloseProgram() {
    if (m_doc && !m_doc->CloseMap(true))
        return false;
    if (shellsession::IsConnected())
        shellsession::Disconnect();
    if (CKorvathApp* app = CKorvathApp::Get()) {
        CKorvathSettings::SavePreferences(app->m_prefs);
        // The plain window's rectangle is stored beside the maximized flag, so both can be
        // restored independently.
        CKorvathSettings::SavePlacement(GetNormalRect(), IsMaximized(), WorkArea(this));
        CKorvathSettings::SetBarLayout(m_mgr.SavePerspective());
        // A toolbar with its first buttons stores none, so that it follows new ones.
        for (int i = 0; i < TOOLBAR_COUNT; ++i) {
            if (m_buttons[i] == kToolBars[i].buttons)
                CKorvathSettings::ForgetToolBarButtons(kToolBars[i].name);
            else
                CKorvathSettings::SetToolBarButtons(kToolBars[i].name, m_buttons[i]);
        }
    }
    return true;
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // A second close request that comes in while CloseProgram is still at work must not start the
    // whole sequence again.
    if (m_bClosing) {
        event.Veto();
        return;
    }
    m_bClosing = true;
    // CloseProgram runs even when the close cannot be vetoed, so the map and the settings get
    // their turn; its refusal is then overruled.
    bool go = CloseProgram() || !event.CanVeto();
    m_bClosing = false;
    if (!go) {
        event.Veto();
        return;
    }
    if (CKorvathApp* app = CKorvathApp::Get(); app && app->GetMainFrame() == this)
        app->OnMainFrameClosed();
    // Destroy deletes a top-level window later, at idle time, so events can still reach the frame
    // after this. The document and views are therefore detached first.
    DetachDocument();
    Destroy();
}
