// The Test tab with a value of 100 MB, as a user meets it: the source pane with the value in the
// order's CustomerId and the destination pane with it in the result's InvoiceId, side by side in
// one frame over the demo map SalesOrderToInvoice. Each click and key goes through the display's
// input and is timed until the program has handled it and all it caused (userinput.h), round
// after round: in each pane the tree box that opens the object holding the large value, a click
// on the large value's cell, Down and Up across it, and the tree box that closes the object; in
// the source pane also a value typed beside it (F2, End, a digit, Return). Beside them the
// slowest of all those clicks and keys, and the repaint of a pane with the large value in sight.
// Runs on a display (tools/with-display).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <bodkit.h>
#include <hostlink.h>
#include <testsupport.h>
#include <guitestsupport.h>

#include "benchwindows.h"
#include "demorepository.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "testdestgrid.h"
#include "testdestview.h"
#include "testsrcgrid.h"
#include "testsrcview.h"

namespace {

constexpr std::size_t kLargeBytes = std::size_t(100) << 20;

vostrel::bench::CBenchFigures g_figures({
    {"src open", "Source: the box opening the large value", 100},
    {"src click", "Source: a click on the 100 MB value", 100},
    {"src key", "Source: Down or Up across it", 100},
    {"src type", "Source: F2, a digit, Return beside it", 100},
    {"src close", "Source: the box closing it", 100},
    {"dest open", "Destination: the box opening it", 100},
    {"dest click", "Destination: a click on the 100 MB value", 100},
    {"dest key", "Destination: Down or Up across it", 100},
    {"dest close", "Destination: the box closing it", 100},
    {"slowest", "The slowest of those clicks and keys", 100},
    {"repaint", "Repaint of a pane showing the 100 MB value", 100},
});

struct SBench {
    CFakeShell shell;
    CZMHBXServer session;
    CDocFixture<> doc;
    wxFrame* frame = nullptr;
    CTestSrcView* src = nullptr;
    CTestDestView* dest = nullptr;
    BusinessObject* order = nullptr;  // the source pane's order, holding the large value
    double slowest = 0;
};
SBench* g = nullptr;

// A text of 100 MB, its start marked.
std::string Large(const char* start) {
    std::string text(kLargeBytes, '7');
    text.replace(0, std::strlen(start), start);
    return text;
}

// Times one step of the user's, keeping the slowest.
template <class F>
void Step(benchmark::State& state, const char* key, F&& step) {
    const double ms = vostrel::bench::TimeMs(step);
    g->slowest = std::max(g->slowest, ms);
    g_figures.Record(state, key, ms);
}

void ClickBox(CTestObjGrid& grid) {
    const CGridCellControl* tree = grid.GetCellControlObject(1, CTestObjGrid::COL_NAME);
    const wxRect box = tree->GetButtonRect(0, grid.GetCellRect(1, CTestObjGrid::COL_NAME));
    vostrel::test::Click(*grid.GetGridWindow(), vostrel::test::Centre(box));
}

void ClickValue(CTestObjGrid& grid, const wxString& path) {
    const wxRect cell = grid.GetCellRect(grid.FindRowByPath(path), CTestObjGrid::COL_VALUE);
    vostrel::test::Click(*grid.GetGridWindow(), vostrel::test::Centre(cell));
}

// One round in a pane: open the object, click the large value, Down and Up, then in the source
// pane a value typed beside it, close the object.
void Round(benchmark::State& state, CTestObjGrid& grid, const char* pane, const wxString& path) {
    const std::string key = pane;
    vostrel::test::FocusForTyping(*grid.GetGridWindow());
    Step(state, (key + " open").c_str(), [&] { ClickBox(grid); });
    if (grid.FindRowByPath(path) < 1) {
        state.SkipWithError("the box opened nothing");
        return;
    }
    auto current = [&] { return grid.GetRowLabel(grid.GetGridCursorRow() + 1); };
    Step(state, (key + " click").c_str(), [&] { ClickValue(grid, path); });
    Step(state, (key + " key").c_str(), [] { vostrel::test::PressKey(WXK_DOWN); });
    const bool moved = current() != path;
    Step(state, (key + " key").c_str(), [] { vostrel::test::PressKey(WXK_UP); });
    if (!moved || current() != path) {
        state.SkipWithError("the click or the keys did not move the current cell");
        return;
    }
    if (key == "src") {
        vostrel::test::PressKey(WXK_UP);  // to OrderId, above the large value
        const wxString before = g->order->getAttrText("OrderId");
        Step(state, "src type", [] { vostrel::test::PressKey(WXK_F2); });
        Step(state, "src type", [] { vostrel::test::PressKey(WXK_END); });
        Step(state, "src type", [] { vostrel::test::TypeText("7"); });
        Step(state, "src type", [] { vostrel::test::PressKey(WXK_RETURN); });
        if (g->order->getAttrText("OrderId") != before + "7") {
            state.SkipWithError("the digit typed did not reach the order");
            return;
        }
    }
    Step(state, (key + " close").c_str(), [&] { ClickBox(grid); });
}

void BM_SourcePane(benchmark::State& state) {
    for (auto _ : state)
        Round(state, *g->src->GetGrid(), "src", "Order.CustomerId");
}
BENCHMARK(BM_SourcePane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DestinationPane(benchmark::State& state) {
    for (auto _ : state)
        Round(state, *g->dest->GetGrid(), "dest", "Inv.InvoiceId");
}
BENCHMARK(BM_DestinationPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SlowestStep(benchmark::State& state) {
    for (auto _ : state)
        g_figures.Record(state, "slowest", g->slowest);
}
BENCHMARK(BM_SlowestStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Repaint(benchmark::State& state) {
    CTestDestGrid& grid = *g->dest->GetGrid();
    grid.ExpandRow(1);
    for (auto _ : state)
        g_figures.Record(state, "repaint",
                         vostrel::bench::TimeMs([&] { vostrel::bench::PaintGridCells(grid); }));
    grid.CollapseRow(1);
}
BENCHMARK(BM_Repaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

bool Prepare(wxString& error) {
    wxString password;
    if (const ::testing::AssertionResult connected =
            ConnectToDemoRepository(g->session, password);
        !connected) {
        error = wxString::FromUTF8(connected.message());
        return false;
    }
    g->shell.m_server = &g->session;
    g->shell.m_activeTab = TAB_TEST;
    g->shell.m_prefs.m_bOpenMapValidation = false;
    g->frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxPoint(0, 0), wxSize(1200, 600));
    g->shell.m_mainWindow = g->frame;
    CKorvathDoc& doc = g->doc.doc();
    g->src = g->doc.AddViewOf<CTestSrcView>();
    g->dest = g->doc.AddViewOf<CTestDestView>();
    auto* panes = new wxBoxSizer(wxHORIZONTAL);
    panes->Add(g->src->Create(g->frame, &doc), 1, wxEXPAND);
    panes->Add(g->dest->Create(g->frame, &doc), 1, wxEXPAND);
    g->frame->SetSizer(panes);
    g->frame->Show();
    vostrel::bench::LetWindowsSettle();
    if (!doc.OpenMapFromServer("SalesOrderToInvoice")) {
        error = "the demo map cannot be opened";
        return false;
    }
    // The large values: in the order the source pane shows, in the invoice a run gave.
    BusinessObject* order = g->order = doc.TestData().FindTestSourceObj("Order");
    BusinessObjectPtr invoice = doc.CreateTestObj("Invoice");
    if (!order || !invoice ||
        !order->setAttrUtf8(order->getAttrIndex("CustomerId"), Large("LARGE-CUSTOMER")) ||
        !invoice->setAttrUtf8(invoice->getAttrIndex("InvoiceId"), Large("LARGE-INVOICE"))) {
        error = "the large values cannot be set";
        return false;
    }
    doc.TestData().SetTestResultObj("Inv", std::move(invoice));
    g->dest->ResetPane();
    g->dest->FillPane();
    vostrel::bench::LetWindowsSettle();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = vostrel::bench::MakeBenchFolder("vostrel-testtabbench");
    if (folder.empty())
        return 1;
    wxSetEnv("VOSTREL", folder);
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The Test tab benchmark"))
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
        if (bench.frame) {
            bench.frame->Destroy();
            vostrel::test::PumpEvents();
        }
        bench.session.Disconnect();
        CDataManager::ExitInstance();
        g = nullptr;
    }
    benchmark::Shutdown();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    // The application goes before the input helpers' event filter, which is chained after it.
    wxEntryCleanup();
    return result;
}
