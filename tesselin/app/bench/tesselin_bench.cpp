// Tesselin on a repository of 2,000 relationship definitions of 5 participants each (each with a
// business-object type and three attributes): the log-on from the command line up to the filled
// relationship tree, and saving one changed definition. Runs on a display (xvfb-run for a
// headless machine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <benchwindows.h>
#include <hostlink.h>
#include <repository.h>

#include "mainframe.h"
#include "reltree.h"
#include "tesselinapp.h"

namespace {
const int kDefinitions = 2000;
const int kParticipants = 5;
const char* const kServer = "relbench";
const char* const kUser = "bench";
const char* const kPassword = "bench-password";

vostrel::bench::CBenchFigures g_figures({
    {"logon", "log-on and the filled relationship tree of 2,000 definitions", 500},
    {"expand", "one definition expanded with everything below it", 50},
    {"save", "saving one changed definition", 50},
});

// The repository: 20 business objects and the definitions over them.
bool MakeRepository(wxString& error) {
    CRepository repo;
    if (!repo.Create(kServer) || !repo.AddUser(kUser, kPassword, false)) {
        error = repo.Error();
        return false;
    }
    std::vector<CRepoDef> defs;
    for (int d = 0; d < 20; ++d) {
        CRepoDef def;
        def.name = wxString::Format("Object%02d", d);
        for (int a = 0; a < 8; ++a) {
            CRepoAttr attr;
            attr.name = wxString::Format("Field%d", a);
            attr.typeName = "String";
            attr.isKey = a == 0;
            def.attrs.push_back(attr);
        }
        defs.push_back(def);
    }
    std::vector<CRepoChange> changes;
    if (!repo.ImportDefinitions(defs, changes)) {
        error = repo.Error();
        return false;
    }
    for (int r = 0; r < kDefinitions; ++r) {
        CRepoRelDef rel;
        rel.name = wxString::Format("Rel%04d", r);
        for (int p = 0; p < kParticipants; ++p) {
            CRepoRole role;
            role.name = wxString::Format("Part%d", p);
            role.kind = RepoRoleKind::BusinessObject;
            role.boPath = wxString::Format("Object%02d", (r + p) % 20);
            role.boVersion = "1.0.0";
            role.attrs = {{"Field0", true, "", "", 0}, {"Field1", false, "", "", 0},
                          {"Field2", false, "", "", 0}};
            role.tableName = wxString::Format("T%04d_%d", r, p);
            rel.roles.push_back(role);
        }
        bool duplicate = false;
        if (!repo.SaveRelationship(rel, wxString(), duplicate, changes)) {
            error = repo.Error();
            return false;
        }
    }
    return true;
}

std::unique_ptr<CTesselinApp> g_app;

void Close() {
    if (g_app && g_app->GetMainFrame())
        g_app->GetMainFrame()->Destroy();
    vostrel::bench::LetWindowsSettle();
    if (g_app)
        g_app->ExitInstance();
    g_app.reset();
    CDataManager::ExitInstance();
}

// Whether the tree shows every definition, each with its expand button.
bool ShowsEveryDefinition(CRelTree& tree) {
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk() || tree.GetChildrenCount(root, false) != size_t(kDefinitions))
        return false;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId rel = tree.GetFirstChild(root, cookie); rel.IsOk();
         rel = tree.GetNextChild(root, cookie))
        if (!tree.ItemHasChildren(rel))
            return false;
    return true;
}

// The program started with -s, -u and -p: the frame, the log-on, the definitions read and the
// relationship tree painted showing them. Then one definition expanded with all below it, as a
// user opens one: its participants, their types and attributes.
void BM_LogOnAndFill(benchmark::State& state) {
    for (auto _ : state) {
        const double ms = vostrel::bench::TimeMs([] {
            g_app = std::make_unique<CTesselinApp>();
            g_app->InitInstance({wxString("-s") + kServer, wxString("-u") + kUser,
                                 wxString("-p") + kPassword});
            g_app->GetMainFrame()->GetTree()->Update();
        });
        CRelTree* tree = g_app->GetMainFrame()->GetTree();
        if (!g_app->IsConnected() || !ShowsEveryDefinition(*tree)) {
            state.SkipWithError("the log-on or the fill failed");
            Close();
            return;
        }
        g_figures.Record(state, "logon", ms);
        state.PauseTiming();
        wxTreeItemIdValue cookie;
        const wxTreeItemId rel = tree->GetFirstChild(tree->GetRootItem(), cookie);
        const double expandMs = vostrel::bench::TimeMs([tree, rel] {
            tree->ExpandAllChildren(rel);
            tree->Update();
        });
        if (tree->GetChildrenCount(rel, true) != size_t(kParticipants * 5)) {
            state.SkipWithError("the expanded definition lacks nodes");
            Close();
            return;
        }
        g_figures.Record(state, "expand", expandMs);
        Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogOnAndFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One definition changed and saved, as the save question's Yes does.
void BM_SaveOne(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    if (!dm->LogToServer(kServer, kUser, kPassword)) {
        state.SkipWithError("no log-on");
        return;
    }
    CJDRelationDef* def = dm->GetRelationshipDef("Rel1000");
    int n = 0;
    for (auto _ : state) {
        def->FindRole("Part2")->setStorageSpecification(wxString::Format("T_%d", ++n), "", "", "");
        g_figures.Record(state, "save", vostrel::bench::TimeMs([def] { def->Save(); }));
    }
    CDataManager::ExitInstance();
}
BENCHMARK(BM_SaveOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The Tesselin benchmark"))
        return started;
    const wxString dir = wxString::FromUTF8(vostrel::bench::MakeBenchFolder("tesselin-bench"));
    wxSetEnv("VOSTREL", dir);
    wxString error;
    std::fprintf(stderr, "Making %d definitions...\n", kDefinitions);
    if (!MakeRepository(error)) {
        std::fprintf(stderr, "The repository could not be made: %s\n", error.utf8_string().c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    Close();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return 0;
}
