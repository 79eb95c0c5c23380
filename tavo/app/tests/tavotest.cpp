/*
 * Runs Tavo inside the test process: it makes a repository, starts the application object on it,
 * sends commands or mouse clicks to its windows and reads the tree's records back. StartOn makes
 * the demo repository when no password is held yet, so a test that stops and starts again meets
 * the data it stored before. Frame and View go through the running application, so they need a
 * successful start and no Stop since. Helpers that aim the mouse also need the window laid out on
 * the display, which ShowFrame and ShowAt wait for; those that work on commands and records do
 * not.
 */
#include "tavotest.h"

#include <algorithm>

#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/utils.h>

#include <help.h>
#include <hostlink.h>
#include <repository.h>

#include "dlgretrieverel.h"
#include "mainframe.h"
#include "participantswindow.h"
#include "tavoids.h"
#include "tavoview.h"

// The toolkit's header last: the display's macros (None, Bool) clash with names above.
#include <gtk/gtk.h>

using vostrel::test::PumpEvents;
using vostrel::test::ReadFile;

// Does nothing when no application runs, so a test may call it and TearDown may call it again. The
// data manager stays; a test that starts again ends it itself, as TearDown does.
void CTavoTest::Stop() {
    if (!app)
        return;
    // The frame is null when the test has already closed it. Destroy on a top-level window only
    // queues the deletion; the events pumped next carry it out while the application object still
    // exists.
    if (CMainFrame* frame = app->GetMainFrame())
        frame->Destroy();
    PumpEvents();
    app->ExitInstance();
    app.reset();
    PumpEvents();
}

void CTavoTest::TearDown() {
    Stop();
    CDataManager::ExitInstance();
}

// The checks here are EXPECT and not ASSERT because a fatal assertion cannot be used in a function
// that returns a value. After a failure the rest still runs.
std::string CTavoTest::MakeDemoRepository() {
    const wxString tool = wxString(VOSTREL_BINARY_DIR) + "/bin/vostrel-repo";
    const wchar_t* argv[] = {tool.wc_str(), L"init-demo", nullptr};
    // Run synchronously, wxExecute returns the tool's exit code, or -1 when it could not be
    // started, so the comparison with 0 catches both. The argument array has to end with null.
    EXPECT_EQ(wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE, nullptr), 0)
        << "vostrel-repo init-demo";
    std::string pw = ReadFile(CRepository::RepositoryDir() + "/demo-demo.password");
    if (!pw.empty() && pw.back() == '\n')
        pw.pop_back();
    EXPECT_FALSE(pw.empty());

    // This login serves the definition below and ends with Disconnect, so the application started
    // later logs on for itself.
    CDataManager* dm = CDataManager::InitInstance();
    EXPECT_TRUE(dm->LogToServer("demo", "demo", wxString::FromUTF8(pw)));
    try {
        CJDRelationDef* def = dm->AddRelationshipDef("Pricing");
        CJDRoleBO* item = def->createRole("Item")->setRoleBOType("Product", "1.0.0");
        item->m_bZMManaged = 0;
        // The second argument tells the key from the other attributes: 1 for ProductId, 0 for the
        // three in the loop.
        item->addBOAttr("ProductId", 1);
        for (const char* attr : {"Description", "Price", "InStock"})
            item->addBOAttr(attr, 0);
        def->createRole("Code")->setStringDataType();
        // An exception before or during Save becomes a test failure, and the Disconnect after the
        // handler still runs.
        def->Save();
    } catch (const CJDException& e) {
        ADD_FAILURE() << e.getExceptionStr();
    }
    dm->Disconnect();
    return pw;
}

void CTavoTest::Start(const std::vector<wxString>& args) {
    app = std::make_unique<CTavoApp>();
    // A failed ASSERT leaves only this function, not the caller. The object is already held in app
    // by then, so StartOn can still ask it whether it is logged on.
    ASSERT_TRUE(app->InitInstance(args));
    PumpEvents();
}

