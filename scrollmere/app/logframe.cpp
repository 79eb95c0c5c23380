/*
 * Builds the main window of a log viewer: its menus, toolbar, four-field status bar, file drop
 * target, and the progress display used during long work. The constructor creates these and binds
 * handlers that relay renumbered menu commands as their real ones. Progress runs from
 * StartProgress through SetProgress to EndProgress, sharing one gauge laid over the first status
 * field and the total set at the start. RunStoppable works differently, opening a cancellable
 * window of its own. A timer keeps the lock-key fields current, and the window's placement is
 * loaded at creation and stored on close.
 */
#include "logframe.h"

#include <algorithm>
#include <memory>

#include <wx/artprov.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "config.h"
#include "scrollmereappids.h"
#include "scrollmereids.h"
#include "workerwait.h"

namespace {
class CLogDropTarget : public wxFileDropTarget {
public:
    explicit CLogDropTarget(CLogFrame* frame) : m_frame(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        // Opened once the drop is over: opening may ask questions.
        wxArrayString copy = files;
        // The lambda takes the frame pointer and a copy of the names, so it needs neither this
        // drop target nor the caller's array when it runs later.
        CLogFrame* frame = m_frame;
        frame->CallAfter([frame, copy] {
            for (const wxString& f : copy)
                if (frame->onFileDropped)
                    frame->onFileDropped(f);
        });
        return true;
    }
private:
    CLogFrame* m_frame;
};
}  // namespace

// Area of the display that holds point (0, 0), without taskbars and the like. When no display
// contains that point, display 0 is used.
wxRect CLogFrame::WorkArea() {
    const int n = wxDisplay::GetFromPoint(wxPoint(0, 0));
    return wxDisplay(n == wxNOT_FOUND ? 0u : static_cast<unsigned>(n)).GetClientArea();
}

CLogFrame::CLogFrame(wxDocManager* manager, CConfig& config)
    : wxDocParentFrame(manager, nullptr, wxID_ANY, "Scrollmere"), m_config(config) {
    const wxRect rect = config.LoadFramePlacement(WorkArea());
    // A stored width of 0 means there is no usable size: the position is kept and the window
    // becomes 800 by 600.
    SetSize(rect.width > 0 ? rect : wxRect(rect.GetPosition(), wxSize(800, 600)));
    SetMinSize(wxSize(300, 200));
    CreateMenus();
    CreateToolbar();
    CreateStatusBar(4);
    // Field 0 takes whatever width is left (-1) for messages and the gauge; the three fixed fields
    // hold the lock-key indicators.
    const int widths[4] = {-1, 40, 40, 40};
    GetStatusBar()->SetStatusWidths(4, widths);
    SetStatusText("Ready", 0);
    m_gauge = new wxGauge(GetStatusBar(), wxID_ANY, 1000, wxDefaultPosition, wxDefaultSize,
                          wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_gauge->Hide();
    // A status bar does not lay out its child windows, so the gauge is moved on each resize. Skip
    // lets the bar do its own size handling too.
    GetStatusBar()->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        PlaceGauge();
        e.Skip();
    });
    m_indicatorTimer = new wxTimer(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateIndicators(); });
    m_indicatorTimer->Start(500);
    SetDropTarget(new CLogDropTarget(this));
    // Menu items and tools of commands from 0x7FFF up pass their command on under its own number.
    for (int command : {int(ID_LOG_SORT), int(ID_LOG_SHOWALL), int(ID_LOG_USEFILTER), int(ID_LOG_REFRESH),
                        int(ID_LOG_TOGGLEFILTER), int(ID_LOG_PROPERTIES), int(ID_LOG_SEND),
                        int(ID_LOG_PREFERENCES_CMD), int(ID_LOG_PAGESETUP), int(ID_LOG_HEADERFOOTER),
                        int(ID_LOG_HELPCONTENTS), int(ID_LOG_SPLIT), int(ID_LOG_NEXTPANE), int(ID_LOG_PREVPANE)}) {
        // A command that keeps its own number needs no relay. Binding one would make the handler
        // send the same event to itself without end.
        if (MenuId(command) == command)
            continue;
        Bind(wxEVT_MENU, [this, command](wxCommandEvent& e) {
            wxCommandEvent real(wxEVT_MENU, command);
            // Carries the checked state of a check item over to the real command.
            real.SetInt(e.GetInt());
            real.SetEventObject(this);
            ProcessWindowEvent(real);
        }, MenuId(command));
        Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& e) {
            wxUpdateUIEvent real(command);
            real.SetEventObject(this);
            ProcessWindowEvent(real);
            // Only states that a handler has really set are copied back. Otherwise the defaults of
            // the inner event would overwrite the item's state.
            if (real.GetSetEnabled())
                e.Enable(real.GetEnabled());
            if (real.GetSetChecked())
                e.Check(real.GetChecked());
        }, MenuId(command));
    }
    Bind(wxEVT_CLOSE_WINDOW, &CLogFrame::OnClose, this);
    Bind(wxEVT_IDLE, &CLogFrame::OnIdle, this);
}

