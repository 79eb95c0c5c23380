// Test runs of the demo maps through the server session's debug session, with the messages coming
// to a notify handler as the destination test view gets them: each demo map gives its destination
// field for field; a breakpoint stops the run before its rule with the destination readable,
// Step Over goes to the next rule and Continue to the end; a new run drops the old one's messages;
// a map that is not compiled, a debugger that cannot attach and a breakpoint that cannot be set
// are reported; the document's IsTestRunning and StopTestRun follow the session. Run Test through
// the document: the sources and the map's breakpoints go to the server, breakpoints set or cleared
// one by one during a run reach it and Clear All does not, and what the server refuses is
// reported without losing the map's breakpoint or a previous result.
#include <gtest/gtest.h>

#include <bodkit.h>
#include <hostlink.h>
#include <messageservice.h>
#include <testsupport.h>

#include "busobjspecbuilder.h"
#include "demodoctest.h"
#include "korvathcmds.h"
#include "korvathmsgs.h"
#include "maphint.h"

using vostrel::test::WaitUntil;

namespace {

// What the notify window of a run receives.
struct CRunMessages {
    CRunMessages() {
        m_handler.Bind(WM_DEBUG_BREAK, [this](wxCommandEvent& e) {
            m_stops.push_back({e.GetString(), static_cast<int>(e.GetExtraLong())});
        });
        m_handler.Bind(WM_TESTRUN_DONE, [this](wxCommandEvent& e) {
            ++m_done;
            m_ok = e.GetInt() != 0;
        });
    }
    struct CStop {
        wxString context;
        int number;
    };
    wxEvtHandler m_handler;
    std::vector<CStop> m_stops;
    int m_done = 0;
    bool m_ok = false;
};

// One attribute of a business object as "name=value" ("name=<null>", "name=<n objects>").
std::vector<wxString> Fields(const BusinessObject& obj) {
    std::vector<wxString> out{"verb=" + obj.getVerb()};
    for (int i = 0; i < obj.getAttrCount(); ++i) {
        const BOAttrValue v = obj.getAttrValue(i);
        wxString value = v.isNull()   ? wxString("<null>")
                         : v.isText() ? v.getText()
                         : v.getContainer()
                             ? wxString::Format("<%d objects>", v.getContainer()->getObjectCount())
                             : wxString("<object>");
        out.push_back(obj.getAttrDesc(i)->getName() + "=" + value);
    }
    return out;
}

class TestRun : public CDemoDocTest {
protected:
    void SetUp() override {
        CDemoDocTest::SetUp();
        wxArrayString report;
        for (const char* name : {"OrderLineCopy", "CustomerAddressLabel", "SalesOrderToInvoice"})
            ASSERT_TRUE(m_session.CompileMap(name, report)) << name << wxJoin(report, '\n');
    }
    // Registers the specification of a demo type, built from the server's definition, as the
    // document does before it reads a text naming the type.
    void Register(const wxString& type) {
        CJDBusObjDef* def = nullptr;
        EXPECT_TRUE(m_session.GetBusObjDef(type, def));
        EXPECT_NE(BuildBusObjSpec(def), nullptr) << type;
    }
    // A new object of a demo type.
    std::unique_ptr<BusinessObject> Make(const wxString& type,
                                         std::initializer_list<std::pair<const char*, const char*>> values,
                                         const wxString& verb = wxString()) {
        Register(type);
        auto obj = std::make_unique<BusinessObject>(type);
        for (const auto& v : values)
            EXPECT_TRUE(obj->setAttrValue(v.first, v.second)) << v.first;
        obj->setVerb(verb);
        return obj;
    }
    std::unique_ptr<BusinessObject> SalesOrder() {
        auto order = Make("SalesOrder", {{"OrderId", "SO-7"}, {"CustomerId", "C-1"},
                                         {"OrderDate", "2026-12-01"}, {"Total", "200"}},
                          "Update");
        auto lines = std::make_unique<BusObjContainer>("OrderLine");
        lines->insertObject(Make("OrderLine", {{"LineNumber", "1"}, {"Quantity", "2"}}));
        EXPECT_TRUE(order->setAttrContainer("Lines", std::move(lines)));
        return order;
    }
    bool Start(const wxString& map, const BusinessObject& source, std::vector<int> breakpoints = {}) {
        wxArrayString sources;
        sources.push_back(BusObjAndSpecSerializer::serialize(source));
        return m_session.StartTestRun(map, sources, "", "", &m_messages.m_handler, breakpoints);
    }
    int CodeNumber(const CTestModel& m, const wxString& dest) {
        for (const auto& rule : m.rules)
            if (rule->m_dest.m_strPath == dest)
                return rule->m_nCodeNumber;
        ADD_FAILURE() << "no rule for " << dest;
        return 0;
    }
    std::unique_ptr<BusinessObject> Variable(const wxString& context, const wxString& name) {
        wxString text;
        EXPECT_TRUE(m_session.GetDebugVariable("", context, name, text)) << name;
        return BusObjAndSpecSerializer::deSerialize(text);
    }

