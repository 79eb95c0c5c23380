/*
 * Starts a window application under a benchmark and turns the times measured there into a table of
 * means. StartWindowBench has to succeed first, since LetWindowsSettle uses the global application
 * object. Record then sums times per key, and Print looks those sums up by the keys of the goals.
 */
#include "benchwindows.h"

#include <cstdio>
#include <utility>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/init.h>

namespace vostrel::bench {

int StartWindowBench(int& argc, char** argv, const char* what) {
    // Takes the benchmark library's own flags out of argc and argv, so whatever is left after the
    // program name counts as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The application object must exist before wxEntryStart, which then initializes this one.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s needs a display (run it under tools/with-display).\n", what);
        return 2;
    }
    return 0;
}

std::string MakeBenchFolder(const char* prefix) {
    const wxString dir = wxFileName::CreateTempFileName(prefix);
    if (dir.empty())
        return std::string();
    // CreateTempFileName has made a plain file to reserve the name, which has to go before a
    // folder can take its place.
    wxRemoveFile(dir);
    if (!wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL))
        return std::string();
    return dir.utf8_string();
}

void LetWindowsSettle() {
    for (int round = 0; round < 50; ++round)
        wxTheApp->Yield(true);
}

CBenchFigures::CBenchFigures(std::vector<SGoal> goals) : m_goals(std::move(goals)) {}

void CBenchFigures::Record(benchmark::State& state, const char* key, double ms) {
    auto& [total, runs] = m_runs[key];
    total += ms;
    ++runs;
    // The library takes manual times in seconds: 250 ms goes in as 0.25.
    state.SetIterationTime(ms / 1000);
}

double CBenchFigures::MeanMs(const char* key) const {
    auto it = m_runs.find(key);
    return it == m_runs.end() || it->second.second == 0 ? 0
                                                        : it->second.first / it->second.second;
}

void CBenchFigures::Print() const {
    std::printf("\n%-45s %10s %10s\n", "figure", "mean ms", "goal ms");
    for (const SGoal& goal : m_goals) {
        const double mean = MeanMs(goal.key);
        std::printf("%-45s %10.1f %10.0f %s\n", goal.what, mean, goal.goalMs,
                    mean < goal.goalMs ? "met" : "MISSED");
    }
}

void PaintGridCells(wxGrid& grid) {
    wxWindow* window = grid.GetGridWindow();
    // One bitmap for every paint of a size, so that a paint's time is the drawing's.
    static wxBitmap bitmap;
    if (!bitmap.IsOk() || bitmap.GetSize() != window->GetClientSize())
        bitmap.Create(window->GetClientSize());
    wxMemoryDC dc(bitmap);
    const wxGridCellCoordsArray cells = grid.CalcCellsExposed(wxRegion(window->GetClientRect()));
    // Shifts the DC by the grid's scroll position, so cells drawn at their logical coordinates
    // land in the bitmap.
    grid.DoPrepareDC(dc);
    grid.DrawGridCellArea(dc, cells);
}

}  // namespace vostrel::bench
