// The destination pane of the Test tab on a real window over the demo map SalesOrderToInvoice, with
// test runs in the map runtime's helper JVM: the rows of the destinations before any run, a whole
// run's results field for field, a stop at a breakpoint with its mark and the values read there,
// Step Over and Continue, a run stopped at a breakpoint, a stop at no rule, runs that cannot start
// and the messages of a run that is no longer current.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include <wx/button.h>

#include <bodkit.h>
#include <completedsave.h>
#include <guitestsupport.h>

#include "demomapwindowtest.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "testdestgrid.h"
#include "testdestview.h"
#include "treerows.h"
#include "viewmenus.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

class TestDestView : public CDemoMapWindowTest {
protected:
    void SetUp() override {
        StartSession(wxSize(900, 600));
        if (HasFatalFailure())
            return;
        wxArrayString report;
        for (const char* name : {"OrderLineCopy", "SalesOrderToInvoice"})
            ASSERT_TRUE(m_session.CompileMap(name, report)) << name << wxJoin(report, '\n');
        m_shell.m_activeTab = TAB_TEST;
        m_view = m_doc.AddViewOf<CTestDestView>();
        m_view->Create(m_frame, &m_doc.doc());
        m_grid = m_view->GetGrid();
        m_menus.Attach(*m_frame, *m_view);
        m_frame->Show();
        WaitUntil([&] { return m_grid->GetGridWindow()->GetClientSize().x > 300; });
        OpenDemoMap();
        m_shell.TakeOutput();
    }
    void TearDown() override {
        m_doc->StopTestRun();
        CDemoMapWindowTest::TearDown();
    }

    // Each row as "label: Name|Type|Value|Rule|Source Attribute|Comment", indented by its level.
    Lines Rows() {
        Lines out;
        for (int row = 1; row <= m_grid->GetRowCount(); ++row) {
            wxString line = wxString(' ', 2 * m_grid->GetRowLevel(row)) + m_grid->GetRowLabel(row) +
                            ":";
            for (int col = 1; col <= 6; ++col)
                line += (col > 1 ? "|" : " ") + m_grid->GetCellText(row, col);
            out.push_back(line);
        }
        return out;
    }
    int Row(const wxString& path) { return m_grid->FindRowByPath(path); }
    wxString Value(const wxString& path) { return m_grid->GetCellText(Row(path), 3); }
    int TreeControl(const wxString& path) { return m_grid->GetCellControl(Row(path), 1); }

    // The order the runs start from, stored as the document's test source.
    void SetOrder(const wxString& id = "SO-7") {
        BusinessObjectPtr order = m_doc->CreateTestObj("SalesOrder");
        ASSERT_NE(order, nullptr);
        using Value = std::pair<const char*, wxString>;
        for (const Value& v : {Value{"OrderId", id}, Value{"CustomerId", "C-1"},
                               Value{"OrderDate", "2026-12-01"}, Value{"Total", "200"}})
            ASSERT_TRUE(order->setAttrValue(v.first, v.second)) << v.first;
        order->setVerb("Update");
        m_doc->TestData().SetTestSourceObj("Order", std::move(order));
    }
    // Waits for an Output line; every line seen is kept in m_output.
    bool WaitForLine(const wxString& line) {
        auto seen = [&] {
            for (const wxString& l : m_shell.TakeOutput())
                m_output.push_back(l);
            return std::find(m_output.begin(), m_output.end(), line) != m_output.end();
        };
        WaitUntil(seen);
        return seen();
    }
    wxString Joined() const {
        wxString out;
        for (const wxString& line : m_output)
            out += line + "\n";
        return out;
    }
    // The result texts of a run whose invoice number is `id`.
    wxArrayString InvoiceResult(const std::string& id) {
        wxArrayString results;
        BusinessObjectPtr inv = m_doc->CreateTestObj("Invoice");
        EXPECT_NE(inv, nullptr);
        if (!inv)
            return results;
        EXPECT_TRUE(inv->setAttrUtf8(inv->getAttrIndex("InvoiceId"), id));
        inv->setVerb("Update");
        results.push_back(BusObjAndSpecSerializer::serialize(*inv));
        return results;
    }
    // An invoice number of `bytes`, its start and end marked.
    static std::string LargeId(std::size_t bytes) {
        std::string id(bytes, '5');
        id.replace(0, 10, "LARGE-0001");
        id.replace(id.size() - 4, 4, "-END");
        return id;
    }
    // The end of a run as the session reports it, once its results have been read.
    void EndRun(bool completed, const wxArrayString& results) {
        wxArrayString texts(results);
        m_view->OnTestRunDone(completed, std::move(texts));
        WaitUntil([&] { return !m_view->IsReadingResults(); });
    }
    wxString StopLine(const wxString& path, const wxString& kind) {
        return "Test run stopped at attribute " + path + " (next transformation --> \"" + kind +
               "\").";
    }

