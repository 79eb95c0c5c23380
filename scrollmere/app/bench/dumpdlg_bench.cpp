// The dump window on large dumps:
//  - a .bo file of 1,000,000 items (an order of 100,000 lines, laid out as the server writes
//    dumps) opened in a fresh process through the program's document and main window, as File >
//    Open opens it: from the open to the window painted, and the peak memory the open added
//    beside the file's length;
//  - a business object of 100,000 attributes and objects nested 20,000 deep, each from the
//    dump's text to the window painted with its tree in sight;
//  - the raw view of a dump of 100,000 lines, from the click on "Show raw data" to it painted;
//  - the object of 100,000 attributes closed and opened again by its row;
//  - an object with a value of 100 MB: a key pressed and a click in the tree with the value in
//    sight, from the key or click to the window painted; the raw view of it, from the click on
//    "Show raw data" to it painted; End and Home on the value's line of the raw view;
//  - the raw view of a dump of 1,000,000 lines (about 25 MB), from the click on "Show raw data" to
//    it painted, and Ctrl+End there to its last line painted.
// --open-items=N, --items=N, --depth=N, --value-mb=N and --raw-lines=N give other sizes. Runs on a display
// (tools/with-display: make bench). The machine's load average is printed with the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/modalhook.h>

#include "benchmemory.h"
#include "benchwindows.h"
#include "bodlg.h"
#include "duzodido.h"
#include "logframe.h"
#include "scrollmereshell.h"

namespace {
int g_openItems = 1000000;
int g_items = 100000;
int g_depth = 20000;
int g_valueMB = 100;
int g_rawLines = 1000000;

vostrel::bench::CBenchFigures g_figures({
    {"open", "a .bo file of 1,000,000 items opened", 2000},
    {"flat", "an object of 100,000 attributes shown", 1000},
    {"deep", "objects nested 20,000 deep shown", 1000},
    {"raw", "the raw view of 100,000 lines shown", 1000},
    {"toggle", "an object of 100,000 attributes closed and opened", 1000},
    {"value-key", "a key in the tree by a 100 MB value", 100},
    {"value-click", "a click in the tree on a 100 MB value", 100},
    {"value-raw", "the raw view of a 100 MB value shown", 1000},
    {"value-raw-key", "End or Home on a 100 MB value's raw line", 100},
    {"lines-raw", "the raw view of 1,000,000 lines shown", 1000},
    {"lines-raw-end", "Ctrl+End in the raw view of 1,000,000 lines", 100},
});

// What the opens in fresh processes measured.
struct SOpenFigures {
    double fileMB = 0;
    std::size_t items = 0;
    double peakPerFile = 0;  // the most of the runs
} g_open;

std::string& ProgramPath() {
    static std::string path;
    return path;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return "load average " + one + " " + five;
}

// An order of `lines` order lines of nine attributes each, as the server's writer lays a dump
// out: every line of an object indented by two blanks a level. It holds 10 items a line.
std::string OrderDump(int lines) {
    std::string text = "<StartHeader>\n<Version:3.0.0>\n<EndHeader>\nStartBO:SalesOrder>\n"
                       "BusinessObject: SalesOrder\nVerb: Create\nOrderId = SO-2024-000042\n"
                       "CustomerId = C-000815\nOrderDate = 2024-03-01 09:15:00\nLines = " +
                       std::to_string(lines) + "\nStartChild:Lines>\n";
    static const char* const kProducts[] = {"Cordless drill 18 V with two batteries", "Hex key set, 9 pieces",
                                            "Safety gloves, size 10", "Extension cable 25 m"};
    static const char* const kStores[] = {"Rotterdam North", "Antwerp Harbour", "Duisburg East"};
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i + 1);
        text += "  StartBO:SalesOrderLine>\n  BusinessObject: SalesOrderLine\n  Verb: Create\n";
        text += "  LineNumber = " + n + "\n";
        text += "  ProductId = P-" + std::string(7 - std::min<std::size_t>(7, n.size()), '0') + n + "\n";
        text += "  Description = " + std::string(kProducts[i % 4]) + "\n";
        text += "  Quantity = " + std::to_string(1 + i % 40) + "\n";
        text += "  UnitPrice = " + std::to_string(10 + i % 300) + ".95\n";
        text += "  Currency = EUR\n";
        text += "  DeliveryDate = 2024-04-" + std::to_string(10 + i % 19) + "\n";
        text += "  Warehouse = " + std::string(kStores[i % 3]) + "\n";
        text += "  Comment = QvIgnore\n";
        text += "  EndBO:SalesOrderLine>\n";
    }
    return text + "EndChild:Lines>\nEndBO:SalesOrder>\n";
}

