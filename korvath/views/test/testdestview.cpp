/*
 * Runs the destination pane of the Test tab: it builds the controls, keeps the grid in step with
 * the open map and shows what a test run yields. Document hints enter through OnUpdate, which
 * empties, refills or refreshes the grid. Run messages enter through the handlers bound in Create
 * and go to OnTestRunDone, whose results come back later through ShowResults, or to OnDebugBreak.
 * m_bFilled ties the two paths together: while it is false, hints about single rows are ignored.
 * The rows point at the document's result objects, so they must be removed before those objects
 * are replaced.
 */
#include "testdestview.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <bodkit.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathmsgs.h"
#include "korvathstrings.h"
#include "maphint.h"
#include "mappaths.h"
#include "testdestgrid.h"

wxIMPLEMENT_DYNAMIC_CLASS(CTestDestView, wxView);

namespace {

enum {
    IDS_TEST_RUN_FINISHED = 808,
    IDS_TEST_RUN_FAILED = 809,
    IDS_TEST_RUN_STOPPED = 810,
};

// The pane's picture of destination testing data: a blue sheet of rows, grey when disabled.
wxBitmap DestBitmap(bool enabled) {
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(enabled ? wxColour(0, 0, 160) : wxColour(160, 160, 160)));
    dc.DrawRectangle(2, 1, 12, 14);
    dc.SetPen(*wxWHITE_PEN);
    // Draws three lines, at y = 4, 7 and 10; the next step, 13, is past the limit.
    for (int y = 4; y <= 12; y += 3)
        dc.DrawLine(4, y, 12, y);
    // The bitmap must be released from the DC before it is returned, since a bitmap still selected
    // into a DC may not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Null stands both for no server and for a server without a session, so callers need a single
// test.
CZMHBXServer* ConnectedServer() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected() ? server : nullptr;
}

}  // namespace

wxWindow* CTestDestView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    m_panel->SetName("CTestDestView");
    m_panel->SetFont(wxFont(wxFontInfo(8)));

    auto* dest = new wxBitmapButton(m_panel, ID_DEST_BUTTON, DestBitmap(true));
    dest->SetBitmapDisabled(DestBitmap(false));
    dest->SetToolTip("Dest");
    auto* title = new wxStaticText(m_panel, ID_TITLE, "Destination Testing Data");
    m_grid = new CTestDestGrid(m_panel, ID_GRID);
    m_grid->SetName("Dest Test Data");
    m_grid->Initialize();
    // The "Save To..." button's command id is beyond the window ids the toolkit allows.
    auto* save = new wxButton(m_panel, wxID_ANY, "&Save To...");
    m_save = save;
    m_grid->SetOwnerView(this, save);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(dest, 0, wxALIGN_CENTRE_VERTICAL);
    top->Add(title, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxLEFT | wxTOP, 5);
    column->Add(m_grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
    column->AddSpacer(10);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(save, 0, wxRIGHT, 20);
    column->Add(bottom, 0, wxEXPAND | wxBOTTOM, 4);
    m_panel->SetSizer(column);

    // The run's messages and the shell's messages to every window.
    m_panel->Bind(WM_TESTRUN_DONE, [this](wxCommandEvent& e) {
        // The session's results are taken over (they may be large: never copied).
        CZMHBXServer* server = CKorvathDoc::GetServer();
        // Stays empty unless the run completed and announced results; OnTestRunDone treats an
        // empty array as a failed run.
        wxArrayString results;
        if (e.GetInt() != 0 && e.GetExtraLong() > 0 && server)
            server->Debugger().TakeResults(results);
        OnTestRunDone(e.GetInt() != 0, std::move(results));
    });
    m_panel->Bind(WM_DEBUG_BREAK, [this](wxCommandEvent& e) {
        OnDebugBreak(e.GetString(), static_cast<int>(e.GetExtraLong()));
    });
    // A path that has no row here is skipped, so that another handler can still take the message.
    m_panel->Bind(WM_SELECT_ATTRIBUTE, [this](wxCommandEvent& e) {
        if (e.GetString().empty() || !m_grid->SelectPath(e.GetString(), true, false))
            e.Skip();
    });
    // Options can change while there is no session: the grid is then emptied and FillPane leaves
    // it unfilled until a later hint fills it.
    m_panel->Bind(WM_OPTIONS_CHANGED, [this](wxCommandEvent& e) {
        e.Skip();
        ResetPane();
        FillPane();
    });
    // The current row may lie deep in a subtree, but SaveTestObj takes a level-0 row, so the root
    // of the current row is passed.
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int row = m_grid->GetCurrentRow();
        if (row > 0)
            m_grid->SaveTestObj(m_grid->GetRootRow(row));
    });
    // Focus in the grid makes this the active view, which the command handlers below depend on.
    m_grid->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
        e.Skip();
        if (CKorvathDoc* doc = Doc())
            doc->ActivateOwnView(this);
    });

    // The frame's commands reach the view while it is the active one.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (!ToggleBreakpointFrom(wxWindow::FindFocus()))
            e.Skip();
    }, ID_DEBUG_TOGGLE_BREAKPOINT);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const int state = ToggleBreakpointState(wxWindow::FindFocus());
        if (state < 0)
            e.Skip();
        else
            e.Enable(state > 0);
    }, ID_DEBUG_TOGGLE_BREAKPOINT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->Copy(); }, ID_EDIT_COPY_CMD);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_grid->CanCopy()); },
         ID_EDIT_COPY_CMD);
    // The unary plus promotes the ids to int, which gives the braced list one element type to
    // deduce.
    for (int id : {+ID_EDIT_CUT_CMD, +ID_EDIT_DELETE_SELECTION, +ID_EDIT_PASTE_CMD})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, id);

    // Both callbacks run after Create has returned, so they look the document up through Doc()
    // again instead of capturing `doc`.
    m_reader = std::make_unique<CTestResultReader>(
        [this](const std::vector<wxString>& types) {
            if (CKorvathDoc* owner = Doc())
                for (const wxString& type : types)
                    owner->RegisterBusObjSpec(type);
        },
        [this](std::vector<std::unique_ptr<BusinessObject>> objects) {
            ShowResults(std::move(objects));
        });

    // Attached after the grid and the reader exist: OnUpdate checks m_grid alone and then uses
    // m_reader, so a hint arriving between the two would meet a null reader.
    SetDocument(doc);
    save->Enable(false);
    return m_panel.get();
}

