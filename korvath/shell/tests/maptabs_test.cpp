// The Table tab's business-object table and the Verbs tab's verb view in the real main frame: each
// is one of the document's views in its tab's pane for the frame's life, filled when a map opens
// and emptied when it closes; the table's close button hides its pane through the View command.
#include <algorithm>

#include "closebutton.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"
#include "tableboview.h"
#include "verbview.h"
#include "zmsplitter.h"

using vostrel::test::PumpEvents;

namespace {

bool IsViewOf(CKorvathDoc* doc, wxView* view) {
    const wxList& views = doc->GetViews();
    return std::find(views.begin(), views.end(), view) != views.end();
}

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
    Command(ID_MAP_OPEN_FROM_SERVER);
    PumpEvents();
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(table->GetGrid()->GetCellText(1, 1), "Customer (Cust)");
    EXPECT_EQ(table->GetGrid()->GetCellText(1, 2), "Address (Label)");
    ASSERT_EQ(verbs->GetGrid()->GetRowCount(), 1);
    EXPECT_EQ(verbs->GetGrid()->GetCellText(1, 2), "Create");

    // The close button hides the pane; the View command shows it again.
    CZmSplitter* splitter = frame->GetTableSplitter();
    wxCommandEvent click(wxEVT_BUTTON, table->GetCloseButton()->GetId());
    click.SetEventObject(table->GetCloseButton());
    table->GetCloseButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(splitter->GetHiddenPane(), table->GetGrid());
    Command(ID_VIEW_BUSOBJ_PANE);
    EXPECT_EQ(splitter->GetHiddenPane(), nullptr);

    Command(ID_MAP_CLOSE);
    PumpEvents();
    EXPECT_EQ(table->GetGrid()->GetRowCount(), 0);
    EXPECT_EQ(verbs->GetGrid()->GetRowCount(), 0);
}
