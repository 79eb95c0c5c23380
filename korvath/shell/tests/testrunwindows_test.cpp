// A test run in the real main frame on the demo repository, driven from the Debug menu and its
// keys: the demo invoice map, whose Submap rule runs the order-line map and whose invoice number
// rule looks the order up in the "SalesOrd" relationship (making its instance when missing) and
// uses the run's generic business object and calling context, stops at its breakpoints, goes on
// with Continue (F8) and Step Over (F10) and ends with its results; the instance it made stays on
// the server, where Tavo's retrieve finds it; an order's lines all reach the invoice, through the
// Submap rule or through a Custom rule's code that calls the map, by its name or through a name
// held in a variable. A change of the map while a large result comes stops the run at once, and
// a run started right after such a stop runs to its end.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <bodkit.h>
#include <datamanager.h>
#include <jdexception.h>
#include <guitestsupport.h>
#include <jdrelservice.h>
#include <jdmapruntime.h>
#include <jdserver.h>
#include <userinput.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/grid.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "maphint.h"
#include "operations.h"
#include "outputwnd.h"
#include "rulesort.h"
#include "shelltest.h"
#include "tablegrid.h"
#include "tableview.h"
#include "testdestview.h"

using vostrel::test::Centre;
using vostrel::test::Click;
using vostrel::test::ClickTab;
using vostrel::test::PumpEvents;
using vostrel::test::TypeText;
using vostrel::test::WaitUntil;

namespace {

const char* const kInvoiceIdCode =
    "BusObj key = new BusObj(\"SalesOrder\");\n"
    "key.set(\"OrderId\", Order.getString(\"OrderId\"));\n"
    "int id = relRetrieveInstance(\"SalesOrd\", \"Web\", key);\n"
    "if (id == 0)\n"
    "    id = relCreateInstance(\"SalesOrd\", \"Web\", Order);\n"
    "Inv.setWithCreate(\"InvoiceId\", \"INV-\" + Order.getString(\"OrderId\") + \"-\" + "
    "strInitiator + \"-\" + zmGenericBO.getString(\"CustomerId\"));\n";

// The instances that Tavo's Retrieve by Value fetches for a Web participant of the "SalesOrd"
// relationship carrying `orderId`: the relationship service of the logged-on server, given that
// selection as Tavo's retrieve dialog gives it, reads them from the server.
int TavoRetrievesWebOrder(const wxString& orderId) {
    CDataManager* manager = CDataManager::InitInstance();
    CJDRelationDef* def = manager->GetRelationshipDef("SalesOrd");
    auto* server = static_cast<CJDServer*>(manager->GetObjectA(JDOBJ_SERVER, "demo", 0));
    EXPECT_TRUE(def && server) << "not logged on to the demo server";
    if (!def || !server)
        return -1;
    CJDRelService* service = server->GetRelService(def, 1);
    service->init();
    BusinessObject key("SalesOrder");
    key.setAttrValue("OrderId", orderId);
    wxString keyText;
    EXPECT_TRUE(key.toText(keyText));
    service->SetPartRange("Web", keyText);
    try {
        service->IretrieveRelationshipInstance();
    } catch (const CJDException& e) {
        ADD_FAILURE() << e.getExceptionStr();
        return -1;
    }
    return int(service->GetRelInsts().size());
}

class CTestRunWindows : public CShellTest {
protected:
    // Opens the demo invoice map from the server with `code` as its invoice number rule's code,
    // the map marked changed so that a run saves it first.
    void OpenInvoiceMapWithCode(const wxString& code) {
        AnswerPicker("SalesOrderToInvoice");
        Command(ID_MAP_OPEN_FROM_SERVER);
        PumpEvents();
        CKorvathDoc* doc = app->GetDocument();
        ASSERT_TRUE(doc->m_bMapOpen);
        COperationBase* invoiceId = doc->Indexes().FindOperation("Inv.InvoiceId");
        ASSERT_NE(invoiceId, nullptr);
        invoiceId->m_strCode = code;
        doc->SetModifiedFlag(true);
    }
    // Waits until the run has ended and the results it gave have been read and shown.
    void WaitForRunEnd() {
        CTestDestView* dest = app->GetMainFrame()->GetTestDestView();
        WaitUntil([&] {
            return !app->GetDocument()->IsTestRunning() && !dest->IsReadingResults();
        });
    }
    // Shows the Test tab and waits until its result view is on the screen.
    void ShowTestTab() {
        CMainFrame* frame = app->GetMainFrame();
        ASSERT_TRUE(frame->ActivateTab(TAB_TEST));
        CTestDestView* dest = frame->GetTestDestView();
        WaitUntil([&] { return dest->GetWindow()->IsShownOnScreen(); });
    }
    // Makes the order `id` of customer C-1001 the test source.
    void SetOrder(const char* id) {
        CKorvathDoc* doc = app->GetDocument();
        BusinessObjectPtr order = doc->CreateTestObj("SalesOrder");
        ASSERT_NE(order, nullptr);
        order->setAttrValue("OrderId", id);
        order->setAttrValue("CustomerId", "C-1001");
        order->setAttrValue("Total", "100");
        doc->TestData().SetTestSourceObj("Order", std::move(order));
    }
    // Makes the rule of Inv.Items[0], the demo invoice map's Submap rule, a Custom rule as the
    // rule menus change a rule's kind, telling the views.
    void MakeItemsRuleCustom() {
        CKorvathDoc* doc = app->GetDocument();
        bool openCode = false;
        ASSERT_TRUE(doc->ChangeOperationType("Inv.Items[0]", typeid(COperationCustom), openCode));
        doc->NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, "Inv.Items[0]");
        doc->NotifyViews(NOTIFY_OPERATION, HINT_ADDED, "Inv.Items[0]");
    }
    // Takes the run's events while it runs and `more` holds: what `more` watches (a process's
    // writing or state) tells no event.
    void PumpWhileRunning(const std::function<bool()>& more) {
        CKorvathDoc* doc = app->GetDocument();
        while (doc->IsTestRunning() && more()) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::yield();
        }
    }
    // The invoice number of the last run's invoice as the document holds it.
    wxString InvoiceNumber() {
        BusinessObject* inv = app->GetDocument()->TestData().FindTestResultObj("Inv");
        return inv ? inv->getAttrValue("InvoiceId").getText() : wxString("(none)");
    }
    // Types `text` into the first rule's Comment cell of the rule table, as the user changes the
    // map; during a run that stops it (message 800).
    void TypeAComment(const char* text) {
        CMainFrame* frame = app->GetMainFrame();
        ClickTab(*frame->GetTabWindow(), TAB_TABLE);
        wxGrid* grid = frame->GetTableView()->GetGrid();
        auto clickCell = [&](int col) {
            const wxRect cell = grid->CellToRect(0, col);
            Click(*grid->GetGridWindow(), grid->CalcScrolledPosition(Centre(cell)));
        };
        clickCell(TABLE_COL_COMMENT - 1);
        TypeText(text);
        clickCell(TABLE_COL_EXEC_ORDER - 1);  // leaving the cell ends the typing
    }
};