// An object with `count` attributes.
wxString FlatDump(int count) {
    std::string text = "<StartHeader>\n<Version:3.0.0>\n<EndHeader>\nStartBO:Customer>\n"
                       "BusinessObject: Customer\nVerb: Create\n";
    for (int i = 0; i < count; ++i)
        text += "Attribute" + std::to_string(i) + " = value of attribute " + std::to_string(i) + "\n";
    text += "EndBO:Customer>\n";
    return wxString::FromUTF8(text);
}

// An object whose attribute holds an object, and so on `levels` deep.
wxString DeepDump(int levels) {
    std::string text = "StartBO:Top>\nBusinessObject: Top\nVerb: Create\n";
    for (int i = 0; i < levels; ++i)
        text += "Child = " + std::to_string(i) + "\nStartBO:Node>\nBusinessObject: Node\nVerb: Update\n";
    text += "Leaf = 1\n";
    for (int i = 0; i <= levels; ++i)
        text += "EndBO:Node>\n";
    return wxString::FromUTF8(text);
}

// An object whose second attribute holds a value of `mb` megabytes: letters, digits, blanks and
// characters beyond ASCII, on one line.
std::string LargeValueDump(int mb) {
    const std::size_t size = std::size_t(mb) << 20;
    std::string text = "StartBO:Order>\nBusinessObject: Order\nVerb: Create\nBefore = 1\nPayload = ";
    text.reserve(size + 200);
    while (text.size() < size)
        text += "0123456789 abcdefghijklmnopqrstuvwxyz \u00e9t\u00e9 ";
    return text + "\nAfter = 2\nEndBO:Order>\n";
}

// The window on `bytes`, read already as the document reads a dump before it opens its window,
// shown and painted.
CBODlg* ShownDumpWindow(const std::string& bytes) {
    auto* dlg = new CBODlg(std::make_unique<CBODump>(bytes), nullptr);
    dlg->SetSize(wxSize(700, 500));
    dlg->Show();
    dlg->Update();
    vostrel::bench::LetWindowsSettle();
    return dlg;
}

// Destroys the window and lets the display settle.
void CloseDumpWindow(CBODlg* dlg) {
    dlg->Destroy();
    vostrel::bench::LetWindowsSettle();
}

// The milliseconds from the window's toggle to its other view painted.
double TimeToggleView(CBODlg& dlg) {
    return vostrel::bench::TimeMs([&] {
        dlg.OnToggleView();
        dlg.Update();
        vostrel::bench::LetWindowsSettle();
    });
}

// `window` handles a key pressed (with `modifiers`), as from the keyboard, and paints.
void PressIn(wxWindow& window, int key, int modifiers = wxMOD_NONE) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = key;
    down.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
    down.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(down);
    window.Update();
    vostrel::bench::LetWindowsSettle();
}

// `window` handles a click of the left button at `at`, and paints.
void ClickIn(wxWindow& window, const wxPoint& at) {
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }
    window.Update();
    vostrel::bench::LetWindowsSettle();
}

// "--open-dump=FILE": this program started again, in a home of its own, to open FILE as
// Scrollmere's File > Open does; prints the milliseconds to the painted window, the peak memory
// the open added (kB) and the rows the tree shows.
class COpenWatch : public wxModalDialogHook {
public:
    std::chrono::steady_clock::time_point start;
    double ms = -1;
    long long peakKb = 0;
    std::size_t rows = 0;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* dump = dynamic_cast<CBODlg*>(dialog))
            dump->CallAfter([this, dump] {
                dump->GetTree()->Update();
                vostrel::bench::LetWindowsSettle();
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                peakKb = vostrel::bench::ResidentKb("VmHWM:");
                rows = dump->GetRows().Count();
                dump->EndModal(wxID_OK);
            });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

