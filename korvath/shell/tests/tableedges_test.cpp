// "Multiple attributes..." in a Source Attribute cell's drop-down of the rule table, in the real
// main frame over the demo map SalesOrderToInvoice: the choice opens the Multiple Attributes
// dialog for the row's rule; the attributes ticked there become the rule's sources on OK, and
// Cancel changes nothing.
#include <wx/button.h>
#include <wx/notebook.h>

#include "dlgmultiattr.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "operations.h"
#include "shelltest.h"
#include "tablegrid.h"
#include "tableview.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "treecombownd.h"
#include "waitpainted.h"

using namespace vostrel::test;

namespace {

// Integer halves: a rectangle at (10, 20) of 31 by 16 gives (25, 28).
wxPoint MiddleOf(const wxRect& rect) {
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}

// The sources of a rule as their paths.
std::vector<wxString> SourcePaths(const COperationBase* rule) {
    std::vector<wxString> paths;
    // Keeps the rule's own order, so comparing two results also checks the order of the sources.
    for (const auto& source : rule->m_sources)
        paths.push_back(source.m_strPath);
    return paths;
}

}  // namespace

TEST_F(CShellTest, MultipleAttributesInTheSourceDropDownMakeTheRulesSources) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTableView* view = frame->GetTableView();
    // Registered first, because the menu choice below opens the picker.
    AnswerPicker("SalesOrderToInvoice");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    ClickTab(*frame->GetTabWindow(), TAB_TABLE);
    CTableGrid* grid = view->GetGrid();
    // Row 2: Order.Total into Work.Net.
    const int row = 2;
    ASSERT_EQ(view->RuleAtRow(row)->m_dest.m_strPath, "Work.Net");
    const std::vector<wxString> before = {"Order.Total"};
    ASSERT_EQ(SourcePaths(view->RuleAtRow(row)), before);

    struct Case {
        int button;
        std::vector<wxString> sources;
        int rows;  // the rule's rows afterwards
    };
    // Cancel goes first: it must leave the single source, which is also the state the OK round
    // starts from. In the other order Cancel would meet three sources and its expected values
    // would not hold.
    for (const Case& c : {Case{wxID_CANCEL, before, 1},
                          Case{wxID_OK, {"Order.Total", "Order.CustomerId", "Order.OrderDate"}, 3}}) {
        SCOPED_TRACE(c.button);
        // Clears the changed mark, so the last check of the round sees only what this round did.
        doc->Modify(false);
        WaitUntilPainted(*grid->GetGridWindow());
        // Null when the cell's control is of another kind.
        auto* combo = dynamic_cast<CTreeCombo*>(grid->GetCellControlObject(row, TABLE_COL_SOURCE));
        ASSERT_TRUE(combo);
        const wxRect cell = grid->GetCellRect(row, TABLE_COL_SOURCE);
        Click(*grid->GetGridWindow(),
              MiddleOf(combo->GetButtonRect(CTreeCombo::kDropButton, cell)));
        ASSERT_TRUE(combo->GetPopup());
        // The popup object exists before its window is on the screen, and the double-click further
        // down needs it there.
        WaitUntil([&] { return combo->GetPopup()->IsShownOnScreen(); });
        CTreeComboCtrl* tree = combo->GetPopup()->GetTree();
        WaitUntilPainted(*tree);
        wxTreeItemIdValue cookie;
        const wxTreeItemId multiple = tree->GetFirstChild(tree->GetTopParent(), cookie);
        ASSERT_EQ(tree->GetItemText(multiple), "Multiple attributes...");
        wxRect item;
        // With the last argument true the rectangle covers the label alone, so its middle lies on
        // the text and not on the indent. The call returns false for an item that is not visible.
        ASSERT_TRUE(tree->GetBoundingRect(multiple, item, true));

        bool opened = false;
        // Set up before the double-click that opens the dialog. Capturing by reference works
        // because the callback runs while this round's variables still exist.
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgMultiAttr&>(d);
            // Without this flag the Cancel round could pass though no dialog ever came up, as it
            // expects no change.
            opened = true;
            EXPECT_TRUE(dlg.IsTicked(dlg.FindRow("Order.Total"))) << "the rule's source";
            CTreeComboCtrl* attrs = dlg.Tree();
            WaitUntilPainted(*attrs);
            // Both rounds tick the same two attributes, so Cancel has real changes to discard.
            // With Order.Total already ticked, OK yields three sources.
            for (const char* path : {"Order.CustomerId", "Order.OrderDate"}) {
                const wxTreeItemId at = dlg.FindRow(path);
                ASSERT_TRUE(at.IsOk()) << path;
                // This may scroll the tree, so the label is measured only after the repaint; an
                // earlier rectangle could point at another row.
                attrs->EnsureVisible(at);
                WaitUntilPainted(*attrs);
                wxRect label;
                ASSERT_TRUE(attrs->GetBoundingRect(at, label, true));
                Click(*attrs, MiddleOf(label));
                EXPECT_TRUE(dlg.IsTicked(at)) << path;
            }
            auto* button = dynamic_cast<wxButton*>(dlg.FindWindow(c.button));
            ASSERT_TRUE(button);
            Click(*button, Middle(*button));
        });
        DoubleClick(*tree, MiddleOf(item));
        // The combo gives no popup once the choice is dealt with; the rule is examined only then.
        WaitUntil([&] { return !combo->GetPopup(); });
        EXPECT_TRUE(opened);

        // Looked up afresh by its destination instead of through a pointer kept from before the
        // dialog. The table row must then show this very object.
        const COperationBase* rule = doc->Indexes().FindOperation("Work.Net");
        ASSERT_TRUE(rule);
        EXPECT_EQ(SourcePaths(rule), c.sources);
        EXPECT_EQ(view->RuleAtRow(row), rule);
        // Both ends count: after OK the group covers rows 2 to 4, so 4 - 2 + 1 = 3; after Cancel
        // it is row 2 alone, giving 1.
        EXPECT_EQ(view->GroupLastRow(row) - row + 1, c.rows);
        // Each source has its own row, in the order of the expected list, with its path as the
        // tooltip.
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(grid->GetCellToolTip(row + i, TABLE_COL_SOURCE), c.sources[i]);
        // Inv.Amount is expected at row 3 after Cancel and at row 5 after OK, so the added rows
        // push later rules down without covering them.
        EXPECT_EQ(view->RuleAtRow(row + c.rows)->m_dest.m_strPath, "Inv.Amount")
            << "the next rule follows the group";
        // Only OK may mark the map as changed.
        EXPECT_EQ(doc->IsModified(), c.button == wxID_OK);
    }
}
