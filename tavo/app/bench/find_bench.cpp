// Tavo's finds over 100,000 shown instances: a relationship of 100,000 instances, each with a
// product and a code, is fetched into the view of a real window; then Find Instances by Data, Find
// Instances by Business Object (on the product's key, the products read for the first time since
// the fetch) and Go to by ID answer, each measured through the view's own operation after a fresh
// fetch. Runs on a display (xvfb-run for a headless machine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <benchwindows.h>
#include <bodkit.h>
#include <hostlink.h>
#include <repository.h>

#include "relinstgen.h"
#include "tavoview.h"

namespace {
const char* const kServer = "findbench";
using relinstgen::kPassword;
using relinstgen::kUser;
const char* const kRelation = "Catalogue";
constexpr long kInstances = 100000;

// The first string of an entry is the key a benchmark passes to Record, so the keys here and in
// the three benchmarks must agree.
vostrel::bench::CBenchFigures g_figures({
    {"data", "Find Instances by Data over 100,000 shown instances", 200},
    {"object", "Find Instances by Business Object (key) over 100,000 shown instances", 200},
    {"goto", "Go to the last of 100,000 instances by its ID", 200},
});

// Zero padding keeps the keys at one width: Key(50000) gives "P-00050000".
wxString Key(long n) { return wxString::Format("P-%08ld", n); }
// The number is not padded: Code(50000) gives "code 50000", which no other code up to "code
// 100000" contains.
wxString Code(long n) { return wxString::Format("code %ld", n); }

// The repository: the demo's business objects and the relationship over them with its instances.
bool MakeRepository(wxString& error) {
    CRepoRelDef rel;
    rel.name = kRelation;
    CRepoRole item;
    item.name = "Item";
    item.kind = RepoRoleKind::BusinessObject;
    item.boPath = "Product";
    item.boVersion = "1.0.0";
    item.attrs = {{"ProductId", true, "", "", 0}, {"Description", false, "", "", 0}};
    CRepoRole code;
    code.name = "Code";
    code.kind = RepoRoleKind::Data;
    rel.roles = {item, code};
    CRepository repo;
    if (!relinstgen::CreateRepository(VOSTREL_DEMO_DEFINITIONS, kServer, rel, repo, error))
        return false;
    // The batch is open around the whole loop, and the instances are kept by
    // EndInstanceBatch(true) after the last one.
    if (!repo.BeginInstanceBatch()) {
        error = repo.Error();
        return false;
    }
    for (long n = 1; n <= kInstances; ++n) {
        BusinessObject product("Product");
        product.setVerb("Create");
        product.setAttrValue("ProductId", Key(n));
        product.setAttrValue("Description", wxString::Format("product number %ld", n));
        wxString text;
        product.toText(text);
        CRepoPart part;
        part.role = "Item";
        part.value = text.utf8_string();
        // The call takes the part by reference and leaves the new instance's ID in part.instId,
        // which the Code participant below needs to join the same instance.
        if (!repo.CreateInstance(kRelation, part)) {
            error = repo.Error();
            return false;
        }
        CRepoPart data;
        data.role = "Code";
        data.instId = part.instId;
        data.value = Code(n).utf8_string();
        if (!repo.AddParticipant(kRelation, data)) {
            error = repo.Error();
            return false;
        }
    }
    if (!repo.EndInstanceBatch(true)) {
        error = repo.Error();
        return false;
    }
    // The repository is closed here because OpenView then logs on to the same server name through
    // the data manager.
    repo.Close();
    return true;
}

// Both pointers are set by OpenView and used by the benchmarks afterwards. The view is a child of
// the frame, so destroying the frame in main destroys the view too.
wxFrame* g_frame = nullptr;
CTavoView* g_view = nullptr;

// The view in its frame, bound to the relationship with every instance fetched and shown.
bool OpenView() {
    CDataManager* dm = CDataManager::InitInstance();
    if (!dm->LogToServer(kServer, kUser, kPassword))
        return false;
    auto* server = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, kServer, 0));
    CJDRelationDef* def = dm->GetRelationshipDef(kRelation);
    g_frame = new wxFrame(nullptr, wxID_ANY, "Tavo find benchmark", wxDefaultPosition,
                          wxSize(720, 520));
    g_view = new CTavoView(g_frame, nullptr);
    g_frame->Show();
    // The mode has to be set before BindRelationship, which does the first fetch itself: the roots
    // are counted below without another retrieve.
    g_view->LastRetrieve().mode = CRetrieveSelection::ALL;
    if (!g_view->BindRelationship(server, def, 1))
        return false;
    vostrel::bench::LetWindowsSettle();
    // One root stands for one instance, so a count other than 100,000 makes the whole run stop in
    // main.
    return g_view->Model()->Roots().size() == size_t(kInstances);
}

