// Scrollmere as a whole program on real windows: start-up with a command line, File > Open, the
// grid's rows, colours and buttons, the dump window, sorting by header clicks, the filter, saving
// and reopening, preferences, window placement, and bad input (also files that are no regular
// files, however they are opened).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/eventfilter.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/paper.h>
#include <wx/spinctrl.h>

#include "apptest.h"
#include "bodlg.h"
#include "configlook.h"
#include "configsheet.h"
#include "duzodido.h"
#include "filterdlg.h"
#include "sortdlg.h"
#include "kitbag.h"
#include "logframe.h"
#include "logprint.h"
#include "loggridwnd.h"
#include "logview.h"
#include "scrollmereappids.h"
#include "scrollmereshell.h"
#include "shelltype.h"
#include "guitestsupport.h"
#include "hostilefiles.h"

using namespace vostrel::test;
using namespace std::string_literals;

// Starts one program per file format and checks the grid it ends up with. Row 0 is the header, so
// record n is in row n and firstType is read from row 1. The notice about an old format has to
// appear for format1.log and format2.log but not for tagged.log.
TEST(ScrollmereApp, CommandLineOpensEachFormat) {
    struct Case { const char* file; int rows; const char* firstType; bool oldFormat; };
    for (const Case& c : {Case{"tagged.log", 5, "Error", false}, Case{"format2.log", 3, "Error", true},
                          Case{"format1.log", 3, "Warning", true}}) {
        CApp app({Data(c.file)});
        // A file on the command line suppresses the splash, which a start without arguments shows.
        EXPECT_FALSE(QvSplash::GetSplashScreen()) << c.file;
        EXPECT_EQ(app.Grid().GetRowCount(), c.rows) << c.file;
        EXPECT_EQ(app.Grid().GetColCount(), 9) << c.file;
        EXPECT_EQ(app.Cell(1, "Type"), c.firstType) << c.file;
        EXPECT_EQ(app.shell.GetFrame()->GetTitle(), "Scrollmere");
        bool told = false;
        for (const auto& m : app.msgs->shown)
            told |= m.text.StartsWith("The log file appears to be in an old format");
        EXPECT_EQ(told, c.oldFormat) << c.file;
    }
}

TEST(ScrollmereApp, RowsColoursAndButtons) {
    CApp app({Data("tagged.log")});
    CLogGridWnd& grid = app.Grid();
    EXPECT_EQ(grid.GetCellValue(0, app.Col("Message")), "Message");
    EXPECT_EQ(app.Cell(2, "Message"), "Disk low");
    // Each kind's background from the preferences: error, warning, information, trace, flow trace.
    const CConfig& config = app.shell.GetConfig();
    // In the order of the records in tagged.log, so that kinds[row - 1] belongs to the row: row 1
    // is the error, row 5 the flow trace.
    const int kinds[] = {KIND_ERROR, KIND_WARNING, KIND_INFO, KIND_TRACE, KIND_FLOWTRACE};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(app.Pixel(row, app.Col("SubSystem")), GetBkColor(config, kinds[row - 1])) << row;
    // Message numbers are buttons; a business-object name is one only with a dump.
    const int msgId = app.Col("MsgID"), bo = app.Col("BusObj");
    EXPECT_TRUE(grid.IsButtonCell(1, msgId));
    // For a button cell GetCellValue gives the control's name and GetCellText the text on it; a
    // plain cell gives its text as its value, as Order does below.
    EXPECT_EQ(grid.GetCellValue(1, msgId), "CGXPushbutton");
    EXPECT_EQ(grid.GetCellText(1, msgId), "1234");
    EXPECT_FALSE(grid.IsButtonCell(3, msgId));
    EXPECT_TRUE(grid.IsButtonCell(3, bo));
    EXPECT_EQ(grid.GetCellText(3, bo), "Customer");
    EXPECT_FALSE(grid.IsButtonCell(4, bo));
    EXPECT_EQ(grid.GetCellValue(4, bo), "Order");
    EXPECT_TRUE(grid.IsButtonCell(5, msgId));  // "abc": a button whose explanation is looked up as 0
}

// Message boxes are caught in app.msgs->shown, where they can be counted and read, while a real
// dialog has to be ended by a callback set up before the click.
TEST(ScrollmereApp, ButtonsExplainAndShowTheDump) {
    CApp app({Data("tagged.log")});
    const int msgId = app.Col("MsgID");
    app.Click(1, msgId);
    ASSERT_EQ(app.msgs->shown.size(), 1u);
    EXPECT_EQ(app.msgs->shown[0].caption, "Explanation for 1234");
    EXPECT_EQ(app.msgs->shown[0].text, "The server lost its connection.\nCheck the database.\n");
    EXPECT_NE(app.msgs->shown[0].style & wxICON_INFORMATION, 0);
    // Neither row's number has an explanation. The message quotes the cell's text, so row 5 must
    // show abc and not the 0 it is looked up as.
    for (int row : {2, 5}) {
        app.msgs->shown.clear();
        app.Click(row, msgId);
        ASSERT_EQ(app.msgs->shown.size(), 1u);
        EXPECT_EQ(app.msgs->shown[0].caption, "Explanation Error");
        EXPECT_TRUE(app.msgs->shown[0].text.StartsWith("Can't find the explanation for error " +
                                                       app.Grid().GetCellText(row, msgId)));
    }
    // The business-object button opens the dump window on the record's dump.
    wxString name, verb;
    // The click below doesn't return until the dump window closes, so the callback must be in
    // place first. EndModal runs for any other dialog too; name then stays empty and the checks
    // fail without the test hanging.
    OnNextModal([&](wxDialog& dlg) {
        auto* dump = dynamic_cast<CBODlg*>(&dlg);
        if (dump) {
            name = dump->GetDump().GetName();
            verb = dump->GetDump().GetVerb();
        }
        dlg.EndModal(wxID_OK);
    });
    app.Click(3, app.Col("BusObj"));
    EXPECT_EQ(name, "Customer");
    EXPECT_EQ(verb, "Create");
    // Plain cells do nothing but become current.
    app.msgs->shown.clear();
    app.Click(4, app.Col("BusObj"));
    EXPECT_TRUE(app.msgs->shown.empty());
    int row, col;
    ASSERT_TRUE(app.Grid().GetCurrentCell(row, col));
    EXPECT_EQ(row, 4);
}