    CRunMessages m_messages;
};

}  // namespace

TEST_F(TestRun, EveryDemoMapGivesItsDestinationFieldForField) {
    struct Case {
        const char* map;
        std::function<std::unique_ptr<BusinessObject>()> source;
        std::function<std::unique_ptr<BusinessObject>()> expected;
    };
    const Case cases[] = {
        {"OrderLineCopy",
         [&] { return Make("OrderLine", {{"LineNumber", "3"}, {"ProductId", "P-9"},
                                         {"Quantity", "4"}, {"UnitPrice", "2.5"}}, "Retrieve"); },
         [&] { return Make("OrderLine", {{"LineNumber", "3"}, {"ProductId", "P-9"},
                                         {"Quantity", "4"}, {"UnitPrice", "2.5"}}); }},
        {"CustomerAddressLabel",
         [&] { return Make("Customer", {{"CustomerId", "C-1"}, {"Name", "Ann Lee"},
                                        {"Status", "Gold"}, {"Notes", "Main St 1;Basel;4051"}}); },
         [&] { return Make("Address", {{"AddressId", "C-1"}, {"Street", "Ann Lee / Gold"},
                                       {"City", "Basel"}, {"Country", "CH"}}, "Create"); }},
        {"SalesOrderToInvoice", [&] { return SalesOrder(); },
         [&] {
             auto invoice = Make("Invoice", {{"InvoiceId", "INV-SO-7"}, {"OrderId", "SO-7"},
                                             {"Amount", "216.2"}, {"DueDate", "2027-01-31"}},
                                 "Update");
             // The order's line, copied by the called map OrderLineCopy.
             auto items = std::make_unique<BusObjContainer>("OrderLine");
             items->insertObject(Make("OrderLine", {{"LineNumber", "1"}, {"Quantity", "2"}}));
             EXPECT_TRUE(invoice->setAttrContainer("Items", std::move(items)));
             return invoice;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        m_messages.m_done = 0;
        ASSERT_TRUE(Start(c.map, *c.source())) << m_session.GetLastError();
        EXPECT_TRUE(m_session.IsTestRunActive(c.map));
        WaitUntil([&] { return m_messages.m_done > 0; });
        ASSERT_TRUE(m_messages.m_ok) << m_session.Debugger().GetLastError();
        const wxArrayString& results = m_session.Debugger().GetResults();
        ASSERT_EQ(results.size(), 1u);
        const auto expected = c.expected();
        wxString error;
        auto result = BusObjAndSpecSerializer::deSerialize(results[0], &error);
        ASSERT_NE(result, nullptr) << error << "\n" << results[0];
        EXPECT_EQ(Fields(*result), Fields(*expected));
        if (BusObjContainer* items = expected->getAttrContainer("Items")) {
            BusObjContainer* got = result->getAttrContainer("Items");
            ASSERT_TRUE(got && got->getObjectCount() == items->getObjectCount());
            EXPECT_EQ(Fields(*got->getObject(0)), Fields(*items->getObject(0)));
        }
        EXPECT_TRUE(m_session.StopTestRun(c.map));
        EXPECT_FALSE(m_session.IsTestRunActive(c.map));
    }
    EXPECT_EQ(Output(), Lines{});
}

TEST_F(TestRun, StopsAtABreakpointThenStepsOverAndContinues) {
    const CTestModel map = StoredMap("SalesOrderToInvoice");
    const int amount = CodeNumber(map, "Inv.Amount");
    const int invoiceId = CodeNumber(map, "Inv.InvoiceId");
    Register("Invoice");
    ASSERT_TRUE(Start("SalesOrderToInvoice", *SalesOrder(), {amount})) << m_session.GetLastError();

    WaitUntil([&] { return !m_messages.m_stops.empty() || m_messages.m_done; });
    ASSERT_EQ(m_messages.m_stops.size(), 1u);
    const auto first = m_messages.m_stops[0];
    EXPECT_EQ(first.number, amount);
    EXPECT_EQ(m_session.Debugger().GetStopContext(), first.context);
    auto inv = Variable(first.context, "Inv");
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->getAttrValue("OrderId").getText(), "SO-7");
    EXPECT_TRUE(inv->isAttrNull("Amount")) << "the rule has not run yet";

    ASSERT_TRUE(m_session.StepOver("SalesOrderToInvoice", first.context));
    WaitUntil([&] { return m_messages.m_stops.size() > 1 || m_messages.m_done; });
    ASSERT_EQ(m_messages.m_stops.size(), 2u);
    EXPECT_EQ(m_messages.m_stops[1].number, invoiceId);
    inv = Variable(m_messages.m_stops[1].context, "Inv");
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->getAttrValue("Amount").getText(), "216.2");

    ASSERT_TRUE(m_session.Continue("SalesOrderToInvoice", m_messages.m_stops[1].context));
    WaitUntil([&] { return m_messages.m_done > 0; });
    EXPECT_TRUE(m_messages.m_ok);
    EXPECT_EQ(m_messages.m_stops.size(), 2u);
    EXPECT_EQ(m_session.Debugger().GetResults().size(), 1u);
}

