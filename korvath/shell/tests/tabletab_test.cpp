// The Table tab of the real main frame: its upper pane is the rule table, one of the document's
// views for the program's life, which fills with the map opened from the File menu, takes the Edit
// menu's commands once its tab is chosen and a cell clicked, and empties when the map closes.
#include <wx/notebook.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "operations.h"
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

// Del pressed in the rule table: on a Rule cell it clears the rule's kind, leaving an incomplete
// rule; with whole rule rows selected it is Delete Row. It never opens a cell's editor, and the
// menu's own Del does not act a second time.
TEST_F(CShellTest, TheDelKeyClearsARuleCellAndDeletesSelectedRows) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTableView* view = frame->GetTableView();
    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    ClickTab(*frame->GetTabWindow(), TAB_TABLE);
    wxGrid* grid = view->GetGrid();
    FocusForTyping(*grid->GetGridWindow());

    const int lastRule = view->GetLastRuleRow();
    grid->SetGridCursor(lastRule - 1, TABLE_COL_RULE - 1);
    PressKey(WXK_DELETE);
    EXPECT_FALSE(grid->IsCellEditControlShown());
    ASSERT_NE(view->RuleAtRow(lastRule), nullptr);
    EXPECT_TRUE(typeid(*view->RuleAtRow(lastRule)) == typeid(COperationBase));
    EXPECT_EQ(view->GetLastRuleRow(), lastRule);

    // A click on the first row's header selects the rule's rows.
    const wxRect first = grid->CellToRect(0, 0);
    Click(*grid->GetGridRowLabelWindow(),
          wxPoint(grid->GetRowLabelSize() / 2,
                  grid->CalcScrolledPosition(first.GetPosition()).y + first.height / 2));
    ASSERT_FALSE(view->SelectedRuleRows().empty());
    const int selected = static_cast<int>(view->SelectedRuleRows().size());
    const size_t askedBefore = Asked().size();
    PressKey(WXK_DELETE);
    EXPECT_EQ(Asked().size(), askedBefore + 1) << "one question, one deletion";
    EXPECT_EQ(view->GetLastRuleRow(), lastRule - selected);
    EXPECT_FALSE(grid->IsCellEditControlShown());
}

// File > Print Setup... and File > Print... of the main window show the toolkit's page setup and
// print dialogs over the main window, which owns them, and the toolkit has nothing to complain
// of; Cancel closes them.
TEST_F(CShellTest, ThePageSetupAndPrintDialogsBelongToTheMainWindow) {
    StartOnDemo();
    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(app->GetDocument()->m_bMapOpen);
    for (const char* item : {"File/Print Setup...", "File/Print..."}) {
        SCOPED_TRACE(item);
        CToolkitWarnings warnings;
        CCancelToolkitDialog dialog;
        Choose(item);
        EXPECT_TRUE(dialog.Shown());
        EXPECT_EQ(dialog.Owner(), app->GetMainFrame()) << dialog.Title();
        for (const wxString& message : warnings.Messages())
            ADD_FAILURE() << message;
    }
}
