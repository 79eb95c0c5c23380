// Scrollmere as a user touches it: every menu of the menu bar and the grid's right clicks opened
// through the display's input in each state a user reaches, every item read as it is shown and
// held against the table of what must be enabled and checked; the items only a menu reaches
// chosen, the keys of the accelerator table pressed, and the keyboard kept on the grid after a
// window that disabled the main one.
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/prntbase.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "apptest.h"
#include "fileinfodlg.h"
#include "filterdlg.h"
#include "guitestsupport.h"
#include "logprint.h"
#include "scrollmereappids.h"
#include "scrollmereids.h"

using namespace vostrel::test;

namespace {

// A folder on the search path holding a stand-in for the desktop's mail program, which writes
// its arguments and the attachment it was given into a named pipe of the folder.
struct CMailProgram {
    TempDir dir;
    wxString pipe = dir.Pipe("mailed");
    ScopedEnv path{"PATH", dir.Path()};
    CMailProgram() {
        const wxString script = dir.Write(
            "xdg-email", "#!/bin/sh\n{ printf '%s\\n' \"$1\"; /bin/cat \"$2\"; } > '" +
                             pipe.utf8_string() + "'\n");
        std::filesystem::permissions(script.utf8_string(), std::filesystem::perms::owner_all);
    }
    // What the mail program was given: its first argument on a line, then the attachment.
    std::string Mailed() const { return ReadFile(pipe); }
};

// The program started on the display with a stand-in mail program on the search path.
struct CShownApp {
    CMailProgram mail;
    CApp app;
    explicit CShownApp(const std::vector<wxString>& args = {}) : app(args) { app.OnScreen(); }
    CLogFrame& Frame() { return *app.shell.GetFrame(); }
    wxToolBar& Tools() { return *Frame().GetToolBar(); }
};

// The filter dialog confirmed with the types Error and Info ticked.
void FilterErrorsAndInfo(wxDialog& dlg) {
    static_cast<wxCheckBox*>(dlg.FindWindow(CFilterDlg::ID_CHK_TYPE))->SetValue(true);
    wxCheckListBox* list = static_cast<CFilterDlg&>(dlg).GetList();
    for (unsigned i = 0; i < list->GetCount(); ++i)
        list->Check(i, list->GetString(i) == "Error" || list->GetString(i) == "Info");
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dlg.ProcessWindowEvent(ok);
}

// The states a user brings the program into, each from its start (the command line's file).
struct SState {
    const char* name;
    bool logOpen;    // tagged.log on the command line
    bool barsShown;  // the toolbar and the status bar
    std::function<void(CShownApp&)> reach;
};
const SState kStates[] = {
    {"nothing open", false, true, [](CShownApp&) {}},
    {"a log open", true, true, [](CShownApp&) {}},
    {"a cell selected", true, true, [](CShownApp& s) { s.app.Click(2, s.app.Col("Type")); }},
    {"the filter on", true, true,
     [](CShownApp& s) {
         OnNextModal(FilterErrorsAndInfo);
         s.app.Choose("View/Filter/Use Filter ...");
     }},
    {"the filter set up, all shown", true, true,
     [](CShownApp& s) {
         OnNextModal(FilterErrorsAndInfo);
         s.app.Choose("View/Filter/Use Filter ...");
         s.app.Choose("View/Filter/Show All");
     }},
    {"closed with the filter on", true, true,
     [](CShownApp& s) {
         OnNextModal(FilterErrorsAndInfo);
         s.app.Choose("View/Filter/Use Filter ...");
         PressKey('N', wxMOD_CONTROL);
     }},
    {"toolbar and status bar hidden", true, false,
     [](CShownApp& s) {
         s.app.Choose("View/Toolbar");
         s.app.Choose("View/Status Bar");
     }},
};

// What an item shows in each state of kStates, one letter a state: E enabled, D disabled,
// C enabled and checked, U enabled and not checked.
struct SItemRule {
    std::vector<wxString> path;  // menu title, submenus, item
    int command;                 // 0 for the frame's own items and the submenu
    const char* key;             // the accelerator shown beside it; nullptr: not looked at
    const char* states;
};
const SItemRule kItems[] = {
    // (state:                                                              0123456)
    {{"File", "Close"}, wxID_NEW, "Ctrl+N",                                 "EEEEEEE"},
    {{"File", "Open..."}, wxID_OPEN, "Ctrl+O",                              "EEEEEEE"},
    {{"File", "Save As..."}, wxID_SAVEAS, "",                               "EEEEEEE"},
    {{"File", "Refresh"}, ID_LOG_REFRESH, "",                               "EEEEEEE"},
    {{"File", "Properties ..."}, ID_LOG_PROPERTIES, "",                     "EEEEEEE"},
    {{"File", "Page Setup ..."}, ID_LOG_PAGESETUP, "",                      "EEEEEEE"},
    {{"File", "Header/Footer ...."}, ID_LOG_HEADERFOOTER, "",               "EEEEEEE"},
    {{"File", "Print..."}, wxID_PRINT, "Ctrl+P",                            "EEEEEEE"},
    {{"File", "Print Preview"}, wxID_PREVIEW, "",                           "EEEEEEE"},
    {{"File", "Print Setup..."}, wxID_PRINT_SETUP, "",                      "EEEEEEE"},
    {{"File", "Send ..."}, ID_LOG_SEND, "",                                 "EEEEEEE"},
    {{"File", "Exit"}, wxID_EXIT, nullptr,                                  "EEEEEEE"},
    {{"Edit", "Copy"}, wxID_COPY, "Ctrl+C",                                 "DDEDDDD"},
    {{"Edit", "Preferences ..."}, ID_LOG_PREFERENCES_CMD, "",               "EEEEEEE"},
    {{"View", "Toolbar"}, 0, "",                                            "CCCCCCU"},
    {{"View", "Status Bar"}, 0, "",                                         "CCCCCCU"},
    {{"View", "Split"}, ID_LOG_SPLIT, "",                                   "DDDDDDD"},
    {{"View", "Sort ..."}, ID_LOG_SORT, "",                                 "EEEEEEE"},
    {{"View", "Filter"}, 0, "",                                             "EEEEEEE"},
    {{"View", "Filter", "Show All"}, ID_LOG_SHOWALL, "",                    "CCCUCUC"},
    {{"View", "Filter", "Use Filter ..."}, ID_LOG_USEFILTER, "",            "UUUCUCU"},
    {{"Help", "Contents"}, ID_LOG_HELPCONTENTS, "",                         "EEEEEEE"},
    {{"Help", "About Scrollmere..."}, wxID_ABOUT, "",                       "EEEEEEE"},
};

// What the buttons of the toolbar show, one letter a state as above (P enabled and pressed,
// R enabled and not pressed, - not looked at: the toolbar is hidden).
struct SToolRule {
    int command;
    const char* states;
};
const SToolRule kTools[] = {
    {wxID_OPEN, "EEEEEE-"},          {wxID_NEW, "EEEEEE-"},
    {ID_LOG_REFRESH, "EEEEEE-"},     {wxID_SAVEAS, "EEEEEE-"},
    {ID_LOG_SEND, "EEEEEE-"},        {wxID_PRINT, "EEEEEE-"},
    {ID_LOG_SORT, "EEEEEE-"},        {ID_LOG_USEFILTER, "EEEEEE-"},
    {ID_LOG_TOGGLEFILTER, "DDDPRP-"}, {ID_LOG_HELPCONTENTS, "EEEEEE-"},
};

// The menus' items in order, separators as "----", and the recent files after the last one.
const std::map<wxString, std::vector<wxString>> kLayout = {
    {"File", {"Close", "Open...", "Save As...", "Refresh", "Properties ...", "----",
              "Page Setup ...", "Header/Footer ....", "Print...", "Print Preview", "Print Setup...",
              "----", "Send ...", "----", "Exit"}},
    {"Edit", {"Copy", "----", "Preferences ..."}},
    {"View", {"Toolbar", "Status Bar", "Split", "----", "Sort ...", "Filter"}},
    {"Help", {"Contents", "About Scrollmere..."}},
};

std::vector<wxString> Labels(const ShownMenu& menu) {
    std::vector<wxString> labels;
    for (const SShownItem& item : menu)
        labels.push_back(item.separator ? wxString("----") : item.label);
    return labels;
}

}  // namespace