TEST_F(TestRun, ANewRunDropsTheMessagesOfTheOldOne) {
    const CTestModel map = StoredMap("SalesOrderToInvoice");
    ASSERT_TRUE(Start("SalesOrderToInvoice", *SalesOrder(), {CodeNumber(map, "Inv.Amount")}));
    WaitUntil([&] { return !m_messages.m_stops.empty() || m_messages.m_done; });
    ASSERT_EQ(m_messages.m_stops.size(), 1u);
    const long oldSession = m_session.Debugger().GetSession();

    ASSERT_TRUE(Start("SalesOrderToInvoice", *SalesOrder()));
    EXPECT_NE(m_session.Debugger().GetSession(), oldSession);
    WaitUntil([&] { return m_messages.m_done > 0; });
    EXPECT_EQ(m_messages.m_done, 1) << "only the new run ends";
    EXPECT_TRUE(m_messages.m_ok);
    EXPECT_EQ(m_messages.m_stops.size(), 1u);
    EXPECT_FALSE(m_session.Continue("SalesOrderToInvoice", m_messages.m_stops[0].context));
}

TEST_F(TestRun, RunsThatCannotStartAreReported) {
    // A breakpoint that is no rule's gives one line; the run goes on.
    ASSERT_TRUE(Start("SalesOrderToInvoice", *SalesOrder(), {99999}));
    EXPECT_EQ(Output(), Lines{"Test Run: the breakpoint at code position 99999 cannot be set."});
    WaitUntil([&] { return m_messages.m_done > 0; });
    EXPECT_TRUE(m_messages.m_ok);
    m_messages.m_done = 0;

    // A map saved after its compile is not compiled: no run, no message.
    CTestModel label = StoredMap("CustomerAddressLabel");
    ASSERT_TRUE(StoreMap(label));
    EXPECT_FALSE(Start("CustomerAddressLabel", *Make("Customer", {{"CustomerId", "C-1"}})));
    EXPECT_EQ(m_session.GetLastError(), "Map 'CustomerAddressLabel' is not compiled.");
    EXPECT_EQ(m_messages.m_done, 0);

    // A runtime that cannot start fails the attach: the debugger is detached and the window told
    // that the run ended.
    CDataManager::InitInstance()->SetMapCompilerCommand({"/nonexistent/java", "compiler"});
    EXPECT_FALSE(Start("OrderLineCopy", *Make("OrderLine", {{"LineNumber", "1"}})));
    EXPECT_TRUE(m_session.GetLastError().StartsWith("The map runtime cannot start")) << m_session.GetLastError();
    EXPECT_EQ(m_messages.m_done, 1);
    EXPECT_FALSE(m_messages.m_ok);
    EXPECT_EQ(m_session.Debugger().GetState(), CZMHBXServer::CMapDebugger::StateIdle);
    EXPECT_EQ(Output(), Lines{});
}

