// The dump window as a user opens it from a running Scrollmere: from a .bo file (File > Open...)
// and from a log record's business-object button. A dump is read with the main window's progress
// before its window opens, the window's tree draws every attribute's name whole, a value of
// 100 MB is drawn and answers keys and clicks in the tree and in the raw view, and Save As writes
// a file's every byte; Save As, the dump's and the log's, gives a file the mode a user expects and
// asks before it replaces a file under the name it completed.
#include <cstdlib>
#include <functional>
#include <ios>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/statusbr.h>

#include "apptest.h"
#include "bodlg.h"
#include "completedsave.h"
#include "guitestsupport.h"
#include "logframe.h"
#include "picturelook.h"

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

// What the display shows of `window`'s client area once `drawn` holds for it: the window paints
// in the toolkit's time, so the display is read until it has.
wxImage ShownOnceDrawn(wxWindow& window, const std::function<bool(const wxImage&)>& drawn) {
    wxImage shown;
    WaitUntil([&] {
        shown = ShownOnDisplay(window, wxRect(window.GetClientSize()));
        return drawn(shown);
    });
    return shown;
}

// Whether a picture of `raw` shows `line` drawn and nothing after it in its row: a picture of
// what the window showed before, or of nothing drawn yet, does not.
bool ShowsLine(const wxImage& shown, CBODumpRawView& raw, std::size_t line) {
    const wxRect text = raw.GetLineRect(line);
    const wxRect after(text.GetRight() + 4, text.y, raw.GetClientSize().x - text.GetRight() - 4, text.height);
    return LookOf(shown, text).marked && !LookOf(shown, after).marked;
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
// of line breaks made one, every line in sight drawn; Ctrl+End brings its last line into sight,
// the lines in sight drawn again, and a second click shows the tree again.
TEST(DumpWindow, ShowsTheRawTextOfALargeDump) {
    const std::string dump = DumpOf(100000 - 7, "\r\n", {"", "Blank = lines above and below", ""});
    ForEachWay(dump, [](CApp&, const std::function<void()>& open) {
        wxString fourth, last, lineAtEnd;
        std::size_t lines = 0, inSight = 0;
        std::vector<std::size_t> notDrawn;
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
            CBODumpRawView& raw = *window->GetRawView();
            WaitUntil([&] { return raw.IsShownOnScreen(); });
            // Lines with text: an empty last line only follows the last line end.
            lines = raw.GetLineCount() - (raw.GetLine(raw.GetLineCount() - 1).empty() ? 1 : 0);
            fourth = raw.GetLine(3);
            last = raw.GetLine(lines - 1);
            // The lines in sight, with text, that a picture does not show drawn.
            const auto undrawn = [&](const wxImage& shown) {
                for (std::size_t line = raw.GetFirstVisibleLine();
                     line < std::min(raw.GetFirstVisibleLine() + raw.LinesOnScreen(), lines); ++line)
                    if (!LookOf(shown, raw.GetLineRect(line)).marked)
                        notDrawn.push_back(line);
            };
            undrawn(ShownOnceDrawn(raw, [&](const wxImage& shown) { return ShowsLine(shown, raw, 0); }));
            inSight = raw.LinesOnScreen();
            Click(raw, Middle(raw));
            PressKey(WXK_END, wxMOD_CONTROL);
            const std::size_t at = raw.GetCurrentLine();
            if (at >= raw.GetFirstVisibleLine() && at < raw.GetFirstVisibleLine() + raw.LinesOnScreen())
                lineAtEnd = raw.GetLine(at).empty() ? raw.GetLine(at - 1) : raw.GetLine(at);
            if (!lineAtEnd.empty())
                undrawn(ShownOnceDrawn(raw, [&](const wxImage& shown) { return ShowsLine(shown, raw, lines - 1); }));
            Click(toggle, Middle(toggle));
            labels[1] = toggle.GetLabel();
            treeBack = window->GetTree()->IsShown() && !raw.IsShown();
            dlg.EndModal(wxID_OK);
        });
        open();
        EXPECT_EQ(labels[0], "Show data as tree");
        EXPECT_EQ(labels[1], "Show raw data");
        // 100,000 lines less the two empty ones.
        EXPECT_EQ(lines, 100000u - 2);
        EXPECT_EQ(fourth, "Blank = lines above and below");
        EXPECT_TRUE(last.StartsWith("EndBO:Order>"));
        EXPECT_EQ(lineAtEnd, last);
        EXPECT_GT(inSight, 10u);
        EXPECT_TRUE(notDrawn.empty()) << ::testing::PrintToString(notDrawn);
        EXPECT_TRUE(treeBack);
    });
}