TEST(MenuWalk, EveryMenuShowsItsItemsAsTheStateSays) {
    for (size_t s = 0; s < std::size(kStates); ++s) {
        const SState& state = kStates[s];
        SCOPED_TRACE(state.name);
        CShownApp shown(state.logOpen ? std::vector<wxString>{Data("tagged.log")}
                                      : std::vector<wxString>{});
        state.reach(shown);

        std::map<wxString, ShownMenu> menus;
        std::vector<wxString> titles;
        for (auto& [title, menu] : ReadMenuBar(shown.Frame())) {
            titles.push_back(title);
            menus[title] = menu;
        }
        EXPECT_EQ(titles, (std::vector<wxString>{"File", "Edit", "View", "Help"}));

        // The items in their order; the recent files follow the File menu's last separator.
        for (const auto& [title, layout] : kLayout) {
            std::vector<wxString> labels = Labels(menus[title]);
            if (title == "File" && state.logOpen) {
                EXPECT_EQ(labels.back(), "1 tagged.log") << Describe(menus[title]);
                EXPECT_TRUE(FindShown(menus[title], "1 tagged.log")->enabled);
                labels.resize(labels.size() - 2);  // the file and the separator before it
            }
            EXPECT_EQ(labels, layout) << title << ":\n" << Describe(menus[title]);
        }
        EXPECT_EQ(Labels(FindShown(menus["View"], "Filter")->items),
                  (std::vector<wxString>{"Show All", "Use Filter ..."}));

        for (const SItemRule& rule : kItems) {
            const wxString where = wxJoin(wxArrayString(rule.path.size(), rule.path.data()), '/', 0);
            wxString inMenu;
            for (size_t i = 1; i < rule.path.size(); ++i) {
                wxString label = rule.path[i];
                label.Replace("/", "\\/");
                inMenu += (i > 1 ? "/" : "") + label;
            }
            const SShownItem* item = FindShown(menus[rule.path[0]], inMenu);
            ASSERT_NE(item, nullptr) << where << " is not shown";
            const char want = rule.states[s];
            EXPECT_EQ(item->enabled, want != 'D') << where;
            EXPECT_EQ(item->checkable, want == 'C' || want == 'U') << where;
            EXPECT_EQ(item->checked, want == 'C') << where;
            if (rule.key) {
                EXPECT_EQ(item->key, rule.key) << where;
            }
            // What the frame shows for the command, as the tests read it, is what the menu shows.
            if (rule.command) {
                EXPECT_EQ(IsCommandEnabled(shown.Frame(), rule.command), item->enabled) << where;
                EXPECT_EQ(IsCommandChecked(shown.Frame(), rule.command), item->checked) << where;
            }
        }

        PumpEvents();  // the toolbar's update pass
        for (const SToolRule& rule : kTools) {
            const char want = rule.states[s];
            if (want == '-')
                continue;
            EXPECT_EQ(IsToolShownEnabled(shown.Tools(), MenuId(rule.command)), want != 'D')
                << "tool " << rule.command;
            EXPECT_EQ(shown.Tools().GetToolState(MenuId(rule.command)), want == 'P')
                << "tool " << rule.command;
        }
        EXPECT_EQ(shown.Tools().IsShown(), state.barsShown);
        EXPECT_EQ(shown.Frame().GetStatusBar()->IsShown(), state.barsShown);

        // No right click on the grid opens a menu, whatever the state (the records' and the
        // headers' own: RightClicksOnTheGridOpenNoMenuAndSortOnAHeader).
        CLogGridWnd& grid = shown.app.Grid();
        EXPECT_TRUE(ReadContextMenu(grid, wxPoint(grid.GetClientSize().x / 2, grid.GetClientSize().y - 5))
                        .empty());
    }
}