// Follows the row count through a session: 0 at the start, 5 from tagged.log, 5 + 3 = 8 when
// format2.log is added, still 8 after a .bo file, and 0 after Close.
TEST(ScrollmereApp, FileOpenAddsOrReplacesAndOpensBoFiles) {
    CApp app;
    EXPECT_EQ(app.Grid().GetRowCount(), 0);
    // The name waits in msgs->files as the answer to the file dialog, so it is pushed before the
    // command that asks for it.
    app.msgs->files.push_back({Data("tagged.log")});
    app.Command(wxID_OPEN);
    EXPECT_EQ(app.Grid().GetRowCount(), 5);
    // A second file: the open-action question, answered "Add".
    app.msgs->files.push_back({Data("format2.log")});
    // In the open-action question wxID_CANCEL means add; wxID_OK means replace.
    AnswerNextModal(wxID_CANCEL);
    app.Command(wxID_OPEN);
    EXPECT_EQ(app.Grid().GetRowCount(), 8);
    // A .bo file shows its dump; the rows stay.
    wxString shown;
    OnNextModal([&](wxDialog& dlg) {
        if (auto* dump = dynamic_cast<CBODlg*>(&dlg))
            shown = dump->GetDump().GetName();
        dlg.EndModal(wxID_OK);
    });
    app.msgs->files.push_back({Data("customer.bo")});
    app.Command(wxID_OPEN);
    EXPECT_EQ(shown, "Customer");
    EXPECT_EQ(app.Grid().GetRowCount(), 8);
    // Close empties the grid.
    app.Command(wxID_NEW);
    EXPECT_EQ(app.Grid().GetRowCount(), 0);
}

TEST(ScrollmereApp, BadInputShowsAMessageAndKeepsWhatIsOpen) {
    TempDir dir;
    // The s suffix makes a std::string of the full length; as a plain C string the text would end
    // at its first zero byte and be empty.
    const wxString binary = dir.Write("binary.log", "\0\x01\x02\xff\xfe garbage\n\0\0"s);
    const wxString badBo = dir.Write("bad.bo", "\xff\xfe<<<>>>\r\r\n:::="s);
    CApp app({Data("tagged.log"), dir.File("missing.log")});
    EXPECT_EQ(app.Grid().GetRowCount(), 5);
    EXPECT_FALSE(app.msgs->shown.empty());  // the missing file was reported
    for (const wxString& path : {Data("unknown.log"), binary, dir.Path()}) {
        app.msgs->shown.clear();
        app.msgs->files.push_back({path});
        app.msgs->answers.push_back(wxOK);
        AnswerNextModal(wxID_CANCEL);  // add, should the open action be asked
        app.Command(wxID_OPEN);
        EXPECT_FALSE(app.msgs->shown.empty()) << path;
        EXPECT_EQ(app.Grid().GetRowCount(), 5) << path;
    }
    // Ends the dump window if the damaged .bo file still opens one; the test leaves open whether
    // it does.
    OnNextModal([](wxDialog& dlg) { dlg.EndModal(wxID_OK); });
    app.msgs->files.push_back({badBo});
    app.Command(wxID_OPEN);
    EXPECT_EQ(app.Grid().GetRowCount(), 5);
    EXPECT_TRUE(app.shell.GetFrame()->IsShown());
}

// A .bo file of objects nested deeper than the tree shows, stored in the corpus and made 30,000
// levels deep: the dump window opens with the top levels open as a tree, one item saying where
// it stops, and the whole text in the raw view.
TEST(ScrollmereApp, DeeplyNestedDumpShowsItsTopLevelsAndTheWholeText) {
    TempDir dir;
    std::string deep = "StartBO:Top>\nBusinessObject: Top\nVerb: Create\n";
    // Each round opens a Node inside the previous one and none is closed, so the last lies 30,000
    // levels below Top.
    for (int i = 0; i < 30000; ++i)
        deep += "Child = " + std::to_string(i) + "\nStartBO:Node>\nBusinessObject: Node\nVerb: Update\n";
    CApp app({Data("tagged.log")});
    for (const wxString& path : {Data("hostile/deep-nesting.bo"), dir.Write("deep.bo", deep)}) {
        SCOPED_TRACE(path);
        int shownDepth = 0;
        wxString name, cutText, raw;
        bool allOpen = true;
        OnNextModal([&](wxDialog& dlg) {
            auto* dump = dynamic_cast<CBODlg*>(&dlg);
            if (dump) {
                name = dump->GetDump().GetName();
                // Each row one level below the one before: the first child of each level.
                const CBODumpRows& rows = dump->GetRows();
                // Follows the first-child chain: depths 0, 1, 2 and so on must match the row
                // number, and the first row that breaks the pattern ends the loop. cutText is
                // overwritten on the way and so keeps the deepest row of the chain.
                for (std::size_t i = 0; i < rows.Count() && rows.Row(i).depth == int(i); ++i) {
                    ++shownDepth;
                    cutText = rows.Label(i) + " " + rows.Value(i);
                    if (rows.CanExpand(i) && !rows.IsExpanded(i))
                        allOpen = false;
                }
                // The raw view, which takes the text when it is first shown.
                dump->OnToggleView();
                if (dump->IsRawViewShown())
                    raw = dump->GetRawView()->GetText();
            }
            dlg.EndModal(wxID_OK);
        });
        app.msgs->files.push_back({path});
        app.Command(wxID_OPEN);
        EXPECT_EQ(name, "Top");
        // One more than MaxTreeDepth because depths start at 0: a limit of 3 would give rows at
        // depths 0, 1, 2 and 3, the last being the item that reports the cut.
        EXPECT_EQ(shownDepth, CBODlg::MaxTreeDepth + 1);
        EXPECT_EQ(cutText, wxString(CBODlg::DeeperLabel) + " " + CBODlg::DeeperText());
        EXPECT_TRUE(allOpen);
        EXPECT_EQ(raw, wxString::FromUTF8(ReadFile(path)));
        EXPECT_TRUE(app.msgs->shown.empty());
        EXPECT_EQ(app.Grid().GetRowCount(), 5);
    }
}

