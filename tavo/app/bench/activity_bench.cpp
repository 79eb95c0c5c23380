// Tavo's Filter results on a role whose participants saw 100,000 changes: 100,000 instances, each
// with one data participant of the role created in the span asked for. The figures: the
// relationship service's answer followed by the results window made, filled and painted with it,
// as the Filter command does after its dialog; and the service's answer alone. Runs on a display
// (xvfb-run for a headless machine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <benchwindows.h>
#include <hostlink.h>
#include <repository.h>

#include "datetimeformat.h"
#include "dlgfilteroutput.h"
#include "tavoview.h"

namespace {
const int kChanges = 100000;
const char* const kServer = "activitybench";
const char* const kUser = "bench";
const char* const kPassword = "bench-password";
const char* const kRelationship = "Stock";
const char* const kRole = "Code";
// The changes are made one millisecond apart from this time on (a day before the run).
std::int64_t g_start = 0;

// The names list and read are the keys under which the benchmarks below record their times.
vostrel::bench::CBenchFigures g_figures({
    {"list", "activity of 100,000 changes listed in its window", 1000},
    {"read", "the service's answer alone", 1000},
});

// Makes the server's repository with one user, one relationship with a single data role, and an
// instance for each change. The first failure ends the work, puts the repository's message in
// error and returns false.
bool MakeRepository(wxString& error) {
    CRepository repo;
    if (!repo.Create(kServer) || !repo.AddUser(kUser, kPassword, false)) {
        error = repo.Error();
        return false;
    }
    CRepoRelDef rel;
    rel.name = kRelationship;
    CRepoRole code;
    code.name = kRole;
    code.kind = RepoRoleKind::Data;
    rel.roles.push_back(code);
    std::vector<CRepoChange> changes;
    bool duplicate = false;
    if (!repo.SaveRelationship(rel, wxString(), duplicate, changes)) {
        error = repo.Error();
        return false;
    }
    std::int64_t clock = g_start;
    // Each reading of the clock moves it one millisecond on. The function refers to a local
    // variable, so it must be taken out again before MakeRepository returns.
    CRepository::SetInstanceClock([&clock] { return clock++; });
    bool ok = repo.BeginInstanceBatch();
    for (int i = 0; ok && i < kChanges; ++i) {
        CRepoPart part;
        part.role = kRole;
        // Values run from C-000000 to C-099999, so no two instances share one.
        part.value = wxString::Format("C-%06d", i).utf8_string();
        ok = repo.CreateInstance(kRelationship, part);
    }
    // The batch is closed even after a failure and told of it, which is why the call stands before
    // ok in the condition.
    ok = repo.EndInstanceBatch(ok) && ok;
    CRepository::SetInstanceClock(nullptr);
    if (!ok)
        error = repo.Error();
    return ok;
}

// The relationship service of the benchmark's relationship, logged on; null after a message.
CJDRelService* LogOn(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    if (!dm->LogToServer(kServer, kUser, kPassword)) {
        state.SkipWithError("no log-on");
        return nullptr;
    }
    CJDRelationDef* def = dm->GetRelationshipDef(kRelationship);
    auto* server = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, kServer, 1));
    CJDRelService* service = def && server ? server->GetRelService(def, 0) : nullptr;
    if (!service || service->init() != 1) {
        state.SkipWithError("no relationship service");
        // Callers return at once on null, so the data manager is closed here; after a success they
        // close it themselves.
        CDataManager::ExitInstance();
        return nullptr;
    }
    return service;
}

// The span has about a minute to spare at both ends: it runs from g_start - 60,000 ms to g_start +
// 160,000 ms, and the changes take up the first 100,000 ms after g_start.
DateDef From() { return CDateTimeFormat::ToDateDef(wxDateTime(wxLongLong(g_start - 60000))); }
DateDef To() {
    return CDateTimeFormat::ToDateDef(wxDateTime(wxLongLong(g_start + kChanges + 60000)));
}

// The service's answer alone.
void BM_ActivityAnswer(benchmark::State& state) {
    CJDRelService* service = LogOn(state);
    if (!service)
        return;
    const DateDef from = From(), to = To();
    for (auto _ : state) {
        // Made outside the timed call, so freeing the participants does not count.
        std::vector<std::unique_ptr<CJDParticipant>> participants;
        g_figures.Record(state, "read", vostrel::bench::TimeMs([&] {
            service->IretrieveParticipantActivity(&from, &to, kRole, participants);
        }));
        // A short answer would give a figure for less work. SkipWithError does not leave the loop
        // by itself, hence the break.
        if (participants.size() != size_t(kChanges)) {
            state.SkipWithError("the answer lacks participants");
            break;
        }
    }
    CDataManager::ExitInstance();
}
BENCHMARK(BM_ActivityAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The answer and its window, as the Filter command makes them after its dialog.
void BM_FilterResults(benchmark::State& state) {
    CJDRelService* service = LogOn(state);
    if (!service)
        return;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tavo", wxDefaultPosition, wxSize(900, 600));
    auto* view = new CTavoView(frame, nullptr);
    frame->Show();
    // The frame's own first events are handled here and stay out of the first figure.
    vostrel::bench::LetWindowsSettle();
    const DateDef from = From(), to = To();
    for (auto _ : state) {
        CDlgFIlterOutput* window = nullptr;
        const double ms = vostrel::bench::TimeMs([&] {
            std::vector<std::unique_ptr<CJDParticipant>> participants;
            service->IretrieveParticipantActivity(&from, &to, kRole, participants);
            window = new CDlgFIlterOutput(std::move(participants), kRole, view, 0);
            // Leaves the timed function only; the checks after it still run.
            if (!window->Create())
                return;
            window->Show();
            // Show alone leaves painting to the event loop; Update paints at once, within the
            // measured time.
            window->Update();
        });
        const bool filled = window->Roots().size() == size_t(kChanges);
        if (filled)
            g_figures.Record(state, "list", ms);
        state.PauseTiming();
        // A window without a tree is deleted directly. Otherwise Destroy may put off the deletion
        // until events are handled, which the settling below sees to.
        if (window->Tree())
            window->Destroy();
        else
            delete window;
        vostrel::bench::LetWindowsSettle();
        state.ResumeTiming();
        if (!filled) {
            state.SkipWithError("the window lacks rows");
            break;
        }
    }
    frame->Destroy();
    vostrel::bench::LetWindowsSettle();
    CDataManager::ExitInstance();
}
BENCHMARK(BM_FilterResults)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

int main(int argc, char** argv) {
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The activity benchmark"))
        return started;
    const wxString dir = wxString::FromUTF8(vostrel::bench::MakeBenchFolder("tavo-activity-bench"));
    // Both variables are set before the repository is made, and the folder they name is removed
    // after the figures are printed.
    wxSetEnv("VOSTREL", dir);
    wxSetEnv("XDG_CONFIG_HOME", dir);
    // Dividing and multiplying by 1000 drops the milliseconds: a value ending in 4,789 then ends
    // in 4,000.
    g_start = (wxDateTime::Now() - wxTimeSpan::Days(1)).GetValue().GetValue() / 1000 * 1000;
    wxString error;
    std::fprintf(stderr, "Making %d changes...\n", kChanges);
    if (!MakeRepository(error)) {
        std::fprintf(stderr, "The repository could not be made: %s\n", error.utf8_string().c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return 0;
}