    CViewMenus m_menus;
    CTestDestView* m_view = nullptr;
    CTestDestGrid* m_grid = nullptr;
    Lines m_output;
};

}  // namespace

TEST_F(TestDestView, BeforeAnyRunEachDestinationExpandsIntoItsServerDefinitionWithItsRules) {
    EXPECT_TRUE(m_view->IsFilled());
    ASSERT_EQ(Rows(), Lines{"Inv: Inv|Invoice||||"});
    EXPECT_FALSE(m_view->GetSaveButton()->IsEnabled());
    m_grid->FillRows();
    m_grid->FillRows();
    EXPECT_EQ(m_grid->GetRowCount(), 1) << "a fill starts from no rows";
    ASSERT_TRUE(m_grid->ExpandRow(1));
    EXPECT_EQ(Rows(), (Lines{"Inv: Inv|Invoice||||",
                             "  Inv.InvoiceId: InvoiceId|String||Custom|OrderId|",
                             "  Inv.OrderId: OrderId|String||Move|OrderId|",
                             "  Inv.Billed: Billed|Customer||||",
                             "  Inv.Amount: Amount|Double||Custom|Net|Net amount plus tax.",
                             "  Inv.DueDate: DueDate|Date||Set Value||",
                             "  Inv.Items: Items|OrderLine [n]||||",
                             "  Inv.ObjectEventId: ObjectEventId|String||||"}));
    // An attribute under a multiple-cardinality attribute takes the path of its first element.
    ASSERT_TRUE(m_grid->ExpandRow(Row("Inv.Items")));
    EXPECT_GT(Row("Inv.Items[0].LineNumber"), Row("Inv.Items"));
    // Full source paths with the preference on.
    m_shell.m_prefs.m_bShowFullAttrPath = true;
    m_grid->RefreshPath("Inv.Amount");
    EXPECT_EQ(m_grid->GetCellText(Row("Inv.Amount"), 5), "Work.Net");

    // A breakpoint puts its mark in the tree cell; an object row keeps expanding and collapsing.
    EXPECT_TRUE(m_grid->SetBreakpoint(Row("Inv.Amount")));
    EXPECT_TRUE(m_doc->HasBreakpoint("Inv.Amount"));
    EXPECT_EQ(TreeControl("Inv.Amount"), CTestDestGrid::ID_BREAKPOINT_CONTROL + 1);
    EXPECT_FALSE(m_grid->SetBreakpoint(Row("Inv.Billed"))) << "no rule there";
    const auto menu = m_grid->ContextMenuItems(Row("Inv.Amount"));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_FALSE(menu[0].enabled);
    EXPECT_TRUE(menu[1].enabled);
    m_grid->RunCommand(ID_TESTDEST_CLEAR_BREAKPOINT, Row("Inv.Amount"));
    EXPECT_FALSE(m_doc->HasBreakpoint("Inv.Amount"));
    EXPECT_EQ(TreeControl("Inv.Amount"), CTreeRows::kIndentControl + 1);
    EXPECT_EQ(m_grid->ContextMenuItems(1).size(), 2u) << "Expand and Collapse only, no result";

    // Toggle Breakpoint acts on the current row only with the focus in the grid.
    m_grid->SetCurrentCell(Row("Inv.Amount"), 1);
    wxWindow* cells = m_grid->GetGridWindow();
    EXPECT_EQ(m_view->ToggleBreakpointState(cells), 1);
    EXPECT_EQ(m_view->ToggleBreakpointState(m_view->GetSaveButton()), 0);
    EXPECT_EQ(m_view->ToggleBreakpointState(nullptr), -1);
    EXPECT_FALSE(m_view->ToggleBreakpointFrom(m_view->GetSaveButton()));
    EXPECT_FALSE(m_doc->HasBreakpoint("Inv.Amount"));
    EXPECT_TRUE(m_view->ToggleBreakpointFrom(cells));
    EXPECT_TRUE(m_doc->HasBreakpoint("Inv.Amount"));
    m_grid->SetCurrentCell(Row("Inv.Billed"), 1);
    EXPECT_EQ(m_view->ToggleBreakpointState(cells), 0) << "no rule there";
}