// The grid sorted on `col` in the direction given, with the first cell current, as sorting by a
// header leaves it.
void ExpectSortedFromTheTop(CApp& app, int col, bool ascending) {
    EXPECT_EQ(app.Grid().GetSortColumn(), col);
    EXPECT_EQ(app.Grid().GetSortAscending(), ascending);
    int row = 0, current = 0;
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_TRUE(app.Grid().GetCurrentCell(row, current));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(current, 1);
}

// The space bar on a header, reached with Up from the first row, sorts as a click on it does;
// Left and Right move along the headers.
TEST(ScrollmereApp, SpaceOnAHeaderSortsAsAClickDoes) {
    CApp app({Data("tagged.log")});
    CLogGridWnd& grid = app.Grid();
    const int type = app.Col("Type");
    // Makes the Type cell of row 1 current, so that Up arrives at the header of that same column.
    app.Click(1, type);
    PressKey(WXK_UP);
    PressKey(WXK_SPACE);
    ExpectSortedFromTheTop(app, type, true);
    EXPECT_EQ(app.Column("Type"), (std::vector<wxString>{"Error", "Flow Trace", "Info", "Trace", "Warning"}));
    // From the first column's header to the Type column's: Space again sorts it descending.
    PressKey(WXK_UP);
    // The sort made cell (1, 1) current, so Up reached column 1 and type - 1 steps to the right
    // are needed.
    for (int c = 1; c < type; ++c)
        PressKey(WXK_RIGHT);
    PressKey(WXK_SPACE);
    EXPECT_EQ(grid.GetSortColumn(), type);
    EXPECT_FALSE(grid.GetSortAscending());
    // Down leaves the headers for the column's cell: Space on a plain cell sorts nothing.
    PressKey(WXK_UP);
    PressKey(WXK_RIGHT);
    PressKey(WXK_DOWN);
    int row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(col, app.Col("System"));
    PressKey(WXK_SPACE);
    EXPECT_EQ(grid.GetSortColumn(), type);
    EXPECT_FALSE(grid.GetSortAscending());
}

TEST(ScrollmereApp, HeaderClicksSort) {
    CApp app({Data("tagged.log")});
    CLogGridWnd& grid = app.Grid();
    const int msgId = app.Col("MsgID");
    app.Click(0, msgId);
    ExpectSortedFromTheTop(app, msgId, true);
    // Numbers compare by value: 900 comes before 1234, where text order would put 1234 first. The
    // empty cells lead and abc stands below the numbers.
    EXPECT_EQ(app.Column("MsgID"), (std::vector<wxString>{"", "", "abc", "900", "1234"}));
    app.Click(0, msgId);
    EXPECT_FALSE(grid.GetSortAscending());
    EXPECT_EQ(app.Column("MsgID").front(), "1234");
    // Another header sorts that column ascending (times with their milliseconds).
    const int time = app.Col("Date  Time");
    // The previous sort was descending; a different column has to start ascending all the same.
    app.Click(0, time);
    EXPECT_EQ(grid.GetSortColumn(), time);
    EXPECT_TRUE(grid.GetSortAscending());
    EXPECT_EQ(app.Column("Date  Time"),
              (std::vector<wxString>{"2002/04/23 11:22:30.250", "2002/04/23 11:22:33.123",
                                     "2002/04/23 11:22:34.000", "2002/04/23 11:22:35.500",
                                     "2002/04/23 11:22:36.000"}));
    // A press that leaves the header before the release does not sort.
    const wxRect r = grid.GetCellRect(0, msgId);
    // Pressed 5 pixels inside the MsgID header and released 40 pixels below its bottom edge, so
    // the sort stays on the time column.
    Drag(grid, r.GetPosition() + wxPoint(5, 5), wxPoint(r.x + 5, r.GetBottom() + 40));
    EXPECT_EQ(grid.GetSortColumn(), time);
}

// Cancels a sort from inside its own progress window and checks that grid, document and global
// sort keys are as before. The sort runs within the click, so the cancelling has to happen from an
// event that arrives during it.
TEST(ScrollmereApp, CancelInTheWindowOfALongSortKeepsTheOrder) {
    CApp app({Data("tagged.log")});
    CLogGridWnd& grid = app.Grid();
    const int msgId = app.Col("MsgID");
    const std::vector<wxString> before = app.Column("MsgID");
    // A copy, since Current() gives the shared keys that the sort works on.
    const CSortKeys keysBefore = CSortKeys::Current();
    app.shell.GetFrame()->SetStopWindowDelay(-1);  // the window shows at the sort's first step
    // Cancel is pressed as soon as the sort's window shows, for this click only.
    struct CCancelWhenShown : wxEventFilter {
        wxString title, text;
        // wxWidgets passes events to a registered filter before their handlers, which lets this
        // one act while Click is still running.
        CCancelWhenShown() { wxEvtHandler::AddFilter(this); }
        ~CCancelWhenShown() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& e) override {
            auto* window = dynamic_cast<wxGenericProgressDialog*>(e.GetEventObject());
            if (e.GetEventType() != wxEVT_SHOW || !window || !static_cast<wxShowEvent&>(e).IsShown())
                return Event_Skip;
            title = window->GetTitle();
            text = window->GetMessage();
            if (wxWindow* cancel = window->FindWindow(wxID_CANCEL)) {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(cancel);
                cancel->GetEventHandler()->ProcessEvent(click);
            }
            return Event_Skip;
        }
    };
    {
        // The block ends the filter's life before the second click, which must not be cancelled.
        CCancelWhenShown user;
        app.Click(0, msgId);
        EXPECT_EQ(user.title, "Scrollmere");
        EXPECT_EQ(user.text, "Sort Rows");
    }
    EXPECT_EQ(app.Column("MsgID"), before);
    // 0 means that no column is sorted, since real columns start at 1.
    EXPECT_EQ(grid.GetSortColumn(), 0);
    EXPECT_EQ(app.Doc().GetSortColumn(), 0);
    EXPECT_EQ(CSortKeys::Current().count, keysBefore.count);
    EXPECT_EQ(CSortKeys::Current().fields[0], keysBefore.fields[0]);
    EXPECT_FALSE(app.Doc().IsBusy());
    // The same click without Cancel sorts.
    app.shell.GetFrame()->SetStopWindowDelay(400);
    app.Click(0, msgId);
    EXPECT_EQ(grid.GetSortColumn(), msgId);
    EXPECT_EQ(app.Column("MsgID"), (std::vector<wxString>{"", "", "abc", "900", "1234"}));
}