// An order line of the demo types, as the Test tab's source grid makes it.
BusinessObjectPtr OrderLine(CKorvathDoc* doc, const char* number, const char* product) {
    BusinessObjectPtr line = doc->CreateTestObj("OrderLine");
    EXPECT_NE(line, nullptr);
    if (line) {
        line->setAttrValue("LineNumber", number);
        line->setAttrValue("ProductId", product);
    }
    return line;
}

// An order `id` of two lines, of the products P-1 and P-2; null when the demo types lack it.
BusinessObjectPtr TwoLineOrder(CKorvathDoc* doc, const char* id) {
    BusinessObjectPtr order = doc->CreateTestObj("SalesOrder");
    if (!order)
        return order;
    order->setAttrValue("OrderId", id);
    order->setAttrValue("Total", "10");
    auto lines = std::make_unique<BusObjContainer>("OrderLine");
    lines->insertObject(std::unique_ptr<BusinessObject>(OrderLine(doc, "1", "P-1").release()));
    lines->insertObject(std::unique_ptr<BusinessObject>(OrderLine(doc, "2", "P-2").release()));
    order->setAttrContainer("Lines", std::move(lines));
    return order;
}

// The product of each item of the invoice of the last run, in order.
std::vector<wxString> InvoicedProducts(CKorvathDoc* doc) {
    std::vector<wxString> products;
    BusinessObject* inv = doc->TestData().FindTestResultObj("Inv");
    BusObjContainer* items = inv ? inv->getAttrContainer("Items") : nullptr;
    for (int i = 0; items && i < items->getObjectCount(); ++i)
        products.push_back(items->getObject(i)->getAttrValue("ProductId").getText());
    return products;
}

