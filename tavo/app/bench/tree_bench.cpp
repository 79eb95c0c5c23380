// Tavo's tree on a relationship of 1,000,000 instances of three participants over the demo
// business objects (--instances=N for another number, at least 500,000): retrieving 100,000 of
// them by ID range up to the painted tree, expanding one instance node, scrolling a page of the
// tree, and Save All of 1,000 changed participants (the saves, and the tree filled again and
// painted, timed apart); then the repository's bytes per participant against the business
// object's text plus 100 bytes. --repository=DIR keeps the generated repository in DIR for later
// runs. Runs on a display (tools/with-display).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <benchwindows.h>
#include <bodkit.h>
#include <guitestsupport.h>
#include <hostlink.h>
#include <repository.h>

#include "dlgretrieverel.h"
#include "instancesaver.h"
#include "mainframe.h"
#include "relinstgen.h"
#include "tavoapp.h"
#include "tavoids.h"
#include "tavoview.h"

namespace {
constexpr long kFirst = 400001;
constexpr long kRetrieved = 100000;
constexpr int kChanged = 1000;

vostrel::bench::CBenchFigures g_figures({
    {"retrieve", "100,000 of 1,000,000 retrieved and shown", 1000},
    {"expand", "one instance node expanded and painted", 50},
    {"scroll", "one page of the tree scrolled and painted", 50},
    {"save", "Save All: 1,000 changed participants saved", 500},
    {"refill", "Save All: the tree of 100,000 filled again", 1000},
});

std::unique_ptr<CTavoApp> g_app;

// A dialog's button pressed as a click does.
void Press(wxDialog& dlg, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dlg.FindWindow(id));
    dlg.ProcessWindowEvent(event);
}
double g_valueBytes = 0;  // the mean text of a retrieved participant

CTavoView* View() { return g_app->GetMainFrame()->GetView(); }

// Tavo started on the relationship as its command line names it; the first Retrieve is cancelled.
bool Start() {
    vostrel::test::OnNextModal([](wxDialog& dlg) { Press(dlg, wxID_CANCEL); });
    g_app = std::make_unique<CTavoApp>();
    g_app->InitInstance({wxString("-r") + relinstgen::kRelation,
                         wxString("-s") + relinstgen::kServer, wxString("-u") + relinstgen::kUser,
                         wxString("-p") + relinstgen::kPassword});
    vostrel::bench::LetWindowsSettle();
    if (!g_app->IsLoggedOn() || !g_app->GetMainFrame()) {
        std::fprintf(stderr, "Tavo did not log on: %s\n",
                     CDataManager::InitInstance()->GetLastError().utf8_string().c_str());
        return false;
    }
    return View()->CommandsEnabled();
}

void Close() {
    if (g_app && g_app->GetMainFrame())
        g_app->GetMainFrame()->Destroy();
    vostrel::bench::LetWindowsSettle();
    if (g_app)
        g_app->ExitInstance();
    g_app.reset();
    CDataManager::ExitInstance();
}