TEST_F(TestRun, TheDocumentFollowsAndStopsTheSessionsRun) {
    ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
    Output();
    EXPECT_FALSE(m_doc->IsTestRunning());
    const CTestModel map = StoredMap("SalesOrderToInvoice");
    ASSERT_TRUE(Start("SalesOrderToInvoice", *SalesOrder(), {CodeNumber(map, "Inv.Amount")}));
    EXPECT_TRUE(m_doc->IsTestRunning());
    WaitUntil([&] { return !m_messages.m_stops.empty(); });
    Hints();
    m_doc->TestData().m_strStopContext = m_messages.m_stops[0].context;
    EXPECT_TRUE(m_doc->StopTestRun());
    EXPECT_FALSE(m_doc->IsTestRunning());
    EXPECT_EQ(m_doc->TestData().m_strStopContext, "");
    EXPECT_EQ(Hints(), Lines{"10 4 SalesOrderToInvoice"});
    EXPECT_FALSE(m_session.Continue("SalesOrderToInvoice", m_messages.m_stops[0].context));
}

namespace {

// A view that receives the run's messages, as the destination test pane does.
class CRunView : public wxView, public CTestRunView {
public:
    void OnDraw(wxDC*) override {}
    wxEvtHandler* GetTestRunHandler() override { return m_handler; }
    wxEvtHandler* m_handler = nullptr;
};

// Run Test through the document on the open demo map, the run's messages at a view of its own.
class DocTestRun : public TestRun {
protected:
    void SetUp() override {
        TestRun::SetUp();
        if (HasFatalFailure())
            return;
        m_doc.AddViewOf<CRunView>()->m_handler = &m_messages.m_handler;
        ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
        m_doc->TestData().SetTestSourceObj("Order", BusinessObjectPtr(SalesOrder().release()));
        m_map = StoredMap("SalesOrderToInvoice");
        Output();
        Hints();
    }
    void TearDown() override {
        m_doc->StopTestRun();
        TestRun::TearDown();
    }
    int Number(const char* path) { return CodeNumber(m_map, path); }
    // Waits for the next stop or the end; the number of the stop, 0 at the end.
    int NextStop() {
        const size_t stops = m_messages.m_stops.size();
        WaitUntil([&] { return m_messages.m_stops.size() > stops || m_messages.m_done; });
        if (m_messages.m_stops.size() == stops)
            return 0;
        m_doc->TestData().m_strStopContext = m_messages.m_stops.back().context;
        return m_messages.m_stops.back().number;
    }

    CTestModel m_map;
};

}  // namespace

TEST_F(DocTestRun, RunTestStartsWithTheSourcesAndTheMapsBreakpoints) {
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.InvoiceId"));
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Amount"));
    ASSERT_TRUE(m_doc->RunTest());
    EXPECT_EQ(Output(), Lines{"Starting test run..."});
    EXPECT_TRUE(m_shell.m_outputShown);
    EXPECT_EQ(Hints(), (Lines{"10 4 SalesOrderToInvoice", "10 3 SalesOrderToInvoice"}));
    EXPECT_TRUE(m_doc->IsTestRunning());
    EXPECT_EQ(NextStop(), Number("Inv.Amount"));
    // The values at the stop go into the result index.
    ASSERT_TRUE(m_doc->LoadTestResults(m_doc->TestData().m_strStopContext));
    BusinessObject* inv = m_doc->TestData().FindTestResultObj("Inv");
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->getAttrText("OrderId"), "SO-7");
    EXPECT_TRUE(inv->isAttrNull("Amount"));
    Command(ID_DEBUG_CONTINUE);
    EXPECT_EQ(NextStop(), Number("Inv.InvoiceId"));
    Command(ID_DEBUG_CONTINUE);
    EXPECT_EQ(NextStop(), 0);
    EXPECT_TRUE(m_messages.m_ok);
}