// The invoice number rule of the large result: the order "BIG" gets a number of 64 MB.
const char* const kLargeInvoiceIdCode =
    "String id = Order.getString(\"OrderId\");\n"
    "if (id.equals(\"BIG\")) {\n"
    "    StringBuilder b = new StringBuilder(64 << 20);\n"
    "    while (b.length() < (64 << 20))\n"
    "        b.append(\"0123456789abcdef\");\n"
    "    id = b.toString();\n"
    "}\n"
    "Inv.setWithCreate(\"InvoiceId\", \"INV-\" + id);\n";

// The bytes the process `pid` has written so far, -1 when it cannot be read (it has ended).
long long WrittenBy(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("wchar:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// The state of the process `pid` as the system shows it: 'T' held by a signal, 'Z' ended.
char StateOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(") ");
    return name == std::string::npos || name + 2 >= text.size() ? '?' : text[name + 2];
}

// Holds the process `pid` (SIGSTOP) and returns once the system shows it held, or ended.
void Hold(pid_t pid) {
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    while (StateOf(pid) != 'T' && StateOf(pid) != '?')
        std::this_thread::yield();
}

// The invoice number rule of runs that are stopped: the order "LOOP" never ends it nor yields to
// the stop, once it has made the folder `looping`; the order "BIG" gets a number of 64 MB.
wxString StoppedInvoiceIdCode(const wxString& looping) {
    return "if (Order.getString(\"OrderId\").equals(\"LOOP\")) {\n"
           "    new java.io.File(\"" + looping + "\").mkdir();\n"
           "    while (true) { }\n"
           "}\n" + wxString(kLargeInvoiceIdCode);
}

// What the Output bar shows from the last line `from` on.
wxString OutputFrom(CMainFrame& frame, const wxString& from) {
    const wxString text = frame.GetOutputWnd()->GetText();
    const size_t at = text.rfind(from);
    return at == wxString::npos ? wxString() : text.Mid(at);
}

}  // namespace

// Run Test on an order of two lines: the demo invoice map's Submap rule copies both lines into
// the invoice, in order, and so does its code once the rule is made Custom, calling the map by
// name from code.
TEST_F(CTestRunWindows, EveryLineOfAnOrderReachesTheInvoiceThroughTheSubmapRuleOrItsCode) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    AnswerPicker("SalesOrderToInvoice");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    vostrel::test::ClickTab(*frame->GetTabWindow(), TAB_TEST);
    CTestDestView* dest = frame->GetTestDestView();
    WaitUntil([&] { return dest->GetWindow()->IsShownOnScreen(); });

    BusinessObjectPtr order = TwoLineOrder(doc, "SO-2");
    ASSERT_NE(order, nullptr);
    doc->TestData().SetTestSourceObj("Order", std::move(order));

    struct Case { const char* rule; bool custom; };
    for (const Case& c : {Case{"the Submap rule", false}, Case{"its code in a Custom rule", true}}) {
        SCOPED_TRACE(c.rule);
        if (c.custom) {
            ASSERT_NO_FATAL_FAILURE(MakeItemsRuleCustom());
            messages->answers = {wxYES};  // save the changed map first
        }
        frame->GetOutputWnd()->Clear();
        vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
        WaitForRunEnd();
        const wxString output = frame->GetOutputWnd()->GetText();
        EXPECT_TRUE(output.Contains("Test run finished.")) << output;
        EXPECT_FALSE(output.Contains("does not exist")) << output;
        EXPECT_EQ(InvoicedProducts(doc), (std::vector<wxString>{"P-1", "P-2"}));
    }
}