TEST_F(TestDestView, AWholeRunShowsTheResultFieldForField) {
    SetOrder();
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Run Test"));
    EXPECT_FALSE(m_menus.IsShownEnabled("Debug/Continue"));
    m_menus.Choose("Debug/Run Test");
    ASSERT_TRUE(WaitForLine("Test run finished.")) << Joined();
    EXPECT_EQ(m_output.front(), "Starting test run...");
    EXPECT_FALSE(m_doc->IsTestRunning());
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Run Test"));
    ASSERT_NE(m_doc->TestData().FindTestResultObj("Inv"), nullptr);
    EXPECT_EQ(Rows()[0], "Inv: Inv|Invoice|Update|||");
    EXPECT_TRUE(m_view->GetSaveButton()->IsEnabled());
    ASSERT_TRUE(m_grid->ExpandRow(1));
    struct Case { const char* path; const char* value; };
    for (const Case& c : {Case{"Inv.InvoiceId", "INV-SO-7"}, Case{"Inv.OrderId", "SO-7"},
                          Case{"Inv.Amount", "216.2"}, Case{"Inv.DueDate", "2027-01-31"},
                          Case{"Inv.Billed", ""}, Case{"Inv.ObjectEventId", ""}})
        EXPECT_EQ(Value(c.path), c.value) << c.path;
    EXPECT_EQ(m_grid->GetCellText(Row("Inv.Amount"), 4), "Custom");

    // Save To... writes the result in the server's file form; a name without extension gets .bo.
    m_messages->files = {{m_home.Path() + "/invoice"}};
    m_grid->SaveTestObj(1);
    const std::string saved = ReadFile(m_home.Path() + "/invoice.bo");
    EXPECT_NE(saved.find("INV-SO-7"), std::string::npos) << saved;

    // A second run fills the pane again from empty rows.
    m_menus.Choose("Debug/Run Test");
    m_output.clear();
    ASSERT_TRUE(WaitForLine("Test run finished."));
    EXPECT_EQ(m_grid->GetRowCount(), 1);
}

// Save To... of a result with a name typed without ".bo" asks before it replaces a file under the
// completed name.
TEST_F(TestDestView, SaveToAsksBeforeReplacingAFileUnderTheCompletedName) {
    EndRun(true, InvoiceResult("INV-SAVED"));
    const wxRect cell = m_grid->CellToRect(0, 2);
    Click(*m_grid->GetGridWindow(), m_grid->CalcScrolledPosition(Centre(cell)));
    ASSERT_EQ(m_grid->GetCurrentRow(), 1);
    wxWindow* save = m_view->GetSaveButton();
    ASSERT_TRUE(save->IsEnabled());
    TempDir dir;
    for (const SCompletedSave& c : SCompletedSave::Cases()) {
        SCOPED_TRACE(c.Describe("bo"));
        c.Prepare(*m_messages, dir, "bo");
        Click(*save, Middle(*save));
        c.Check(*m_messages, dir, "bo", "Korvath", "INV-SAVED");
    }
}

