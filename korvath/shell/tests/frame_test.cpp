// The main frame on a real window: the Output bar, the map tabs and their splitters, the server's notices, and a picture of the frame with a map shown.
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>

#include <hostlink.h>
#include <picturelook.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "mainframe.h"
#include "maphint.h"
#include "msgview.h"
#include "outputwnd.h"
#include "shellevents.h"
#include "shellsession.h"
#include "shelltest.h"
#include "tablegrid.h"
#include "tableview.h"
#include "zmsplitter.h"

using namespace vostrel::test;

namespace {

// The menus above `menu` down to it as the user opens them: "&File > &Open".
wxString MenuPath(wxMenuBar* bar, wxMenu* menu) {
    // Built from the inside out: each step up puts the label of the item that holds the submenu in
    // front of what is already there. For the menu under Open the loop yields " > &Open", and the
    // menu bar then supplies "&File".
    wxString path;
    // The loop stops at a menu without a parent, so `menu` is then the top-level one that the
    // search of the bar needs.
    for (; menu && menu->GetParent(); menu = menu->GetParent())
        for (wxMenuItem* item : menu->GetParent()->GetMenuItems())
            if (item->GetSubMenu() == menu)
                path = " > " + item->GetItemLabel() + path;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i) == menu)
            return bar->GetMenuLabel(i) + path;
    // A menu that hangs on no bar gives a path starting with "?", which fails a comparison with a
    // readable text instead of crashing.
    return "?" + path;
}

}  // namespace


// The bar starts hidden, any write brings it up, and the menu's check mark has to agree with the
// window at each stage.
TEST_F(CShellTest, OutputBarShowsItselfWhenWrittenTo) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    CKorvathShell* shell = CKorvathShell::Get();
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(frame->IsOutputWindowShown());
    EXPECT_FALSE(Shown("View/Output Window").checked);

    // Four writes that differ in how they end: no break, nothing at all, a break of its own, and a
    // formatted message.
    shell->AddOutput("Map opened.");
    shell->AddOutput(wxString());
    shell->AddOutput("ends with a break\n");
    shell->AddOutputFormat(776, "Orders");
    EXPECT_TRUE(frame->IsOutputWindowShown());
    EXPECT_TRUE(Shown("View/Output Window").checked);
    // Each write makes exactly one line: the empty text leaves a blank line, and the text that
    // already ends with a break gets no second one.
    EXPECT_EQ(frame->GetOutputWnd()->GetText(),
              "Map opened.\n\nends with a break\nCannot open map 'Orders'\n");

    Choose("View/Output Window");
    EXPECT_FALSE(frame->IsOutputWindowShown()) << "the user can hide it again";
    Choose("View/Clear Output");
    EXPECT_EQ(frame->GetOutputWnd()->GetText(), "");
    EXPECT_FALSE(frame->IsOutputWindowShown()) << "clearing keeps the visibility";
    // Having been hidden by the user does not stick: the next write shows the bar again.
    shell->AddOutput("again");
    EXPECT_TRUE(frame->IsOutputWindowShown());
}