TEST_F(CTestRunWindows, ADemoMapWithASubmapAndARelationshipStopsAtItsBreakpoints) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();

    // Setup: the invoice map open on its Test tab, its invoice number rule reading the
    // relationship and the run's context, breakpoints on that rule and on the Submap rule, an
    // order with one line, a customer as the generic object and a calling context.
    ASSERT_NO_FATAL_FAILURE(OpenInvoiceMapWithCode(kInvoiceIdCode));
    ASSERT_TRUE(doc->SetBreakpointAt("Inv.InvoiceId"));
    ASSERT_TRUE(doc->SetBreakpointAt("Inv.Items[0]"));
    ASSERT_NO_FATAL_FAILURE(ShowTestTab());

    BusinessObjectPtr order = doc->CreateTestObj("SalesOrder");
    ASSERT_NE(order, nullptr);
    order->setAttrValue("OrderId", "SO-77");
    order->setAttrValue("CustomerId", "C-1001");
    order->setAttrValue("Total", "100");
    BusinessObjectPtr line = doc->CreateTestObj("OrderLine");
    ASSERT_NE(line, nullptr);
    line->setAttrValue("LineNumber", "1");
    line->setAttrValue("ProductId", "P-101");
    line->setAttrValue("Quantity", "3");
    auto lines = std::make_unique<BusObjContainer>("OrderLine");
    lines->insertObject(std::unique_ptr<BusinessObject>(line.release()));
    order->setAttrContainer("Lines", std::move(lines));
    doc->TestData().SetTestSourceObj("Order", std::move(order));
    BusinessObjectPtr customer = doc->CreateTestObj("Customer");
    ASSERT_NE(customer, nullptr);
    customer->setAttrValue("CustomerId", "C-1001");
    ASSERT_TRUE(doc->TestData().SetCurrentTestObj(std::move(customer)));
    doc->TestData().m_strCallingContext = "ORDER_DESK";
    ASSERT_EQ(TavoRetrievesWebOrder("SO-77"), 0);

    // Run Test saves the changed map (Yes to the question), compiles it and stops before the
    // invoice number rule.
    messages->answers = {wxYES};
    vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
    WaitUntil([&] { return !doc->TestData().m_strStopPath.empty() || !doc->IsTestRunning(); });
    ASSERT_EQ(doc->TestData().m_strStopPath, "Inv.InvoiceId");
    EXPECT_EQ(TavoRetrievesWebOrder("SO-77"), 0) << "the rule has not run yet";

    // Continue runs the invoice number rule and stops before the Submap rule: the invoice number
    // carries the calling context and the generic object, and the instance is on the server.
    frame->SetFocus();
    vostrel::test::PressKey(WXK_F8);
    WaitUntil([&] {
        return doc->TestData().m_strStopPath == "Inv.Items[0]" || !doc->IsTestRunning();
    });
    ASSERT_EQ(doc->TestData().m_strStopPath, "Inv.Items[0]");
    BusinessObject* inv = doc->TestData().FindTestResultObj("Inv");
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->getAttrValue("InvoiceId").getText(), "INV-SO-77-ORDER_DESK-C-1001");
    EXPECT_EQ(TavoRetrievesWebOrder("SO-77"), 1);

    // Step Over runs the Submap rule, the last one: the run ends with the order line copied by
    // the called map, whose rules are no stops.
    vostrel::test::PressKey(WXK_F10);
    WaitForRunEnd();
    EXPECT_TRUE(doc->TestData().m_strStopPath.empty());
    inv = doc->TestData().FindTestResultObj("Inv");
    ASSERT_NE(inv, nullptr);
    BusObjContainer* items = inv->getAttrContainer("Items");
    ASSERT_TRUE(items && items->getObjectCount() == 1);
    EXPECT_EQ(items->getObject(0)->getAttrValue("ProductId").getText(), "P-101");
    EXPECT_EQ(items->getObject(0)->getAttrValue("Quantity").getText(), "3");

    // A second run, continued from each stop, finds the instance instead of making another.
    vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
    for (const char* stop : {"Inv.InvoiceId", "Inv.Items[0]"}) {
        WaitUntil([&] { return doc->TestData().m_strStopPath == stop || !doc->IsTestRunning(); });
        ASSERT_EQ(doc->TestData().m_strStopPath, stop);
        vostrel::test::PressKey(WXK_F8);
    }
    WaitForRunEnd();
    EXPECT_EQ(TavoRetrievesWebOrder("SO-77"), 1);
}

