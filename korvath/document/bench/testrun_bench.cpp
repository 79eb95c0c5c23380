// Test runs through the server session with the map runtime's helper JVM warm, on the demo
// repository: a run of the demo invoice map from its start to its result read back as a business
// object; Continue from a breakpoint to the stop at the next one with the destination read there;
// a run whose source order has 10,000 lines, all copied into the invoice's items. The same three
// again through the document's Run Test and Continue, each until the destination test pane shows
// the result or the stop. And the document's stop of a run whose result of 128 MB is being read,
// as the window thread makes it; and the longest the window thread keeps events waiting while a
// run whose result is 64 MB ends and its result is read and shown.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <bodkit.h>
#include <hostlink.h>
#include <testsupport.h>

#include "benchwindows.h"
#include "busobjspecbuilder.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "hostlinktest.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "mapdocument.h"
#include "repository.h"
#include "testdestview.h"

namespace {

const int kLines = 10000;

vostrel::bench::CBenchFigures g_figures({
    {"run", "Test run of the demo invoice map, start to result read", 300},
    {"continue", "Continue from a breakpoint to the next stop, destination read", 100},
    {"lines", "Test run over an order of 10,000 lines copied into the invoice", 2000},
    {"doc run", "Run Test of the demo invoice map, start to the result shown in the pane", 300},
    {"doc continue", "Continue from a breakpoint to the next stop shown in the pane", 100},
    {"doc lines", "Run Test over an order of 10,000 lines, start to the result shown", 2000},
    {"doc stop", "Stop of a run whose 128 MB result is being read (window thread)", 1000},
    {"doc end large", "Longest block of the window at the end of a 64 MB result", 100},
});

// How long the window thread keeps events waiting: a thread of its own has it answer a call
// queued to it, one after another with a millisecond between, and the longest wait is kept.
class CHeartbeat {
public:
    CHeartbeat() : m_thread([this] { Beat(); }) {}
    // Waits for the last call's answer, so that none comes after.
    ~CHeartbeat() {
        m_stop = true;
        m_thread.join();
        vostrel::test::WaitUntil([this] { return m_answered.load(); });
    }
    // The longest wait so far; on the window thread.
    double LongestMs() const { return m_longest; }

private:
    using Clock = std::chrono::steady_clock;
    void Beat() {
        while (!m_stop) {
            m_answered = false;
            wxTheApp->CallAfter([this, sent = Clock::now()] {
                m_longest = std::max(
                    m_longest,
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                m_answered = true;
            });
            while (!m_answered && !m_stop)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answered{true};
    double m_longest = 0;
    std::thread m_thread;  // last: it starts once the fields above are made
};

// The document with the destination test pane in a frame, behind a fake shell.
struct SPane {
    CFakeShell shell;
    CDocFixture<> doc;
    wxFrame* frame = nullptr;
    std::vector<wxString> output;
};

struct SBench {
    CZMHBXServer session;
    wxEvtHandler window;
    int stops = 0, done = 0;
    bool ok = false;
    wxString context;
    wxString order, bigOrder;  // the sources' texts
    int amountRule = 0, invoiceIdRule = 0;
    std::unique_ptr<SPane> pane;
};
SBench* g = nullptr;

bool WaitDone() {
    vostrel::test::WaitUntil([] { return g->done > 0; });
    return g->ok;
}

bool Run(const wxString& map, const wxString& source, const std::vector<int>& breakpoints) {
    g->done = g->stops = 0;
    wxArrayString sources;
    sources.push_back(source);
    return g->session.StartTestRun(map, sources, "", "", &g->window, breakpoints);
}

// The run's result read back as the test view reads it.
std::unique_ptr<BusinessObject> Result() {
    const wxArrayString& results = g->session.Debugger().GetResults();
    return results.empty() ? nullptr : BusObjAndSpecSerializer::deSerialize(results[0]);
}

void BM_TestRun(benchmark::State& state) {
    for (auto _ : state) {
        bool ok = false;
        g_figures.Record(state, "run", vostrel::bench::TimeMs([&] {
                             ok = Run("SalesOrderToInvoice", g->order, {}) && WaitDone() && Result();
                         }));
        if (!ok) {
            state.SkipWithError("the run failed");
            break;
        }
        g->session.StopTestRun("SalesOrderToInvoice");
    }
}
BENCHMARK(BM_TestRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ContinueToTheNextStop(benchmark::State& state) {
    for (auto _ : state) {
        if (!Run("SalesOrderToInvoice", g->order, {g->amountRule, g->invoiceIdRule})) {
            state.SkipWithError("the run did not start");
            break;
        }
        vostrel::test::WaitUntil([] { return g->stops == 1 || g->done; });
        bool ok = false;
        g_figures.Record(state, "continue", vostrel::bench::TimeMs([&] {
                             if (!g->session.Continue("SalesOrderToInvoice", g->context))
                                 return;
                             vostrel::test::WaitUntil([] { return g->stops == 2 || g->done; });
                             wxString text;
                             ok = g->stops == 2 &&
                                  g->session.GetDebugVariable("SalesOrderToInvoice", g->context,
                                                              "Inv", text) &&
                                  BusObjAndSpecSerializer::deSerialize(text);
                         }));
        g->session.StopTestRun("SalesOrderToInvoice");
        if (!ok) {
            state.SkipWithError("no second stop");
            break;
        }
    }
}
BENCHMARK(BM_ContinueToTheNextStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TenThousandLines(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<BusinessObject> invoice;
        g_figures.Record(state, "lines", vostrel::bench::TimeMs([&] {
                             if (Run("OrderLinesToInvoice", g->bigOrder, {}) && WaitDone())
                                 invoice = Result();
                         }));
        g->session.StopTestRun("OrderLinesToInvoice");
        BusObjContainer* items = invoice ? invoice->getAttrContainer("Items") : nullptr;
        if (!items || items->getObjectCount() != kLines) {
            state.SkipWithError("the invoice does not hold every line");
            break;
        }
    }
}
BENCHMARK(BM_TenThousandLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Waits until the pane's Output has a line beginning with one of the texts since the last look;
// true for the first text.
bool WaitForLine(std::initializer_list<const char*> texts) {
    SPane& pane = *g->pane;
    pane.output.clear();
    int found = -1;
    vostrel::test::WaitUntil([&] {
        for (const wxString& line : pane.shell.TakeOutput()) {
            int i = 0;
            for (const char* text : texts) {
                if (found < 0 && line.StartsWith(text))
                    found = i;
                ++i;
            }
        }
        return found >= 0;
    });
    return found == 0;
}

// Opens the map in the document (once) and makes the order its test source.
bool PrepareDocRun(const wxString& map, const wxString& order) {
    CKorvathDoc& doc = g->pane->doc.doc();
    if ((!doc.m_bMapOpen || doc.m_mapProps.m_strMapName != map) && !doc.OpenMapFromServer(map))
        return false;
    std::unique_ptr<BusinessObject> source = BusObjAndSpecSerializer::deSerialize(order);
    if (!source)
        return false;
    doc.TestData().SetTestSourceObj("Order", BusinessObjectPtr(source.release()));
    g->pane->shell.TakeOutput();
    return true;
}

void BM_DocRun(benchmark::State& state) {
    const bool lines = state.range(0) != 0;
    const wxString map = lines ? "OrderLinesToInvoice" : "SalesOrderToInvoice";
    for (auto _ : state) {
        if (!PrepareDocRun(map, lines ? g->bigOrder : g->order)) {
            state.SkipWithError("the map cannot be opened");
            break;
        }
        bool ok = false;
        g_figures.Record(state, lines ? "doc lines" : "doc run", vostrel::bench::TimeMs([&] {
                             ok = g->pane->doc->RunTest() &&
                                  WaitForLine({"Test run finished.", "Test run failed."});
                         }));
        const BusinessObject* invoice = g->pane->doc->TestData().FindTestResultObj("Inv");
        const BusObjContainer* items = invoice ? invoice->getAttrContainer("Items") : nullptr;
        if (!ok || (lines && (!items || items->getObjectCount() != kLines))) {
            state.SkipWithError("the run failed or its result lacks lines");
            break;
        }
    }
}
BENCHMARK(BM_DocRun)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DocRun)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DocContinue(benchmark::State& state) {
    CKorvathDoc& doc = g->pane->doc.doc();
    for (auto _ : state) {
        if (!PrepareDocRun("SalesOrderToInvoice", g->order) ||
            !doc.SetBreakpointAt("Inv.Amount") || !doc.SetBreakpointAt("Inv.InvoiceId") ||
            !doc.RunTest() ||
            !WaitForLine({"Test run stopped at attribute Inv.Amount", "Test run f"})) {
            state.SkipWithError("no first stop");
            break;
        }
        bool ok = false;
        g_figures.Record(state, "doc continue", vostrel::bench::TimeMs([&] {
                             g->pane->doc.Command(ID_DEBUG_CONTINUE);
                             ok = WaitForLine({"Test run stopped at attribute Inv.InvoiceId",
                                               "Test run f"});
                         }));
        doc.StopTestRun();
        doc.ClearAllBreakpoints();
        if (!ok) {
            state.SkipWithError("no second stop");
            break;
        }
    }
}
BENCHMARK(BM_DocContinue)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The bytes the map runtime's helper JVM has written so far, -1 when they cannot be read.
long long HelperWritten() {
    const pid_t pid = CDataManager::InitInstance()->MapRuntime()->HelperPid();
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("wchar:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

void BM_DocStopDuringLargeResult(benchmark::State& state) {
    CKorvathDoc& doc = g->pane->doc.doc();
    for (auto _ : state) {
        // A run of the small map first: the helper answers it only once it has written what
        // an earlier stopped run had left to write.
        if (!PrepareDocRun("SalesOrderToInvoice", g->order) || !doc.RunTest() ||
            !WaitForLine({"Test run finished.", "Test run failed."}) ||
            !PrepareDocRun("LargeInvoice", g->order)) {
            state.SkipWithError("the small run failed");
            break;
        }
        const long long before = HelperWritten();
        if (!doc.RunTest()) {
            state.SkipWithError("the run did not start");
            break;
        }
        // The result is being read once the helper has written 16 MB of it.
        while (doc.IsTestRunning() && HelperWritten() - before < (16 << 20)) {
            wxTheApp->ProcessPendingEvents();
            std::this_thread::yield();
        }
        if (!doc.IsTestRunning()) {
            state.SkipWithError("the run ended before it was stopped");
            break;
        }
        g_figures.Record(state, "doc stop", vostrel::bench::TimeMs([&] { doc.StopTestRun(); }));
        if (doc.IsTestRunning()) {
            state.SkipWithError("the run goes on");
            break;
        }
    }
}
BENCHMARK(BM_DocStopDuringLargeResult)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DocEndOfLargeResult(benchmark::State& state) {
    CKorvathDoc& doc = g->pane->doc.doc();
    for (auto _ : state) {
        if (!PrepareDocRun("LargeResult", g->order) || !doc.RunTest()) {
            state.SkipWithError("the run did not start");
            break;
        }
        double longest = 0;
        bool ok = false;
        {
            CHeartbeat beat;
            ok = WaitForLine({"Test run finished.", "Test run failed."});
            longest = beat.LongestMs();
        }
        const BusinessObject* invoice = doc.TestData().FindTestResultObj("Inv");
        const std::string* id = invoice ? invoice->getAttrValue("InvoiceId").getUtf8() : nullptr;
        if (!ok || !id || id->size() != (std::size_t(64) << 20)) {
            state.SkipWithError("the run failed or its result is not whole");
            break;
        }
        g_figures.Record(state, "doc end large", longest);
        doc.TestData().DeleteTestResultObjs();
    }
}
BENCHMARK(BM_DocEndOfLargeResult)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

std::unique_ptr<BusinessObject> Make(const wxString& type,
                                     std::initializer_list<std::pair<const char*, wxString>> values) {
    CJDBusObjDef* def = nullptr;
    if (!g->session.GetBusObjDef(type, def) || !BuildBusObjSpec(def))
        return nullptr;
    auto obj = std::make_unique<BusinessObject>(type);
    for (const auto& v : values)
        obj->setAttrValue(v.first, v.second);
    return obj;
}

wxString Order(int lines) {
    auto order = Make("SalesOrder", {{"OrderId", "SO-7"}, {"CustomerId", "C-1"},
                                     {"OrderDate", "2026-12-01"}, {"Total", "200"}});
    auto container = std::make_unique<BusObjContainer>("OrderLine");
    for (int i = 0; i < lines; ++i)
        container->insertObject(Make("OrderLine", {{"LineNumber", wxString::Format("%d", i + 1)},
                                                   {"ProductId", "P-9"},
                                                   {"Quantity", "2"},
                                                   {"UnitPrice", "2.5"}}));
    order->setAttrContainer("Lines", std::move(container));
    order->setVerb("Create");
    return BusObjAndSpecSerializer::serialize(*order);
}

// The lines map's change to the demo invoice map: its lines rule copies every order line into
// the items. Notes the amount and invoice-number rules of the demo map.
void CopyEveryLine(COperations& rules) {
    for (auto& rule : rules) {
        if (rule->m_dest.m_strPath == "Inv.Amount")
            g->amountRule = rule->m_nCodeNumber;
        if (rule->m_dest.m_strPath == "Inv.InvoiceId")
            g->invoiceIdRule = rule->m_nCodeNumber;
        if (rule->m_dest.m_strPath == "Inv.Items[0]")
            rule->m_strCode =
                "BusObjArray lines = Order.getBusObjArray(\"Lines\");\n"
                "for (int i = 0; lines != null && i < lines.size(); ++i)\n"
                "    Inv.setWithCreate(\"Items[\" + i + \"]\", lines.get(i).duplicate());\n";
    }
}

// The large maps' change to the demo invoice map: its invoice number is a text of `mb` MB.
template <int mb>
void MakeInvoiceIdLarge(COperations& rules) {
    for (auto& rule : rules)
        if (rule->m_dest.m_strPath == "Inv.InvoiceId")
            rule->m_strCode = wxString::Format(
                "StringBuilder b = new StringBuilder(%d << 20);\n"
                "while (b.length() < (%d << 20))\n"
                "    b.append(\"0123456789abcdef\");\n"
                "Inv.setWithCreate(\"InvoiceId\", b.toString());\n",
                mb, mb);
}

// The demo invoice map, opened from the server by `demo`, stored as the new map `name` with its
// rules changed by `change`.
bool StoreDemoVariant(CZMMapDocument& demo, const wxString& name, void (*change)(COperations&)) {
    CMapProperties props;
    CBusObjs objs;
    COperations rules;
    wxString message;
    if (!demo.OpenFromServer("SalesOrderToInvoice", true, false, false) ||
        !demo.GetModel(props, objs, rules, message))
        return false;
    change(rules);
    props.m_strMapName = name;
    CZMMapDocument store(&g->session);
    store.CreateNew(name);
    return store.SetModel(props, objs, rules, message, true) && store.SaveToServer(true);
}

bool Prepare(wxString& error) {
    auto made = hostlinktest::RunProgram("vostrel-repo", {"init-demo"});
    std::string password =
        vostrel::test::ReadFile(CRepository::RepositoryDir() + "/demo-demo.password");
    if (made.exitCode != 0 || password.empty()) {
        error = "init-demo failed: " + made.err;
        return false;
    }
    password.pop_back();
    if (!g->session.Connect("demo", "demo", wxString::FromUTF8(password))) {
        error = g->session.GetLastError();
        return false;
    }
    CZMMapDocument demo(&g->session);
    if (!StoreDemoVariant(demo, "OrderLinesToInvoice", CopyEveryLine)) {
        error = "the lines map cannot be stored: " + demo.GetLastError();
        return false;
    }
    if (!StoreDemoVariant(demo, "LargeInvoice", MakeInvoiceIdLarge<128>) ||
        !StoreDemoVariant(demo, "LargeResult", MakeInvoiceIdLarge<64>)) {
        error = "the large maps cannot be stored: " + demo.GetLastError();
        return false;
    }
    wxArrayString report;
    for (const char* name : {"OrderLineCopy", "SalesOrderToInvoice", "OrderLinesToInvoice",
                             "LargeInvoice", "LargeResult"})
        if (!g->session.CompileMap(name, report)) {
            error = wxString(name) + ": " + wxJoin(report, '\n');
            return false;
        }
    g->window.Bind(WM_DEBUG_BREAK, [](wxCommandEvent& e) {
        g->context = e.GetString();
        ++g->stops;
    });
    g->window.Bind(WM_TESTRUN_DONE, [](wxCommandEvent& e) {
        g->ok = e.GetInt() != 0;
        ++g->done;
    });
    Make("Invoice", {});
    g->order = Order(2);
    g->bigOrder = Order(kLines);
    // The helper JVM is warm once it has run a map.
    if (!Run("SalesOrderToInvoice", g->order, {}) || !WaitDone()) {
        error = "the first run failed: " + g->session.Debugger().GetLastError();
        return false;
    }
    g->session.StopTestRun("SalesOrderToInvoice");

    g->pane = std::make_unique<SPane>();
    SPane& pane = *g->pane;
    pane.shell.m_server = &g->session;
    pane.shell.m_activeTab = TAB_TEST;
    pane.shell.m_prefs.m_bOpenMapValidation = false;
    pane.frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition, wxSize(900, 600));
    pane.shell.m_mainWindow = pane.frame;
    pane.doc.AddViewOf<CTestDestView>()->Create(pane.frame, &pane.doc.doc());
    pane.frame->Show();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/vostrel-runbench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    wxSetEnv("VOSTREL", folder);
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The test-run benchmark"))
        return started;
    int result = 0;
    {
        SBench bench;
        g = &bench;
        wxString error;
        if (!Prepare(error)) {
            std::fprintf(stderr, "%s\n", error.utf8_string().c_str());
            result = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            g_figures.Print();
        }
        if (bench.pane) {
            bench.pane->doc->StopTestRun();
            bench.pane->frame->Destroy();
            vostrel::test::PumpEvents();
            bench.pane.reset();
        }
        bench.session.Disconnect();
        CDataManager::ExitInstance();
        g = nullptr;
    }
    benchmark::Shutdown();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return result;
}