void CTavoTest::StartOn(const wxString& relationship, std::function<void(wxDialog&)> retrieve) {
    if (password.empty())
        password = MakeDemoRepository();
    vostrel::test::ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    // Both the password variable and the answer to the dialog must be in place before Start: the
    // application reads the one and opens the other while it starts. The variable is restored when
    // this function returns.
    vostrel::test::OnNextModal(std::move(retrieve));
    Start({"-r" + relationship, "-sdemo", "-udemo"});
    ASSERT_TRUE(app->IsLoggedOn());
    ASSERT_NE(app->GetMainFrame(), nullptr);
}

CMainFrame* CTavoTest::Frame() const { return app->GetMainFrame(); }
CTavoView* CTavoTest::View() const { return Frame()->GetView(); }

bool CTavoTest::IsEnabled(int command) const {
    return vostrel::test::IsCommandEnabled(*Frame(), command);
}

void CTavoTest::Command(int command) { vostrel::test::SendCommand(*Frame(), command); }

CRelInstItem* CTavoTest::Child(CRelInstItem* parent, const wxString& label) const {
    const auto& list = parent ? parent->children : View()->Model()->Roots();
    for (const auto& child : list)
        if (child->text[CRelTreeModel::COL_NAME] == label)
            return child.get();
    ADD_FAILURE() << "no row " << label;
    return nullptr;
}

std::vector<wxString> CTavoTest::Labels(const CRelInstItem* parent) const {
    std::vector<wxString> labels;
    for (const auto& child : parent ? parent->children : View()->Model()->Roots())
        labels.push_back(child->text[CRelTreeModel::COL_NAME]);
    return labels;
}

// Selects before it asks, because whether a command is enabled is judged with these records
// selected. A disabled command is reported and not run.
void CTavoTest::CommandOn(const std::vector<CRelInstItem*>& records, int command) {
    View()->Select(records);
    if (View()->IsCommandEnabled(command))
        View()->DoCommand(command);
    else
        ADD_FAILURE() << "command " << command << " is disabled";
}

// Relies on new instances and new participants being added at the end of their lists, hence back()
// in both places. Returns null when the role is missing or the command added nothing.
CRelInstItem* CTavoTest::NewInstanceWithParticipant(const wxString& role) {
    Command(ID_NEW_RELATIONSHIP);
    CRelInstItem* instance = View()->Model()->Roots().back().get();
    CRelInstItem* roleNode = Child(instance, role);
    if (!roleNode)
        return nullptr;
    CommandOn({roleNode}, ID_ADD_PARTICIPANT);
    return roleNode->children.empty() ? nullptr : roleNode->children.back().get();
}

std::vector<wxString> CTavoTest::Shown() {
    std::vector<wxString> texts;
    for (const auto& s : messages->shown)
        texts.push_back(s.text);
    return texts;
}

CRelInstItem* CTavoTest::Row(CRelInstItem* node, const wxString& label) {
    for (const auto& row : node->children)
        if (row->text[CRelTreeModel::COL_NAME] == label)
            return row.get();
    return nullptr;
}

wxPoint RowCellPoint(wxDataViewCtrl& tree, const wxDataViewItem& item, unsigned column) {
    // The toolkit measures the rows it was given, and scrolls, in its own idle time, which
    // raises no event of the program's: its loop runs until the row lies where a click finds it.
    // Clicks follow each other faster than a user's: two on one spot would make a double click,
    // so each lands a little beside the one before.
    static int turn = 0;
    // The remainder runs 0, 1, 2, which gives offsets of -12, 0 and 12 pixels and then -12 again.
    // The counter is shared by all trees, so two calls in a row differ by at least 12 pixels.
    const int beside = (turn++ % 3 - 1) * 12;
    bool scrolled = false;
    // There is no time limit, so the item must be a row that the tree can bring into sight.
    for (;;) {
        const wxRect cell = tree.GetItemRect(item, tree.GetColumn(column));
        const wxPoint middle =
            cell.GetPosition() + wxPoint(cell.width / 2 + beside, cell.height / 2);
        wxDataViewItem hit;
        wxDataViewColumn* hitColumn = nullptr;
        // A row not yet laid out has an empty rectangle. The hit test is then skipped and hit
        // stays invalid, so it cannot equal a valid item.
        if (!cell.IsEmpty())
            tree.HitTest(middle, hit, hitColumn);
        if (hit == item)
            return middle;
        // Scrolling is asked for once; later rounds just wait until it has taken effect.
        if (!cell.IsEmpty() && !scrolled) {
            tree.EnsureVisible(item);
            scrolled = true;
        }
        // TRUE makes the call wait until the toolkit has something to do, so the loop does not
        // spin.
        g_main_context_iteration(nullptr, TRUE);
    }
}

