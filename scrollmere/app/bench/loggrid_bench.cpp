// The log grid with 10 million records (SCROLLMERE_BENCH_ROWS to change): scrolling, selection
// and a header click's sort stay instant. Runs on a display (xvfb-run for a headless machine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "benchwindows.h"
#include "config.h"
#include "loggridwnd.h"
#include "recordstore.h"
#include "sorter.h"

namespace {
class CRows : public ILogGridData {
public:
    CRecordStore store;
    std::vector<std::uint32_t> rows;
    int GetRowCount() const override { return static_cast<int>(rows.size()); }
    const CRecord* GetRecord(int row) const override {
        return row >= 1 && static_cast<std::size_t>(row) <= rows.size() ? &store[rows[row - 1]] : nullptr;
    }
};

CRows* g_rows = nullptr;
CConfig* g_config = nullptr;
CLogGridWnd* g_grid = nullptr;

// Records as the server writes them: times out of order, five kinds, message numbers, systems,
// a business object now and then, messages of varied length.
void Generate(int count) {
    static const char* const kTypes[] = {"Error", "Warning", "Info", "Trace", "Flow Trace"};
    CParseContext ctx;
    ctx.version = 2.1;
    std::mt19937 rng(7);
    char line[512];
    g_rows->rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const unsigned r = rng();
        const int secs = static_cast<int>(r % 86400);
        const int n = std::snprintf(
            line, sizeof line,
            "[Time:2002/04/%02u %02d:%02d:%02d.%03u] [System:srv%u] [Type:%s] [MsgID:%u] "
            "[SS:Sub%u] [Thread:worker %u] [BO:%s] [Mesg:record %d of the benchmark, step %u of the "
            "flow that moves business objects between the applications]",
            1 + (r >> 20) % 28, secs / 3600, secs / 60 % 60, secs % 60, (r >> 8) % 1000, r % 7,
            kTypes[(r >> 3) % 5], 1000 + (r >> 5) % 9000, (r >> 11) % 13, (r >> 13) % 31,
            (r & 0x100) ? "Customer" : "", i, (r >> 17) % 50);
        g_rows->store.AddText(std::string_view(line, static_cast<std::size_t>(n)), ctx);
        g_rows->rows.push_back(static_cast<std::uint32_t>(i));
    }
}

void Paint() {
    static wxBitmap bmp(g_grid->GetClientSize());
    wxMemoryDC dc(bmp);
    g_grid->Draw(dc);
}

int Rows() { return g_grid->GetRowCount(); }

// Scrolling to a place anywhere in the log and drawing the page shown there.
void BM_ScrollAndPaint(benchmark::State& state) {
    std::mt19937 rng(1);
    for (auto _ : state) {
        g_grid->ScrollToRow(1 + static_cast<int>(rng() % Rows()));
        Paint();
    }
    state.counters["rows"] = Rows();
}
BENCHMARK(BM_ScrollAndPaint)->Unit(benchmark::kMillisecond);

// The same with long messages wrapped (row heights measured for the rows in sight only).
void BM_ScrollAndPaintWrapped(benchmark::State& state) {
    g_config->SetWrapMessage(true);
    g_grid->SetConfig(g_config);
    std::mt19937 rng(2);
    for (auto _ : state) {
        g_grid->ScrollToRow(1 + static_cast<int>(rng() % Rows()));
        Paint();
    }
    g_config->SetWrapMessage(false);
    g_grid->SetConfig(g_config);
}
BENCHMARK(BM_ScrollAndPaintWrapped)->Unit(benchmark::kMillisecond);

// Dragging the scroll thumb to the end.
void BM_ScrollToEnd(benchmark::State& state) {
    for (auto _ : state) {
        g_grid->ScrollToRow(1);
        g_grid->ScrollToRow(Rows());
        Paint();
    }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

// Selecting a cell far away (the current cell moves into sight) and drawing.
void BM_SelectCell(benchmark::State& state) {
    std::mt19937 rng(3);
    for (auto _ : state) {
        g_grid->SetCurrentCell(1 + static_cast<int>(rng() % Rows()), 1 + static_cast<int>(rng() % 9));
        Paint();
    }
}
BENCHMARK(BM_SelectCell)->Unit(benchmark::kMillisecond);

// Selecting every row (a click on the first row number, then Shift and a click on the last).
void BM_SelectAll(benchmark::State& state) {
    for (auto _ : state) {
        g_grid->SelectBlock(1, 1, Rows(), g_grid->GetColCount());
        g_grid->MakeCellVisible(Rows(), 1);
        Paint();
    }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

// A header click on a column: the shown rows, in reading order, sorted by it; then the first page
// drawn.
void BM_HeaderSort(benchmark::State& state) {
    const int field = static_cast<int>(state.range(0));
    const std::vector<std::uint32_t> readingOrder = g_rows->rows;
    for (auto _ : state) {
        CSortKeys keys;
        keys.SetSingle(field, true);
        SortRows(g_rows->store, g_rows->rows, keys);
        g_grid->SetSortMarker(1, true);
        g_grid->RowsChanged();
        g_grid->ScrollToRow(1);
        Paint();
        state.PauseTiming();
        g_rows->rows = readingOrder;
        state.ResumeTiming();
    }
    state.SetLabel(CRecord::FieldInfo(field).header);
}
BENCHMARK(BM_HeaderSort)->Arg(FIELD_TIME)->Arg(FIELD_MSGID)->Arg(FIELD_TYPE)->Arg(FIELD_MESG)
    ->Iterations(2)->Unit(benchmark::kMillisecond);

// A second click on the column the rows are sorted by: the direction turns, descending and
// ascending by turns.
void BM_HeaderSortTurn(benchmark::State& state) {
    const int field = static_cast<int>(state.range(0));
    const std::vector<std::uint32_t> readingOrder = g_rows->rows;
    CSortKeys keys;
    keys.SetSingle(field, true);
    SortRows(g_rows->store, g_rows->rows, keys);
    bool ascending = false;
    for (auto _ : state) {
        keys.SetSingle(field, ascending);
        SortRows(g_rows->store, g_rows->rows, keys);
        g_grid->SetSortMarker(1, ascending);
        g_grid->RowsChanged();
        g_grid->ScrollToRow(1);
        Paint();
        ascending = !ascending;
    }
    g_rows->rows = readingOrder;
    state.SetLabel(CRecord::FieldInfo(field).header);
}
BENCHMARK(BM_HeaderSortTurn)->Arg(FIELD_TIME)->Arg(FIELD_MSGID)->Arg(FIELD_TYPE)->Arg(FIELD_MESG)
    ->Iterations(2)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The grid benchmark"))
        return started;
    const char* env = std::getenv("SCROLLMERE_BENCH_ROWS");
    const int count = env ? std::max(std::atoi(env), 1) : 10000000;
    auto rows = std::make_unique<CRows>();
    g_rows = rows.get();
    std::fprintf(stderr, "Generating %d records...\n", count);
    Generate(count);
    std::fprintf(stderr, "Store: %.0f MB\n", g_rows->store.MemoryUsed() / 1048576.0);
    CConfig config;
    config.SetWrapMessage(false);
    g_config = &config;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
    g_grid = new CLogGridWnd(frame);
    g_grid->SetConfig(&config);
    std::vector<SFieldInfo> columns;
    for (int f = 0; f <= FIELD_MESG; ++f)
        columns.push_back(CRecord::FieldInfo(f));
    g_grid->SetColumns(columns);
    g_grid->SetData(g_rows);
    frame->Show();
    wxTheApp->ProcessPendingEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return 0;
}