// Filters to two types through the dialog, then switches the filter off and on. The counts go from
// 2 to 5, back to 2, and to 5 again when all rows are shown, so toggling must keep the chosen
// types.
TEST(ScrollmereApp, FilterThroughTheDialogAndToggle) {
    CApp app({Data("tagged.log")});
    OnNextModal([](wxDialog& dlg) {
        static_cast<wxCheckBox*>(dlg.FindWindow(CFilterDlg::ID_CHK_TYPE))->SetValue(true);
        auto& filter = static_cast<CFilterDlg&>(dlg);
        wxCheckListBox* list = filter.GetList();
        for (unsigned i = 0; i < list->GetCount(); ++i)
            list->Check(i, list->GetString(i) == "Error" || list->GetString(i) == "Info");
        // Sent as an event so that the dialog's own OK handling runs; EndModal alone would close
        // it without that.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dlg.ProcessWindowEvent(ok);
    });
    app.Command(ID_LOG_USEFILTER);
    EXPECT_EQ(app.Column("Type"), (std::vector<wxString>{"Error", "Info"}));
    app.Command(ID_LOG_TOGGLEFILTER);
    EXPECT_EQ(app.Grid().GetRowCount(), 5);
    app.Command(ID_LOG_TOGGLEFILTER);
    EXPECT_EQ(app.Grid().GetRowCount(), 2);
    app.Command(ID_LOG_SHOWALL);
    EXPECT_EQ(app.Grid().GetRowCount(), 5);
}

// Saves rows read from an old format and reads them back in the tagged one. They are sorted by
// time first, so the comparison of messages after reopening also covers the order in which they
// were written.
TEST(ScrollmereApp, SaveAsTaggedAndReopen) {
    CApp app({Data("format2.log")});
    app.Click(0, app.Col("Date  Time"));
    const std::vector<wxString> shown = app.Column("Message");
    TempDir dir;
    // The name is given without an extension and the file is expected as saved.log.
    app.msgs->files.push_back({dir.File("saved")});
    app.Command(wxID_SAVEAS);
    const std::string text = ReadFile(dir.File("saved.log"));
    // rfind with a start of 0 can match at the very beginning only, so this is a prefix test.
    EXPECT_EQ(text.rfind("[Version:3.0.0]\r\n", 0), 0u);
    app.Command(wxID_NEW);
    app.msgs->shown.clear();
    app.msgs->files.push_back({dir.File("saved.log")});
    app.Command(wxID_OPEN);
    EXPECT_TRUE(app.msgs->shown.empty());  // no old-format notice: it is the tagged format
    EXPECT_EQ(app.Column("Message"), shown);
    // A failed save leaves the file there as it was.
    app.msgs->files.push_back({dir.File("nofolder/x.log")});
    app.Command(wxID_SAVEAS);
    EXPECT_FALSE(app.msgs->shown.empty());
    EXPECT_EQ(ReadFile(dir.File("saved.log")), text);
}

TEST(ScrollmereApp, PreferencesSetTheColumnsUpAgainAndWidthsAreKept) {
    CApp app({Data("tagged.log")});
    OnNextModal([](wxDialog& dlg) {
        auto& sheet = static_cast<CConfigSheet&>(dlg);
        CColumnsPage* page = sheet.GetColumnsPage();
        page->GetVisible()->SetSelection(page->GetVisible()->FindString("Message"));
        // Each OnUp moves the selected entry one place towards index 0. A header that isn't found
        // gives -1 and the loop doesn't start.
        while (page->GetVisible()->GetSelection() > 0)
            page->OnUp();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dlg.ProcessWindowEvent(ok);
    });
    app.Command(ID_LOG_PREFERENCES_CMD);
    EXPECT_STREQ(app.Grid().GetColumn(1).header, "Message");
    EXPECT_EQ(app.Grid().GetCellText(2, 1), "Disk low");
    // Dragging the right border of the "Message" header stores its width.
    app.OnScreen();
    const wxRect r = app.Grid().GetCellRect(0, 1);
    // The press is one pixel beyond the last pixel of the column, on the border. From GetRight() +
    // 1 to GetRight() + 61 is a move of 60, which is what the width must gain.
    Drag(app.Grid(), wxPoint(r.GetRight() + 1, r.y + 5), wxPoint(r.GetRight() + 61, r.y + 5));
    EXPECT_EQ(app.Grid().GetColWidth(1), r.width + 60);
    // Widths are stored under the column's header text.
    EXPECT_EQ(CZMUtilWinRegistry("Scrollmere", "Config").GetInt("Message", 0), r.width + 60);
}

