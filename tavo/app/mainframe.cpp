/*
 * Turns menu, toolbar and key input into command ids and sends each to the app or to the tree
 * view, which also decides on the enabling of those the frame does not settle itself. One static
 * table describes the menus, and the menu bar, the accelerator table and the test for the frame's
 * own commands all read it. An event first passes TryBefore, which has the menu table restore its
 * command, and then reaches OnMenu or OnUpdateUI. Long work brackets its steps with BeginProgress
 * and EndProgress, which create and remove a gauge inside the status bar.
 */
#include "mainframe.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <hostlink.h>

#include "tavoapp.h"
#include "tavoids.h"
#include "tavoview.h"

namespace {
const SMenuLine kMenuBar[] = {
    {MENU_POPUP, 0, "&File"},
        {MENU_ITEM, ID_RETRIEVE_RELATIONSHIP, "&Retrieve Relationship..."},
        {MENU_ITEM, ID_NEW_RELATIONSHIP, "&New\tCtrl+N"},
        {MENU_ITEM, ID_SAVE_RELATIONSHIP, "&Save"},
        {MENU_ITEM, ID_SAVE_ALL, "Save All"},
        {MENU_ITEM, ID_DELETE_RELATIONSHIP, "&Delete"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {MENU_ITEM, ID_FILE_PRINT_PREVIEW, "Print Pre&view\tCtrl+Alt+P"},
        {MENU_ITEM, ID_FILE_PAGE_SETUP, "Pa&ge Setup...\tAlt+Shift+P"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_APP_EXIT, "&Exit\tAlt+F4"},
    {MENU_END},
    {MENU_POPUP, 0, "&Edit"},
        {MENU_ITEM, ID_COPY_PARTICIPANT, "&Copy Participant"},
        {MENU_ITEM, ID_PASTE_PARTICIPANT, "Paste Participant"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_FIND_BY_BUSINESS_OBJECT, "Find Instances by Business Object..."},
        {MENU_ITEM, ID_FIND_BY_DATA, "Find Instances by Data..."},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_REFRESH, "&Refresh"},
    {MENU_END},
    {MENU_POPUP, 0, "&View"},
        {MENU_ITEM, ID_FILTER, "F&ilter..."},
        {MENU_ITEM, ID_CLEAN_UP_PARTICIPANTS, "C&lean Up Participants..."},
        {MENU_ITEM, ID_GO_TO_RELATIONSHIP, "&Go to current Relationship view...\tCtrl+G"},
        {MENU_ITEM, ID_DEACTIVATED_PARTICIPANTS, "Deactivated Participants"},
    {MENU_END},
    {MENU_POPUP, 0, "&Help"},
        {MENU_ITEM, ID_HELP_TOPICS, "Help Topics\tF1"},
        {MENU_ITEM, ID_TAVO_DOCUMENTATION, "Vostrel Documentation"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_APP_ABOUT, "&About..."},
    {MENU_END},
};

// The keys that the menu bar's items show, for the frame's accelerator table: the frame
// consults it before the focused control, where the menus' own keys come after it, and the tree
// takes Ctrl+N and Ctrl+P to move its cursor.
wxAcceleratorTable MenuKeys(CMenuTable& table) {
    std::vector<wxAcceleratorEntry> entries;
    for (const SMenuLine& line : kMenuBar) {
        if (line.kind != MENU_ITEM)
            continue;
        // Create returns null for a label without a key after the tab, such as "&Save", and
        // otherwise an entry that the caller owns.
        const std::unique_ptr<wxAcceleratorEntry> key(wxAcceleratorEntry::Create(line.label));
        if (key)
            entries.emplace_back(key->GetFlags(), key->GetKeyCode(), table.MenuId(line.command));
    }
    return wxAcceleratorTable(static_cast<int>(entries.size()), entries.data());
}

bool IsFrameCommand(int command) {
    for (const SMenuLine& line : kMenuBar)
        if (line.kind == MENU_ITEM && line.command == command)
            return true;
    // These two have a toolbar button but no menu line, so the table cannot vouch for them. A
    // further command that is only on the toolbar has to be added here, or OnMenu skips it.
    return command == ID_ADD_PARTICIPANT || command == ID_FILE_PRINT_DIRECT;
}
}  // namespace

