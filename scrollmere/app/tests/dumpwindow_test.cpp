// The dump window as a user opens it from a running Scrollmere: from a .bo file (File > Open...)
// and from a log record's business-object button. A dump is read with the main window's progress
// before its window opens, and the window's tree draws every attribute's name whole.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>

#include "apptest.h"
#include "bodlg.h"
#include "guitestsupport.h"
#include "logframe.h"

using namespace vostrel::test;

namespace {

// A dump of one object with `count` attributes, each line ending in `lineEnd`.
std::string DumpOf(int count, const std::string& lineEnd, const std::vector<std::string>& extra = {}) {
    std::string text = "StartBO:Order>" + lineEnd + "BusinessObject: Order" + lineEnd + "Verb: Create" + lineEnd;
    for (const std::string& line : extra)
        text += line + lineEnd;
    for (int i = 0; i < count; ++i)
        text += "Attribute" + std::to_string(i) + " = value " + std::to_string(i) + lineEnd;
    return text + "EndBO:Order>" + lineEnd;
}

// A tagged log of one record whose business-object field holds `dump` (CR LF line ends).
std::string LogWithDump(const std::string& dump) {
    return "[Version:3.0.0]\r\n[Time:2002/04/23 11:22:35.500] [System:srv2] [Type:Info] [SS:Flow] "
           "[BO:Order] [Mesg:Order arrived] [BOD:" + dump.substr(0, dump.size() - 2) + "] \r\n";
}

// How a user opens a dump in the running program.
struct SWay {
    const char* what;
    // The file that holds the dump, what the program has open before, and how the dump is then
    // opened.
    std::string (*file)(const std::string& dump);
    const char* name;
    void (*prepare)(CApp& app, const wxString& path);
    void (*open)(CApp& app, const wxString& path);
};
const SWay kWays[] = {
    {"a .bo file through File > Open...", [](const std::string& dump) { return dump; }, "dump.bo",
     [](CApp&, const wxString&) {},
     [](CApp& app, const wxString& path) {
         app.msgs->files.push_back({path});
         app.Choose("File/Open...");
     }},
    {"a log record's business-object button", LogWithDump, "dump.log",
     [](CApp& app, const wxString& path) { ASSERT_TRUE(app.shell.OpenFile(path)); },
     [](CApp& app, const wxString&) { app.Click(1, app.Col("BusObj")); }},
};

// Runs `test` once for each way of opening `dump`, on a fresh program that has the way's file and
// what the way opens before; `open` then opens the dump as the way does.
void ForEachWay(const std::string& dump,
                const std::function<void(CApp& app, const std::function<void()>& open)>& test) {
    for (const SWay& way : kWays) {
        SCOPED_TRACE(way.what);
        TempDir dir;
        const wxString path = dir.Write(way.name, way.file(dump));
        CApp app;
        way.prepare(app, path);
        test(app, [&] { way.open(app, path); });
    }
}

// The document's progress handed on to the main frame, with what the frame showed meanwhile.
struct CSeenProgress : ILogProgress {
    explicit CSeenProgress(CLogFrame& f) : frame(f) {}
    CLogFrame& frame;
    std::vector<std::pair<std::uint64_t, wxString>> starts;
    int ends = 0;
    bool shownWhileWorking = false;  // the gauge and its text, while the work ran
    bool workedElsewhere = false;    // the work ran on a thread of its own
    void StartProgress(std::uint64_t total, const wxString& text) override {
        starts.emplace_back(total, text);
        frame.StartProgress(total, text);
    }
    void SetProgress(std::uint64_t done) override { frame.SetProgress(done); }
    void EndProgress() override {
        ++ends;
        frame.EndProgress();
    }
    void RunWorker(const std::function<void(const BytesDoneFn&)>& work) override {
        shownWhileWorking = frame.IsProgressShown() && !starts.empty() &&
                            frame.GetStatusBar()->GetStatusText(0) == starts.back().second;
        const std::thread::id ui = std::this_thread::get_id();
        frame.RunWorker([&](const BytesDoneFn& told) {
            workedElsewhere = std::this_thread::get_id() != ui;
            work(told);
        });
    }
    bool RunStoppable(const wxString& text, const std::function<bool(const KeepGoingFn&)>& job) override {
        return frame.RunStoppable(text, job);
    }
};

}  // namespace