// The grid offers no context menu: a right click on a record, a row number or the empty part
// opens none and changes nothing; on a column header it sorts, as the left button does.
TEST(MenuWalk, RightClicksOnTheGridOpenNoMenuAndSortOnAHeader) {
    CShownApp shown({Data("tagged.log")});
    CApp& app = shown.app;
    CLogGridWnd& grid = app.Grid();
    const std::vector<wxString> order = app.Column("MsgID");
    const wxPoint below(grid.GetClientSize().x / 2, grid.GetClientSize().y - 5);
    for (const wxPoint& at : {app.Middle(3, app.Col("Message")), app.Middle(2, 0),
                              app.Middle(1, app.Col("MsgID")), below}) {
        EXPECT_TRUE(ReadContextMenu(grid, at).empty()) << at.x << "," << at.y;
        EXPECT_FALSE(IsMenuOpen());
    }
    EXPECT_TRUE(app.msgs->shown.empty()) << "a right click on a button cell presses no button";
    EXPECT_EQ(app.Column("MsgID"), order);
    EXPECT_EQ(grid.GetSortColumn(), 0);

    const int msgId = app.Col("MsgID");
    EXPECT_TRUE(ReadContextMenu(grid, app.Middle(0, msgId)).empty());
    EXPECT_EQ(grid.GetSortColumn(), msgId);
    EXPECT_TRUE(grid.GetSortAscending());
    EXPECT_EQ(app.Column("MsgID"), (std::vector<wxString>{"", "", "abc", "900", "1234"}));
    // The next right click turns the order, also when it comes soon enough to make a double
    // click, as the left button's clicks do.
    Click(grid, app.Middle(0, msgId), wxMOUSE_BTN_RIGHT);
    EXPECT_FALSE(grid.GetSortAscending());
    EXPECT_EQ(app.Column("MsgID").front(), "1234");
}