// Runs the program twice over one home folder, so that the second start finds what the first one
// left: the window's size and the recent files.
TEST(ScrollmereApp, PlacementIsRestoredAndNoArgumentShowsTheSplash) {
    IsolatedHome home;
    wxRect placed;
    {
        CScopedScriptedMessages msgs;
        CScrollmereShell shell;
        ASSERT_TRUE(shell.Start({}));
        EXPECT_TRUE(QvSplash::GetSplashScreen());
        EXPECT_EQ(wxTheApp->GetTopWindow(), shell.GetFrame())
            << "questions are asked over the main window, not over the splash that closes itself";
        QvSplash::HideSplashScreen();
        EXPECT_EQ(shell.GetView()->GetGrid()->GetRowCount(), 0);
        EXPECT_TRUE(shell.OpenFile(Data("tagged.log")));
        const wxRect work = CLogFrame::WorkArea();
        shell.GetFrame()->SetSize(work.x + 40, work.y + 30, 700, 500);
        // The events are handled before the rectangle is read, so that it is the one the window
        // really got.
        PumpEvents();
        placed = shell.GetFrame()->GetRect();
        shell.GetFrame()->Close(true);
        PumpEvents();
        shell.Exit();
    }
    CScopedScriptedMessages msgs;
    CScrollmereShell shell;
    ASSERT_TRUE(shell.Start({Data("format1.log")}));
    PumpEvents();
    EXPECT_EQ(shell.GetFrame()->GetSize(), placed.GetSize());
    // The recent files came back too, the latest first.
    wxFileHistory* history = shell.GetDocManager()->GetFileHistory();
    // tagged.log was opened in the first run and format1.log by this start, which makes two
    // entries with format1.log on top.
    ASSERT_EQ(history->GetCount(), 2u);
    EXPECT_EQ(history->GetHistoryFile(0), Data("format1.log"));
    EXPECT_EQ(history->GetHistoryFile(1), Data("tagged.log"));
    shell.GetFrame()->Close(true);
    PumpEvents();
    shell.Exit();
}

TEST(ScrollmereApp, DroppedAndRecentFilesOpen) {
    CApp app;
    auto* target = static_cast<wxFileDropTarget*>(app.shell.GetFrame()->GetDropTarget());
    ASSERT_TRUE(target);
    wxArrayString files;
    files.Add(Data("format1.log"));
    target->OnDropFiles(10, 10, files);
    PumpEvents();
    EXPECT_EQ(app.Grid().GetRowCount(), 3);
    wxFileHistory* history = app.shell.GetDocManager()->GetFileHistory();
    ASSERT_GE(history->GetCount(), 1u);
    EXPECT_EQ(history->GetHistoryFile(0), Data("format1.log"));
    // The recent-file entry opens the file again (replacing, as answered).
    AnswerNextModal(wxID_OK);
    app.Choose("File/1 format1.log");
    EXPECT_EQ(app.Grid().GetRowCount(), 3);
    // A vanished recent file is reported and leaves the grid as it was.
    TempDir dir;
    // Added last, so it is entry 1 of the menu; it is removed before the menu item is chosen.
    const wxString gone = dir.Write("gone.log", "x");
    history->AddFileToHistory(gone);
    wxRemoveFile(gone);
    app.msgs->shown.clear();
    app.Choose("File/1 gone.log");
    EXPECT_EQ(app.msgs->shown.size(), 1u);
    EXPECT_EQ(app.Grid().GetRowCount(), 3);
}

namespace {
// Records the pages that help opens, in place of the browser and the editor, while it lives.
struct CRecordedHelp {
    // Takes the place of the real launcher and notes each request in the owning CRecordedHelp.
    // Returning true reports success, so no failure message is due.
    struct CLauncher : CHelpLauncher {
        CRecordedHelp* to = nullptr;
        bool OpenInBrowser(const wxString& url) override {
            to->browsed.push_back(url);
            return true;
        }
        bool OpenForEditing(const wxString& path) override {
            to->edited.push_back(path);
            return true;
        }
    };
    std::vector<wxString> browsed, edited;
    std::unique_ptr<CHelpLauncher> previous;
    CRecordedHelp() {
        auto launcher = std::make_unique<CLauncher>();
        launcher->to = this;
        previous = QvHelp::SetLauncher(std::move(launcher));
    }
    // The recording launcher points into this object, so the previous one has to be put back
    // before the object goes.
    ~CRecordedHelp() { QvHelp::SetLauncher(std::move(previous)); }
};
}  // namespace

TEST(ScrollmereApp, HelpContentsOpensItsPage) {
    // Created before the program, so it is destroyed after it and covers everything the program
    // opens.
    CRecordedHelp help;
    CApp app;
    app.Choose("Help/Contents");
    EXPECT_TRUE(app.msgs->shown.empty());
    ASSERT_EQ(help.browsed.size(), 1u);
    EXPECT_TRUE(help.browsed[0].EndsWith("/help/operational-admin6.html")) << help.browsed[0];
    ClickTool(*app.shell.GetFrame()->GetToolBar(), MenuId(ID_LOG_HELPCONTENTS));
    ASSERT_EQ(help.browsed.size(), 2u);
    EXPECT_EQ(help.browsed[1], help.browsed[0]);
    // F1 in the window opens the program's help page; F11 does nothing but in help-author mode.
    Click(app.Grid(), Middle(app.Grid()));
    PressKey(WXK_F1);
    ASSERT_EQ(help.browsed.size(), 3u);
    EXPECT_TRUE(help.browsed[2].EndsWith("/help/Scrollmere.html")) << help.browsed[2];
    PressKey(WXK_F11);
    EXPECT_EQ(help.browsed.size(), 3u);
    EXPECT_TRUE(help.edited.empty());
}

// The second argument of CApp writes the settings that make the user the help author. F11 then
// records a page for editing, while F1 goes on to the browser as usual.
TEST(ScrollmereApp, F11EditsTheHelpPageInHelpAuthorMode) {
    CRecordedHelp help;
    // The user of the "Common" settings is the help author (the name without regard to case).
    CApp app({Data("tagged.log")}, [] {
        CZMUtilWinRegistry::CUserInfo author;
        author.m_strUserName = "dodeza";
        CZMUtilWinRegistry("Common").SetUserInfo("admin", author);
    });
    app.Click(1, 1);
    PressKey(WXK_F11);
    ASSERT_EQ(help.edited.size(), 1u);
    EXPECT_TRUE(help.edited[0].EndsWith("/help/Scrollmere.html")) << help.edited[0];
    PressKey(WXK_F1);
    EXPECT_EQ(help.browsed.size(), 1u) << "F1 opens the help in help-author mode too";
    EXPECT_TRUE(app.msgs->shown.empty());
}