TEST_F(TestDestView, TheEndOfARunStoresOnlyTheResultsThatMatchADestination) {
    auto invoice = [&](const char* id) {
        BusinessObjectPtr inv = m_doc->CreateTestObj("Invoice");
        inv->setAttrValue("InvoiceId", id);
        return BusObjAndSpecSerializer::serialize(*inv);
    };
    wxArrayString results;
    results.push_back(invoice("I-1"));
    EndRun(true, results);
    EXPECT_EQ(m_shell.TakeOutput(), Lines{"Test run finished."});
    ASSERT_NE(m_doc->TestData().FindTestResultObj("Inv"), nullptr);
    EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv")->getAttrText("InvoiceId"), "I-1");
    EXPECT_EQ(Rows(), Lines{"Inv: Inv|Invoice|Create|||"});
    EXPECT_TRUE(m_view->GetSaveButton()->IsEnabled());

    // An empty list is a failed run, which keeps the previous results.
    EndRun(true, wxArrayString());
    EXPECT_EQ(m_shell.TakeOutput(), Lines{"Test run failed."});
    EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv")->getAttrText("InvoiceId"), "I-1");

    // A result whose type is not the destination's at its index has no row: it is dropped.
    results.clear();
    results.push_back(BusObjAndSpecSerializer::serialize(*m_doc->CreateTestObj("Customer")));
    results.push_back(invoice("I-2"));
    EndRun(true, results);
    EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv"), nullptr);
    EXPECT_EQ(Rows(), Lines{"Inv: Inv|Invoice||||"});
    EXPECT_FALSE(m_view->GetSaveButton()->IsEnabled());
}

TEST_F(TestDestView, ABreakpointStopsTheRunWhereStepOverAndContinueGoOn) {
    SetOrder();
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Amount"));
    ASSERT_TRUE(m_doc->RunTest());
    ASSERT_TRUE(WaitForLine(StopLine("Inv.Amount", "Custom"))) << Joined();
    EXPECT_EQ(m_doc->TestData().m_strStopPath, "Inv.Amount");
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Continue"));
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Step Over"));
    EXPECT_FALSE(m_menus.IsShownEnabled("Debug/Run Test"));
    // The stop's row is shown, marked and selected, with the values read at the stop.
    ASSERT_GT(Row("Inv.Amount"), 0);
    EXPECT_EQ(TreeControl("Inv.Amount"), CTestDestGrid::ID_BREAKPOINT_HERE_CONTROL + 1);
    EXPECT_TRUE(m_grid->IsInSelection(Row("Inv.Amount") - 1, 0));
    EXPECT_EQ(Value("Inv.OrderId"), "SO-7");
    EXPECT_EQ(Value("Inv.Amount"), "") << "the rule has not run yet";

    // Step Over stops before the next rule, whose row carries the position mark alone.
    m_menus.Choose("Debug/Step Over");
    ASSERT_TRUE(WaitForLine(StopLine("Inv.InvoiceId", "Custom")));
    EXPECT_EQ(TreeControl("Inv.InvoiceId"), CTestDestGrid::ID_HERE_CONTROL + 1);
    EXPECT_EQ(TreeControl("Inv.Amount"), CTestDestGrid::ID_BREAKPOINT_CONTROL + 1);
    EXPECT_EQ(Value("Inv.Amount"), "216.2");

    m_menus.Choose("Debug/Continue");
    ASSERT_TRUE(WaitForLine("Test run finished."));
    EXPECT_EQ(m_doc->TestData().m_strStopPath, "");
    EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv")->getAttrText("InvoiceId"), "INV-SO-7");
}

TEST_F(TestDestView, ARunStoppedAtABreakpointEndsAndAStopAtNoRuleGoesOn) {
    SetOrder();
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Amount"));
    ASSERT_TRUE(m_doc->RunTest());
    ASSERT_TRUE(WaitForLine(StopLine("Inv.Amount", "Custom")));
    // A stop at a code position of no rule changes nothing in the pane and the run goes on.
    const Lines before = Rows();
    m_view->OnDebugBreak(m_doc->TestData().m_strStopContext, 99999);
    EXPECT_EQ(Rows(), before);
    ASSERT_TRUE(WaitForLine("Test run finished."));

    // Stopped in the middle, the run is over: Run Test again, no Continue.
    ASSERT_TRUE(m_doc->RunTest());
    m_output.clear();
    ASSERT_TRUE(WaitForLine(StopLine("Inv.Amount", "Custom")));
    EXPECT_TRUE(m_doc->StopTestRun());
    EXPECT_FALSE(m_doc->IsTestRunning());
    EXPECT_EQ(m_doc->TestData().m_strStopPath, "");
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Run Test"));
    EXPECT_FALSE(m_menus.IsShownEnabled("Debug/Continue"));
}

