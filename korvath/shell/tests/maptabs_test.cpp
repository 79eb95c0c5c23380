// The Table tab's business-object table, the Verbs tab's verb view and the Test tab's path view and
// source and destination panes in the real main frame: each is one of the document's views in its tab's pane
// for the frame's life, filled when a map opens and emptied when it closes; the table's close
// button hides its pane through the View command; Run Test from the Debug menu shows its results
// in the destination pane, as a picture of the tab shows them.
#include <algorithm>

#include <wx/button.h>
#include <wx/notebook.h>

#include <bodkit.h>
#include <picturelook.h>

#include "closebutton.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"
#include "hbxserver.h"
#include "tableboview.h"
#include "testdestgrid.h"
#include "testdestview.h"
#include "testpathview.h"
#include "testsrcview.h"
#include "verbview.h"
#include "zmsplitter.h"

using namespace vostrel::test;

namespace {

class CMapTabsTest : public CShellTest {};

}  // namespace

TEST_F(CMapTabsTest, TheTablesLowerPaneAndTheVerbsTabShowTheOpenMap) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTableBoView* table = frame->GetTableBoView();
    CVerbView* verbs = frame->GetVerbView();
    ASSERT_TRUE(table && verbs);
    EXPECT_TRUE(IsViewOf(doc, table));
    EXPECT_TRUE(IsViewOf(doc, verbs));
    EXPECT_EQ(frame->GetTableSplitter()->GetPane(1), table->GetGrid());
    EXPECT_EQ(frame->GetTabWindow()->GetPage(TAB_VERBS), verbs->GetGrid());

    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(table->GetGrid()->GetCellText(1, 1), "Customer (Cust)");
    EXPECT_EQ(table->GetGrid()->GetCellText(1, 2), "Address (Label)");
    ASSERT_EQ(verbs->GetGrid()->GetRowCount(), 1);
    EXPECT_EQ(verbs->GetGrid()->GetCellText(1, 2), "Create");

    // The close button hides the pane; the View command shows it again.
    CZmSplitter* splitter = frame->GetTableSplitter();
    Click(*table->GetCloseButton(), Middle(*table->GetCloseButton()));
    EXPECT_EQ(splitter->GetHiddenPane(), table->GetGrid());
    Choose("View/Business Objects Pane");
    EXPECT_EQ(splitter->GetHiddenPane(), nullptr);

    Choose("File/Close");
    EXPECT_EQ(table->GetGrid()->GetRowCount(), 0);
    EXPECT_EQ(verbs->GetGrid()->GetRowCount(), 0);
}

TEST_F(CMapTabsTest, ChoosingATabMakesItsViewTheOneTheMenusReach) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(app->GetDocument()->m_bMapOpen);
    // A click on each tab, from each other tab, makes its view the active view: the rule table,
    // the diagram, the verbs, the messages and the test's source pane.
    for (int tab : {TAB_TEST, TAB_VERBS, TAB_DIAGRAM, TAB_MESSAGES, TAB_TABLE, TAB_TEST}) {
        ClickTab(*frame->GetTabWindow(), tab);
        ASSERT_EQ(frame->GetActiveTab(), tab);
        EXPECT_EQ(app->GetDocManager()->GetCurrentView(), frame->GetTabView(tab)) << tab;
    }
    // The source pane's current row is the source business object, which Copy takes.
    EXPECT_TRUE(Shown("Edit/Copy").enabled);
}

TEST_F(CMapTabsTest, TheTestTabsUpperPaneShowsThePathOfTheOpenMap) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTestPathView* path = frame->GetTestPathView();
    ASSERT_TRUE(path);
    EXPECT_TRUE(IsViewOf(doc, path));
    EXPECT_EQ(frame->GetTestSplitter()->GetPane(0), path->GetWindow());

    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    ClickTab(*frame->GetTabWindow(), TAB_TEST);
    WaitUntil([&] { return path->GetWindow()->IsShownOnScreen(); });
    auto text = [&](int id) { return path->GetItem(id)->GetLabel(); };
    EXPECT_EQ(text(CTestPathView::ID_TITLE_MAP), "CustomerAddressLabel");
    EXPECT_EQ(text(CTestPathView::ID_TITLE_SOURCE_BO), "Customer\n");
    EXPECT_EQ(text(CTestPathView::ID_TITLE_DEST_BO), "Address\n");
    // The map picture stands in the middle of the pane as the tab shows it.
    const wxRect map = path->GetItem(CTestPathView::ID_PICT_MAP)->GetRect();
    EXPECT_EQ(map.x, (path->GetWindow()->GetClientSize().x - map.width) / 2);
}

