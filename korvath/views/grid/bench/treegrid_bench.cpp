// A tree-in-rows grid with a business object of 500 attributes: expanding it (rows inserted,
// their state written, their tree cells chosen, the parents rebuilt, the grid redrawn) and
// scrolling to a place and redrawing it, with the number of cells drawn per repaint (only the
// rows in sight are). Runs on a display (tools/with-display for a headless machine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "benchwindows.h"
#include "indentedit.h"
#include "zmgridwndplus.h"

namespace {

constexpr int kAttributes = 500;
constexpr int kCountingControl = 900;

// A text cell that counts how often it is drawn.
class CCountingEdit : public CIndentEdit {
public:
    CCountingEdit(CZMGrid* grid) : CIndentEdit(grid, kCountingControl, 0) {}
    void Draw(wxDC& dc, const wxRect& cell, int row, int col, const wxGridCellAttr& attr,
              bool selected) override {
        ++drawn;
        CIndentEdit::Draw(dc, cell, row, col, attr, selected);
    }
    long drawn = 0;
};

class CBenchGrid : public CZMGridWndPlus {
public:
    explicit CBenchGrid(wxWindow* parent) : CZMGridWndPlus(parent) {
        Initialize();
        counter = static_cast<CCountingEdit*>(
            RegisterControl(std::make_unique<CCountingEdit>(this)));
        SetColCount(3);
        InsertNodeRows(1, 1);
        SetRowInfo(1, "Inst", "Order", 1, 0, false, 0);
        SetCellText(1, 1, "Inst");
        SetCloseControl(1);
    }
    // Expands the object with its attributes, as the business-object windows do.
    void Expand() {
        BeginBatch();
        InsertNodeRows(2, kAttributes);
        for (int i = 0; i < kAttributes; ++i) {
            const int row = 2 + i;
            const wxString name = wxString::Format("Attribute%d", i);
            SetRowInfo(row, "Inst." + name, "String", 1, 1, false, 0);
            SetCellText(row, 1, name);
            SetCellText(row, 2, "String");
            SetCellControl(row, 2, kCountingControl);
            SetIndentControl(row);
        }
        SetOpenControl(1);
        UpdateParentRows();
        EndBatch();
    }
    CCountingEdit* counter;
};

CBenchGrid* g_grid = nullptr;

// Draws the cells in sight of the grid window, as its paint handler does, into a bitmap.
void Repaint() {
    static wxBitmap bitmap(g_grid->GetGridWindow()->GetClientSize());
    wxMemoryDC dc(bitmap);
    const wxGridCellCoordsArray cells =
        g_grid->CalcCellsExposed(wxRegion(g_grid->GetGridWindow()->GetClientRect()));
    g_grid->DoPrepareDC(dc);
    g_grid->DrawGridCellArea(dc, cells);
}

void BM_Expand500(benchmark::State& state) {
    for (auto _ : state) {
        g_grid->Expand();
        Repaint();
        state.PauseTiming();
        g_grid->CollapseRow(1);
        Repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Expand500)->Unit(benchmark::kMillisecond);

void BM_ScrollRepaint(benchmark::State& state) {
    g_grid->Expand();
    std::mt19937 rng(1);
    long drawn = 0, paints = 0;
    for (auto _ : state) {
        const int row = 1 + static_cast<int>(rng() % g_grid->GetRowCount());
        g_grid->MakeCellVisible(row - 1, 0);
        const long before = g_grid->counter->drawn;
        Repaint();
        drawn += g_grid->counter->drawn - before;
        ++paints;
    }
    state.counters["cells drawn per repaint"] = paints ? double(drawn) / paints : 0.0;
    g_grid->CollapseRow(1);
}
BENCHMARK(BM_ScrollRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The grid benchmark"))
        return started;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    g_grid = new CBenchGrid(frame);
    frame->Show();
    wxTheApp->ProcessPendingEvents();
    benchmark::RunSpecifiedBenchmarks();
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    wxEntryCleanup();
    return 0;
}