// Fetches every instance again and shows them, as Refresh does: the participants' values are
// read afresh.
void Refetch() {
    // The tree is emptied before the fetch and filled after it, because its nodes refer to the
    // fetched participants. Node pointers taken before a Refetch must not be used after it.
    g_view->ClearTree();
    g_view->Service()->IretrieveRelationshipInstance();
    g_view->FillTree();
    vostrel::bench::LetWindowsSettle();
}

void BM_FindByData(benchmark::State& state) {
    for (auto _ : state) {
        // The fetch is repeated per iteration but stays outside TimeMs, so the find meets unread
        // values without the fetch counting in the figure.
        Refetch();
        const double ms =
            vostrel::bench::TimeMs([] { g_view->FindInstancesByData(Code(kInstances / 2)); });
        // Codes are unique, so a count other than one means the find failed and its time would be
        // meaningless.
        if (g_view->FoundParticipants().size() != 1) {
            state.SkipWithError("the find by data did not find the one participant");
            return;
        }
        g_figures.Record(state, "data", ms);
    }
}
BENCHMARK(BM_FindByData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindByBusinessObject(benchmark::State& state) {
    for (auto _ : state) {
        Refetch();
        CRelInstItem* first = g_view->Model()->Roots().front().get();
        // The root is expanded first because its role nodes and their participants are read from
        // its children just below.
        g_view->ExpandNode(first);
        CRelInstItem* node = nullptr;
        for (const auto& role : first->children)
            if (role->text[CRelTreeModel::COL_NAME] == "Item" && !role->children.empty())
                node = role->children.front().get();
        if (!node) {
            state.SkipWithError("no product participant");
            return;
        }
        // The search works on a clone, so setting the key leaves the shown participant unchanged.
        std::unique_ptr<BusinessObject> search = node->participant->getPartDataObj()->clone();
        search->setAttrValue("ProductId", Key(kInstances / 2));
        wxArrayString names;
        // Only the key is named for comparison. The clone still carries the Description of the
        // product it was copied from, which does not belong to P-00050000.
        names.Add("ProductId");
        const double ms = vostrel::bench::TimeMs(
            [&] { g_view->FindInstancesByBusinessObject(search.get(), "Item", node, names); });
        if (g_view->FoundParticipants().size() != 1) {
            state.SkipWithError("the find by business object did not find the one participant");
            return;
        }
        g_figures.Record(state, "object", ms);
    }
}
BENCHMARK(BM_FindByBusinessObject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GoToById(benchmark::State& state) {
    Refetch();
    // The ID is taken from the last fetched instance rather than from kInstances, so the benchmark
    // does not depend on how the repository numbers instances.
    const CJDRelInst* last = g_view->Service()->GetRelInsts().back();
    const wxString id = wxString::Format("%ld", last->getInstanceID());
    for (auto _ : state) {
        // The selection and scroll position left by the previous iteration are undone, so that
        // going to the last instance has to select and scroll from the top again.
        g_view->Tree()->UnselectAll();
        g_view->Tree()->EnsureVisible(
            g_view->Model()->ItemFor(g_view->Model()->Roots().front().get()));
        vostrel::bench::LetWindowsSettle();
        bool found = false;
        const double ms = vostrel::bench::TimeMs([&] {
            found = g_view->SelectInstanceById(id);
            // Update repaints at once, which brings the drawing of the new position into the
            // measured time.
            g_view->Tree()->Update();
        });
        if (!found) {
            state.SkipWithError("the last instance was not found");
            return;
        }
        g_figures.Record(state, "goto", ms);
    }
}
BENCHMARK(BM_GoToById)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The Tavo find benchmark"))
        return started;
    const wxString dir = wxString::FromUTF8(vostrel::bench::MakeBenchFolder("tavo-find-bench"));
    // The environment is set before the repository is made and the data manager first used, so
    // that both work in the temporary folder, which is removed at the end.
    wxSetEnv("VOSTREL", dir);
    wxSetEnv("XDG_CONFIG_HOME", dir);
    wxString error;
    std::fprintf(stderr, "Making %ld instances...\n", kInstances);
    if (!MakeRepository(error)) {
        std::fprintf(stderr, "The repository could not be made: %s\n", error.utf8_string().c_str());
        return 1;
    }
    if (!OpenView()) {
        std::fprintf(stderr, "The view could not show the instances: %s\n",
                     CDataManager::InitInstance()->GetLastError().utf8_string().c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    g_frame->Destroy();
    // Destroy only schedules a frame for deletion, so the events are run here to let the window go
    // before the data manager and the toolkit are shut down.
    vostrel::bench::LetWindowsSettle();
    CDataManager::ExitInstance();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return 0;
}