namespace {

// Opens the .bo file at `path` with File > Open... and runs `inWindow` in its dump window, on
// the display, then closes the window.
void InDumpWindowOf(CApp& app, const wxString& path, const std::function<void(CBODlg&)>& inWindow) {
    bool opened = false;
    OnNextModal([&](wxDialog& dlg) {
        auto* window = dynamic_cast<CBODlg*>(&dlg);
        opened = window != nullptr;
        if (window) {
            dlg.Raise();
            WaitUntilOnDisplay(dlg);
            inWindow(*window);
        }
        dlg.EndModal(wxID_OK);
    });
    app.msgs->files.push_back({path});
    app.Choose("File/Open...");
    EXPECT_TRUE(opened);
}

// Clicks a button of the dump window.
void ClickButton(wxDialog& dlg, int id) {
    wxWindow& button = *dlg.FindWindow(id);
    Click(button, Middle(button));
}

}  // namespace

// A value of 100 MB between two short ones. The tree draws its beginning as it draws a short
// value that begins alike, and a click on its row and the keys move the current row from and to
// it. The raw view draws every line, the value's line beginning as the short one's does; End on
// that line brings its end into sight, Home its beginning again.
TEST(DumpWindow, AValueOf100MBIsDrawnAndAnswersKeysAndClicksInTheTreeAndTheRawView) {
    const std::string begins = "Payload-0123456789-abcdefghijklmnopqrstuvwxyz-";
    TempDir dir;
    wxString path, sample;
    std::size_t valueChars = 0;
    {
        std::string value = begins;
        while (value.size() < (std::size_t(100) << 20))
            value += "0123456789 abcdefghijklmnopqrstuvwxyz \u00e9t\u00e9 ";
        value += "[the end]";
        valueChars = wxString::FromUTF8(value).length();
        sample = "Sample = " + wxString::FromUTF8(value.substr(0, 600));
        path = dir.Write("large.bo", DumpOf(0, "\n", {sample.utf8_string(), "Values = " + value, "After = 1"}));
    }
    CApp app;
    InDumpWindowOf(app, path, [&](CBODlg& dlg) {
        CBODumpTree& tree = *dlg.GetTree();
        // The short value in row 0, the large one in row 1: what their cells show alike.
        const auto valueCell = [&](std::size_t row) { return tree.GetCellRect(row, 1).Deflate(0, 2); };
        std::vector<int> shortInk, largeInk;
        WaitUntil([&] {
            if (!tree.IsShownOnScreen() || valueCell(1).IsEmpty())
                return false;
            shortInk = InkColumns(ShownOnDisplay(tree, valueCell(0)));
            largeInk = InkColumns(ShownOnDisplay(tree, valueCell(1)));
            return !shortInk.empty() && !largeInk.empty();
        });
        EXPECT_EQ(largeInk, shortInk) << "the large value's beginning is drawn as the short one's";
        EXPECT_GT(largeInk.back() - largeInk.front(), valueCell(1).width / 2) << "across its cell";

        const wxRect large = tree.GetCellRect(1, 1);
        Click(tree, wxPoint(large.x + large.width / 2, large.y + large.height / 2));
        EXPECT_EQ(tree.GetCurrentRow(), 1u);
        struct Key { int key; std::size_t row; };
        for (const Key& k : {Key{WXK_DOWN, 2}, Key{WXK_UP, 1}, Key{WXK_HOME, 0}, Key{WXK_END, 2},
                             Key{WXK_PAGEUP, 0}, Key{WXK_DOWN, 1}}) {
            PressKey(k.key);
            EXPECT_EQ(tree.GetCurrentRow(), k.row) << k.key;
        }

        ClickButton(dlg, CBODlg::IDC_TOGGLE);
        ASSERT_TRUE(dlg.IsRawViewShown());
        CBODumpRawView& raw = *dlg.GetRawView();
        WaitUntil([&] { return raw.IsShownOnScreen(); });
        // StartBO, BusinessObject, Verb, Sample, Values, After, EndBO, and the empty last line.
        ASSERT_EQ(raw.GetLineCount(), 8u);
        EXPECT_EQ(raw.GetLine(3), sample);
        wxImage picture = ShownOnceDrawn(raw, [&](const wxImage& shown) { return ShowsLine(shown, raw, 0); });
        for (std::size_t line = 0; line < 7; ++line)
            EXPECT_TRUE(LookOf(picture, raw.GetLineRect(line)).marked) << "line " << line << " is drawn";
        const auto inkFrom = [&](std::size_t line) {
            return InkColumns(picture.GetSubImage(raw.GetLineRect(line, 9).Intersect(wxRect(picture.GetSize()))));
        };
        EXPECT_EQ(inkFrom(4), inkFrom(3)) << "the large value's line begins as the short one's";

        const wxRect valueLine = raw.GetLineRect(4);
        Click(raw, wxPoint(valueLine.x + 40, valueLine.y + valueLine.height / 2));
        EXPECT_EQ(raw.GetCurrentLine(), 4u);
        PressKey(WXK_END);
        EXPECT_EQ(raw.GetCaret(), (CBODumpRawView::SPos{4, valueChars + 9}));
        EXPECT_GT(raw.GetFirstVisibleColumn(), valueChars - 100);
        // Drawn anew once the short line above has left the picture and the value's line is there.
        const auto row = [&](std::size_t line) {
            return wxRect(0, int(line) * raw.GetLineHeight(), raw.GetClientSize().x, raw.GetLineHeight());
        };
        picture = ShownOnceDrawn(raw, [&](const wxImage& shown) {
            return !LookOf(shown, row(3)).marked && LookOf(shown, row(4)).marked;
        });
        const wxRect end = raw.GetLineRect(4, valueChars);
        EXPECT_FALSE(end.IsEmpty()) << "the value's end is in sight";
        EXPECT_TRUE(LookOf(picture, end).marked) << "and drawn";
        PressKey(WXK_HOME);
        EXPECT_EQ(raw.GetCaret(), (CBODumpRawView::SPos{4, 0}));
        EXPECT_EQ(raw.GetFirstVisibleColumn(), 0u);
        PressKey(WXK_DOWN);
        EXPECT_EQ(raw.GetCaret(), (CBODumpRawView::SPos{5, 0}));
    });
}

