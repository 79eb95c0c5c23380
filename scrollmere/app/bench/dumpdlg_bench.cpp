// The dump window on large dumps: a business object of 100,000 attributes, and objects nested
// 20,000 deep (--items=N and --depth=N for other sizes). Each is timed from the dump's text to
// the window painted with its tree in sight; then the object of 100,000 attributes closed and
// opened again by its row. Runs on a display (tools/with-display: make bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/dataview.h>

#include "benchwindows.h"
#include "bodlg.h"

namespace {
int g_items = 100000;
int g_depth = 20000;

vostrel::bench::CBenchFigures g_figures({
    {"flat", "an object of 100,000 attributes shown", 1000},
    {"deep", "objects nested 20,000 deep shown", 1000},
    {"toggle", "an object of 100,000 attributes closed and opened", 1000},
});

// An object with `count` attributes.
wxString FlatDump(int count) {
    std::string text = "<StartHeader>\n<Version:3.0.0>\n<EndHeader>\nStartBO:Customer>\n"
                       "BusinessObject: Customer\nVerb: Create\n";
    for (int i = 0; i < count; ++i)
        text += "Attribute" + std::to_string(i) + " = value of attribute " + std::to_string(i) + "\n";
    text += "EndBO:Customer>\n";
    return wxString::FromUTF8(text);
}

// An object whose attribute holds an object, and so on `levels` deep.
wxString DeepDump(int levels) {
    std::string text = "StartBO:Top>\nBusinessObject: Top\nVerb: Create\n";
    for (int i = 0; i < levels; ++i)
        text += "Child = " + std::to_string(i) + "\nStartBO:Node>\nBusinessObject: Node\nVerb: Update\n";
    text += "Leaf = 1\n";
    for (int i = 0; i <= levels; ++i)
        text += "EndBO:Node>\n";
    return wxString::FromUTF8(text);
}

// From the text to the painted window, as the log's business-object button shows it.
void ShowDump(benchmark::State& state, const char* key, const wxString& text, std::size_t rows) {
    for (auto _ : state) {
        CBODlg* dlg = nullptr;
        const double ms = vostrel::bench::TimeMs([&] {
            dlg = new CBODlg(text, nullptr);
            dlg->Show();
            dlg->GetTree()->Update();
            vostrel::bench::LetWindowsSettle();
        });
        if (dlg->GetRows().Count() < rows) {
            state.SkipWithError("the tree does not show the dump");
            dlg->Destroy();
            break;
        }
        g_figures.Record(state, key, ms);
        dlg->Destroy();
        vostrel::bench::LetWindowsSettle();
    }
}

void BM_FlatDump(benchmark::State& state) {
    ShowDump(state, "flat", FlatDump(g_items), std::size_t(g_items));
}
BENCHMARK(BM_FlatDump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeepDump(benchmark::State& state) {
    ShowDump(state, "deep", DeepDump(g_depth), std::size_t(CBODlg::MaxTreeDepth));
}
BENCHMARK(BM_DeepDump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The attributes of an object held by the first attribute: closing and opening its row.
void BM_ToggleLargeObject(benchmark::State& state) {
    std::string text = "StartBO:Order>\nBusinessObject: Order\nVerb: Create\nCustomer = x\n"
                       "StartBO:Customer>\nBusinessObject: Customer\nVerb: Update\n";
    for (int i = 0; i < g_items; ++i)
        text += "Attribute" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    text += "EndBO:Customer>\nEndBO:Order>\n";
    CBODlg* dlg = new CBODlg(wxString::FromUTF8(text), nullptr);
    dlg->Show();
    vostrel::bench::LetWindowsSettle();
    for (auto _ : state) {
        const double ms = vostrel::bench::TimeMs([&] {
            dlg->ToggleRow(0);
            dlg->GetTree()->Update();
            dlg->ToggleRow(0);
            dlg->GetTree()->Update();
            vostrel::bench::LetWindowsSettle();
        });
        if (dlg->GetRows().Count() != std::size_t(g_items) + 2) {
            state.SkipWithError("the object did not open again");
            break;
        }
        g_figures.Record(state, "toggle", ms);
    }
    dlg->Destroy();
    vostrel::bench::LetWindowsSettle();
}
BENCHMARK(BM_ToggleLargeObject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
    // Our own arguments first; Google Benchmark refuses what it does not know.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--items=", 8) == 0)
            g_items = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--depth=", 8) == 0)
            g_depth = std::max(1, std::atoi(argv[i] + 8));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The dump window benchmark"))
        return started;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    return 0;
}
