// The rule table over a generated map of 5,000 rules (every tenth with three sources, so that
// covered groups are among them): the table filled from the document, a click on a column header
// that sorts it, and a scroll by a page repainted. Beside each figure stand its goal and the rows
// the table holds. Runs on a display (tools/with-display on a headless machine).
#include <benchmark/benchmark.h>

#include <random>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "benchwindows.h"
#include "fakeshell.h"
#include "tablegrid.h"
#include "tableview.h"

namespace {

constexpr int kRules = 5000;

// Rules into Out.AttrNNNN from random source attributes, in a random execution order.
void MakeMap(CKorvathDoc& doc) {
    std::mt19937 rng(11);
    for (int r = 0; r < kRules; ++r) {
        auto rule = std::make_unique<COperationCopy>();
        rule->m_dest.m_strPath = wxString::Format("Out.Attr%04d", r);
        rule->m_dest.m_strAttrType = r % 3 ? "String" : "Double";
        for (int s = 0; s < (r % 10 ? 1 : 3); ++s) {
            COperationBase::BOAttrPath source;
            source.m_strPath = wxString::Format("In.Attr%04d", static_cast<int>(rng() % 9999));
            source.m_strAttrType = "String";
            rule->m_sources.push_back(source);
        }
        rule->m_bGenerated = true;
        rule->m_nExecOrder = static_cast<int>(rng() % kRules) + 1;
        rule->m_nDisplayOrder = r + 1;
        rule->m_strComment = wxString::Format("Rule %d", r);
        doc.AddOperation(std::move(rule));
    }
    doc.m_bMapOpen = true;
}

struct SBench {
    CFakeShell shell;
    CDocFixture<> doc;
    CTableView* view = nullptr;
    wxFrame* frame = nullptr;
};
SBench* g = nullptr;

vostrel::bench::CBenchFigures g_figures({
    {"fill", "Table filled with 5,000 rules", 300},
    {"sort", "Header click sorted the table", 100},
    {"scroll", "Table scrolled by a page and repainted", 30},
});

void Record(benchmark::State& state, const char* key, double ms) {
    g_figures.Record(state, key, ms);
    state.counters["rows"] = g->view->GetGrid()->GetRowCount();
}

// Paints the cells in sight, once the grid has taken in what happened.
void Paint() {
    wxTheApp->ProcessPendingEvents();
    vostrel::bench::PaintGridCells(*g->view->GetGrid());
}

void BM_Fill(benchmark::State& state) {
    for (auto _ : state)
        Record(state, "fill", vostrel::bench::TimeMs([] { g->view->ReloadRules(); }));
}
BENCHMARK(BM_Fill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HeaderSort(benchmark::State& state) {
    int col = 1;
    for (auto _ : state) {
        Record(state, "sort", vostrel::bench::TimeMs([&] { g->view->GetGrid()->OnButtonClicked(0, col); }));
        col = col % 7 + 1;
    }
}
BENCHMARK(BM_HeaderSort)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(14);

void BM_ScrollRepaint(benchmark::State& state) {
    CTableGrid* grid = g->view->GetGrid();
    grid->Scroll(0, 0);
    Paint();
    bool down = true;
    for (auto _ : state) {
        const double ms = vostrel::bench::TimeMs([&] {
            wxScrollWinEvent event(down ? wxEVT_SCROLLWIN_PAGEDOWN : wxEVT_SCROLLWIN_PAGEUP, 0,
                                   wxVERTICAL);
            event.SetEventObject(grid->GetGridWindow());
            grid->GetGridWindow()->GetEventHandler()->ProcessEvent(event);
            Paint();
        });
        down = !down;
        Record(state, "scroll", ms);
    }
}
BENCHMARK(BM_ScrollRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The rule table benchmark"))
        return started;
    {
        SBench bench;
        g = &bench;
        bench.view = bench.doc.AddViewOf<CTableView>();
        bench.frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition, wxSize(1000, 700));
        bench.view->Create(bench.frame, &bench.doc.doc());
        bench.shell.m_mainWindow = bench.frame;
        bench.frame->Show();
        vostrel::bench::LetWindowsSettle();
        MakeMap(bench.doc.doc());
        benchmark::RunSpecifiedBenchmarks();
        g_figures.Print();
        bench.frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        g = nullptr;
    }
    wxEntryCleanup();
    return 0;
}