CLogFrame::~CLogFrame() {
    // The timer names this frame as its owner, so it must be gone before the frame is.
    m_indicatorTimer->Stop();
    delete m_indicatorTimer;
}

void CLogFrame::CreateMenus() {
    m_fileMenu = new wxMenu;
    m_fileMenu->Append(wxID_NEW, "&Close\tCtrl+N", "Clears the current view and closes files");
    m_fileMenu->Append(wxID_OPEN, "&Open...\tCtrl+O", "Opens a log file");
    m_fileMenu->Append(wxID_SAVEAS, "Save &As...", "Saves the shown messages in a new file");
    m_fileMenu->Append(MenuId(ID_LOG_REFRESH), "Refresh", "Reads the open files again");
    m_fileMenu->Append(MenuId(ID_LOG_PROPERTIES), "Properties ...", "Shows the open files");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(MenuId(ID_LOG_PAGESETUP), "Page Setup ...");
    m_fileMenu->Append(MenuId(ID_LOG_HEADERFOOTER), "Header/Footer ....");
    m_fileMenu->Append(wxID_PRINT, "&Print...\tCtrl+P");
    m_fileMenu->Append(wxID_PREVIEW, "Print Pre&view");
    m_fileMenu->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(MenuId(ID_LOG_SEND), "Send ...", "Sends the shown messages as a mail attachment");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(wxID_EXIT, "E&xit");

    auto* edit = new wxMenu;
    edit->Append(wxID_COPY, "&Copy\tCtrl+C");
    edit->AppendSeparator();
    edit->Append(MenuId(ID_LOG_PREFERENCES_CMD), "Preferences ...");

    auto* view = new wxMenu;
    // These two numbers are private to this window and must match the two Bind calls below.
    view->AppendCheckItem(wxID_HIGHEST + 1, "&Toolbar");
    view->AppendCheckItem(wxID_HIGHEST + 2, "&Status Bar");
    view->Check(wxID_HIGHEST + 1, true);
    view->Check(wxID_HIGHEST + 2, true);
    view->Append(MenuId(ID_LOG_SPLIT), "S&plit");
    view->AppendSeparator();
    view->Append(MenuId(ID_LOG_SORT), "Sort ...");
    auto* filter = new wxMenu;
    filter->AppendCheckItem(MenuId(ID_LOG_SHOWALL), "Show All");
    filter->AppendCheckItem(MenuId(ID_LOG_USEFILTER), "Use Filter ...");
    view->AppendSubMenu(filter, "Filter");
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (GetToolBar())
            GetToolBar()->Show(e.IsChecked());
        Layout();
        // Hiding or showing a bar changes the room left for the view; the size event makes the
        // frame lay itself out anew.
        SendSizeEvent();
    }, wxID_HIGHEST + 1);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        GetStatusBar()->Show(e.IsChecked());
        SendSizeEvent();
    }, wxID_HIGHEST + 2);

    auto* help = new wxMenu;
    help->Append(MenuId(ID_LOG_HELPCONTENTS), "&Contents");
    help->Append(wxID_ABOUT, "&About Scrollmere...");

    auto* bar = new wxMenuBar;
    bar->Append(m_fileMenu, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);

    // Save and Cut stand in no menu or toolbar built here, so this table is what gives them their
    // keys.
    const wxAcceleratorEntry keys[] = {
        {wxACCEL_CTRL, WXK_INSERT, wxID_COPY}, {wxACCEL_CTRL, 'S', wxID_SAVE},
        {wxACCEL_SHIFT, WXK_DELETE, wxID_CUT}, {wxACCEL_NORMAL, WXK_F6, MenuId(ID_LOG_NEXTPANE)},
        {wxACCEL_SHIFT, WXK_F6, MenuId(ID_LOG_PREVPANE)},
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

void CLogFrame::CreateToolbar() {
    wxToolBar* tb = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    const wxSize size(16, 16);
    auto art = [&](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, size); };
    tb->AddTool(wxID_OPEN, "Open", art(wxART_FILE_OPEN), "Open");
    tb->AddTool(wxID_NEW, "Close", art(wxART_CLOSE), "Close");
    tb->AddTool(MenuId(ID_LOG_REFRESH), "Refresh", art(wxART_REDO), "Refresh");
    tb->AddTool(wxID_SAVEAS, "Save As", art(wxART_FILE_SAVE_AS), "Save As");
    tb->AddTool(MenuId(ID_LOG_SEND), "Send", art(wxART_GO_FORWARD), "Send");
    tb->AddSeparator();
    tb->AddTool(wxID_PRINT, "Print", art(wxART_PRINT), "Print");
    tb->AddSeparator();
    tb->AddTool(MenuId(ID_LOG_SORT), "Sort", art(wxART_GO_DOWN), "Sort");
    tb->AddTool(MenuId(ID_LOG_USEFILTER), "Use Filter", art(wxART_FIND), "Use Filter");
    tb->AddCheckTool(MenuId(ID_LOG_TOGGLEFILTER), "Toggle Filter", art(wxART_TICK_MARK), wxNullBitmap,
                     "Toggle Filter");
    tb->AddSeparator();
    tb->AddTool(MenuId(ID_LOG_HELPCONTENTS), "Help", art(wxART_HELP), "Help Contents");
    // Must follow the last added tool, since tools added before it do not appear until it is
    // called.
    tb->Realize();
}

