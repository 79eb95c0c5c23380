// The Diagram tab over a generated map of 40 business objects (20 sources, 20 destinations) of
// 500 attributes each and 5,000 rules, on a repository generated in a temporary folder: the
// diagram built and first painted, a scroll of the diagram repainted, and a 500-attribute row
// expanded and repainted. Beside each figure stand its goal and how many windows and rows were in
// sight and drawn (only those are); and a drop of a source attribute with Ctrl that builds a Move
// rule, through the destination window's drop target, until every open view (the rule table of
// 5,000 rules, the business-object table and the verb view among them) was told and the
// diagram repainted. Runs on a display (tools/with-display on a headless
// machine).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <datamanager.h>
#include <repository.h>

#include "attrdroptarget.h"
#include "benchwindows.h"
#include "busobjwnd.h"
#include "diagview.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "tableboview.h"
#include "tablegrid.h"
#include "tableview.h"
#include "verbview.h"

namespace {

constexpr int kObjects = 40, kAttributes = 500, kRules = 5000;
const char* const kServer = "diagbench";
const char* const kUser = "bench";
const char* const kPassword = "bench-password-1";

// Definitions Type00 to Type39 of 500 attributes; the first attribute of each is a business
// object of the next type (500 attributes to expand), the others simple.
bool MakeRepository(wxString& error) {
    CRepository repo;
    if (!repo.Create(kServer) || !repo.AddUser(kUser, kPassword, false)) {
        error = repo.Error();
        return false;
    }
    std::vector<CRepoDef> defs;
    for (int d = 0; d < kObjects; ++d) {
        CRepoDef def;
        def.name = wxString::Format("Type%02d", d);
        for (int a = 0; a < kAttributes; ++a) {
            CRepoAttr attr;
            attr.name = wxString::Format("Attr%03d", a);
            attr.typeName = a % 3 ? "String" : "Double";
            if (a == 0) {
                attr.typeName = wxString::Format("Type%02d", (d + 1) % kObjects);
                attr.isSimple = false;
                attr.relationType = "Containment";
            }
            def.attrs.push_back(attr);
        }
        def.verbs.push_back(CRepoVerb{"Create", ""});
        defs.push_back(std::move(def));
    }
    std::vector<CRepoChange> changes;
    if (!repo.ImportDefinitions(defs, changes)) {
        error = repo.Error();
        return false;
    }
    return true;
}

// The map: sources In00.. and destinations Out00.. on a grid of 5 columns, and 5,000 Move rules,
// each into its own destination attribute from a random source attribute.
void MakeMap(CKorvathDoc& doc) {
    for (int i = 0; i < kObjects; ++i) {
        std::unique_ptr<CBusObjBase> obj;
        if (i % 2)
            obj = std::make_unique<CBusObjOut>();
        else
            obj = std::make_unique<CBusObjIn>();
        obj->m_nIndex = i / 2;
        obj->m_strBOType = wxString::Format("Type%02d", i);
        obj->m_strVarName = wxString::Format(i % 2 ? "Out%02d" : "In%02d", i / 2);
        const int x = (i % 5) * 290, y = (i / 5) * 340;
        obj->m_rect = {x, y, x + 260, y + 320};
        doc.Indexes().RegisterBusObj(obj.get());
        doc.m_busObjs.Add(std::move(obj));
    }
    std::mt19937 rng(7);
    for (int r = 0; r < kRules; ++r) {
        auto rule = std::make_unique<COperationCopy>();
        rule->m_dest.m_strPath =
            wxString::Format("Out%02d.Attr%03d", r % 20, 1 + r / 20 % (kAttributes - 1));
        COperationBase::BOAttrPath source;
        source.m_strPath = wxString::Format("In%02d.Attr%03d", static_cast<int>(rng() % 20),
                                            1 + static_cast<int>(rng() % (kAttributes - 1)));
        rule->m_sources.push_back(source);
        rule->m_bGenerated = true;
        rule->m_strType = "Move";
        doc.AddOperation(std::move(rule));
    }
    doc.m_bMapOpen = true;
}

struct SBench {
    CFakeShell shell;
    CZMHBXServer session;
    CDocFixture<> doc;
    CDiagView* view = nullptr;
    // Another open view of the document, which the drop's hints reach, beside the Table tab's
    // rule table and business-object table and the Verbs tab's verb view, as Korvath has them.
    CRecordingView* other = nullptr;
    CTableView* table = nullptr;
    wxFrame* frame = nullptr;
    // Business-object windows drawn since the last look.
    std::map<wxWindow*, int> painted;
};
SBench* g = nullptr;

// Draws what the screen shows of the diagram, as the paint handlers do, into bitmaps: the
// canvas's flows, then the cells in sight of every business-object window in sight, counting
// those windows.
void Paint() {
    wxScrolledWindow* canvas = g->view->GetCanvas();
    wxTheApp->ProcessPendingEvents();
    static wxBitmap bitmap(canvas->GetClientSize());
    wxMemoryDC dc(bitmap);
    dc.Clear();
    g->view->OnDraw(&dc);
    const wxRect sight(canvas->GetClientSize());
    for (const auto& obj : g->doc->m_busObjs) {
        auto* wnd = dynamic_cast<CBusObjWnd*>(g->view->FindBusObjWnd(obj->m_strVarName));
        if (!wnd || !sight.Intersects(wnd->GetWindow()->GetRect()))
            continue;
        static wxBitmap cells(400, 400);
        wxMemoryDC cellDC(cells);
        const wxGridCellCoordsArray exposed =
            wnd->CalcCellsExposed(wxRegion(wnd->GetGridWindow()->GetClientRect()));
        wnd->DoPrepareDC(cellDC);
        wnd->DrawGridCellArea(cellDC, exposed);
        ++g->painted[wnd];
    }
}

// Windows in sight on the canvas and rows in sight in them.
std::pair<int, int> InSight() {
    const wxRect canvas(g->view->GetCanvas()->GetClientSize());
    int windows = 0, rows = 0;
    for (const auto& obj : g->doc->m_busObjs)
        if (auto* wnd = g->view->FindBusObjWnd(obj->m_strVarName);
            wnd && canvas.Intersects(wnd->GetWindow()->GetRect())) {
            ++windows;
            rows += static_cast<int>(wnd->GetVisibleRowPaths().size());
        }
    return {windows, rows};
}

// Builds the diagram when no benchmark before did.
void EnsureBuilt() {
    if (g->view->FindBusObjWnd("Out00"))
        return;
    CUpdateHint loaded(HINT_MAP_LOADED);
    g->view->OnUpdate(nullptr, &loaded);
    Paint();
}

struct SFigure {
    const char* what;
    double goalMs;
    double totalMs = 0;
    long runs = 0;
    int windowsPainted = 0;
};
std::map<std::string, SFigure> g_figures = {
    {"build", {"Diagram tab built and first painted", 1000}},
    {"scroll", {"Diagram scrolled by a page and repainted", 30}},
    {"expand", {"500-attribute row expanded and repainted", 50}},
    {"drop", {"Move rule built by a drop, views updated", 50}},
};

void Record(benchmark::State& state, const char* key, double ms) {
    SFigure& figure = g_figures.at(key);
    figure.totalMs += ms;
    ++figure.runs;
    figure.windowsPainted = static_cast<int>(g->painted.size());
    state.SetIterationTime(ms / 1000);
}

void BM_BuildAndFirstPaint(benchmark::State& state) {
    CUpdateHint loaded(HINT_MAP_LOADED);
    for (auto _ : state) {
        g->painted.clear();
        const double ms = vostrel::bench::TimeMs([&] {
            g->view->OnUpdate(nullptr, &loaded);
            Paint();
        });
        Record(state, "build", ms);
    }
    const auto [windows, rows] = InSight();
    state.counters["windows in sight"] = windows;
    state.counters["rows in sight"] = rows;
    state.counters["flows"] = static_cast<double>(g->view->GetFlows().size());
}
BENCHMARK(BM_BuildAndFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollRepaint(benchmark::State& state) {
    EnsureBuilt();
    wxScrolledWindow* canvas = g->view->GetCanvas();
    bool down = true;
    for (auto _ : state) {
        g->painted.clear();
        const double ms = vostrel::bench::TimeMs([&] {
            wxScrollWinEvent event(down ? wxEVT_SCROLLWIN_PAGEDOWN : wxEVT_SCROLLWIN_PAGEUP, 0,
                                   wxVERTICAL);
            event.SetEventObject(canvas);
            canvas->GetEventHandler()->ProcessEvent(event);
            Paint();
        });
        down = !down;
        Record(state, "scroll", ms);
    }
    const auto [windows, rows] = InSight();
    state.counters["windows in sight"] = windows;
    state.counters["rows in sight"] = rows;
}
BENCHMARK(BM_ScrollRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_Expand500(benchmark::State& state) {
    EnsureBuilt();
    g->view->GetCanvas()->Scroll(0, 0);
    auto* wnd = dynamic_cast<CBusObjWnd*>(g->view->FindBusObjWnd("Out00"));
    for (auto _ : state) {
        g->painted.clear();
        const double ms = vostrel::bench::TimeMs([&] {
            wnd->ExpandRow(1);
            Paint();
        });
        Record(state, "expand", ms);
        wnd->CollapseRow(1);
        Paint();
    }
    state.counters["rows after expanding"] = wnd->GetRowCount() + kAttributes;
}
BENCHMARK(BM_Expand500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

unsigned CtrlHeld() { return MK_CONTROL | 1; }

// In00.Attr005 dropped with Ctrl on Out00.Attr400, which has no rule: each drop builds a Move
// rule with its code, its flow and the hints to the other views; the rule is deleted again
// outside the time.
void BM_DropMove(benchmark::State& state) {
    EnsureBuilt();
    g->view->GetCanvas()->Scroll(0, 0);
    auto* source = dynamic_cast<CBusObjWnd*>(g->view->FindBusObjWnd("In00"));
    auto* dest = dynamic_cast<CBusObjWnd*>(g->view->FindBusObjWnd("Out00"));
    const wxString destPath = "Out00.Attr400";
    const int destRow = dest->FindRowByPath(destPath);
    dest->MakeCellVisible(destRow - 1, 0);
    g->view->RefreshWindowLinks(dest);
    const wxRect cell = dest->GetCellRect(destRow, CBusObjWnd::COL_ATTRIBUTE);
    const wxPoint at = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    wxDropTarget* target = dest->GetGridWindow()->GetDropTarget();
    auto* received = static_cast<wxCustomDataObject*>(target->GetDataObject());
    const auto previous = CAttrDropTarget::SetKeyStateReader(&CtrlHeld);
    size_t hints = 0;
    int tableRows = 0;
    for (auto _ : state) {
        source->DndStartDragDrop(source->FindRowByPath("In00.Attr005"), 1, false);
        std::unique_ptr<wxDataObject> data = g->view->CreateBoAttrDragData();
        const auto* payload = static_cast<wxCustomDataObject*>(data.get());
        // What the windowing system hands the target at the drop.
        received->SetData(payload->GetSize(), payload->GetData());
        g->painted.clear();
        g->other->m_updates.clear();
        const double ms = vostrel::bench::TimeMs([&] {
            target->OnData(at.x, at.y, wxDragCopy);
            Paint();
        });
        g->view->EndBoAttrDrag();
        hints = g->other->m_updates.size();
        tableRows = g->table->GetGrid()->GetRowCount();
        COperationBase* rule = g->doc->Indexes().FindOperation(destPath);
        if (!rule) {
            state.SkipWithError("the drop built no rule");
            break;
        }
        Record(state, "drop", ms);
        g->view->RemoveRuleFlows(rule);
        g->doc->DeleteOperation(destPath);
        g->doc->NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, destPath, g->view);
        dest->UpdateRowByPath(destPath);
    }
    CAttrDropTarget::SetKeyStateReader(previous);
    state.counters["rules"] = static_cast<double>(g->doc->m_operations.GetCount());
    state.counters["hints to the other view"] = static_cast<double>(hints);
    state.counters["rule table rows after the drop"] = static_cast<double>(tableRows);
}
BENCHMARK(BM_DropMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/vostrel-diagbench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    wxSetEnv("VOSTREL", folder);
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The diagram benchmark"))
        return started;
    int result = 0;
    {
        wxString error;
        SBench bench;
        g = &bench;
        bench.shell.m_server = &bench.session;
        if (!MakeRepository(error) || !bench.session.Connect(kServer, kUser, kPassword)) {
            std::fprintf(stderr, "No repository: %s\n",
                         (error.empty() ? bench.session.GetLastError() : error).utf8_string().c_str());
            result = 1;
        } else {
            bench.frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition,
                                      wxSize(1000, 700));
            bench.shell.m_mainWindow = bench.frame;
            bench.other = bench.doc.AddView();
            // The other tabs' views, in a frame of their own so that the diagram keeps its size.
            auto* tabs = new wxFrame(bench.frame, wxID_ANY, "Tabs", wxDefaultPosition,
                                     wxSize(1000, 700));
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            bench.table = bench.doc.AddViewOf<CTableView>();
            sizer->Add(bench.table->Create(tabs, &bench.doc.doc()), 2, wxEXPAND);
            sizer->Add(bench.doc.AddViewOf<CTableBoView>()->Create(tabs, &bench.doc.doc()), 1,
                       wxEXPAND);
            sizer->Add(bench.doc.AddViewOf<CVerbView>()->Create(tabs, &bench.doc.doc()), 1,
                       wxEXPAND);
            tabs->SetSizer(sizer);
            tabs->Show();
            bench.view = bench.doc.AddViewOf<CDiagView>();
            bench.view->Create(bench.frame, &bench.doc.doc());
            bench.frame->Show();
            for (int i = 0; i < 50; ++i)
                wxTheApp->Yield(true);
            MakeMap(bench.doc.doc());
            bench.doc->UpdateViews(nullptr, HINT_MAP_LOADED);
            benchmark::RunSpecifiedBenchmarks();
            std::printf("\n%-45s %10s %10s %16s\n", "figure", "mean ms", "goal ms",
                        "windows drawn");
            for (const char* key : {"build", "scroll", "expand", "drop"}) {
                const SFigure& f = g_figures.at(key);
                const double mean = f.runs ? f.totalMs / f.runs : 0;
                std::printf("%-45s %10.1f %10.0f %16d %s\n", f.what, mean, f.goalMs,
                            f.windowsPainted, mean < f.goalMs ? "met" : "MISSED");
            }
            bench.frame->Destroy();
            wxTheApp->ProcessPendingEvents();
            bench.session.Disconnect();
        }
        g = nullptr;
    }
    CDataManager::ExitInstance();
    wxEntryCleanup();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return result;
}