TEST_F(CShellTest, ServerTabsFollowTheConnectionAndMoveTheUserOff) {
    const std::string password = MakeDemoRepository();
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    wxNotebook& tabs = *frame->GetTabWindow();
    ShowMap(*app, "Orders", wxString());
    EXPECT_EQ(frame->GetActiveTab(), TAB_TABLE);
    EXPECT_FALSE(frame->IsServerTabsEnabled()) << "no session";
    // ClickTab acts as the user would, so this checks that the frame refuses the change and not
    // merely that the tab looks disabled.
    for (int tab : {TAB_DIAGRAM, TAB_TEST}) {
        ClickTab(tabs, tab);
        EXPECT_EQ(frame->GetActiveTab(), TAB_TABLE) << "a server tab stays closed: " << tab;
    }

    // Each entry pairs the tab the event names with its extra value, which is 0 when the Table tab
    // is left and 1 when it becomes active.
    std::vector<std::pair<int, long>> reports;
    frame->GetTableSplitter()->GetPane(0)->Bind(WM_TAB_ACTIVATED, [&](wxCommandEvent& e) {
        reports.emplace_back(e.GetInt(), e.GetExtraLong());
    });
    // Connect opens the server tabs; Disconnect moves the user off them: from Test to Messages,
    // from Diagram to Table.
    struct Case { int tab, after; };
    // The order of the cases matters to the checks on `reports`: the first leaves Table for Test,
    // so it makes the first report, and the second ends back on Table, so it makes the last.
    for (const Case& c : {Case{TAB_TEST, TAB_MESSAGES}, Case{TAB_DIAGRAM, TAB_TABLE}}) {
        // The login's answer is arranged before Connect is chosen, because choosing it brings up
        // the login.
        AnswerLogin("demo", "demo", password);
        Choose("Server/Connect...");
        ASSERT_TRUE(frame->IsServerTabsEnabled());
        ClickTab(tabs, c.tab);
        ASSERT_EQ(frame->GetActiveTab(), c.tab);
        Choose("Server/Disconnect");
        EXPECT_FALSE(frame->IsServerTabsEnabled());
        EXPECT_EQ(frame->GetActiveTab(), c.after) << c.tab;
    }
    EXPECT_EQ(reports.front(), (std::pair<int, long>{TAB_TEST, 0})) << "the Table tab was left";
    EXPECT_EQ(reports.back(), (std::pair<int, long>{TAB_TABLE, 1})) << "the Table tab came back";

    Choose("File/Close");
    EXPECT_FALSE(frame->AreMapTabsShown());
    EXPECT_TRUE(frame->GetPlaceholderWindow()->IsShown());
    // With no map open there is no active tab, and -1 stands for that.
    EXPECT_EQ(frame->GetActiveTab(), -1);
}

TEST_F(CShellTest, PaneCommandsHideAndRestoreTheSamePanes) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    ShowMap(*app, "Orders", wxString());
    CZmSplitter* table = frame->GetTableSplitter();
    // The pointer is kept so that the later checks can tell the same window coming back from a new
    // one made in its place.
    wxWindow* lower = table->GetPane(1);
    EXPECT_TRUE(Shown("View/Business Objects Pane").checked);
    Choose("View/Business Objects Pane");
    EXPECT_EQ(table->GetRowCount(), 1);
    EXPECT_FALSE(lower->IsShown());
    EXPECT_FALSE(Shown("View/Business Objects Pane").checked);
    // The lower pane is already hidden here, so hiding the upper one as well must be refused;
    // otherwise the splitter would have nothing to show.
    EXPECT_FALSE(table->HideRow(0, 0)) << "one pane hidden at a time";
    Choose("View/Business Objects Pane");
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetWindow2(), lower);
    EXPECT_TRUE(lower->IsShown());

    CZmSplitter* diagram = frame->GetDiagramSplitter();
    wxWindow* tree = diagram->GetPane(0);
    Choose("View/Server Pane");
    EXPECT_EQ(diagram->GetColumnCount(), 1);
    // GetPane keeps a pane's original number even while a pane is hidden, whereas GetWindow1 tells
    // which window now stands first. With the tree hidden, pane 1 is therefore window 1.
    EXPECT_EQ(diagram->GetWindow1(), diagram->GetPane(1)) << "the diagram takes the first place";
    EXPECT_FALSE(Shown("View/Server Pane").checked);
    Choose("View/Server Pane");
    EXPECT_EQ(diagram->GetWindow1(), tree);
    EXPECT_EQ(diagram->GetColumnCount(), 2);
}

