// The code windows on generated rule code: a rule's window opened on 10,000 lines of code,
// coloured whole and shown; and the unmatched-delimiter check of 100,000 lines. Each names its goal
// in milliseconds as a counter. Runs on a display (tools/with-display on a headless machine).
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "benchwindows.h"
#include "fakeshell.h"
#include "operationframe.h"
#include "unmatcheddelimiters.h"
#include "vwcode.h"

namespace {

constexpr int kRuleLines = 10000, kCheckedLines = 100000;
const char* const kRulePath = "ObjClient.Notes";

// `lines` lines of rule code with keywords, constants, strings, numbers and both kinds of comment.
wxString MakeCode(int lines) {
    // The six lines form one block whose braces balance, so repeating them does not nest the code
    // ever deeper.
    static const char* const kLines[] = {
        "if (source.getString(\"Name\") != null) {",
        "    int count = 12 + total * 1.5e3; // running total",
        "    dest.set(\"Notes[\" + count + \"]\", source.getString(\"Notes\"));",
        "    /* copied as it is, without the",
        "       trailing blanks */ return true;",
        "} else { throw new MapFailureException(\"no name\"); }",
    };
    wxString code;
    // The lines are taken in turn. 10,000 and 100,000 both leave 4 when divided by 6, so either
    // text ends inside the block comment, with the brace of its last block still open.
    for (int i = 0; i < lines; ++i)
        code << kLines[i % 6] << '\n';
    return code;
}

// The parent of the windows the benchmark opens; main sets it before the benchmarks run.
wxFrame* g_main = nullptr;

// Opens the rule that main put in the document under kRulePath; the time covers creating, loading,
// sizing, showing and painting the window.
void BM_OpenColouredRuleWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto* frame = new COperationFrame(g_main, kRulePath);
        frame->LoadCode(nullptr);
        frame->SetFrameSize(600, 400);
        frame->ShowFrame();
        // Update paints at once, so the painting falls inside the measured time instead of waiting
        // for the event loop.
        frame->Update();
        // The check, the counter and the destruction of the window are kept out of the time.
        state.PauseTiming();
        // The editor may leave the end of a long text unstyled, and the time would then stand for
        // less work. The frame is still destroyed below after the error is set.
        if (frame->GetCodeView()->GetEndStyled() < frame->GetCodeView()->GetLength())
            state.SkipWithError("the code was not coloured whole");
        state.counters["lines"] = frame->GetCodeView()->GetLineCount();
        frame->DestroyFrame();
        // Destroying a frame only schedules its deletion; this carries it out before the next
        // window opens.
        wxTheApp->ProcessPendingEvents();
        state.ResumeTiming();
    }
    state.counters["goal ms"] = 100;
}
BENCHMARK(BM_OpenColouredRuleWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CheckDelimiters(benchmark::State& state) {
    // Made once outside the loop, so that only the check is timed.
    const wxString code = MakeCode(kCheckedLines);
    for (auto _ : state) {
        wxArrayString report;
        CheckUnmatchedDelimiters(code, report);
        // Keeps the compiler from dropping a result that nothing reads.
        benchmark::DoNotOptimize(report);
    }
    state.counters["lines"] = kCheckedLines;
    state.counters["goal ms"] = 50;
}
BENCHMARK(BM_CheckDelimiters)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The code window benchmark"))
        return started;
    {
        // The shell and the document live in an inner block, so that they are gone before
        // wxEntryCleanup shuts the toolkit down.
        CFakeShell shell;
        CDocFixture<> doc;
        auto client = std::make_unique<CBusObjOut>();
        client->m_strVarName = "ObjClient";
        doc->m_busObjs.Add(std::move(client));
        auto rule = std::make_unique<COperationCustom>();
        rule->m_dest.m_strPath = kRulePath;
        rule->m_strCode = MakeCode(kRuleLines);
        doc->m_operations.Add(std::move(rule));
        // The objects were added straight to the document's lists, so the indexes are rebuilt once
        // all are in.
        doc->Indexes().Rebuild();
        // CFrmCode::OpenDoc returns a document only while this flag is set.
        doc->m_bMapOpen = true;

        g_main = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition, wxSize(1000, 700));
        shell.m_mainWindow = g_main;
        g_main->Show();
        benchmark::RunSpecifiedBenchmarks();
        g_main->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxEntryCleanup();
    return 0;
}