TEST_F(CMapTabsTest, TheTestTabsSourcePaneHoldsTheOpenMapsSourcesAndTheCallingContext) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTestSrcView* source = frame->GetTestSrcView();
    ASSERT_TRUE(source);
    EXPECT_TRUE(IsViewOf(doc, source));
    EXPECT_EQ(frame->GetInnerTestSplitter()->GetPane(0), source->GetWindow());

    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(doc->TestData().m_strCallingContext, "SUBSCRIPTION_DELIVERY");
    CTestSrcGrid* grid = source->GetGrid();
    ASSERT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->GetCellText(1, CTestSrcGrid::COL_TYPE), "Customer");
    EXPECT_EQ(grid->GetRowObject(1), doc->TestData().FindTestSourceObj(grid->GetRowLabel(1)));

    Choose("File/Close");
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_FALSE(source->IsFilled());
}

TEST_F(CMapTabsTest, RunTestFromTheMenuShowsItsResultsInTheTestTabsDestinationPane) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTestDestView* dest = frame->GetTestDestView();
    ASSERT_TRUE(dest);
    EXPECT_TRUE(IsViewOf(doc, dest));
    EXPECT_EQ(frame->GetInnerTestSplitter()->GetPane(1), dest->GetWindow());
    wxArrayString report;
    ASSERT_TRUE(CKorvathDoc::GetServer()->CompileMap("OrderLineCopy", report));

    AnswerPicker("SalesOrderToInvoice");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_FALSE(Shown("Debug/Run Test").enabled) << "only on the Test tab";
    ClickTab(*frame->GetTabWindow(), TAB_TEST);
    WaitUntil([&] { return dest->GetWindow()->IsShownOnScreen(); });
    const ShownMenu debug = ReadMenuBarMenu(*frame, "Debug");
    for (const auto& [item, enabled] : {std::pair{"Run Test", true}, std::pair{"Continue", false},
                                        std::pair{"Step Over", false}}) {
        ASSERT_NE(FindShown(debug, item), nullptr) << item;
        EXPECT_EQ(FindShown(debug, item)->enabled, enabled) << item;
    }

    BusinessObjectPtr order = doc->CreateTestObj("SalesOrder");
    ASSERT_NE(order, nullptr);
    order->setAttrValue("OrderId", "SO-7");
    order->setAttrValue("Total", "200");
    order->setVerb("Update");
    doc->TestData().SetTestSourceObj("Order", std::move(order));
    Choose("Debug/Run Test");
    CTestDestGrid* grid = dest->GetGrid();
    WaitUntil([&] {
        return doc->TestData().FindTestResultObj("Inv") && grid->GetRowCount() > 0 &&
               grid->GetCellText(1, 3) == "Update";
    });
    ASSERT_EQ(grid->GetCellText(1, 3), "Update");
    EXPECT_TRUE(Shown("Debug/Run Test").enabled) << "the run has ended";
    EXPECT_TRUE(dest->GetSaveButton()->IsEnabled());
    ASSERT_TRUE(grid->ExpandRow(1));
    EXPECT_EQ(grid->GetCellText(grid->FindRowByPath("Inv.Amount"), 3), "216.2");
    EXPECT_EQ(grid->GetCellText(grid->FindRowByPath("Inv.InvoiceId"), 3), "INV-SO-7");
    grid->ResetColumnWidths();

    // A picture of the tab after the run shows the results: each attribute's Value cell in the
    // destination pane holds text where the run gave the attribute a value, and is blank where
    // it gave none.
    frame->Raise();
    PumpEvents();
    const wxImage picture = TakePicture(*frame, home.Path(), "korvath-testtab.png");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_FALSE(HasUnpaintedRow(picture));
    int values = 0;
    for (int row = 1; row <= grid->GetRowCount(); ++row) {
        const wxRect cell = grid->CellToRect(row - 1, 2);
        const wxRect inPicture =
            RectInPicture(*frame, *grid->GetGridWindow(),
                          wxRect(grid->CalcScrolledPosition(cell.GetPosition()), cell.GetSize()));
        const bool value = !grid->GetCellText(row, 3).empty();
        values += value;
        EXPECT_EQ(LookOf(picture, inPicture.Deflate(3, 2)).marked, value)
            << grid->GetCellText(row, 1);
    }
    EXPECT_GE(values, 5) << "the object's verb and four values";
}