TEST_F(CShellTest, MenuBarShowsEachCommandWithItsLabelUnderItsMenu) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    wxMenuBar* bar = frame->GetMenuBar();
    struct Case { int command; const char* path; const char* label; bool check; };
    // The labels are compared raw, with the & mnemonics and the key after the tab character, so
    // changing either in the menu means changing it here.
    for (const Case& c : {Case{ID_MAP_OPEN_FROM_SERVER, "&File > &Open", "From Server...\tCtrl+O", false},
                          Case{ID_MAP_SAVE_AS_TO_FILE, "&File > Save &As", "To File...\tCtrl+Alt+F", false},
                          Case{ID_FILE_PRINT_CMD, "&File", "&Print...\tCtrl+P", false},
                          Case{ID_EDIT_PASTE_AS_INPUT, "&Edit", "Paste As &Input Object", false},
                          Case{ID_EDIT_PASTE_AS_OUTPUT, "&Edit", "Paste As &Output Object", false},
                          Case{ID_EDIT_DELETE_SELECTION, "&Edit", "Delete Current Selection\tDel", false},
                          Case{ID_VIEW_SERVER_PANE, "&View", "Server &Pane", true},
                          Case{ID_VIEW_STANDARD_TOOLBAR, "&View > Toolbars", "Standard", true},
                          Case{ID_DEBUG_STEP_OVER, "&Debug", "Step &Over\tF10", false},
                          Case{ID_APP_ABOUT, "&Help", "&About Korvath...", false}}) {
        wxMenu* menu = nullptr;
        // The command is first turned into the id its menu item carries. FindItem also hands back
        // the menu that directly holds the item, which is where MenuPath starts climbing.
        wxMenuItem* item = bar->FindItem(CMainFrame::MenuIdOf(c.command), &menu);
        ASSERT_NE(item, nullptr) << c.label;
        EXPECT_EQ(item->GetItemLabel(), c.label);
        EXPECT_EQ(item->IsCheckable(), c.check) << c.label;
        EXPECT_EQ(MenuPath(bar, menu), c.path) << c.label;
    }

    // The keys the menus show beside the items.
    for (const auto& [path, key] : {std::pair{"File/Save As/To File...", "Ctrl+Alt+F"},
                                    std::pair{"Edit/Delete Current Selection", "Delete"},
                                    std::pair{"Debug/Step Over", "F10"}})
        EXPECT_EQ(Shown(path).key, key) << path;

    // Choosing an item whose command is above 0x7FFF runs that command.
    Choose("View/Status Bar");
    EXPECT_FALSE(frame->GetStatusBar()->IsShown());
    EXPECT_FALSE(Shown("View/Status Bar").checked);
}

TEST_F(CShellTest, BusinessObjectNoticesRefreshTheTree) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    int refreshes = 0;
    // The handler does not call Skip, so the refresh command is counted and goes no further.
    frame->GetDiagramSplitter()->GetPane(0)->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++refreshes; },
                                                  ID_REFRESH_ALL);
    CJDNoticeEvent changed(wxEVT_JD_OBJECT_CHANGED, JDOBJ_BUSOBJ, "Customer", 0);
    frame->ProcessWindowEvent(changed);
    CJDNoticeEvent otherType(wxEVT_JD_OBJECT_CHANGED, JDOBJ_MAP, "Orders", 0);
    frame->ProcessWindowEvent(otherType);
    CJDNoticeEvent deleted(wxEVT_JD_OBJECT_DELETED, JDOBJ_BUSOBJ, "Customer", 0);
    frame->ProcessWindowEvent(deleted);
    // Of three notices only the two about a business object count, changed and deleted; the one
    // about a map does not. No events are pumped before this check, so the refresh must be sent
    // while the notice is being handled.
    EXPECT_EQ(refreshes, 2);
}