// The commands that only a menu reaches, chosen from their menus.
TEST(MenuWalk, ItemsOnlyAMenuReachesRunTheirCommands) {
    CShownApp shown({Data("tagged.log")});
    CApp& app = shown.app;

    std::vector<wxString> files;
    OnNextModal([&](wxDialog& dlg) {
        wxGrid* grid = static_cast<CFileInfoDlg&>(dlg).GetGrid();
        for (int r = 0; r < grid->GetNumberRows(); ++r)
            files.push_back(grid->GetCellValue(r, 0));
        dlg.EndModal(wxID_OK);
    });
    app.Choose("File/Properties ...");
    EXPECT_EQ(files, std::vector<wxString>{Data("tagged.log")});

    OnNextModal([](wxDialog& dlg) {
        static_cast<wxTextCtrl*>(dlg.FindWindow(CHeaderFooterDlg::IDC_HEADER))->SetValue("Log $F");
        dlg.EndModal(wxID_OK);
    });
    ChooseMenuItem(shown.Frame(), "File/Header\\/Footer ....");
    EXPECT_EQ(app.shell.GetView()->GetPrintSettings().m_header, "Log $F");

    wxString about;
    OnNextModal([&](wxDialog& dlg) {
        about = dlg.GetTitle();
        dlg.EndModal(wxID_OK);
    });
    app.Choose("Help/About Scrollmere...");
    EXPECT_EQ(about, "About Scrollmere");

    wxString sheet;
    OnNextModal([&](wxDialog& dlg) {
        sheet = dlg.GetTitle();
        dlg.EndModal(wxID_CANCEL);
    });
    app.Choose("Edit/Preferences ...");
    EXPECT_FALSE(sheet.empty());

    // Show All is a menu item only (the toolbar toggles).
    OnNextModal(FilterErrorsAndInfo);
    ClickTool(shown.Tools(), MenuId(ID_LOG_USEFILTER));
    EXPECT_EQ(app.Column("Type"), (std::vector<wxString>{"Error", "Info"}));
    app.Choose("View/Filter/Show All");
    EXPECT_EQ(app.Grid().GetRowCount(), 5);
    ClickTool(shown.Tools(), MenuId(ID_LOG_TOGGLEFILTER));
    EXPECT_EQ(app.Grid().GetRowCount(), 2);
    ClickTool(shown.Tools(), MenuId(ID_LOG_TOGGLEFILTER));
    EXPECT_EQ(app.Grid().GetRowCount(), 5);

    app.Choose("View/Toolbar");
    EXPECT_FALSE(shown.Tools().IsShown());
    app.Choose("View/Toolbar");
    EXPECT_TRUE(shown.Tools().IsShown());
    app.Choose("View/Status Bar");
    EXPECT_FALSE(shown.Frame().GetStatusBar()->IsShown());
    app.Choose("View/Status Bar");
    EXPECT_TRUE(shown.Frame().GetStatusBar()->IsShown());

    // The recent file opens again, replacing what is shown as answered.
    PressKey('N', wxMOD_CONTROL);
    EXPECT_EQ(app.Grid().GetRowCount(), 0);
    app.Choose("File/1 tagged.log");
    EXPECT_EQ(app.Grid().GetRowCount(), 5);

    app.Choose("File/Exit");
    WaitUntil([&] { return app.shell.GetFrame() == nullptr; });
}