// The map changed while a large result comes stops the run at once. The invoice number rule makes
// a number of 64 MB in the map runtime's helper JVM; when the helper has written 4 MB of that
// result it is held (SIGSTOP), so that the result is still coming when the user types a comment
// into a rule of the rule table. That stops the run (message 800): the run is reported failed,
// never finished, the results of the run before stay, and all that while the helper is held:
// nothing waited for it. Once the helper goes on, nothing of the stopped run arrives: the next
// run, in the same helper, ends with its own result.
TEST_F(CTestRunWindows, AChangeOfTheMapWhileALargeResultComesStopsTheRunAtOnce) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    ASSERT_NO_FATAL_FAILURE(OpenInvoiceMapWithCode(kLargeInvoiceIdCode));
    ASSERT_NO_FATAL_FAILURE(ShowTestTab());

    // A run of a small result first (saving and compiling the changed map): its result is shown.
    ASSERT_NO_FATAL_FAILURE(SetOrder("SO-1"));
    messages->answers = {wxYES};
    vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
    WaitForRunEnd();
    ASSERT_TRUE(OutputFrom(*frame, "Starting test run...").Contains("Test run finished.")) << frame->GetOutputWnd()->GetText();
    ASSERT_EQ(InvoiceNumber(), "INV-SO-1");
    const pid_t helper = CDataManager::InitInstance()->MapRuntime()->HelperPid();
    ASSERT_GT(helper, 0);

    // The large result, held in the middle.
    ASSERT_NO_FATAL_FAILURE(SetOrder("BIG"));
    const long long before = WrittenBy(helper);
    vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
    // The helper's writing tells no event: it is watched, the run's own events taken meanwhile.
    PumpWhileRunning([&] { return WrittenBy(helper) - before < (4 << 20); });
    ASSERT_TRUE(doc->IsTestRunning()) << frame->GetOutputWnd()->GetText();
    ASSERT_NO_FATAL_FAILURE(Hold(helper));
    const long long held = WrittenBy(helper) - before;
    ASSERT_GE(held, 4 << 20) << "the helper ended";
    ASSERT_LT(held, 64 << 20) << "the whole result was written before the helper was held";

    // The user types a comment into a rule of the rule table.
    TypeAComment("held");
    ASSERT_FALSE(Asked().empty());
    EXPECT_EQ(Asked().back(), "Cannot modify map during test run. This will stop the debugger.");
    EXPECT_FALSE(doc->IsTestRunning());
    const wxString stopped = OutputFrom(*frame, "Starting test run...");
    EXPECT_TRUE(stopped.Contains("Test run failed.")) << stopped;
    EXPECT_FALSE(stopped.Contains("Test run finished.")) << stopped;
    EXPECT_EQ(InvoiceNumber(), "INV-SO-1");
    EXPECT_EQ(StateOf(helper), 'T') << "the stop waited for nothing of the helper";

    // The helper goes on; the next run (saving the commented map) gets its own result.
    ASSERT_EQ(::kill(helper, SIGCONT), 0);
    ASSERT_TRUE(frame->ActivateTab(TAB_TEST));
    ASSERT_NO_FATAL_FAILURE(SetOrder("SO-2"));
    messages->answers = {wxYES};
    vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
    WaitForRunEnd();
    const wxString next = OutputFrom(*frame, "Starting test run...");
    EXPECT_TRUE(next.Contains("Test run finished.")) << next;
    EXPECT_FALSE(next.Contains("Test run failed.")) << next;
    EXPECT_EQ(InvoiceNumber(), "INV-SO-2");
    EXPECT_EQ(CDataManager::InitInstance()->MapRuntime()->HelperPid(), helper);
}

// A Custom rule's code that calls a map through a name held in a variable (the demo invoice map's
// Submap rule made Custom, its call given the name as `map`): no name that the compile or the
// run's plan can read. Run Test finds the map when the call happens, compiling it first (the
// demo's maps are not compiled), and the order's lines reach the invoice; a name of no map fails
// the run with that name.
TEST_F(CTestRunWindows, AMapNamedInAVariableOfACustomRuleRunsWhenItIsCalled) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    AnswerPicker("SalesOrderToInvoice");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    ASSERT_NO_FATAL_FAILURE(MakeItemsRuleCustom());
    COperationBase* lines = doc->Indexes().FindOperation("Inv.Items[0]");
    ASSERT_NE(lines, nullptr);
    wxString call = lines->m_strCode;
    ASSERT_EQ(call.Replace("runSubmap(\"OrderLineCopy\"", "runSubmap(map"), 1u) << call;
    ClickTab(*frame->GetTabWindow(), TAB_TEST);
    CTestDestView* dest = frame->GetTestDestView();
    WaitUntil([&] { return dest->GetWindow()->IsShownOnScreen(); });

    BusinessObjectPtr order = TwoLineOrder(doc, "SO-3");
    ASSERT_NE(order, nullptr);
    doc->TestData().SetTestSourceObj("Order", std::move(order));

    struct Case {
        const char* map;
        const char* says;  // what the Output bar shows of the run's end
        std::vector<wxString> products;
    };
    const Case cases[] = {
        {"OrderLineCopy", "Test run finished.", {"P-1", "P-2"}},
        {"NoSuchMap",
         "Test Run: The map failed at destination attribute <Inv.Items[0]>: MapFailureException: "
         "Submap 'NoSuchMap' does not exist on the server.",
         {"P-1", "P-2"}},  // the invoice of the run before stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        lines->m_strCode = wxString::Format("String map = \"%s\";\n", c.map) + call;
        doc->SetModifiedFlag(true);
        messages->answers = {wxYES};  // save the changed map first
        vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
        WaitForRunEnd();
        const wxString output = OutputFrom(*frame, "Starting test run...");
        EXPECT_TRUE(output.Contains(c.says)) << output;
        EXPECT_EQ(InvoicedProducts(doc), c.products);
    }
}