TEST_F(CShellTest, PictureOfTheMainFrameWithAMap) {
    std::string password = MakeDemoRepository();
    {
        // The variable is set only for this block, so Start must run inside it to log in with the
        // password.
        vostrel::test::ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
    }
    CMainFrame* frame = app->GetMainFrame();
    frame->SetSize(wxRect(0, 0, 1100, 760));
    frame->SendSizeEvent();  // its windows laid out at that size now, not when the display answers
    std::vector<CShellMapInfo> maps;
    ASSERT_TRUE(shellsession::GetMapInfos(maps));
    // Stops the test before maps[0] is read from an empty list.
    ASSERT_FALSE(maps.empty());
    ASSERT_TRUE(app->GetDocument()->OpenMapFromServer(maps[0].m_strName));
    EXPECT_TRUE(frame->AreMapTabsShown());
    EXPECT_TRUE(frame->IsServerTabsEnabled());
    frame->ActivateTab(TAB_TABLE);
    frame->Raise();
    PumpEvents();
    frame->Refresh();
    frame->Update();  // painted now, for the picture

    // The rule table takes three quarters of the Table tab, the business-object table the rest.
    CZmSplitter* table = frame->GetTableSplitter();
    // The tolerance is a tenth of the height: for a splitter 600 high the sash must lie within 60
    // of 450.
    EXPECT_NEAR(table->GetSashPosition(), table->GetSize().y * 0.75, table->GetSize().y * 0.1);
    EXPECT_EQ(frame->GetTabWindow()->GetPageText(TAB_MESSAGES), "Messages");

    // The picture shows the rule table whole: each rule's order and destination type in its
    // cells, its empty comment blank, and the new-rule row blank.
    const wxImage picture = TakePicture(*frame, home.Path(), "korvath-mainframe.png");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_FALSE(HasUnpaintedRow(picture));
    CTableView* rules = frame->GetTableView();
    CTableGrid* grid = rules->GetGrid();
    int shown = 0;
    for (int row = 1; row <= grid->GetRowCount(); ++row) {
        // RuleAtRow finds nothing on a rule's second row, so each rule is counted once, and the
        // new-rule row is let through by its own check.
        if (!rules->RuleAtRow(row, false) && !rules->IsNewRuleRow(row))
            continue;  // the second row of a rule of two sources
        ++shown;
        // Rows and columns count from 1 here and from 0 in the grid, hence the - 1 in the grid
        // calls. The unary plus makes each constant a plain int.
        for (int col : {+TABLE_COL_EXEC_ORDER, +TABLE_COL_DEST_TYPE, +TABLE_COL_COMMENT}) {
            const wxRect cell = grid->CellToRect(row - 1, col - 1);
            // CellToRect ignores scrolling, so the position is first moved into the grid window's
            // visible coordinates and then into the picture's.
            const wxRect inPicture = RectInPicture(
                *frame, *grid->GetGridWindow(),
                wxRect(grid->CalcScrolledPosition(cell.GetPosition()), cell.GetSize()));
            // The cell is shrunk by 3 at the sides and 2 at top and bottom to keep its borders
            // out: an 80 by 20 cell is judged on 74 by 16. Marks must be there exactly when the
            // cell has text.
            EXPECT_EQ(LookOf(picture, inPicture.Deflate(3, 2)).marked,
                      !grid->GetCellValue(row - 1, col - 1).empty())
                << "row " << row << " column " << col;
        }
    }
    // One row for each rule and one for the new rule: five rules make six. It also fails if the
    // loop skipped everything and so compared nothing.
    EXPECT_EQ(shown, static_cast<int>(app->GetDocument()->m_operations.GetCount()) + 1);
}


TEST_F(CShellTest, AppliedPreferencesAreKeptAndWrittenAtClose) {
    Start({"-x"});
    ShowMap(*app, "Orders", wxString());
    // A copy, so the edits below reach the program only through ApplyPreferences.
    CKorvathAppPreferences prefs = app->m_prefs;
    // Flipped rather than set, so the value differs from the current one whatever the default is.
    prefs.m_bShowBoVarName = !prefs.m_bShowBoVarName;
    prefs.m_bShareCodeWnd = true;
    prefs.m_nTabSize = 8;
    app->ApplyPreferences(prefs);
    EXPECT_EQ(app->m_prefs.m_nTabSize, 8);
    EXPECT_EQ(CKorvathShell::Get()->GetPreferences().m_bShowBoVarName, prefs.m_bShowBoVarName);
    // LoadPreferences reads the stored settings and not the running program's, so the old tab size
    // of 4 is still found although 8 is in use.
    EXPECT_EQ(CKorvathSettings::LoadPreferences().m_nTabSize, 4) << "written only at close";
    Close();
    EXPECT_EQ(CKorvathSettings::LoadPreferences().m_nTabSize, 8);
    EXPECT_TRUE(CKorvathSettings::LoadPreferences().m_bShareCodeWnd);
}