// Retrieve Relationship with the ID range, timed from the dialog's OK to the painted tree.
double Retrieve() {
    std::chrono::steady_clock::time_point start;
    vostrel::test::OnNextModal([&start](wxDialog& dlg) {
        auto& retrieve = static_cast<CDlgRetrieveRel&>(dlg);
        retrieve.m_byId->SetValue(true);
        retrieve.m_from->SetValue(wxString::Format("%ld", kFirst));
        retrieve.m_to->SetValue(wxString::Format("%ld", kFirst + kRetrieved - 1));
        start = std::chrono::steady_clock::now();
        Press(dlg, wxID_OK);
    });
    vostrel::test::SendCommand(*g_app->GetMainFrame(), ID_RETRIEVE_RELATIONSHIP);
    View()->Tree()->Update();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_RetrieveAndShow(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("Tavo did not start on the relationship");
        Close();
        return;
    }
    for (auto _ : state) {
        const double ms = Retrieve();
        if (View()->Model()->Roots().size() != size_t(kRetrieved)) {
            state.SkipWithError("the tree does not show the instances");
            break;
        }
        g_figures.Record(state, "retrieve", ms);
    }
    double bytes = 0, parts = 0;
    for (CJDRelInst* inst : View()->Service()->GetRelInsts())
        inst->VisitPartValues([&](size_t, CJDRole*, std::string_view value) {
            bytes += static_cast<double>(value.size());
            ++parts;
            return true;
        });
    g_valueBytes = parts > 0 ? bytes / parts : 0;
    Close();
}
BENCHMARK(BM_RetrieveAndShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// An instance node expanded as a click on its expander does, then a page of the tree scrolled.
void BM_ExpandAndScroll(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("Tavo did not start on the relationship");
        Close();
        return;
    }
    Retrieve();
    wxDataViewCtrl* tree = View()->Tree();
    size_t next = 0;
    size_t below = 0;
    for (auto _ : state) {
        CRelInstItem* node = View()->Model()->Roots()[next].get();
        const double expandMs = vostrel::bench::TimeMs([&] {
            View()->ExpandNode(node);
            tree->Update();
        });
        if (node->children.size() != 3) {
            state.SkipWithError("the expanded instance lacks its roles");
            break;
        }
        g_figures.Record(state, "expand", expandMs);
        // A page further down: the row a page below the last one in sight is brought into view.
        const wxDataViewItem top = tree->GetTopItem();
        below += 2 * std::max(tree->GetCountPerPage(), 1);
        CRelInstItem* target = View()->Model()->Roots()[below].get();
        // The tree scrolls when it next lays its rows out: the time runs until it has.
        const double scrollMs = vostrel::bench::TimeMs([&] {
            tree->EnsureVisible(View()->Model()->ItemFor(target));
            for (int round = 0; round < 1000 && tree->GetTopItem() == top; ++round)
                wxTheApp->Yield(true);
            tree->Update();
        });
        if (tree->GetTopItem() == top) {
            state.SkipWithError("the tree did not scroll");
            break;
        }
        g_figures.Record(state, "scroll", scrollMs);
        next += 1000;
    }
    Close();
}
BENCHMARK(BM_ExpandAndScroll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// 1,000 participants changed (a non-key value each, as an edit leaves them), then Save All: the
// saves and the tree filled again and painted.
void BM_SaveAll(benchmark::State& state) {
    if (!Start()) {
        state.SkipWithError("Tavo did not start on the relationship");
        Close();
        return;
    }
    int round = 0;
    for (auto _ : state) {
        Retrieve();
        ++round;
        const auto& insts = View()->Service()->GetRelInsts();
        for (int i = 0; i < kChanged; ++i) {
            CJDParticipant* p = insts[size_t(i) * 97]->GetSetOfParts()[0];
            p->getPartDataObj()->setAttrValue("Name", wxString::Format("renamed %d", round));
            p->m_nState = 2;
        }
        // Save All in its two steps: the saves, then the tree filled again and painted.
        bool saved = false;
        const double ms = vostrel::bench::TimeMs([&saved] {
            CInstanceSaver saver(View()->Service(), nullptr);
            saved = saver.SaveAll();
        });
        const double refillMs = vostrel::bench::TimeMs([] {
            View()->FillTree();
            View()->Tree()->Update();
        });
        if (!saved || CInstanceSaver::HasPendingChanges(View()->Service()) ||
            View()->Model()->Roots().size() != size_t(kRetrieved)) {
            state.SkipWithError("the save failed or the saved tree lacks instances");
            break;
        }
        g_figures.Record(state, "save", ms);
        g_figures.Record(state, "refill", refillMs);
    }
    Close();
}
BENCHMARK(BM_SaveAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    long instances = 1000000;
    std::string keep;
    relinstgen::TakeOptions(argc, argv, instances, keep);
    if (instances < kFirst + kRetrieved) {
        std::fprintf(stderr, "At least %ld instances are needed.\n", kFirst + kRetrieved);
        return 2;
    }
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The Tavo tree benchmark"))
        return started;
    wxString folder;
    if (keep.empty()) {
        folder = wxString::FromUTF8(vostrel::bench::MakeBenchFolder("tavo-tree-bench"));
    } else {
        folder = wxString::FromUTF8(keep);
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    }
    wxSetEnv("VOSTREL", folder);
    double valueBytes = 0;
    std::int64_t partBytes = 0;
    const wxString path = CRepository::PathFor(relinstgen::kServer);
    if (!wxFileName::FileExists(path)) {
        std::fprintf(stderr, "Generating %ld instances of 3 participants in %s ...\n", instances,
                     folder.utf8_string().c_str());
        wxString error;
        if (!relinstgen::Generate(VOSTREL_DEMO_DEFINITIONS, instances, valueBytes, partBytes,
                                  error)) {
            std::fprintf(stderr, "%s\n", error.utf8_string().c_str());
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    if (partBytes == 0 && g_valueBytes == 0) {
        std::printf("(the repository's bytes per participant are measured with the retrieve)\n");
    } else if (partBytes == 0) {
        // A kept repository: its whole file over its participants (definitions included).
        partBytes = relinstgen::FileSize(path) / (3 * instances);
        valueBytes = g_valueBytes;
    }
    if (partBytes > 0)
        std::printf("%-45s %10lld %10.0f %s (bytes; goal: the text's %.0f + 100)\n",
                "repository bytes per participant", static_cast<long long>(partBytes),
                valueBytes + 100, partBytes < valueBytes + 100 ? "met" : "MISSED", valueBytes);
    Close();
    if (keep.empty())
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return 0;
}