CMainFrame::CMainFrame(CTavoApp& app)
    : wxFrame(nullptr, wxID_ANY, "Tavo", wxDefaultPosition, wxSize(720, 520)), m_app(app) {
    SetMenuBar(m_menuTable.BuildMenuBar(kMenuBar));
    SetAcceleratorTable(MenuKeys(m_menuTable));
    CreateToolBarAndStatus();
    m_view = new CTavoView(this, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
}

CMainFrame::~CMainFrame() {
    // The app object can already be gone at shutdown, and it is told only if this frame is still
    // the one it holds.
    if (CTavoApp* app = CTavoApp::Get())
        if (app->GetMainFrame() == this)
            app->OnMainFrameClosed();
}

void CMainFrame::CreateToolBarAndStatus() {
    wxToolBar* tb = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    m_menuTable.FillToolBar(*tb, {
        {ID_NEW_RELATIONSHIP, wxART_NEW, "New"},
        {ID_SAVE_ALL, wxART_FILE_SAVE, "Save All"},
        {ID_ADD_PARTICIPANT, wxART_ADD_BOOKMARK, "Add Participant"},
        {0, nullptr, nullptr},
        {ID_COPY_PARTICIPANT, wxART_COPY, "Copy Participant"},
        {ID_PASTE_PARTICIPANT, wxART_PASTE, "Paste Participant"},
        {ID_HELP_TOPICS, wxART_HELP, "Help Topics"},
        {0, nullptr, nullptr},
        {ID_FILE_PRINT_DIRECT, wxART_PRINT, "Print"},
        {ID_FILE_PRINT_PREVIEW, wxART_FIND, "Print Preview"},
    });
    CreateStatusBar(4);
    // A width of -1 takes what the three fixed fields of 40 pixels leave over; the messages and
    // the gauge share that field.
    const int widths[] = {-1, 40, 40, 40};
    GetStatusBar()->SetStatusWidths(4, widths);
    SetStatusText("Ready", 0);
}

bool CMainFrame::BindView(CJDServer* server, CJDRelationDef* definition) {
    if (definition)
        SetTitle("Tavo - " + definition->name(0));
    if (!m_view || m_view->BindRelationship(server, definition, 0))
        return true;
    // A forced close cannot be vetoed, so OnClose does not ask the view. Destroy deletes a
    // top-level window later, not at once, which is why returning from here is still sound.
    Close(true);
    return false;
}

void CMainFrame::BeginProgress(int count, const wxString& text) {
    m_progressCount = count;
    m_progressPos = 0;
    SetStatusText(text, 0);
    // A second BeginProgress before EndProgress reuses the gauge. A new one covers the right half
    // of field 0: a field 600 wide gives a gauge 300 wide, starting 300 in.
    if (!m_gauge) {
        wxStatusBar* bar = GetStatusBar();
        wxRect field;
        bar->GetFieldRect(0, field);
        m_gauge = new wxGauge(bar, wxID_ANY, count, field.GetPosition() + wxPoint(field.width / 2, 0),
                              wxSize(field.width / 2, field.height));
    }
    m_gauge->SetRange(count);
    m_gauge->SetValue(0);
}

void CMainFrame::StepProgress(int n) {
    m_progressPos += n;
    if (!m_gauge)
        return;
    // The gauge is redrawn when it moves by a two-hundredth of its range: a tree of many
    // thousand rows steps it once per pair of rows.
    const int shown = std::min(m_progressPos, m_progressCount);
    // The distance is measured from the value last drawn, so small steps add up until they show.
    // With a count of 1000 the gauge moves at every 5 steps (5 * 200 >= 1000); the end position is
    // drawn whatever the distance.
    if (shown == m_progressCount || std::abs(shown - m_gauge->GetValue()) * 200 >= m_progressCount)
        m_gauge->SetValue(shown);
}

void CMainFrame::EndProgress() {
    if (m_gauge) {
        m_gauge->Destroy();
        // ProgressShown reads this pointer, and the next BeginProgress makes a new gauge when it
        // is null. The count and position stay readable after the end.
        m_gauge = nullptr;
    }
    SetStatusText("Ready", 0);
}

bool CMainFrame::TryBefore(wxEvent& event) {
    m_menuTable.RestoreCommand(event);
    return wxFrame::TryBefore(event);
}

bool CMainFrame::IsCommandEnabled(int command) const {
    switch (command) {
    case ID_APP_EXIT:
    case ID_HELP_TOPICS:
    case ID_APP_ABOUT:
        return true;
    case ID_TAVO_DOCUMENTATION:
        return false;
    default:
        return m_view && m_view->IsCommandEnabled(command);
    }
}

void CMainFrame::DoCommand(int command) {
    switch (command) {
    // This close is not forced, so the view may still refuse it through OnClose.
    case ID_APP_EXIT: Close(); break;
    case ID_HELP_TOPICS: m_app.OnHelpTopics(); break;
    case ID_APP_ABOUT: m_app.OnAppAbout(); break;
    default:
        if (m_view)
            m_view->DoCommand(command);
        break;
    }
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event) {
    if (!IsFrameCommand(event.GetId())) {
        // Without the skip, commands that belong to other handlers would end here.
        event.Skip();
        return;
    }
    event.Enable(IsCommandEnabled(event.GetId()));
}

void CMainFrame::OnMenu(wxCommandEvent& event) {
    if (!IsFrameCommand(event.GetId())) {
        event.Skip();
        return;
    }
    // DoCommand does not check the state itself, so a command that is disabled now is dropped
    // here.
    if (IsCommandEnabled(event.GetId()))
        DoCommand(event.GetId());
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // The view is asked only when a veto would count; a forced close goes straight to Destroy.
    if (event.CanVeto() && m_view && !m_view->QueryClose()) {
        event.Veto();
        return;
    }
    Destroy();
}