TEST(ScrollmereApp, PrintoutPagesAndPlaceholders) {
    // $F, $P and $N become the file name, page and page count, here a.log, 2 and 7; $$ is left as
    // it stands.
    EXPECT_EQ(CLogPrintSettings::Expand("$F - page $P of $N $$", "a.log", 2, 7), "a.log - page 2 of 7 $$");
    CApp app({Data("tagged.log")});
    CLogPrintSettings settings;
    CLogPrintout printout(app.Grid(), settings, "tagged.log");
    wxBitmap page(850, 1100);
    wxMemoryDC dc(page);
    // A print run would normally give the printout its device context, resolution and page size.
    // Here that is done by hand, and it has to come before OnPreparePrinting, so that the pages
    // can be worked out from them.
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(96, 96);
    printout.SetPageSizePixels(850, 1100);
    printout.SetPageSizeMM(216, 279);
    printout.SetPaperRectPixels(wxRect(0, 0, 850, 1100));
    printout.OnPreparePrinting();
    EXPECT_EQ(printout.GetPageCount(), 1);
    EXPECT_TRUE(printout.OnPrintPage(1));
    EXPECT_FALSE(printout.HasPage(2));
}

// Starts the program with a print command for three cases. printed counts calls of the printer and
// not successful jobs: it is 1 even when the printer fails, and 0 for the missing file, which
// doesn't get that far.
TEST(ScrollmereApp, PrintCommandPrintsTheFileAndEnds) {
    struct Case { const char* file; bool printerWorks; int printed; const char* message; };
    for (const Case& c : {Case{"tagged.log", true, 1, nullptr},
                          Case{"tagged.log", false, 1, "could not be printed"},
                          Case{"missing.log", true, 0, "missing.log"}}) {
        IsolatedHome home;
        CScopedScriptedMessages msgs;
        CScrollmereShell shell;
        int printed = 0;
        // Set before Start, so that it is in place when the print command is carried out.
        shell.SetSilentPrinter([&](wxWindow*, wxPrintout& printout) {
            ++printed;
            EXPECT_EQ(printout.GetTitle().empty(), false);
            return c.printerWorks;
        });
        // Start returns true in the failing cases as well; the failure shows in the messages.
        ASSERT_TRUE(shell.Start({"/p", Data(c.file)}));
        PumpEvents();
        EXPECT_EQ(printed, c.printed) << c.file;
        EXPECT_EQ(shell.GetFrame(), nullptr) << "the program ends after printing";
        if (c.message) {
            ASSERT_FALSE(msgs->shown.empty()) << c.file;
            EXPECT_NE(msgs->shown.back().text.find(c.message), wxString::npos) << msgs->shown.back().text;
        } else {
            EXPECT_TRUE(msgs->shown.empty());
        }
        shell.Exit();
        // Start-up registered the log file type with the desktop.
        EXPECT_TRUE(wxFileExists(LogFileTypeEntryPath()));
    }
}

TEST(ScrollmereApp, LargeLogScrollsSelectsAndCopies) {
    TempDir dir;
    std::string text = "[Version:3.0.0]\r\n";
    const int count = 100000;
    // Record i has the text "message i", so a cell's text tells which record it came from. Odd
    // numbers are Info and even ones Error.
    for (int i = 1; i <= count; ++i)
        text += "[Time:2002/04/23 11:22:33.123] [Type:" + std::string(i % 2 ? "Info" : "Error") +
                "] [Mesg:message " + std::to_string(i) + "] \r\n";
    const wxString path = dir.Write("large.log", text);
    CApp app({path});
    CLogGridWnd& grid = app.Grid();
    ASSERT_EQ(grid.GetRowCount(), count);
    app.Click(1, 1);
    PressKey(WXK_END, wxMOD_CONTROL);
    int row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, count);
    EXPECT_EQ(col, grid.GetColCount());
    EXPECT_FALSE(grid.GetCellRect(count, col).IsEmpty());  // scrolled into sight
    EXPECT_EQ(grid.GetCellText(count, app.Col("Message")), "message 100000");
    // The scroll bar's thumb moves the rows shown.
    wxScrollWinEvent thumb(wxEVT_SCROLLWIN_THUMBTRACK, 50000, wxVERTICAL);
    grid.ProcessWindowEvent(thumb);
    EXPECT_EQ(grid.GetTopRow(), 50001);
    wxScrollWinEvent pageDown(wxEVT_SCROLLWIN_PAGEDOWN, 0, wxVERTICAL);
    grid.ProcessWindowEvent(pageDown);
    EXPECT_GT(grid.GetTopRow(), 50001);
    // Selecting two rows by their numbers (Shift for the second) and copying them.
    grid.ScrollToRow(1);
    // Column 0 holds the row numbers; a click there selects the whole row, so the selection runs
    // from column 1 to the last.
    app.Click(1, 0);
    app.Click(2, 0, 0, wxMOD_SHIFT);
    int top, left, bottom, right;
    ASSERT_TRUE(grid.GetSelection(top, left, bottom, right));
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 2);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, grid.GetColCount());
    PressKey('C', wxMOD_CONTROL);
    wxTextDataObject data;
    // The copied text is checked when the clipboard can be opened; each Open needs its Close.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
        // The line end is part of the search, so message 1 can't be mistaken for message 10 or
        // 100.
        EXPECT_TRUE(data.GetText().Contains("message 1\n")) << data.GetText();
        EXPECT_TRUE(data.GetText().Contains("message 2\n"));
    }
}

TEST(ScrollmereApp, WrappedMessagesMakeTallerRows) {
    CApp app({Data("tagged.log")});
    const int msg = app.Col("Message");
    // Measures the same row twice at a column width of 40, without and with wrapping. HINT_SETUP
    // makes the grid take up the changed setting, and the width is set after each setup so that
    // the two heights are comparable.
    app.shell.GetConfig().SetWrapMessage(false);
    app.Doc().SendHint(HINT_SETUP);
    app.Grid().SetColWidth(msg, 40);
    const int single = app.Grid().GetRowHeight(1);
    app.shell.GetConfig().SetWrapMessage(true);
    app.Doc().SendHint(HINT_SETUP);
    app.Grid().SetColWidth(msg, 40);
    EXPECT_GT(app.Grid().GetRowHeight(1), single);  // "Lost connection" on two lines
}