// The keys of the accelerator table, pressed where a user presses them: in the grid.
TEST(MenuWalk, AcceleratorKeysReachTheirCommands) {
    CShownApp shown({Data("tagged.log")});
    CApp& app = shown.app;
    app.Click(2, app.Col("Message"));
    for (int key : {int('C'), int(WXK_INSERT)}) {
        wxTheClipboard->Clear();
        PressKey(key, wxMOD_CONTROL);
        EXPECT_EQ(ClipboardText(), "Disk low\n") << key;
    }
    // Cut and the next and previous pane have nothing to do in the one read-only grid.
    PressKey(WXK_DELETE, wxMOD_SHIFT);
    PressKey(WXK_F6);
    PressKey(WXK_F6, wxMOD_SHIFT);
    EXPECT_EQ(app.Grid().GetRowCount(), 5);
    EXPECT_TRUE(app.msgs->shown.empty());

    TempDir dir;
    app.msgs->files.push_back({dir.File("saved")});
    PressKey('S', wxMOD_CONTROL);
    EXPECT_TRUE(app.msgs->files.empty()) << "Ctrl+S asked for no file";
    EXPECT_EQ(ReadFile(dir.File("saved.log")).rfind("[Version:3.0.0]\r\n", 0), 0u);

    PressKey('N', wxMOD_CONTROL);
    EXPECT_EQ(app.Grid().GetRowCount(), 0);
    app.msgs->files.push_back({Data("format1.log")});
    PressKey('O', wxMOD_CONTROL);
    EXPECT_TRUE(app.msgs->files.empty()) << "Ctrl+O asked for no file";
    EXPECT_EQ(app.Grid().GetRowCount(), 3);
}

// A window that disables the main one while it is open (the print preview, the window of a long
// sort) takes the keyboard focus with it: once it is closed, keys reach the grid again.
TEST(MenuWalk, KeysReachTheGridAgainAfterAWindowThatHeldTheMainOne) {
    struct Case {
        const char* window;
        std::function<void(CShownApp&)> openAndClose;
        int rowAfterDown;
    };
    const Case cases[] = {
        {"the print preview",
         [](CShownApp& s) {
             s.app.Choose("File/Print Preview");
             wxWindow* preview = nullptr;
             for (wxWindow* top : wxTopLevelWindows)
                 if (dynamic_cast<wxPreviewFrame*>(top))
                     preview = top;
             ASSERT_NE(preview, nullptr) << "no print preview opened";
             WaitUntil([&] { return preview->IsShownOnScreen(); });
             EXPECT_FALSE(s.Frame().IsEnabled()) << "the preview holds the main window";
             wxWindow* close = preview->FindWindow(wxID_PREVIEW_CLOSE);
             ASSERT_NE(close, nullptr);
             Click(*close, Middle(*close));
         },
         2},
        {"the window of a sort",
         [](CShownApp& s) {
             s.Frame().SetStopWindowDelay(-1);  // shown at the sort's first step
             s.app.Click(0, s.app.Col("Type"));  // sorts, and makes the first cell current
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        CShownApp shown({Data("tagged.log")});
        CApp& app = shown.app;
        app.Click(1, app.Col("Type"));
        c.openAndClose(shown);
        EXPECT_TRUE(shown.Frame().IsEnabled());

        PressKey(WXK_DOWN);
        int row = 0, col = 0;
        ASSERT_TRUE(app.Grid().GetCurrentCell(row, col));
        EXPECT_EQ(row, c.rowAfterDown) << "Down went to the grid";
        TempDir dir;
        app.msgs->files.push_back({dir.File("saved")});
        PressKey('S', wxMOD_CONTROL);
        EXPECT_TRUE(wxFileExists(dir.File("saved.log"))) << "Ctrl+S reached Save";
    }
}

// Send hands the shown records to the desktop's mail program; without one it is disabled, in
// the menu and on the toolbar, rather than doing nothing when chosen.
TEST(MenuWalk, SendHandsTheShownRecordsToTheMailProgramAndNeedsOne) {
    CShownApp shown({Data("tagged.log")});
    CApp& app = shown.app;
    OnNextModal(FilterErrorsAndInfo);
    app.Choose("View/Filter/Use Filter ...");
    app.Choose("File/Send ...");
    const std::string mailed = shown.mail.Mailed();
    EXPECT_EQ(mailed.rfind("--attach\n[Version:3.0.0]\r\n", 0), 0u) << mailed;
    EXPECT_NE(mailed.find("[Type:Error]"), std::string::npos) << mailed;
    EXPECT_NE(mailed.find("[Type:Info]"), std::string::npos) << mailed;
    EXPECT_EQ(mailed.find("[Type:Warning]"), std::string::npos) << "only the shown records";
    EXPECT_FALSE(app.Doc().IsModified());

    TempDir empty;
    ScopedEnv noMail("PATH", empty.Path());
    EXPECT_FALSE(FindShown(ReadMenuBarMenu(shown.Frame(), "File"), "Send ...")->enabled);
    PumpEvents();
    EXPECT_FALSE(IsToolShownEnabled(shown.Tools(), MenuId(ID_LOG_SEND)));
    EXPECT_TRUE(app.msgs->shown.empty());
}