TEST_F(TestDestView, TheMessagesOfARunThatIsNoLongerCurrentAreIgnored) {
    SetOrder("SO-1");
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Amount"));
    ASSERT_TRUE(m_doc->RunTest());
    ASSERT_TRUE(WaitForLine(StopLine("Inv.Amount", "Custom")));
    // A new run replaces the stopped one, which never reports again.
    ASSERT_TRUE(m_doc->ClearBreakpointAt("Inv.Amount"));
    SetOrder("SO-2");
    m_output.clear();
    ASSERT_TRUE(m_doc->RunTest());
    ASSERT_TRUE(WaitForLine("Test run finished."));
    PumpEvents();
    EXPECT_EQ(std::count(m_output.begin(), m_output.end(), "Test run finished."), 1);
    EXPECT_EQ(std::count(m_output.begin(), m_output.end(), "Test run failed."), 0);
    EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv")->getAttrText("OrderId"), "SO-2");
}

TEST_F(TestDestView, RunsThatCannotStartAreReportedAndLeaveRunTestEnabled) {
    SetOrder();
    // A modified map whose save question is answered No is not made current on the server.
    m_shell.m_prefs.m_bSaveMapBeforeCompile = false;
    m_doc->SetModifiedFlag(true);
    m_messages->answers = {wxNO};
    EXPECT_FALSE(m_doc->RunTest());
    WaitForLine("Unable to start test run.");
    EXPECT_EQ(m_output, Lines{"Unable to start test run."});
    m_doc->SetModifiedFlag(false);

    // A runtime that cannot start fails the run: the pane is told it ended.
    m_output.clear();
    CDataManager::InitInstance()->SetMapCompilerCommand({"/nonexistent/java", "compiler"});
    EXPECT_FALSE(m_doc->RunTest());
    WaitForLine("Cannot start test run.");
    EXPECT_EQ(m_output, (Lines{"Starting test run...", "Test run failed.",
                               "Cannot start test run.", ""}));
    EXPECT_FALSE(m_doc->IsTestRunning());
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Run Test"));
    EXPECT_FALSE(m_menus.IsShownEnabled("Debug/Continue"));
}

TEST_F(TestDestView, RunCommandsAreEnabledOnlyOnTheTestTab) {
    m_shell.m_activeTab = TAB_TABLE;
    for (const char* item : {"Debug/Run Test", "Debug/Continue", "Debug/Step Over"})
        EXPECT_FALSE(m_menus.IsShownEnabled(item)) << item;
    m_shell.m_activeTab = TAB_TEST;
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Run Test"));
}

TEST_F(TestDestView, ADoubleClickOnARuleCellEditsTheRuleThroughTheDocument) {
    ASSERT_TRUE(m_grid->ExpandRow(1));
    auto doubleClick = [&](const wxString& path, int col) {
        const wxRect cell = m_grid->CellToRect(Row(path) - 1, col - 1);
        DoubleClick(*m_grid->GetGridWindow(),
                    m_grid->CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2));
    };
    doubleClick("Inv.Billed", CTestDestGrid::COL_RULE);
    doubleClick("Inv.Amount", CTestDestGrid::COL_COMMENT);
    EXPECT_TRUE(m_shell.m_frames.empty()) << "no rule there, or not the Rule cell";
    // A Custom rule is edited in its code window.
    doubleClick("Inv.Amount", CTestDestGrid::COL_RULE);
    ASSERT_EQ(m_shell.m_frames.size(), 1u);
    EXPECT_EQ(m_shell.m_frames[0]->GetKey(), "Inv.Amount");
}