// Goes through three dialogs. In the sort dialog the second and third lists stay unselected, so
// CSort::OnOK stores a single key.
TEST(ScrollmereApp, SortCommandHeaderFooterAndAbout) {
    CApp app({Data("tagged.log")});
    OnNextModal([](wxDialog& dlg) {
        auto& sort = static_cast<CSort&>(dlg);
        sort.GetKeyChoice(0)->SetStringSelection("Type");
        sort.GetDescending(0)->SetValue(true);
        // This reaches CSort::OnOK, which writes the keys and ends the dialog; EndModal from here
        // would leave the keys unset.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dlg.ProcessWindowEvent(ok);
    });
    app.Command(ID_LOG_SORT);
    EXPECT_EQ(app.Grid().GetSortColumn(), app.Col("Type"));
    EXPECT_FALSE(app.Grid().GetSortAscending());
    EXPECT_EQ(app.Cell(1, "Type"), "Warning");

    OnNextModal([](wxDialog& dlg) {
        static_cast<wxTextCtrl*>(dlg.FindWindow(CHeaderFooterDlg::IDC_HEADER))->SetValue("Log $F");
        static_cast<wxCheckBox*>(dlg.FindWindow(CHeaderFooterDlg::IDC_SAVE))->SetValue(true);
        dlg.EndModal(wxID_OK);
    });
    app.Command(ID_LOG_HEADERFOOTER);
    EXPECT_EQ(app.shell.GetView()->GetPrintSettings().m_header, "Log $F");

    wxString title, version;
    OnNextModal([&](wxDialog& dlg) {
        title = dlg.GetTitle();
        version = static_cast<wxTextCtrl*>(dlg.FindWindow(scrollmere::CAboutDlg::IDC_VERSION))->GetValue();
        dlg.EndModal(wxID_OK);
    });
    app.Command(wxID_ABOUT);
    EXPECT_EQ(title, "About Scrollmere");
    EXPECT_EQ(version, "Version 4.0.0.0 (Build 199)");
    EXPECT_EQ(CZMUtilWinRegistry("Scrollmere", "Print").GetString("Header", ""), "Log $F");
}

// Page Setup as a user chooses it: the margins and orientation set apply at once; with "Save
// settings to profile" ticked they come back at the next start, without it the next start has
// the defaults.
TEST(ScrollmereApp, PageSetupIsKeptInTheProfileWhenAsked) {
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "not saved");
        // A home of its own for each round, so that settings saved in the first can't be read in
        // the second.
        IsolatedHome home;
        const CLogPrintSettings defaults;
        // Starts the program on the log, with its window on the display.
        const auto start = [](CScrollmereShell& shell) {
            ASSERT_TRUE(shell.Start({Data("tagged.log")}));
            QvSplash::HideSplashScreen();
            shell.GetFrame()->Raise();
            // Keys are sent later, so the window has to be on the display first.
            WaitUntil([&] { return shell.GetFrame()->IsShownOnScreen(); });
        };
        const auto stop = [](CScrollmereShell& shell) {
            shell.GetFrame()->Close(true);
            PumpEvents();
            shell.Exit();
        };
        {
            CScopedScriptedMessages msgs;
            CScrollmereShell shell;
            start(shell);
            OnNextModal([&](wxDialog& dlg) {
                EXPECT_EQ(dlg.GetTitle(), "Page Setup");
                // Left and bottom change while the top margin is left alone, so the check below
                // can show that it keeps its default.
                static_cast<wxSpinCtrl*>(dlg.FindWindow(CPageSetupDlg::IDC_MARGIN_LEFT))->SetValue(30);
                static_cast<wxSpinCtrl*>(dlg.FindWindow(CPageSetupDlg::IDC_MARGIN_BOTTOM))->SetValue(7);
                // Landscape is the default, as the unsaved round expects below, so Portrait is a
                // real change.
                static_cast<wxRadioButton*>(dlg.FindWindow(CPageSetupDlg::IDC_PORTRAIT))->SetValue(true);
                static_cast<wxChoice*>(dlg.FindWindow(CPageSetupDlg::IDC_PAPER))
                    ->SetStringSelection(wxThePrintPaperDatabase->FindPaperType(wxPAPER_A5)->GetName());
                // The box ticked and the dialog ended with OK as a user does, by keys.
                auto* box = static_cast<wxCheckBox*>(dlg.FindWindow(CPageSetupDlg::IDC_SAVE));
                EXPECT_FALSE(box->GetValue());
                if (save) {
                    FocusForTyping(*box);
                    PressKeyIn(*box, WXK_SPACE);
                    EXPECT_TRUE(box->GetValue());
                }
                wxWindow* ok = dlg.FindWindow(wxID_OK);
                FocusForTyping(*ok);
                PressKeyIn(*ok, WXK_SPACE);
            });
            ChooseMenuItem(*shell.GetFrame(), "File/Page Setup ...");
            // A reference into the running view, so it is read before stop().
            const wxPageSetupDialogData& now = shell.GetView()->GetPrintSettings().m_pageSetup;
            EXPECT_EQ(now.GetMarginTopLeft(), wxPoint(30, defaults.m_pageSetup.GetMarginTopLeft().y));
            EXPECT_EQ(now.GetMarginBottomRight().y, 7);
            EXPECT_EQ(now.GetPrintData().GetOrientation(), wxPORTRAIT);
            EXPECT_EQ(now.GetPaperId(), wxPAPER_A5);
            stop(shell);
        }
        CScopedScriptedMessages msgs;
        CScrollmereShell shell;
        start(shell);
        const wxPageSetupDialogData& next = shell.GetView()->GetPrintSettings().m_pageSetup;
        EXPECT_EQ(next.GetMarginTopLeft().x, save ? 30 : defaults.m_pageSetup.GetMarginTopLeft().x);
        EXPECT_EQ(next.GetMarginBottomRight().y, save ? 7 : defaults.m_pageSetup.GetMarginBottomRight().y);
        EXPECT_EQ(next.GetPrintData().GetOrientation(), save ? wxPORTRAIT : wxLANDSCAPE);
        EXPECT_EQ(next.GetPaperId(), save ? wxPAPER_A5 : defaults.m_pageSetup.GetPaperId());
        // The dialog shows what was restored.
        int left = -1;
        bool portrait = false;
        OnNextModal([&](wxDialog& dlg) {
            left = static_cast<wxSpinCtrl*>(dlg.FindWindow(CPageSetupDlg::IDC_MARGIN_LEFT))->GetValue();
            portrait = static_cast<wxRadioButton*>(dlg.FindWindow(CPageSetupDlg::IDC_PORTRAIT))->GetValue();
            dlg.EndModal(wxID_CANCEL);
        });
        ChooseMenuItem(*shell.GetFrame(), "File/Page Setup ...");
        EXPECT_EQ(left, next.GetMarginTopLeft().x);
        EXPECT_EQ(portrait, save);
        stop(shell);
    }
}