// A dump of 50,000 attributes is read on a worker thread with the main window's progress shown
// ("Reading data " over the dump's bytes); the window then opens on the whole tree, the progress
// gone.
TEST(DumpWindow, IsReadWithTheMainWindowsProgress) {
    ForEachWay(DumpOf(50000, "\r\n"), [](CApp& app, const std::function<void()>& open) {
        CSeenProgress seen(*app.shell.GetFrame());
        app.Doc().SetProgressDisplay(&seen);
        std::size_t rows = 0, length = 0;
        wxString name;
        bool progressGone = false;
        OnNextModal([&](wxDialog& dlg) {
            if (auto* window = dynamic_cast<CBODlg*>(&dlg)) {
                rows = window->GetRows().Count();
                name = window->GetDump().GetName();
                length = window->GetDump().GetText().length();
            }
            progressGone = !app.shell.GetFrame()->IsProgressShown();
            dlg.EndModal(wxID_OK);
        });
        open();
        ASSERT_EQ(seen.starts.size(), 1u);
        EXPECT_EQ(seen.starts[0].first, length);
        EXPECT_EQ(seen.starts[0].second, "Reading data ");
        EXPECT_TRUE(seen.shownWhileWorking);
        EXPECT_TRUE(seen.workedElsewhere);
        EXPECT_EQ(seen.ends, 1);
        EXPECT_TRUE(progressGone);
        EXPECT_EQ(rows, 50000u);
        EXPECT_EQ(name, "Order");
        app.Doc().SetProgressDisplay(app.shell.GetFrame());
    });
}

namespace {

// What the display shows of `rect` of `window` (client coordinates).
wxImage ShownOnDisplay(wxWindow& window, const wxRect& rect) {
    wxClientDC dc(&window);
    wxBitmap bitmap(rect.GetSize());
    {
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &dc, rect.x, rect.y);
    }
    return bitmap.ConvertToImage();
}

// The columns of `image` that hold ink: a pixel away from the colour at the image's right end.
std::vector<int> InkColumns(const wxImage& image) {
    const int y0 = image.GetHeight() / 2;
    const int br = image.GetRed(image.GetWidth() - 1, y0), bg = image.GetGreen(image.GetWidth() - 1, y0),
              bb = image.GetBlue(image.GetWidth() - 1, y0);
    std::vector<int> ink;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y)
            if (std::abs(image.GetRed(x, y) - br) + std::abs(image.GetGreen(x, y) - bg) +
                    std::abs(image.GetBlue(x, y) - bb) > 60) {
                ink.push_back(x);
                break;
            }
    return ink;
}

// The ink columns counted from the first one.
std::vector<int> FromFirst(std::vector<int> ink) {
    for (std::size_t i = ink.size(); i-- > 0;)
        ink[i] -= ink.front();
    return ink;
}

}  // namespace

