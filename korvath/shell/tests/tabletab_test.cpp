// The Table tab of the real main frame: its upper pane is the rule table, one of the document's
// views for the program's life, which fills with the map opened from the File menu, takes the Edit
// menu's commands once its tab is chosen and a cell clicked, and empties when the map closes.
#include <wx/notebook.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"
#include "tablegrid.h"
#include "tableview.h"
#include "zmsplitter.h"

using namespace vostrel::test;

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
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(view->GetLastRuleRow(), 5);
    EXPECT_TRUE(view->IsNewRuleRow(6));

    // A click on the first rule's Exec. Order cell, then Edit > Insert Row.
    ClickTab(*frame->GetTabWindow(), TAB_TABLE);
    wxGrid* grid = view->GetGrid();
    const wxRect cell = grid->CellToRect(0, 0);
    Click(*grid->GetGridWindow(), grid->CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2));
    ASSERT_EQ(grid->GetGridCursorRow(), 0);
    EXPECT_TRUE(Shown("Edit/Insert Row").enabled);
    Choose("Edit/Insert Row");
    EXPECT_EQ(view->GetLastRuleRow(), 6);
    EXPECT_TRUE(view->CheckIncompleteRules(false));

    Choose("File/Close");
    EXPECT_FALSE(doc->m_bMapOpen);
    EXPECT_EQ(view->GetGrid()->GetRowCount(), 0);
}
