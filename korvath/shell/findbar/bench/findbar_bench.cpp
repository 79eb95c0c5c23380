// The Find bar over a generated map of 40 business objects (20 sources, 20 destinations) of 250
// attributes each and 5,000 rules with their code, on a repository generated in a temporary
// folder: a text search in the attribute paths and the code, case-blind, and the unlinked search,
// each from the press of "&Find" to the result list drawn. Beside each figure stand its goal and
// the rows found. Runs on a display (tools/with-display on a headless machine).
#include <benchmark/benchmark.h>

#include <vector>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "benchwindows.h"
#include "findwnd.h"
#include "repogen.h"
#include "windowbench.h"

namespace {

constexpr int kObjects = 40, kAttributes = 250, kRules = 5000;

// Definitions BusObj00000 to BusObj00039 of 250 attributes each.
bool MakeRepository(const wxString& server, const wxString& user, const wxString& password,
                    wxString& error) {
    CRepoGenSize size;
    size.definitions = kObjects;
    size.attributes = kAttributes;
    size.maps = 0;
    return GenerateRepository(server, size, user, password, error);
}

// 20 source and 20 destination business objects, and 5,000 Move rules with code, each into its
// own destination attribute from a source attribute.
void MakeMap(CKorvathDoc& doc) {
    std::vector<wxString> sources, dests;
    for (int i = 0; i < kObjects; ++i) {
        wxString name;
        doc.AddBusObj(wxString::Format("BusObj%05d", i), i % 2 ? 2 : 1, name, false);
        (i % 2 ? dests : sources).push_back(name);
    }
    for (int r = 0; r < kRules; ++r) {
        auto rule = std::make_unique<COperationCopy>();
        const wxString dest = wxString::Format("Attr%02d", r / 20 % kAttributes);
        const wxString source = wxString::Format("Attr%02d", (r * 7) % kAttributes);
        const wxString& to = dests[r % dests.size()];
        const wxString& from = sources[(r * 3) % sources.size()];
        rule->m_dest.m_strPath = to + "." + dest;
        COperationBase::BOAttrPath path;
        path.m_strPath = from + "." + source;
        rule->m_sources.push_back(path);
        rule->m_strCode = to + ".setWithCreate(\"" + dest + "\", " + from + ".get(\"" + source +
                          "\"));\n";
        rule->m_bGenerated = true;
        rule->m_strType = "Move";
        doc.AddOperation(std::move(rule));
    }
    doc.m_bMapOpen = true;
}

struct SBench {
    CKorvathWindowBench windows;
    CFindWnd* bar = nullptr;
};
SBench* g = nullptr;

vostrel::bench::CBenchFigures g_figures({{"text", "Text in attributes and code, case-blind", 100},
                                        {"unlinked", "Unlinked attributes", 100}});

// Presses "&Find" in `mode` and waits until the list is drawn; the time it took.
double PressFind(int mode) {
    auto* radio = dynamic_cast<wxRadioButton*>(g->bar->FindWindow(mode));
    radio->SetValue(true);
    wxCommandEvent select(wxEVT_RADIOBUTTON, mode);
    select.SetEventObject(radio);
    radio->ProcessWindowEvent(select);
    return vostrel::bench::TimeMs([] {
        wxCommandEvent press(wxEVT_BUTTON, CFindWnd::IDC_FIND);
        press.SetEventObject(g->bar->FindWindow(CFindWnd::IDC_FIND));
        g->bar->ProcessWindowEvent(press);
        g->bar->Results()->Update();
        wxTheApp->ProcessPendingEvents();
    });
}

void Run(benchmark::State& state, const char* key, int mode) {
    for (auto _ : state)
        g_figures.Record(state, key, PressFind(mode));
    state.counters["rows"] = static_cast<double>(g->bar->Results()->GetItemCount());
}

void BM_FindText(benchmark::State& state) {
    // "attr1" is in 110 attribute paths of each business object (Attr10 to Attr19, Attr100 to
    // Attr199) and in the code of the rules that read or fill them.
    g->bar->FindEdit()->ChangeValue("attr1");
    g->bar->AttributeCheck()->SetValue(true);
    g->bar->CodeCheck()->SetValue(true);
    g->bar->CaseCheck()->SetValue(false);
    Run(state, "text", CFindWnd::IDC_TEXT);
}
BENCHMARK(BM_FindText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FindUnlinked(benchmark::State& state) {
    Run(state, "unlinked", CFindWnd::IDC_UNLINKED);
}
BENCHMARK(BM_FindUnlinked)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    SBench bench;
    if (const int started = bench.windows.Start(argc, argv, "The find bar benchmark",
                                                 MakeRepository, wxSize(400, 700)))
        return started;
    g = &bench;
    bench.bar = new CFindWnd;
    bench.bar->Create(bench.windows.frame, wxID_ANY);
    bench.bar->InitLayout();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bench.bar, 1, wxEXPAND);
    bench.windows.frame->SetSizer(sizer);
    bench.windows.frame->Show();
    bench.windows.frame->Layout();
    wxTheApp->ProcessPendingEvents();
    MakeMap(bench.windows.Doc());
    benchmark::RunSpecifiedBenchmarks();
    g_figures.Print();
    g = nullptr;
    return 0;
}