// Run Test right after a stop. The stopped run either loops for ever in its invoice number rule
// without yielding (the order "LOOP"), or it was stopped while its invoice of 64 MB was being sent
// at its breakpoint, the helper JVM held in the middle of it (the order "BIG"); either way the
// helper that runs it is killed once the stop's grace time is over, which the test sets to 3 s so
// that the new run comes before that. The run started right after stops at its breakpoint, the
// stopped run's helper is gone, and it goes on: Step Over (F10) to the next rule, where the pane
// reads its invoice, then Continue (F8) to its end.
TEST_F(CTestRunWindows, ARunStartedRightAfterAStopRunsToItsEnd) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    const wxString looping = home.Path() + "/looping";
    ASSERT_NO_FATAL_FAILURE(OpenInvoiceMapWithCode(StoppedInvoiceIdCode(looping)));
    ASSERT_TRUE(doc->SetBreakpointAt("Inv.DueDate"));
    ASSERT_NO_FATAL_FAILURE(ShowTestTab());
    CJDMapRuntime& runtime = *CDataManager::InitInstance()->MapRuntime();
    runtime.SetStopGrace(std::chrono::seconds(3));
    auto output = [&] { return OutputFrom(*frame, "Starting test run..."); };

    for (const char* stopped : {"LOOP", "BIG"}) {
        SCOPED_TRACE(stopped);
        ASSERT_NO_FATAL_FAILURE(SetOrder(stopped));
        messages->answers = {wxYES};  // save the changed map first
        vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
        const pid_t helper = runtime.HelperPid();
        ASSERT_GT(helper, 0);
        if (wxString(stopped) == "LOOP") {
            PumpWhileRunning([&] { return !wxDirExists(looping); });
        } else {
            const long long before = WrittenBy(helper);
            PumpWhileRunning([&] { return WrittenBy(helper) - before < (4 << 20); });
            ASSERT_TRUE(doc->IsTestRunning()) << output();
            ASSERT_NO_FATAL_FAILURE(Hold(helper));
            ASSERT_LT(WrittenBy(helper) - before, 64 << 20) << "the invoice was sent whole";
        }
        ASSERT_TRUE(doc->IsTestRunning()) << output();
        TypeAComment(stopped);  // a change of the map stops the run
        ASSERT_FALSE(doc->IsTestRunning());

        ClickTab(*frame->GetTabWindow(), TAB_TEST);
        ASSERT_NO_FATAL_FAILURE(SetOrder("SO-1"));
        messages->answers = {wxYES};
        vostrel::test::ChooseMenuItem(*frame, "Debug/Run Test");
        WaitUntil([&] {
            return doc->TestData().m_strStopPath == "Inv.DueDate" || !doc->IsTestRunning();
        });
        ASSERT_EQ(doc->TestData().m_strStopPath, "Inv.DueDate") << output();
        PumpWhileRunning([&] { return StateOf(helper) != 'Z' && StateOf(helper) != '?'; });
        frame->SetFocus();
        vostrel::test::PressKey(WXK_F10);
        WaitUntil([&] {
            return doc->TestData().m_strStopPath == "Inv.Items[0]" || !doc->IsTestRunning();
        });
        ASSERT_EQ(doc->TestData().m_strStopPath, "Inv.Items[0]") << output();
        EXPECT_EQ(InvoiceNumber(), "INV-SO-1");
        vostrel::test::PressKey(WXK_F8);
        WaitForRunEnd();
        EXPECT_TRUE(output().Contains("Test run finished.")) << output();
        EXPECT_FALSE(output().Contains("Test Run:")) << output();
        EXPECT_EQ(InvoiceNumber(), "INV-SO-1");
    }
}
