#pragma once
// Start-up of a benchmark that drives real windows: Google Benchmark reads its arguments, then
// the window application starts on the display. A benchmark's main calls it first and returns
// what it gives when that is not 0. Beside it what such benchmarks share: timing a step, the
// table of figures with their goals printed at the end, and painting a grid's cells in sight.
// Main thread only; failures are printed, never thrown.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace benchmark {
class State;
}
class wxGrid;

namespace vostrel::bench {

// 0 when the benchmark may run; 1 for arguments the benchmark does not know, 2 when no window
// application could start (no display), having said so naming `what` ("the grid benchmark").
int StartWindowBench(int& argc, char** argv, const char* what);

// A new folder of the benchmark's own in the temporary folder, named after `prefix`, readable by
// the user only; empty when it cannot be made.
std::string MakeBenchFolder(const char* prefix);

// Runs the event loop until the windows just shown have taken their sizes and painted.
void LetWindowsSettle();

// How long `step` takes, in milliseconds.
template <class F>
double TimeMs(F&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The figures a benchmark reports, each with its goal: every run recorded is also the
// iteration's manual time; Print writes one line per figure with its mean and whether the goal
// was met.
class CBenchFigures {
public:
    // Figures in the order they are printed: key, what the figure measures, goal in ms.
    struct SGoal {
        const char* key;
        const char* what;
        double goalMs;
    };
    explicit CBenchFigures(std::vector<SGoal> goals);

    void Record(benchmark::State& state, const char* key, double ms);
    double MeanMs(const char* key) const;
    void Print() const;

private:
    std::vector<SGoal> m_goals;
    std::map<std::string, std::pair<double, long>> m_runs;  // total ms, runs
};

// Draws the cells of the grid window's client area into a bitmap, as its paint handler does.
void PaintGridCells(wxGrid& grid);

}  // namespace vostrel::bench