// Each attribute's name is drawn whole in the Attribute column. The names here are also their
// values, which the Value column draws with the toolkit's own text cell: the columns of the
// display that the name's glyphs cover, to its last glyph, are those its value covers.
TEST(DumpWindow, DrawsEveryNameWhole) {
    const std::vector<std::string> names = {"Streetwise", "Warehouse", "Name", "Delivery", "Price"};
    std::vector<std::string> lines;
    for (const std::string& n : names)
        lines.push_back(n + " = " + n);
    ForEachWay(DumpOf(0, "\r\n", lines), [&](CApp&, const std::function<void()>& open) {
        std::vector<std::string> shown, cut;
        OnNextModal([&](wxDialog& dlg) {
            auto* window = dynamic_cast<CBODlg*>(&dlg);
            ASSERT_TRUE(window);
            dlg.Raise();
            CBODumpTree& tree = *window->GetTree();
            for (std::size_t row = 0; row < names.size(); ++row) {
                const auto cell = [&](int col) { return tree.GetCellRect(row, col).Deflate(0, 2); };
                std::vector<int> label, value;
                // The window paints in the toolkit's time: the display is read until the row shows.
                WaitUntil([&] {
                    if (!tree.IsShownOnScreen() || cell(0).IsEmpty() || cell(1).IsEmpty())
                        return false;
                    label = InkColumns(ShownOnDisplay(tree, cell(0)));
                    value = InkColumns(ShownOnDisplay(tree, cell(1)));
                    return !label.empty() && !value.empty();
                });
                shown.push_back(names[row]);
                if (FromFirst(label) != FromFirst(value))
                    cut.push_back(names[row] + ": " + std::to_string(label.back() - label.front() + 1) +
                                  " columns of " + std::to_string(value.back() - value.front() + 1));
            }
            dlg.EndModal(wxID_OK);
        });
        open();
        EXPECT_EQ(shown.size(), names.size());
        EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    });
}

// "Show raw data" clicked on a dump of 100,000 lines: the raw view shows the dump with each run
// of line breaks made one, Ctrl+End brings its last line into sight, and a second click shows
// the tree again.
TEST(DumpWindow, ShowsTheRawTextOfALargeDump) {
    const std::string dump = DumpOf(100000 - 7, "\r\n", {"", "Blank = lines above and below", ""});
    ForEachWay(dump, [](CApp&, const std::function<void()>& open) {
        wxString fourth, last, lineAtEnd;
        int lines = 0;
        bool treeBack = false;
        wxString labels[2];
        OnNextModal([&](wxDialog& dlg) {
            auto* window = dynamic_cast<CBODlg*>(&dlg);
            ASSERT_TRUE(window);
            dlg.Raise();
            WaitUntilOnDisplay(dlg);
            wxWindow& toggle = *dlg.FindWindow(CBODlg::IDC_TOGGLE);
            Click(toggle, Middle(toggle));
            labels[0] = toggle.GetLabel();
            wxStyledTextCtrl& raw = *window->GetRawView();
            WaitUntil([&] { return raw.IsShownOnScreen(); });
            // Lines with text: an empty last line only follows the last line end.
            lines = raw.GetLineCount() - (raw.GetLine(raw.GetLineCount() - 1).empty() ? 1 : 0);
            fourth = raw.GetLine(3);
            last = raw.GetLine(lines - 1);
            Click(raw, Middle(raw));
            PressKey(WXK_END, wxMOD_CONTROL);
            const int at = raw.GetCurrentLine();
            if (at >= raw.GetFirstVisibleLine() && at < raw.GetFirstVisibleLine() + raw.LinesOnScreen())
                lineAtEnd = raw.GetLine(at).empty() ? raw.GetLine(at - 1) : raw.GetLine(at);
            Click(toggle, Middle(toggle));
            labels[1] = toggle.GetLabel();
            treeBack = window->GetTree()->IsShown() && !raw.IsShown();
            dlg.EndModal(wxID_OK);
        });
        open();
        EXPECT_EQ(labels[0], "Show data as tree");
        EXPECT_EQ(labels[1], "Show raw data");
        // 100,000 lines less the two empty ones.
        EXPECT_EQ(lines, 100000 - 2);
        EXPECT_EQ(fourth, "Blank = lines above and below\n");
        EXPECT_TRUE(last.StartsWith("EndBO:Order>"));
        EXPECT_EQ(lineAtEnd, last);
        EXPECT_TRUE(treeBack);
    });
}