TEST_F(DocTestRun, ABreakpointSetOrClearedDuringARunReachesTheServerButClearAllDoesNot) {
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Amount"));
    ASSERT_TRUE(m_doc->RunTest());
    ASSERT_EQ(NextStop(), Number("Inv.Amount"));
    // Set during the run: the run stops there too.
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.InvoiceId"));
    Command(ID_DEBUG_CONTINUE);
    ASSERT_EQ(NextStop(), Number("Inv.InvoiceId"));
    // Cleared on the map only (the Breakpoints dialog, Clear All): the server's breakpoints stay;
    // cleared one by one they go.
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.DueDate"));
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Items[0]"));
    m_shell.m_breakpointsResult.m_nResult = wxID_OK;
    m_shell.m_breakpointsResult.m_deletedBreakpoints.push_back("Inv.Items[0]");
    Command(ID_DEBUG_BREAKPOINTS);
    EXPECT_FALSE(m_doc->HasBreakpoint("Inv.Items[0]"));
    CScopedScriptedMessages messages;  // Clear All's question answered Yes
    Command(ID_DEBUG_CLEAR_ALL_BREAKPOINTS);
    EXPECT_FALSE(m_doc->HasBreakpoint("Inv.DueDate"));
    Command(ID_DEBUG_CONTINUE);
    EXPECT_EQ(NextStop(), Number("Inv.DueDate"));
    Command(ID_DEBUG_CONTINUE);
    EXPECT_EQ(NextStop(), Number("Inv.Items[0]"));
    ASSERT_TRUE(m_doc->RunTest());
    EXPECT_EQ(NextStop(), 0) << "the new run has no breakpoint";

    m_messages.m_done = 0;
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Amount"));
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.InvoiceId"));
    ASSERT_TRUE(m_doc->RunTest());
    ASSERT_EQ(NextStop(), Number("Inv.Amount"));
    ASSERT_TRUE(m_doc->ClearBreakpointAt("Inv.InvoiceId"));
    Command(ID_DEBUG_CONTINUE);
    EXPECT_EQ(NextStop(), 0);
    EXPECT_TRUE(m_messages.m_ok);
    Output();
}

TEST_F(DocTestRun, WhatTheServerRefusesIsReportedAndNothingIsLost) {
    // A breakpoint the server cannot set during a run stays in the map with one Output line.
    ASSERT_TRUE(m_doc->SetBreakpointAt("Inv.Amount"));
    ASSERT_TRUE(m_doc->RunTest());
    ASSERT_EQ(NextStop(), Number("Inv.Amount"));
    Output();
    m_doc->Indexes().FindOperation("Inv.DueDate")->m_nCodeNumber = 99999;
    EXPECT_TRUE(m_doc->SetBreakpointAt("Inv.DueDate"));
    EXPECT_TRUE(m_doc->HasBreakpoint("Inv.DueDate"));
    EXPECT_EQ(Output(), Lines{"Test Run: the breakpoint at code position 99999 cannot be set."});

    // A destination that cannot be read keeps its previous result.
    m_doc->TestData().SetTestResultObj(
        "Inv", BusinessObjectPtr(Make("Invoice", {{"OrderId", "old"}}).release()));
    EXPECT_TRUE(m_doc->LoadTestResults("no such stop"));
    EXPECT_EQ(m_doc->TestData().FindTestResultObj("Inv")->getAttrText("OrderId"), "old");

    // Continue refused: an Output line; the run is ended through the windows.
    EXPECT_TRUE(m_doc->StopTestRun());
    Output();
    Command(ID_DEBUG_CONTINUE);
    EXPECT_EQ(Output(),
              Lines{"Test Run: cannot continue the test run. Korvath will now stop test run."});
}
