// Tavo's print preview of a tree of 1,000 pages and more: from the Print Preview command to the
// preview window showing its first page, which must not wait for the other pages to be laid out
// or drawn. The tree is filled without a server (its rows are what printing reads). Runs on a
// display (xvfb-run for a headless machine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <benchwindows.h>
#include <hostlink.h>

#include "mainframe.h"
#include "reltreemodel.h"
#include "tavoapp.h"
#include "tavoids.h"
#include "tavoprintout.h"
#include "tavoview.h"

namespace {
// More rows than 1,000 pages of the largest paper the preview may take hold.
const int kRows = 90000;
const int kPages = 1000;

vostrel::bench::CBenchFigures g_figures({
    {"first", "preview of 1,000+ pages showing its first page", 500},
    {"next", "the preview turned to its last page", 100},
});

std::unique_ptr<CTavoApp> g_app;

CTavoPreviewFrame* OpenPreview() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CTavoPreviewFrame*>(window); frame && !frame->IsBeingDeleted())
            return frame;
    return nullptr;
}

void ClosePreview() {
    if (CTavoPreviewFrame* frame = OpenPreview())
        frame->Close(true);
    vostrel::bench::LetWindowsSettle();
}

void BM_PreviewFirstPage(benchmark::State& state) {
    CTavoView* view = g_app->GetMainFrame()->GetView();
    // The view's columns fit the page: no fitting question stops the preview.
    view->SetColumnWidths({200, 120, 150, 150});
    CPageSetupRecord record;
    record.resizeColumns = 0;
    view->Settings().SetPageSetup(record);
    for (auto _ : state) {
        CTavoPreviewFrame* frame = nullptr;
        const double ms = vostrel::bench::TimeMs([&] {
            view->DoCommand(ID_FILE_PRINT_PREVIEW);
            frame = OpenPreview();
            if (frame) {
                frame->Update();
                frame->Preview()->UpdatePageRendering();
            }
        });
        if (!frame || !frame->Printout() || frame->Printout()->PageCount() < kPages) {
            state.SkipWithError("the preview did not open on 1,000 pages");
            ClosePreview();
            return;
        }
        g_figures.Record(state, "first", ms);
        wxPrintPreviewBase* preview = frame->Preview();
        g_figures.Record(state, "next", vostrel::bench::TimeMs([&] {
                             preview->SetCurrentPage(preview->GetMaxPage());
                             preview->UpdatePageRendering();
                             frame->Update();
                         }));
        state.PauseTiming();
        ClosePreview();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreviewFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The preview benchmark"))
        return started;
    // Settings of its own, so that the user's page setup is neither read nor changed.
    const wxString dir = wxString::FromUTF8(vostrel::bench::MakeBenchFolder("tavo-preview-bench"));
    wxSetEnv("XDG_CONFIG_HOME", dir);
    wxSetEnv("HOME", dir);

    g_app = std::make_unique<CTavoApp>();
    g_app->InitInstance({});
    CTavoView* view = g_app->GetMainFrame()->GetView();
    std::vector<std::unique_ptr<CRelInstItem>> roots;
    for (int i = 0; i < kRows; ++i) {
        auto record = std::make_unique<CRelInstItem>();
        record->text[CRelTreeModel::COL_NAME] = wxString::Format("[%d]", 100000 + i);
        roots.push_back(std::move(record));
    }
    view->Model()->Reset(std::move(roots));
    vostrel::bench::LetWindowsSettle();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    ClosePreview();
    if (g_app->GetMainFrame())
        g_app->GetMainFrame()->Destroy();
    vostrel::bench::LetWindowsSettle();
    g_app->ExitInstance();
    g_app.reset();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return 0;
}