int OpenDumpChild(const char* path, int argc, char** argv) {
    const std::string home = vostrel::bench::MakeBenchFolder("scrollmere-dump-home");
    if (home.empty())
        return 1;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        ::setenv(name, home.c_str(), 1);
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The dump window benchmark"))
        return started;
    int status = 1;
    {
        CScrollmereShell shell;
        if (shell.Start({})) {
            QvSplash::HideSplashScreen();
            vostrel::bench::LetWindowsSettle();
            COpenWatch watch;
            watch.Register();
            // The peak is counted from here.
            vostrel::bench::ResetPeak();
            const long long baseKb = vostrel::bench::ResidentKb("VmRSS:");
            watch.start = std::chrono::steady_clock::now();
            shell.OpenFile(wxString::FromUTF8(path));
            if (watch.ms >= 0) {
                std::printf("%.1f %lld %zu\n", watch.ms, watch.peakKb - baseKb, watch.rows);
                status = 0;
            }
            watch.Unregister();
            shell.GetFrame()->Close(true);
            vostrel::bench::LetWindowsSettle();
        }
        shell.Exit();
    }
    wxFileName::Rmdir(wxString::FromUTF8(home), wxPATH_RMDIR_RECURSIVE);
    return status;
}

// The .bo file, written at its first use and removed at the end.
const std::string& OpenFile() {
    static std::string path;
    if (path.empty()) {
        const std::string dir = vostrel::bench::MakeBenchFolder("scrollmere-dump-bench");
        const std::string text = OrderDump(g_openItems / 10);
        path = dir + "/order.bo";
        std::ofstream(path, std::ios::binary) << text;
        g_open.fileMB = double(text.size()) / (1 << 20);
        g_open.items = std::size_t(g_openItems / 10) * 10 + 4;
        std::atexit([] {
            std::remove(path.c_str());
            ::rmdir(wxFileName(wxString::FromUTF8(path)).GetPath().utf8_str());
        });
    }
    return path;
}