wxButton* CTestDestView::GetSaveButton() const {
    // m_panel is a weak reference that turns null when the window is destroyed. Testing it keeps
    // the plain pointer m_save from being handed out after its button is gone.
    return m_panel ? m_save : nullptr;
}

wxEvtHandler* CTestDestView::GetTestRunHandler() {
    return m_panel.get();
}

CKorvathDoc* CTestDestView::Doc() const {
    return dynamic_cast<CKorvathDoc*>(GetDocument());
}

// Climbs the parent chain because wxGrid gives the focus to its inner windows or to a cell editor,
// seldom to itself.
bool CTestDestView::IsGridWindow(const wxWindow* window) const {
    for (; window; window = window->GetParent())
        if (window == m_grid)
            return true;
    return false;
}

bool CTestDestView::ToggleBreakpointFrom(const wxWindow* focus) {
    if (!m_grid || !IsGridWindow(focus))
        return false;
    m_grid->ToggleBreakpoint();
    return true;
}

int CTestDestView::ToggleBreakpointState(const wxWindow* focus) const {
    if (!focus || !m_grid)
        return -1;
    return IsGridWindow(focus) && m_grid->CanToggleBreakpoint() ? 1 : 0;
}

// wxView declares this pure virtual, so it needs a body; the pane's controls paint themselves.
void CTestDestView::OnDraw(wxDC*) {}

void CTestDestView::ResetPane() {
    if (m_grid && m_grid->GetRowCount() > 0)
        m_grid->RemoveNodeRows(1, m_grid->GetRowCount());
    // From here on row hints are ignored, and HINT_CONNECTED may fill the pane again.
    m_bFilled = false;
}

void CTestDestView::FillPane() {
    if (!m_grid || !ConnectedServer())
        return;
    m_grid->Refill();
    m_bFilled = true;
}

// Hints this view sent itself are dropped at the top, so the methods that send them must update
// the grid on their own, as OnTestRunDone does with the old stop path.
void CTestDestView::OnUpdate(wxView* sender, wxObject* hint) {
    if (sender == this || !m_grid)
        return;
    CKorvathDoc* doc = Doc();
    const bool open = doc && doc->m_bMapOpen;
    const CMapHint* mapHint = CUpdateHint::MapHintOf(hint);
    const wxString key = mapHint ? mapHint->m_strKey : wxString();
    const int kind = CUpdateHint::HintOf(hint);
    // The results of an earlier run being read belong to no run that is shown any more.
    if (kind == HINT_DISCONNECTED || kind == HINT_MAP_CLOSING || kind == HINT_MAP_LOADED ||
        (kind == HINT_TESTRUN && mapHint && mapHint->m_nAction == HINT_TESTRUN_STARTED))
        m_reader->Cancel();
    switch (kind) {
    case HINT_CONNECTED:
        if (open && !m_bFilled)
            FillPane();
        break;
    case HINT_DISCONNECTED:
    case HINT_MAP_CLOSING:
        ResetPane();
        break;
    case HINT_MAP_LOADED:
        if (open && ConnectedServer()) {
            ResetPane();
            FillPane();
        }
        break;
    case HINT_COMMIT_EDITS:
        if (m_grid->IsCellEditControlEnabled())
            m_grid->DisableCellEditControl();
        break;
    // The rows are labelled with the old names, so they go even when no session is there to fill
    // the pane again.
    case HINT_BUSOBJS_RENAMED:
        ResetPane();
        if (open && ConnectedServer())
            FillPane();
        break;
    case HINT_OPERATION:
    case HINT_BREAKPOINT:
    case HINT_TESTRUN:
        if (m_bFilled)
            m_grid->RefreshPath(key);
        break;
    case HINT_BUSOBJ:
        if (m_bFilled && mapHint && mapHint->m_nAction == HINT_ADDED)
            m_grid->AddDestRow(key);
        else if (m_bFilled && mapHint && mapHint->m_nAction == HINT_REMOVED)
            m_grid->RemoveDestRow(key);
        break;
    default:
        break;
    }
}