// A .bo file whose text ends at a NUL byte, with 9,000 bytes after it: the window shows the text
// before the NUL, and Save As writes the file's every byte, to a new file and over the file
// itself.
TEST(DumpWindow, SaveAsWritesEveryByteOfAFileWithANul) {
    const std::string text = DumpOf(2, "\r\n");
    std::string bytes = text + '\0';
    for (int i = 0; bytes.size() < text.size() + 9000; ++i)
        bytes += char(i * 37 % 256);
    TempDir dir;
    const wxString path = dir.Write("nul.bo", bytes);
    CApp app;
    wxString shown;
    InDumpWindowOf(app, path, [&](CBODlg& dlg) {
        ClickButton(dlg, CBODlg::IDC_TOGGLE);
        shown = dlg.GetRawView()->GetText();
        for (const wxString& target : {dir.File("copy.bo"), path}) {
            app.msgs->files.push_back({target});
            ClickButton(dlg, CBODlg::IDC_SAVEAS);
        }
    });
    EXPECT_TRUE(app.msgs->files.empty()) << "Save As asked for both files";
    EXPECT_TRUE(app.msgs->shown.empty());
    wxString expected = wxString::FromUTF8(text);
    expected.Replace("\r\n", "\n");
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(ReadFile(dir.File("copy.bo")) == bytes) << "the new file holds every byte";
    EXPECT_TRUE(ReadFile(path) == bytes) << "the file saved over itself holds every byte";
}