// The results of an ended run are read off the window thread: the end of the run returns before
// they are stored, and once read they are shown and kept whole however large they are: the
// value's start in its cell, the whole value in the object, in Copy and in the file saved.
TEST_F(TestDestView, TheResultsOfAnEndedRunAreReadOffTheWindowThreadAndShownWhole) {
    const std::string id = LargeId(std::size_t(4) << 20);
    m_view->OnTestRunDone(true, InvoiceResult(id));
    EXPECT_TRUE(m_view->IsReadingResults());
    EXPECT_EQ(m_shell.TakeOutput(), Lines{}) << "nothing is shown before the results are read";
    EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv"), nullptr);
    WaitUntil([&] { return !m_view->IsReadingResults(); });
    EXPECT_EQ(m_shell.TakeOutput(), Lines{"Test run finished."});
    const BusinessObject* inv = m_doc->TestData().FindTestResultObj("Inv");
    ASSERT_NE(inv, nullptr);
    const std::string* kept = inv->getAttrValue("InvoiceId").getUtf8();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(*kept == id) << "the value read differs: " << kept->size() << " bytes";
    EXPECT_EQ(Rows(), Lines{"Inv: Inv|Invoice|Update|||"});

    // The tree box opens the result; the value's cell shows its start, Copy takes all of it.
    const CGridCellControl* tree = m_grid->GetCellControlObject(1, 1);
    ASSERT_TRUE(tree && tree->GetButtonCount() > 0);
    const wxRect box = tree->GetButtonRect(0, m_grid->GetCellRect(1, 1));
    Click(*m_grid->GetGridWindow(), Centre(box));
    ASSERT_GT(Row("Inv.InvoiceId"), 0);
    EXPECT_TRUE(Value("Inv.InvoiceId").StartsWith("LARGE-0001555"));
    m_grid->SetCurrentCell(Row("Inv.InvoiceId"), CTestDestGrid::COL_VALUE);
    ASSERT_TRUE(m_grid->Copy());
    EXPECT_TRUE(ClipboardText().utf8_string() ==
                "InvoiceId\tString\t" + id + "\tCustom\tOrderId\t");

    // Save To... writes the whole value.
    m_messages->files = {{m_home.Path() + "/large.bo"}};
    m_grid->SaveTestObj(1);
    const std::string saved = ReadFile(m_home.Path() + "/large.bo");
    EXPECT_NE(saved.find(id), std::string::npos) << saved.size() << " bytes saved";
}

// A run ended by closing the map or disconnecting while its results are being read: the read is
// dropped, nothing of it is stored or shown, and its worker ends on its own.
TEST_F(TestDestView, ARunEndedByClosingTheMapOrDisconnectingWhileItsResultsAreReadIsSafe) {
    struct Case {
        const char* what;
        std::function<void()> end;
    };
    for (const Case& c : {Case{"map closed", [&] { EXPECT_TRUE(m_doc->CloseMap(false)); }},
                          Case{"disconnected", [&] {
                                   m_session.Disconnect();
                                   m_doc->UpdateViews(nullptr, HINT_DISCONNECTED);
                               }}}) {
        if (!m_doc->m_bMapOpen)
            OpenDemoMap();
        m_shell.TakeOutput();
        m_view->OnTestRunDone(true, InvoiceResult(LargeId(std::size_t(8) << 20)));
        const Lines atEnd = m_shell.TakeOutput();
        EXPECT_EQ(std::count(atEnd.begin(), atEnd.end(), "Test run finished."), 0) << c.what;
        c.end();
        EXPECT_FALSE(m_view->IsReadingResults()) << c.what;
        WaitUntil([&] { return !m_view->GetResultReader()->IsWorking(); });
        PumpEvents();
        const Lines after = m_shell.TakeOutput();
        EXPECT_EQ(std::count(after.begin(), after.end(), "Test run finished."), 0) << c.what;
        EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv"), nullptr) << c.what;
        EXPECT_EQ(m_grid->GetRowCount(), 0) << c.what;
    }
}
