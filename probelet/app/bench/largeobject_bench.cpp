// The editor and the comparison on a business object of 100,000 items (--lines=N for another
// size): an Order of 100,000 lines opened in the editor as Edit BO opens it, its Lines row closed
// and opened again there, and two such Orders that differ in every line compared as Compare BOs
// compares them. Each is timed from the command to the dialog painted with its rows in sight.
// Runs on a display (tools/with-display: make bench).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/modalhook.h>

#include "benchwindows.h"
#include "bodkittest.h"
#include "compare.h"
#include "dlgbocompare.h"
#include "dlgedit.h"
#include "probeletdoc.h"
#include "tlboinst.h"

namespace {

// Set by main before the benchmarks run; each benchmark builds its Orders from it and also checks
// the dialog's row count against it.
int g_lines = 100000;
wxFrame* g_frame = nullptr;

vostrel::bench::CBenchFigures g_figures({
    {"edit", "Edit BO of an Order of 100,000 lines", 1000},
    {"toggle", "its Lines row closed and opened again", 1000},
    {"compare", "Compare BOs of two such Orders", 1000},
});

// An Order of `lines` lines; each line's Quantity is its index plus `offset`.
std::unique_ptr<BusinessObject> MakeOrder(int lines, int offset) {
    auto order = std::make_unique<BusinessObject>("Order");
    order->setVerb("Create");
    order->setAttrValue("Number", "1");
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<BusinessObject>("OrderLine");
        line->setAttrValue("Item", wxString::Format("item %d", i));
        line->setAttrValue("Quantity", wxString::Format("%d", i + offset));
        // Setting Lines again adds a line to those already there, so the loop ends with `lines` of
        // them. The Order takes ownership of each.
        order->setAttrValue("Lines", std::move(line));
    }
    return order;
}