// Save As, of a dump in its window and of the log (File > Save As...), gives a new file the mode
// that the user's umask gives and keeps the mode of a file it replaces.
TEST(DumpWindow, SaveAsOfTheDumpAndOfTheLogGivesTheUmasksModeAndKeepsAReplacedFilesMode) {
    struct Case { const char* what; unsigned umask, existing, mode; };
    const Case cases[] = {
        {"a new file, umask 022", 022, 0, 0644},
        {"a new file, umask 077", 077, 0, 0600},
        {"a file of mode 0644, umask 077", 077, 0644, 0644},
        {"a file of mode 0640, umask 022", 022, 0640, 0640},
    };
    // Each case saved by `saveAs` to a file named `name`.
    const auto eachCase = [&](const char* name, const std::function<void(const wxString& target)>& saveAs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.what);
            TempDir dir;
            const wxString target = dir.File(name);
            if (c.existing) {
                dir.Write(name, "old contents");
                ASSERT_EQ(chmod(target.utf8_string().c_str(), c.existing), 0);
            }
            {
                ScopedUmask mask(c.umask);
                saveAs(target);
            }
            EXPECT_NE(ReadFile(target), "old contents");
            EXPECT_EQ(FileMode(target), c.mode) << std::oct << FileMode(target);
        }
    };
    {
        CApp app;
        InDumpWindowOf(app, Data("customer.bo"), [&](CBODlg& dlg) {
            eachCase("saved.bo", [&](const wxString& target) {
                app.msgs->files.push_back({target});
                ClickButton(dlg, CBODlg::IDC_SAVEAS);
            });
        });
    }
    {
        CApp app({Data("tagged.log")});
        eachCase("saved.log", [&](const wxString& target) {
            app.msgs->files.push_back({target});
            app.Choose("File/Save As...");
        });
        EXPECT_TRUE(app.msgs->shown.empty());
    }
}

// Save As, of a dump in its window and of the log (File > Save As...), completes a name typed
// without its extension, and asks before it replaces a file of the user's under that name.
TEST(DumpWindow, SaveAsOfTheDumpAndOfTheLogAsksBeforeReplacingAFileUnderTheCompletedName) {
    {
        CApp app;
        TempDir dir;
        InDumpWindowOf(app, Data("customer.bo"), [&](CBODlg& dlg) {
            for (const SCompletedSave& c : SCompletedSave::Cases()) {
                SCOPED_TRACE(c.Describe("bo"));
                c.Prepare(*app.msgs, dir, "bo");
                ClickButton(dlg, CBODlg::IDC_SAVEAS);
                c.Check(*app.msgs, dir, "bo", "Scrollmere", "StartBO:Customer>");
            }
        });
    }
    {
        CApp app({Data("tagged.log")});
        TempDir dir;
        for (const SCompletedSave& c : SCompletedSave::Cases()) {
            SCOPED_TRACE(c.Describe("log"));
            c.Prepare(*app.msgs, dir, "log");
            app.Choose("File/Save As...");
            c.Check(*app.msgs, dir, "log", "Scrollmere", "[Mesg:Lost connection]");
        }
    }
}