// Stored page setup values that make no sense are passed over.
TEST(ScrollmereApp, PageSetupFromABadProfileKeepsTheDefaults) {
    IsolatedHome home;
    CZMUtilWinRegistry reg("Scrollmere", "Print");
    // A negative margin, the largest int as a margin, and a paper number that is out of range.
    reg.SetInt("MarginLeft", -5);
    reg.SetInt("MarginTop", 2147483647);
    reg.SetInt("Paper", 99999);
    CLogPrintSettings settings;
    // Not loaded, so it holds the built-in values to compare with.
    const CLogPrintSettings defaults;
    settings.Load();
    EXPECT_EQ(settings.m_pageSetup.GetMarginTopLeft(), defaults.m_pageSetup.GetMarginTopLeft());
    EXPECT_EQ(settings.m_pageSetup.GetPaperId(), defaults.m_pageSetup.GetPaperId());
}

// Tries each unusual file in every way of opening it listed here, first with an empty grid and
// then with five rows loaded. A refusal must show a single message and change neither the rows nor
// the list of files.
TEST(ScrollmereApp, FilesThatAreNoRegularFilesAreRefusedHoweverTheyAreOpened) {
    TempDir dir;
    std::vector<SHostileFile> files = HostileFiles(dir, Data("hostile"), "trace.log");
    for (const SHostileFile& f : HostileFiles(dir, Data("hostile"), "dump.bo"))
        files.push_back(f);
    // The ways a user opens a file in a running program besides its command line.
    using Open = std::function<void(CApp&, const wxString&)>;
    struct Way { const char* name; Open open; };
    const Way ways[] = {
        {"File > Open",
         [](CApp& app, const wxString& path) {
             app.msgs->files.push_back({path});
             app.Choose("File/Open...");
         }},
        {"a drop",
         [](CApp& app, const wxString& path) {
             wxArrayString dropped;
             dropped.Add(path);
             static_cast<wxFileDropTarget*>(app.shell.GetFrame()->GetDropTarget())
                 ->OnDropFiles(10, 10, dropped);
             PumpEvents();
         }},
        {"the recent-file list",
         [](CApp& app, const wxString& path) {
             app.shell.GetDocManager()->GetFileHistory()->AddFileToHistory(path);
             app.Choose("File/1 " + wxFileName(path).GetFullName());
         }},
    };
    // One message that names the file and says what it is; the rows stay as they were.
    auto expectRefused = [](CApp& app, const SHostileFile& f, const char* way, int rows) {
        // On a wrong count this leaves the lambda, so shown[0] isn't read from an empty list.
        ASSERT_EQ(app.msgs->shown.size(), 1u) << f.kind << " through " << way;
        const wxString& text = app.msgs->shown[0].text;
        EXPECT_TRUE(text.StartsWith("The file " + f.path + " ")) << text;
        EXPECT_TRUE(text.Contains(f.says)) << f.kind << " through " << way << ": " << text;
        EXPECT_EQ(app.Grid().GetRowCount(), rows) << f.kind << " through " << way;
        // With rows there is one known file, tagged.log; without rows there is none. The refused
        // file must not be listed.
        EXPECT_EQ(app.Doc().GetFileInfos().size(), rows ? 1u : 0u) << f.kind << " through " << way;
        EXPECT_TRUE(app.shell.GetFrame()->IsShown());
    };
    for (const SHostileFile& f : files) {
        CApp app({f.path});
        expectRefused(app, f, "the command line", 0);
        // With adding preset, no question comes up that would need an answer, and a file wrongly
        // taken in would raise the row count above 5.
        app.shell.GetConfig().SetOpenAction(CConfig::OPEN_ADD);
        ASSERT_TRUE(app.shell.OpenFile(Data("tagged.log")));
        for (const Way& way : ways) {
            app.msgs->shown.clear();
            way.open(app, f.path);
            expectRefused(app, f, way.name, 5);
            EXPECT_EQ(app.Cell(1, "Type"), "Error");
        }
    }
}

TEST(ScrollmereApp, AMessageFileThatIsNoRegularFileGivesNoExplanationAndSaysWhy) {
    // Puts unusual files in place of the message file and asks for the explanation of 1234, which
    // is found with the normal file. The failure must name the file and give the reason.
    CApp app({Data("tagged.log")});
    TempDir dir;
    for (const SHostileFile& f : HostileFiles(dir, Data("hostile"), "MeshportSystem.txt")) {
        // The message file is looked up in this folder at the click, so one running program serves
        // for all the files.
        app.shell.GetConfig().SetHome(wxFileName(f.path).GetPath());
        app.msgs->shown.clear();
        app.Click(1, app.Col("MsgID"));
        ASSERT_EQ(app.msgs->shown.size(), 1u) << f.kind;
        EXPECT_EQ(app.msgs->shown[0].caption, "Explanation Error");
        EXPECT_TRUE(app.msgs->shown[0].text.StartsWith(
            "Can't find the explanation for error 1234\nThe message file " + f.path +
            " can't be opened: "))
            << app.msgs->shown[0].text;
        EXPECT_TRUE(app.msgs->shown[0].text.Contains(f.says)) << app.msgs->shown[0].text;
    }
}