void BM_OpenDumpFile(benchmark::State& state) {
    const std::string& path = OpenFile();
    for (auto _ : state) {
        const std::string cmd = "'" + ProgramPath() + "' '--open-dump=" + path + "' 2>/dev/null";
        FILE* child = ::popen(cmd.c_str(), "r");
        double ms = 0;
        long peakKb = 0;
        std::size_t rows = 0;
        const bool read = child && std::fscanf(child, "%lf %ld %zu", &ms, &peakKb, &rows) == 3;
        if (!child || ::pclose(child) != 0 || !read || rows != g_open.items) {
            state.SkipWithError("the program did not show the dump");
            return;
        }
        g_figures.Record(state, "open", ms);
        g_open.peakPerFile = std::max(g_open.peakPerFile, double(peakKb) / 1024 / g_open.fileMB);
    }
    state.counters["file_MB"] = g_open.fileMB;
    state.counters["peak_per_file"] = g_open.peakPerFile;
}
BENCHMARK(BM_OpenDumpFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// From the text to the painted window, as the log's business-object button shows it.
void ShowDump(benchmark::State& state, const char* key, const wxString& text, std::size_t rows) {
    for (auto _ : state) {
        CBODlg* dlg = nullptr;
        const double ms = vostrel::bench::TimeMs([&] {
            dlg = new CBODlg(text, nullptr);
            dlg->Show();
            dlg->GetTree()->Update();
            vostrel::bench::LetWindowsSettle();
        });
        if (dlg->GetRows().Count() < rows) {
            state.SkipWithError("the tree does not show the dump");
            CloseDumpWindow(dlg);
            break;
        }
        g_figures.Record(state, key, ms);
        CloseDumpWindow(dlg);
    }
}

void BM_FlatDump(benchmark::State& state) {
    ShowDump(state, "flat", FlatDump(g_items), std::size_t(g_items));
}
BENCHMARK(BM_FlatDump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeepDump(benchmark::State& state) {
    ShowDump(state, "deep", DeepDump(g_depth), std::size_t(CBODlg::MaxTreeDepth));
}
BENCHMARK(BM_DeepDump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The window on a dump of 100,000 lines; "Show raw data" clicked.
void BM_RawView(benchmark::State& state) {
    const wxString text = FlatDump(g_items - 7);
    for (auto _ : state) {
        auto* dlg = new CBODlg(text, nullptr);
        dlg->Show();
        vostrel::bench::LetWindowsSettle();
        const double ms = TimeToggleView(*dlg);
        if (!dlg->IsRawViewShown()) {
            state.SkipWithError("the raw view did not show");
            CloseDumpWindow(dlg);
            break;
        }
        g_figures.Record(state, "raw", ms);
        CloseDumpWindow(dlg);
    }
}
BENCHMARK(BM_RawView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The attributes of an object held by the first attribute: closing and opening its row.
void BM_ToggleLargeObject(benchmark::State& state) {
    std::string text = "StartBO:Order>\nBusinessObject: Order\nVerb: Create\nCustomer = x\n"
                       "StartBO:Customer>\nBusinessObject: Customer\nVerb: Update\n";
    for (int i = 0; i < g_items; ++i)
        text += "Attribute" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    text += "EndBO:Customer>\nEndBO:Order>\n";
    CBODlg* dlg = new CBODlg(wxString::FromUTF8(text), nullptr);
    dlg->Show();
    vostrel::bench::LetWindowsSettle();
    for (auto _ : state) {
        const double ms = vostrel::bench::TimeMs([&] {
            dlg->ToggleRow(0);
            dlg->GetTree()->Update();
            dlg->ToggleRow(0);
            dlg->GetTree()->Update();
            vostrel::bench::LetWindowsSettle();
        });
        if (dlg->GetRows().Count() != std::size_t(g_items) + 2) {
            state.SkipWithError("the object did not open again");
            break;
        }
        g_figures.Record(state, "toggle", ms);
    }
    CloseDumpWindow(dlg);
}
BENCHMARK(BM_ToggleLargeObject)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// A value of 100 MB in sight in the tree: the keys move the current row from and to its row.
void BM_LargeValueTreeKeys(benchmark::State& state) {
    CBODlg* dlg = ShownDumpWindow(LargeValueDump(g_valueMB));
    CBODumpTree& tree = *dlg->GetTree();
    tree.SetCurrentRow(0);
    struct Key { int key; std::size_t row; };
    const Key keys[] = {{WXK_DOWN, 1}, {WXK_DOWN, 2}, {WXK_UP, 1}, {WXK_HOME, 0}, {WXK_END, 2}, {WXK_HOME, 0}};
    std::size_t i = 0;
    for (auto _ : state) {
        const Key& k = keys[i++ % std::size(keys)];
        const double ms = vostrel::bench::TimeMs([&] { PressIn(tree, k.key); });
        if (tree.GetCurrentRow() != k.row) {
            state.SkipWithError("the key did not move the current row");
            break;
        }
        g_figures.Record(state, "value-key", ms);
    }
    CloseDumpWindow(dlg);
}
BENCHMARK(BM_LargeValueTreeKeys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// Clicks on the value's row and on the row above it, in turn.
void BM_LargeValueTreeClicks(benchmark::State& state) {
    CBODlg* dlg = ShownDumpWindow(LargeValueDump(g_valueMB));
    CBODumpTree& tree = *dlg->GetTree();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t row = i++ % 2 == 0 ? 1 : 0;
        const wxRect cell = tree.GetCellRect(row, 1);
        const double ms = vostrel::bench::TimeMs([&] { ClickIn(tree, cell.GetPosition() + wxPoint(20, cell.height / 2)); });
        if (tree.GetCurrentRow() != row) {
            state.SkipWithError("the click did not make the row current");
            break;
        }
        g_figures.Record(state, "value-click", ms);
    }
    CloseDumpWindow(dlg);
}
BENCHMARK(BM_LargeValueTreeClicks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// "Show raw data" on the value of 100 MB, then End and Home on its line.
void BM_LargeValueRawView(benchmark::State& state) {
    const std::string bytes = LargeValueDump(g_valueMB);
    for (auto _ : state) {
        CBODlg* dlg = ShownDumpWindow(bytes);
        const double ms = TimeToggleView(*dlg);
        CBODumpRawView& raw = *dlg->GetRawView();
        if (!dlg->IsRawViewShown() || raw.GetLineCount() != 8) {
            state.SkipWithError("the raw view did not show the dump");
            CloseDumpWindow(dlg);
            break;
        }
        g_figures.Record(state, "value-raw", ms);
        raw.SetCaret({4, 0});
        for (const int key : {WXK_END, WXK_HOME, WXK_END, WXK_HOME}) {
            const double keyMs = vostrel::bench::TimeMs([&] { PressIn(raw, key); });
            if ((raw.GetCaret().col == 0) != (key == WXK_HOME)) {
                state.SkipWithError("the key did not move the caret");
                break;
            }
            g_figures.Record(state, "value-raw-key", keyMs);
        }
        CloseDumpWindow(dlg);
    }
}
BENCHMARK(BM_LargeValueRawView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// "Show raw data" on a dump of 1,000,000 lines, then Ctrl+End.
void BM_RawViewOfManyLines(benchmark::State& state) {
    // An order line of the order dump is 13 lines.
    const std::string bytes = OrderDump(g_rawLines / 13);
    std::size_t lines = 0;
    for (auto _ : state) {
        CBODlg* dlg = ShownDumpWindow(bytes);
        const double ms = TimeToggleView(*dlg);
        CBODumpRawView& raw = *dlg->GetRawView();
        if (!dlg->IsRawViewShown() || raw.GetLineCount() < std::size_t(g_rawLines) - 13) {
            state.SkipWithError("the raw view did not show the dump");
            CloseDumpWindow(dlg);
            break;
        }
        g_figures.Record(state, "lines-raw", ms);
        lines = raw.GetLineCount();
        const double endMs = vostrel::bench::TimeMs([&] { PressIn(raw, WXK_END, wxMOD_CONTROL); });
        if (raw.GetCurrentLine() + 1 != raw.GetLineCount() ||
            raw.GetFirstVisibleLine() + raw.LinesOnScreen() < raw.GetLineCount()) {
            state.SkipWithError("Ctrl+End did not show the last line");
            CloseDumpWindow(dlg);
            break;
        }
        g_figures.Record(state, "lines-raw-end", endMs);
        CloseDumpWindow(dlg);
    }
    state.counters["lines"] = double(lines);
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_RawViewOfManyLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
    ProgramPath() = argv[0];
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0)
        ProgramPath().assign(self, std::size_t(n));
    // Our own arguments first; Google Benchmark refuses what it does not know.
    int kept = 1;
    const char* openDump = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--open-items=", 13) == 0)
            g_openItems = std::max(10, std::atoi(argv[i] + 13));
        else if (std::strncmp(argv[i], "--items=", 8) == 0)
            g_items = std::max(10, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--depth=", 8) == 0)
            g_depth = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--value-mb=", 11) == 0)
            g_valueMB = std::max(1, std::atoi(argv[i] + 11));
        else if (std::strncmp(argv[i], "--raw-lines=", 12) == 0)
            g_rawLines = std::max(100, std::atoi(argv[i] + 12));
        else if (std::strncmp(argv[i], "--open-dump=", 12) == 0)
            openDump = argv[i] + 12;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (openDump)
        return OpenDumpChild(openDump, argc, argv);
    if (const int started = vostrel::bench::StartWindowBench(argc, argv, "The dump window benchmark"))
        return started;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    if (g_open.items > 0)
        std::printf("\nThe .bo file: %.1f MB, %zu items (%.0f bytes an item); peak memory of its open %.2f x the "
                    "file (goal < 4); %s\n",
                    g_open.fileMB, g_open.items, g_open.fileMB * (1 << 20) / double(g_open.items),
                    g_open.peakPerFile, LoadAverage().c_str());
    return 0;
}