namespace {
// Answers true without starting a browser. It writes into a vector owned by CRecordedHelp, which
// therefore has to outlive it.
class CRecordingLauncher : public CHelpLauncher {
public:
    explicit CRecordingLauncher(std::vector<wxString>& pages) : m_pages(pages) {}
    bool OpenInBrowser(const wxString& url) override {
        m_pages.push_back(url);
        return true;
    }

private:
    std::vector<wxString>& m_pages;
};
}  // namespace

// The member pages is declared before m_previous, so it is already constructed when the launcher
// takes a reference to it.
CRecordedHelp::CRecordedHelp()
    : m_previous(QvHelp::SetLauncher(std::make_unique<CRecordingLauncher>(pages))) {}

// The destructor's body runs before the members go, so the earlier launcher is back in place while
// pages still exists.
CRecordedHelp::~CRecordedHelp() { QvHelp::SetLauncher(std::move(m_previous)); }

wxString CRecordedHelp::TavoPage() {
    return wxFileName::FileNameToURL(
        wxFileName(wxString(VOSTREL_BINARY_DIR) + "/bin/help/Tavo.html"));
}

wxImage CTavoTest::Picture(wxWindow& window, const wxString& name) {
    return vostrel::test::TakePicture(window, home.Path(), name);
}

wxRect CellInPicture(wxWindow& pictured, wxDataViewCtrl& tree, const wxDataViewItem& item,
                     unsigned column) {
    wxRect cell = tree.GetItemRect(item, tree.GetColumn(column));
    const wxRect sight(tree.GetClientSize());
    // A cell that is partly scrolled out counts as out of sight too.
    if (cell.IsEmpty() || !sight.Contains(cell))
        return wxRect();
    // Goes through screen coordinates because the picture and the tree have different origins.
    // With the tree's client area at (5, 60) of the pictured window, a cell at (10, 20) lands at
    // (15, 80); Deflate then moves it to (18, 82) and takes 6 off its width and 4 off its height.
    cell.SetPosition(pictured.ScreenToClient(tree.ClientToScreen(cell.GetPosition())));
    return cell.Deflate(3, 2);
}

wxRect WhiteArea(const wxImage& picture) {
    const auto white = [&](int x, int y) {
        return picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 255 &&
               picture.GetBlue(x, y) == 255;
    };
    const int middle = picture.GetHeight() / 2;
    int bestX = 0, bestWidth = 0;
    // With the middle row reading grey, white, white, grey, white, white, white, the runs start at
    // 1 and 4 with widths 2 and 3, and the second wins. Of equally long runs the leftmost stays,
    // since the comparison is strict. A pixel that is not white gives a run of width 0.
    for (int x = 0; x < picture.GetWidth();) {
        int end = x;
        while (end < picture.GetWidth() && white(end, middle))
            ++end;
        if (end - x > bestWidth) {
            bestX = x;
            bestWidth = end - x;
        }
        x = end + 1;
    }
    if (bestWidth == 0)
        return wxRect();
    const int column = bestX + 1;
    int top = middle, bottom = middle;
    while (top > 0 && white(column, top - 1))
        --top;
    while (bottom + 1 < picture.GetHeight() && white(column, bottom + 1))
        ++bottom;
    // Both top and bottom lie inside the area, hence the 1: rows 10 to 14 make a height of 5.
    return wxRect(bestX, top, bestWidth, bottom - top + 1);
}

void CTavoTest::ShowFrame() { ShowAt(*Frame(), wxRect(40, 40, 1000, 1000)); }

