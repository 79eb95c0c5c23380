// The workbench's heavy paths on real windows: a Batch Send of 10,000 business objects through
// the stand-in agent (started through its start file), with the progress window and its Cancel
// live, and the comparison dialog filled for two objects of 10,000 attributes that all differ.
// Runs on a display (xvfb-run for a headless machine).
#include <benchmark/benchmark.h>

#include <memory>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "agenttestbed.h"
#include "benchwindows.h"
#include "bodkittest.h"
#include "dlgbatchprogress.h"
#include "dlgbocompare.h"
#include "tlboinst.h"

namespace {

constexpr long kBatchCount = 10000;
constexpr int kAttributes = 10000;

struct SBench {
    std::unique_ptr<probelettest::CAgentTestBed> bed;
    wxFrame* frame = nullptr;
    std::unique_ptr<BusinessObject> first, second;
};
SBench* g = nullptr;

vostrel::bench::CBenchFigures g_figures({
    {"batch", "Batch Send of 10,000 objects through the agent", 5000},
    {"compare", "Comparison dialog filled for 10,000 attributes", 200},
});

void BM_BatchSend(benchmark::State& state) {
    for (auto _ : state) {
        long sent = 0;
        const double ms = vostrel::bench::TimeMs([&] {
            CDlgBatchProgress progress(g->frame, g->bed->m_doc.get(), 0, kBatchCount, "Customer",
                                       "Id");
            if (progress.ShowModal() != wxID_OK)
                state.SkipWithError("the batch did not complete");
            sent = progress.Sent();
        });
        g_figures.Record(state, "batch", ms);
        state.counters["objects"] = static_cast<double>(sent);
    }
}
BENCHMARK(BM_BatchSend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompareDialog(benchmark::State& state) {
    for (auto _ : state) {
        int rows = 0;
        const double ms = vostrel::bench::TimeMs([&] {
            CDlgBOCompare dialog(g->frame, *g->first, "first", *g->second, "second");
            dialog.Show();
            dialog.Update();
            rows = dialog.GetList()->GetRowCount();
        });
        g_figures.Record(state, "compare", ms);
        state.counters["rows"] = rows;
    }
}
BENCHMARK(BM_CompareDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Two objects of one definition of 10,000 simple attributes, every value different.
void MakeObjects() {
    std::vector<BOAttrType> attrs;
    for (int i = 0; i < kAttributes; ++i)
        attrs.push_back(bodkittest::Attr(wxString::Format("Attr%05d", i), "String"));
    bodkittest::Register("BenchWide", std::move(attrs));
    g->first = std::make_unique<BusinessObject>("BenchWide");
    g->second = std::make_unique<BusinessObject>("BenchWide");
    for (int i = 0; i < kAttributes; ++i) {
        g->first->setAttrValue(i, wxString::Format("a%d", i));
        g->second->setAttrValue(i, wxString::Format("b%d", i));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The workbench benchmark"))
        return started;
    probelettest::OrbEnvironment orb;
    orb.SetUp();
    {
        SBench bench;
        g = &bench;
        bench.bed = std::make_unique<probelettest::CAgentTestBed>("WorkbenchBench");
        bench.frame = new wxFrame(nullptr, wxID_ANY, "Probelet", wxDefaultPosition, wxSize(800, 600));
        bench.frame->Show();
        vostrel::bench::LetWindowsSettle();
        MakeObjects();
        if (!bench.bed->Connect()) {
            std::fprintf(stderr, "The stand-in agent did not start\n");
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
        g_figures.Print();
        bench.frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        bench.bed.reset();
        g = nullptr;
    }
    orb.TearDown();
    wxEntryCleanup();
    return 0;
}
