// The Table tab of the real main frame: its upper pane is the rule table, one of the document's
// views for the program's life, which fills with the map opened from the File menu, takes the Edit
// menu's commands while its tab is the active one and empties when the map closes.
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"
#include "tablegrid.h"
#include "tableview.h"
#include "zmsplitter.h"

using vostrel::test::PumpEvents;

TEST_F(CShellTest, TheRuleTableFollowsTheMapAndTakesTheEditCommands) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTableView* view = frame->GetTableView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->GetTableView(), view);
    EXPECT_EQ(frame->GetTableSplitter()->GetPane(0), view->GetGrid());
    EXPECT_EQ(view->GetGrid()->GetRowCount(), 0) << "no map, no rows";

    // A map of four rules, one of them with two sources: five rule rows and the new-rule row.
    AnswerPicker("CustomerAddressLabel");
    Command(ID_MAP_OPEN_FROM_SERVER);
    PumpEvents();
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(view->GetLastRuleRow(), 5);
    EXPECT_TRUE(view->IsNewRuleRow(6));

    ASSERT_TRUE(frame->ActivateTab(TAB_TABLE));
    view->GetGrid()->SetGridCursor(0, 0);
    EXPECT_TRUE(IsEnabled(ID_EDIT_INSERT_ROW));
    Command(ID_EDIT_INSERT_ROW);
    EXPECT_EQ(view->GetLastRuleRow(), 6);
    EXPECT_TRUE(view->CheckIncompleteRules(false));

    Command(ID_MAP_CLOSE);
    PumpEvents();
    EXPECT_FALSE(doc->m_bMapOpen);
    EXPECT_EQ(view->GetGrid()->GetRowCount(), 0);
}