// Ends each modal dialog once it has painted, and says when that was.
class CEndWhenPainted : public wxModalDialogHook {
public:
    CEndWhenPainted() { Register(); }
    ~CEndWhenPainted() override { Unregister(); }
    std::chrono::steady_clock::time_point m_painted;

protected:
    // wxWidgets calls this from ShowModal before the dialog is shown. The queued lambda therefore
    // runs inside the dialog's own modal loop, and the hook must live until ShowModal returns
    // because the lambda writes to it.
    int Enter(wxDialog* dialog) override {
        dialog->CallAfter([this, dialog] {
            dialog->Update();
            vostrel::bench::LetWindowsSettle();
            // The clock is read before EndModal, so closing the dialog is not part of the figure.
            m_painted = std::chrono::steady_clock::now();
            dialog->EndModal(wxID_CANCEL);
        });
        // wxID_NONE lets the dialog open as usual; another value would be returned from ShowModal
        // without showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

double MsSince(std::chrono::steady_clock::time_point start,
               std::chrono::steady_clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The editor run as the workbench tree runs it for Edit BO.
void SetUpEditor(CDlgEdit& editor, CInstanceRecord& record) {
    editor.SetMode(ProbeletRules::EditorMode::Edit);
    editor.SetDefinitionName("Order");
    editor.SetVariableName(record.m_variable);
    editor.SetVerb("Create");
    // The editor gets the address of the record's own object pointer, not a copy, so the record
    // has to outlive the editor's use of it.
    editor.SetObjectSlot(&record.m_object);
    editor.SetRecord(&record);
}

void BM_EditOrder(benchmark::State& state) {
    CInstanceRecord record("order", "Order", MakeOrder(g_lines, 0));
    CDlgEdit* editor = new CDlgEdit(g_frame);
    SetUpEditor(*editor, record);
    for (auto _ : state) {
        CEndWhenPainted hook;
        const auto start = std::chrono::steady_clock::now();
        // Returns only after the hook has ended the dialog, so m_painted is set by the next line.
        // The same editor is shown again in each iteration.
        editor->ShowModal();
        const double ms = MsSince(start, hook.m_painted);
        if (editor->GetInstanceEditor()->GetRowCount() < g_lines) {
            state.SkipWithError("the editor does not show the lines");
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            break;
        }
        g_figures.Record(state, "edit", ms);
        state.counters["rows"] = editor->GetInstanceEditor()->GetRowCount();
    }
    editor->Destroy();
    // Destroy() puts off deleting a top-level window, so the windows settle here while the record
    // that the editor points to still exists.
    vostrel::bench::LetWindowsSettle();
}
// With manual time the library reports the milliseconds measured in the loop, which leaves out
// building the Order and checking the rows. The count is fixed at three instead of being chosen by
// the library.
BENCHMARK(BM_EditOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ToggleLines(benchmark::State& state) {
    CInstanceRecord record("order", "Order", MakeOrder(g_lines, 0));
    CDlgEdit* editor = new CDlgEdit(g_frame);
    CTLBOInst& rows = *editor->GetInstanceEditor();
    rows.Fill(record.m_object.get());
    // Shown without a modal loop, so the benchmark itself can toggle rows while the editor is
    // open.
    editor->Show();
    vostrel::bench::LetWindowsSettle();
    int lines = -1;
    for (int row = 0; row < rows.GetRowCount(); ++row)
        if (rows.GetRowText(row, 0) == "Lines")
            lines = row;
    for (auto _ : state) {
        const double ms = vostrel::bench::TimeMs([&] {
            // The first toggle closes the row and the second opens it. Its index stays valid in
            // between, since only rows below it come and go. Update() after each paints at once;
            // otherwise both changes could merge into one paint.
            rows.ToggleRow(lines);
            rows.Update();
            rows.ToggleRow(lines);
            rows.Update();
            vostrel::bench::LetWindowsSettle();
        });
        if (lines < 0 || rows.GetRowCount() < g_lines) {
            state.SkipWithError("the lines did not show again");
            break;
        }
        g_figures.Record(state, "toggle", ms);
    }
    editor->Destroy();
    vostrel::bench::LetWindowsSettle();
}
BENCHMARK(BM_ToggleLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompareOrders(benchmark::State& state) {
    const std::unique_ptr<BusinessObject> first = MakeOrder(g_lines, 0);
    const std::unique_ptr<BusinessObject> second = MakeOrder(g_lines, 1);
    for (auto _ : state) {
        CEndWhenPainted hook;
        int rows = 0;
        const auto start = std::chrono::steady_clock::now();
        // Inside the timed span, as are the dialog's construction and filling.
        if (CCompare::IsIdentical(first.get(), second.get())) {
            state.SkipWithError("the Orders are identical");
            break;
        }
        {
            CDlgBOCompare dialog(g_frame, *first, "first", *second, "second");
            dialog.ShowModal();
            // Read while the dialog exists; it is destroyed at the end of this block, after
            // m_painted was taken, so its teardown is not timed.
            rows = dialog.GetList()->GetRowCount();
        }
        const double ms = MsSince(start, hook.m_painted);
        // At least two rows are expected for each line: 200,000 for 100,000 lines.
        if (rows < 2 * g_lines) {
            state.SkipWithError("the comparison does not show every line");
            break;
        }
        g_figures.Record(state, "compare", ms);
        state.counters["rows"] = rows;
        vostrel::bench::LetWindowsSettle();
    }
}
BENCHMARK(BM_CompareOrders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Our own argument first; Google Benchmark refuses what it does not know.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lines=", 8) == 0)
            g_lines = std::max(1, std::atoi(argv[i] + 8));
        else
            argv[kept++] = argv[i];
    }
    // The kept arguments were moved down over ours: `bench --lines=500 --x` becomes `bench --x`
    // with argc 2.
    argc = kept;
    if (const int started = vostrel::bench::StartWindowBench(argc, argv,
                                                             "The large-object benchmark"))
        return started;
    // Both definitions must be registered before a benchmark calls MakeOrder, which creates the
    // objects by these names.
    bodkittest::Register("OrderLine", {bodkittest::Attr("Item", "String"),
                                       bodkittest::Attr("Quantity", "Integer")},
                         {"Create"});
    bodkittest::Register("Order", {bodkittest::Attr("Number", "Integer"),
                                   bodkittest::Attr("Lines", "OrderLine", "n")},
                         {"Create", "Update"});
    g_frame = new wxFrame(nullptr, wxID_ANY, "Probelet", wxDefaultPosition, wxSize(800, 600));
    g_frame->Show();
    vostrel::bench::LetWindowsSettle();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    g_frame->Destroy();
    // Deletes the frame that Destroy() only scheduled, as no event loop runs after this to do it.
    wxTheApp->ProcessPendingEvents();
    return 0;
}