void CTestDestView::OnTestRunDone(bool completed, wxArrayString&& results) {
    CKorvathDoc* doc = Doc();
    if (!doc)
        return;
    // An earlier read that is still under way must not deliver its objects after this run's end.
    m_reader->Cancel();
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->ShowOutputWindow(true);
    // Copied before StopTestRun, so that the row which carried the stop mark can still be found
    // afterwards.
    const wxString oldPath = doc->TestData().m_strStopPath;
    doc->NotifyViews(NOTIFY_TESTRUN, HINT_TESTRUN_STOP_OVER, oldPath, this);
    doc->StopTestRun();
    if (!completed || results.empty()) {
        doc->AddOutput(LoadResString(IDS_TEST_RUN_FAILED));
        if (m_bFilled)
            m_grid->RefreshPath(oldPath);
        return;
    }
    // ShowResults continues from here once the texts have become objects; until then the old rows
    // stay.
    m_reader->Read(std::move(results));
}

void CTestDestView::ShowResults(std::vector<std::unique_ptr<BusinessObject>> objects) {
    CKorvathDoc* doc = Doc();
    if (!doc || !doc->m_bMapOpen)
        return;
    // The rows point at the result objects: they go before the objects do.
    ResetPane();
    doc->TestData().DeleteTestResultObjs();
    // The position in the list is the destination's index. The object at position 2 goes to the
    // output object whose m_nIndex is 2, provided the type names agree too; an input object with
    // index 2 fails the cast.
    for (size_t i = 0; i < objects.size(); ++i) {
        std::unique_ptr<BusinessObject>& obj = objects[i];
        if (!obj)
            continue;
        wxString name;
        for (const auto& busObj : doc->m_busObjs)
            if (dynamic_cast<const CBusObjOut*>(busObj.get()) &&
                busObj->m_nIndex == static_cast<int>(i) && busObj->m_strBOType == obj->getName()) {
                name = busObj->m_strVarName;
                break;
            }
        // A result that matches no destination of the map has no row to show it: it is dropped.
        if (!name.empty())
            doc->TestData().SetTestResultObj(name, BusinessObjectPtr(obj.release()));
    }
    // Comes after the storing, because the new rows take their objects from the document. Without
    // a session the results stay stored and the pane stays empty.
    FillPane();
    doc->AddOutput(LoadResString(IDS_TEST_RUN_FINISHED));
}

void CTestDestView::OnDebugBreak(const wxString& context, int number) {
    CKorvathDoc* doc = Doc();
    if (!doc || !doc->m_bMapOpen)
        return;
    const wxString oldPath = doc->TestData().m_strStopPath;
    doc->NotifyViews(NOTIFY_TESTRUN, HINT_TESTRUN_STOP_OVER, oldPath, this);
    // Recorded before the break is announced and before the rule is looked up, so a stop at no
    // rule leaves its context behind too.
    doc->TestData().m_strStopContext = context;
    doc->NotifyViews(NOTIFY_TESTRUN, HINT_TESTRUN_BREAK, context, this);
    const COperationBase* rule = doc->Indexes().FindOperationByNumber(number);
    if (!rule) {
        // A stop at no rule of the map is not shown: the run goes on.
        wxQueueEvent(doc, new wxCommandEvent(wxEVT_MENU, ID_DEBUG_CONTINUE));
        return;
    }
    const wxString path = rule->m_dest.m_strPath;
    doc->AddOutput(FormatResString(IDS_TEST_RUN_STOPPED, path, GetOperationTypeName(rule)));
    doc->TestData().m_strStopPath = path;
    // The rows go before LoadTestResults brings in the current values, for they point at the
    // earlier objects. The stop path is already set, so the refilled rows can show the mark.
    ResetPane();
    doc->LoadTestResults(context);
    FillPane();
    // Needs the level-0 rows from FillPane, since the path is expanded downwards from one of them.
    m_grid->SelectPath(path, true, false);
}