// Does not show the window itself: the caller's window must already be shown or about to be, or
// the wait cannot succeed.
void CTavoTest::ShowAt(wxWindow& window, const wxRect& rect) {
    window.SetSize(rect);
    window.Raise();
    vostrel::test::WaitUntil([&] { return window.IsShownOnScreen(); });
    // The toolkit moves and sizes the window on the display in its own idle time: its loop runs
    // until the display has the window where it was put, so that clicks land where they aim.
    GdkWindow* shown = gtk_widget_get_window(window.GetHandle());
    // Ends when position and size both equal the request exactly, so the rectangle must be one the
    // display can grant. The position comes from the origin call because the geometry call gives
    // it relative to the parent window.
    for (;;) {
        int x = 0, y = 0, width = 0, height = 0;
        gdk_window_get_geometry(shown, nullptr, nullptr, &width, &height);
        gdk_window_get_origin(shown, &x, &y);
        if (wxRect(x, y, width, height) == rect)
            break;
        g_main_context_iteration(nullptr, TRUE);
    }
}

wxPoint CTavoTest::RowPoint(const CRelInstItem* record) const {
    const wxDataViewItem item = View()->Model()->ItemFor(record);
    if (!item.IsOk()) {
        ADD_FAILURE() << "the row " << record->text[CRelTreeModel::COL_NAME] << " is not in sight";
        return wxPoint();
    }
    return RowCellPoint(*View()->Tree(), item, CRelTreeModel::COL_TYPE);
}

// The position in VisibleRows serves as the row number in the list model, so the two must keep the
// same order: the third visible row gives 2, and GetItem(2) is its item.
wxPoint CTavoTest::RowPoint(CParticipantsWindow& window, const CParticipantRow* row) {
    const auto& rows = window.VisibleRows();
    const auto at = std::find(rows.begin(), rows.end(), row);
    if (at == rows.end()) {
        ADD_FAILURE() << "the row is not in sight";
        return wxPoint();
    }
    auto* model = static_cast<wxDataViewVirtualListModel*>(window.Tree()->GetModel());
    return RowCellPoint(*window.Tree(), model->GetItem(unsigned(at - rows.begin())),
                        CParticipantRow::COL_TYPE);
}

void CTavoTest::ClickRow(const CRelInstItem* record, int modifiers) {
    vostrel::test::Click(*View()->Tree(), RowPoint(record), wxMOUSE_BTN_LEFT, modifiers);
}

// A plain click on the first row replaces the earlier selection. Ctrl toggles, so a record listed
// twice would be taken out again; an empty list leaves the selection alone.
void CTavoTest::ClickRows(const std::vector<CRelInstItem*>& records) {
    for (size_t i = 0; i < records.size(); ++i)
        ClickRow(records[i], i == 0 ? wxMOD_NONE : wxMOD_CONTROL);
}

void CTavoTest::ClickRows(CParticipantsWindow& window, const std::vector<CParticipantRow*>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        vostrel::test::Click(*window.Tree(), RowPoint(window, rows[i]), wxMOUSE_BTN_LEFT,
                             i == 0 ? wxMOD_NONE : wxMOD_CONTROL);
}

vostrel::test::ShownMenu CTavoTest::RowMenu(CParticipantsWindow& window,
                                            const CParticipantRow* row) {
    return vostrel::test::ReadContextMenu(*window.Tree(), RowPoint(window, row));
}

vostrel::test::ShownMenu CTavoTest::RowMenu(const CRelInstItem* record) {
    return vostrel::test::ReadContextMenu(*View()->Tree(), RowPoint(record));
}

void CTavoTest::ChooseOnRow(const CRelInstItem* record, const wxString& path) {
    vostrel::test::ChooseContextMenuItem(*View()->Tree(), RowPoint(record), path);
}

void CTavoTest::RetrieveAll(wxDialog& dlg) {
    static_cast<CDlgRetrieveRel&>(dlg).m_all->SetValue(true);
    Press(dlg, wxID_OK);
}

// The event goes straight to the dialog's handlers, so neither the button's place on the screen
// nor its enabled state plays a part.
void CTavoTest::Press(wxDialog& dlg, int id) {
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(dlg.FindWindow(id));
    dlg.ProcessWindowEvent(ev);
}