void CLogFrame::OnClose(wxCloseEvent& e) {
    // The rectangle of a minimized, maximized or full-screen window is not its normal one, so the
    // placement stored earlier is kept in those cases.
    if (!IsIconized() && !IsMaximized() && !IsFullScreen())
        m_config.SaveFramePlacement(GetRect(), WorkArea());
    e.Skip();  // the document frame closes the document and destroys the window
}

void CLogFrame::OnIdle(wxIdleEvent& e) {
    e.Skip();
    // A window that disabled this one while it was open (the print preview, the window of a
    // long sort) leaves the keyboard focus nowhere: it goes back to the view, so that keys reach
    // the grid again.
    if (!IsActive() || !IsEnabled() || wxWindow::FindFocus())
        return;
    // An open modal dialog keeps the focus to itself.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal())
            return;
    // The first visible child that takes focus, other than the two bars, is taken to be the view.
    for (wxWindow* child : GetChildren())
        if (child != GetToolBar() && child != GetStatusBar() && child->IsShown() &&
            child->AcceptsFocus()) {
            child->SetFocus();
            return;
        }
}

void CLogFrame::PlaceGauge() {
    if (!m_gauge)
        return;
    wxRect r;
    if (!GetStatusBar()->GetFieldRect(0, r))
        return;
    // At most 200 pixels and never more than half the field, so the text stays readable: a field
    // 600 wide gives 200, one 300 wide gives 150.
    const int w = std::min(200, r.width / 2);
    m_gauge->SetSize(r.GetRight() - w, r.y + 1, w, r.height - 2);
}

// Must come before SetProgress, which measures against the total stored here. A total of 0 is
// allowed and leaves the gauge at its start.
void CLogFrame::StartProgress(std::uint64_t total, const wxString& text) {
    m_progressTotal = total;
    m_progressPos = 0;
    SetStatusText(text, 0);
    PlaceGauge();
    m_gauge->SetValue(0);
    m_gauge->Show();
}

void CLogFrame::SetProgress(std::uint64_t done) {
    m_progressPos = done;
    // Scales to the gauge's range of 1000: 500 of 2000 bytes gives 250. A count beyond the total
    // is capped at 1000, and the test avoids a division by zero.
    if (m_progressTotal > 0)
        m_gauge->SetValue(static_cast<int>(std::min<std::uint64_t>(done, m_progressTotal) * 1000 / m_progressTotal));
}

void CLogFrame::EndProgress() {
    m_gauge->Hide();
    SetStatusText("Ready", 0);
}

// The busy cursor lasts until this returns. Byte counts go to SetProgress, so StartProgress has to
// be called first for the gauge to move.
void CLogFrame::RunWorker(const std::function<void(const BytesDoneFn&)>& work) {
    wxBusyCursor wait;
    CWorkerWait::Run(work, [this](std::uint64_t done) { SetProgress(done); });
}

// Runs the job on the calling thread and returns its result. The window is made at the first
// progress call after the delay, so a short job shows none and can't be cancelled. It lives in
// this function and closes on return; the job must not keep the callback, which refers to locals
// here.
bool CLogFrame::RunStoppable(const wxString& text, const std::function<bool(const KeepGoingFn&)>& job) {
    std::unique_ptr<wxProgressDialog> window;
    wxStopWatch watch;
    return job([&](double fraction) {
        if (!window && watch.Time() > m_stopWindowDelay)
            window = std::make_unique<wxProgressDialog>(
                "Scrollmere", text, 1000, this,
                wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
        // Update returns false once Cancel is pressed, which tells the job to stop. The factor 999
        // keeps a fraction of 1.0 below the maximum of 1000, at which the dialog would count
        // itself finished and hide.
        return !window || window->Update(static_cast<int>(fraction * 999));
    });
}

bool CLogFrame::IsProgressShown() const { return m_gauge->IsShown(); }
int CLogFrame::GetProgressValue() const { return m_gauge->GetValue(); }

// Polled by the timer, because a lock key pressed while another program has the focus sends no
// event here.
void CLogFrame::UpdateIndicators() {
    if (!GetStatusBar())
        return;
    struct { int field; wxKeyCode key; const char* text; } const ind[] = {
        {1, WXK_CAPITAL, "CAP"}, {2, WXK_NUMLOCK, "NUM"}, {3, WXK_SCROLL, "SCRL"}};
    for (const auto& i : ind) {
        const wxString text = wxGetKeyState(i.key) ? i.text : "";
        // Writes a field only when its text changes, which spares a repaint at every tick.
        if (GetStatusBar()->GetStatusText(i.field) != text)
            SetStatusText(text, i.field);
    }
}
