// The rule table on a real grid in a frame, over the demo repository's map SalesOrderToInvoice:
// row groups and their numbers, the document's rule hints, sorting, dragging groups, inserting,
// deleting, breakpoints, typed execution orders and the cell editing that makes and changes rules.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/textentry.h>

#include <datamanager.h>
#include <guitestsupport.h>
#include <messageservice.h>
#include <repository.h>
#include <testsupport.h>

#include "demomapviewtest.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathmsgs.h"
#include "korvathstrings.h"
#include "headerbtncontrol.h"
#include "tablegrid.h"
#include "tableprintout.h"
#include "tableview.h"
#include "treecomboctrl.h"

using namespace vostrel::test;

// Texts in failure messages as text.
void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_string() << '"';
}

namespace {

using Lines = std::vector<wxString>;

// Fixture that drives the real table view over the demo map. Its helpers speak in the table's own
// 1-based rows and columns, while wxGrid's own calls (SetGridCursor, SelectRow, GetRowLabelValue,
// IsInSelection, GetColSize) count from 0, so the tests add or subtract one at each such call.
// Tests compare two sides, what the grid shows through Table() and what the document holds through
// DocRules(), because a rule can exist in the table alone until it has a destination.
class TableView : public CDemoMapViewTest<CTableView> {
protected:
    wxSize FrameSize() const override { return wxSize(1000, 600); }

    // Each row as "number|exec|source|source type|dest|dest type|rule|comment", a covered cell
    // below its group's first row as "^"; the new-rule row as "new".
    Lines Table() {
        // The new-rule row is tested first because it has no group or number to print. For the
        // rest, column 1 decides whether the row starts a group, and columns 1 to 7 are then
        // tested one by one, since the two source columns stay uncovered. The second row of a
        // three-source rule therefore reads "^|^|...CustomerId|String|^|^|^|^".
        Lines out;
        for (int row = 1; row <= m_grid->GetRowCount(); ++row) {
            if (m_view->IsNewRuleRow(row)) {
                out.push_back("new");
                continue;
            }
            const int first = m_grid->GetCoveringRow(row, 1);
            wxString line = first == row ? m_grid->GetRowLabelValue(row - 1) : wxString("^");
            for (int col = 1; col <= 7; ++col) {
                const bool covered = m_grid->GetCoveringRow(row, col) != row;
                line += "|" + (covered ? wxString("^") : m_grid->GetCellText(row, col));
            }
            out.push_back(line);
        }
        return out;
    }
    // The document's rules as "display order:destination", in display order.
    Lines DocRules() {
        // Sorting pairs makes the result independent of the order in which the document stores its
        // rules. Two rules with the same display order would be listed by destination path.
        std::vector<std::pair<int, wxString>> rules;
        for (const auto& rule : m_doc->m_operations)
            rules.emplace_back(rule->m_nDisplayOrder, rule->m_dest.m_strPath);
        std::sort(rules.begin(), rules.end());
        Lines out;
        for (const auto& [order, path] : rules)
            out.push_back(wxString::Format("%d:%s", order, path));
        return out;
    }
    // A Join rule of the map into Inv.Billed from three sources, announced to every view.
    void AddThreeSourceRule(int displayOrder) {
        // The rule is built completely before it is added: the document initialises it, its paths
        // are resolved against the map, and it gets one delimiter per source. Execution order 7 is
        // one above the demo map's highest, 6, so a test can see the table's highest order change.
        // A failed ASSERT leaves this helper but not the calling test.
        auto rule = std::make_unique<COperationJoin>();
        m_doc->InitNewOperation(rule.get());
        for (const char* source : {"Order.OrderId", "Order.CustomerId", "Order.Total"}) {
            rule->m_sources.emplace_back();
            ASSERT_TRUE(m_doc->ResolveAttrPath(source, rule->m_sources.back()));
        }
        rule->m_delimiters.assign(3, "-");
        ASSERT_TRUE(m_doc->ResolveAttrPath("Inv.Billed", rule->m_dest));
        rule->m_nDisplayOrder = displayOrder;
        rule->m_nExecOrder = 7;
        // Ownership passes to the document here, so later code must find the rule by its path. The
        // table learns of it through the hint that follows, which has to come after the rule is in
        // the document.
        ASSERT_TRUE(m_doc->AddOperation(std::move(rule)));
        m_doc->NotifyViews(NOTIFY_OPERATION, HINT_ADDED, "Inv.Billed");
    }
    void SelectRows(std::initializer_list<int> rows) {
        // The second argument of SelectRow adds to the selection, so the rows accumulate. Without
        // the clearing first, rows from an earlier call would still be selected.
        m_grid->ClearSelection();
        for (int row : rows)
            m_grid->SelectRow(row - 1, true);
    }
    // Types `text` into a cell through the grid's editor and ends the edit as Enter would.
    void Type(int row, int col, const wxString& text) {
        // The cursor must be on the cell before editing is enabled, because wxGrid edits the cell
        // under its cursor. Setting the value sends nothing to the rule yet; disabling the edit
        // control is what makes the grid take the text over and raise its change events.
        m_grid->SetGridCursor(row - 1, col - 1);
        m_grid->EnableCellEditControl();
        ASSERT_TRUE(m_grid->IsCellEditControlEnabled());
        // The smart pointer takes over the reference that GetCellEditor hands out and releases it
        // at the end of the scope.
        wxGridCellEditorPtr editor(m_grid->GetCellEditor(row - 1, col - 1));
        auto* entry = dynamic_cast<wxTextEntry*>(editor->GetWindow());
        ASSERT_TRUE(entry);
        entry->SetValue(text);
        m_grid->DisableCellEditControl();
    }
    // Searches depth first, comparing the full path held in column 2, case-sensitively. Items
    // directly under the top are never answered themselves, but their children are searched. The
    // result is an invalid id when no item matches, so callers test IsOk().
    wxTreeItemId FindItem(CTreeComboCtrl& tree, const wxString& path, wxTreeItemId from = {}) {
        if (!from.IsOk())
            from = tree.GetTopParent();
        // Each level of the recursion needs a cookie of its own, as it holds the position of that
        // level's iteration.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree.GetFirstChild(from, cookie); c.IsOk();
             c = tree.GetNextChild(from, cookie)) {
            if (tree.GetItemColumnText(c, 2) == path && tree.GetItemParent(c) != tree.GetTopParent())
                return c;
            if (wxTreeItemId found = FindItem(tree, path, c); found.IsOk())
                return found;
        }
        return {};
    }
};

// The unchanged demo map as Table() prints it. Number and execution order agree in all six rules,
// so a test that moves, inserts or deletes can tell which of the two was renumbered. Rule 5 has
// two empty source fields because it sets a constant.
const Lines DemoTable = {
    "1|1|...OrderId|String|...OrderId|String|Move|",
    "2|2|...Total|Double|...Net|Double|Move|",
    "3|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.",
    "4|4|...OrderId|String|...InvoiceId|String|Custom|",
    "5|5|||...DueDate|Date|Set value ( \"2027-01-31\" )|",
    "6|6|...Lines[0]|OrderLine [N]|...Items[0]|OrderLine [N]|Submap ( OrderLineCopy )|Copies the lines.",
    "new"};

}  // namespace

// Takes one rule through added, changed and removed hints and ends where it began, so a row, span
// or number left behind by one step shows up in the final comparison with DemoTable.
TEST_F(TableView, RuleGroupsFollowTheDocumentsRuleHints) {
    EXPECT_EQ(Table(), DemoTable);
    // In these cases the answer is the highest order in use rather than the one after it: 6 for
    // the demo map and 7 once the added rule is there. A newly inserted rule gets one more than
    // this.
    EXPECT_EQ(m_view->GetNextExecOrder(), 6);
    EXPECT_EQ(m_grid->GetCellToolTip(6, 2), "Order.Lines[0]");
    EXPECT_TRUE(m_grid->IsCellReadOnlyStyle(5, 2)) << "a Set Value rule takes no source";
    EXPECT_EQ(m_grid->Table().Cell(1, 6)->textColour, CTableView::HandCodedBlue);
    EXPECT_FALSE(m_grid->Table().Cell(3, 6)->italic) << "a Custom rule is never blue";

    // Added at display order 2: three rows, its cells cover them, the numbers follow.
    AddThreeSourceRule(2);
    // The new group takes number 2 and the rules below go from 2..6 to 3..7, while their execution
    // orders stay 2 to 6. A group counts as one number however many rows it has.
    EXPECT_EQ(Table(), (Lines{"1|1|...OrderId|String|...OrderId|String|Move|",
                              "2|7|...OrderId|String|...Billed|Customer|Join|",
                              "^|^|...CustomerId|String|^|^|^|^",
                              "^|^|...Total|Double|^|^|^|^",
                              "3|2|...Total|Double|...Net|Double|Move|",
                              "4|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.",
                              "5|4|...OrderId|String|...InvoiceId|String|Custom|",
                              "6|5|||...DueDate|Date|Set value ( \"2027-01-31\" )|",
                              "7|6|...Lines[0]|OrderLine [N]|...Items[0]|OrderLine [N]|"
                              "Submap ( OrderLineCopy )|Copies the lines.",
                              "new"}));
    for (int col : {1, 4, 5, 6, 7})
        EXPECT_EQ(m_grid->GetCellRowSpan(2, col), 3) << col;
    EXPECT_EQ(m_view->GetNextExecOrder(), 7);
    EXPECT_EQ(DocRules()[1], "2:Inv.Billed");
    EXPECT_EQ(DocRules()[2], "3:Work.Net");

    // Changed: one source fewer, one row fewer.
    m_doc->Indexes().FindOperation("Inv.Billed")->m_sources.pop_back();
    // The source was removed directly from the rule, so the hint is what brings the table up to
    // date. The group must lose its third row, which lets Work.Net follow at index 3.
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, "Inv.Billed");
    EXPECT_EQ(Table()[1], "2|7|...OrderId|String|...Billed|Customer|Join|");
    EXPECT_EQ(Table()[2], "^|^|...CustomerId|String|^|^|^|^");
    EXPECT_EQ(Table()[3], "3|2|...Total|Double|...Net|Double|Move|");

    // Removed: the table is the demo's again.
    ASSERT_TRUE(m_doc->DeleteOperation("Inv.Billed"));
    // The path is deliberately spelled in another case than the rule's own: the table must still
    // find the group. The attribute search, by contrast, compares case-sensitively.
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, "INV.billed");
    EXPECT_EQ(Table(), DemoTable);
    EXPECT_EQ(m_view->GetNextExecOrder(), 6);

    // A hint for a rule no row shows changes nothing.
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, "Inv.Nowhere");
    EXPECT_EQ(Table(), DemoTable);
}

TEST_F(TableView, HeaderClicksSortAndToggleTheDirection) {
    struct Case { int column; Lines order; bool descending; };
    const Lines byDest = {"Inv.Amount", "Inv.DueDate", "Inv.InvoiceId", "Inv.Items[0]",
                          "Inv.OrderId", "Work.Net"};
    const Lines byDestDown(byDest.rbegin(), byDest.rend());
    const Lines byExec = {"Inv.OrderId", "Work.Net", "Inv.Amount", "Inv.InvoiceId", "Inv.DueDate",
                          "Inv.Items[0]"};
    // The cases run on one grid and build on each other. A click on the column already sorted by
    // reverses the direction, so 4, 4, 4 gives ascending, descending, ascending; a click on
    // another column starts ascending again, which is why column 4 is ascending after column 1
    // although it was clicked before.
    for (const Case& c : {Case{4, byDest, false}, Case{4, byDestDown, true},
                          Case{4, byDest, false}, Case{1, byExec, false},
                          Case{4, byDest, false}, Case{4, byDestDown, true}}) {
        m_grid->OnButtonClicked(0, c.column);
        Lines shown, inDocument;
        for (int row = 1; row <= m_view->GetLastRuleRow(); ++row)
            shown.push_back(m_grid->GetCellToolTip(row, 4));
        // Sorting is more than a change of view: the rules in the document get new display orders.
        // Cutting each "order:destination" at the colon leaves the paths to compare with the
        // tooltips, which show full paths where the cells shorten them.
        for (const wxString& rule : DocRules())
            inDocument.push_back(rule.AfterFirst(':'));
        EXPECT_EQ(shown, c.order) << c.column;
        EXPECT_EQ(inDocument, c.order) << "the display orders follow the table";
        EXPECT_EQ(m_grid->GetSortColumn(), c.column);
        EXPECT_EQ(m_grid->IsSortDescending(), c.descending);
    }
}

// A click on a header makes it the current cell: Space then presses it (it looks pressed while
// the key is down) and its release clicks it, as a click would. A click on a cell ends that.
TEST_F(TableView, SpaceOnTheCurrentHeaderButtonClicksIt) {
    auto* headers = static_cast<CHeaderBtnControl*>(
        m_grid->GetRegisteredControl(CHeaderBtnControl::kId));
    ASSERT_TRUE(headers);
    // Tells three outcomes apart: -1 when no key release arrived, 0 when one arrived with no
    // header looking pressed, and otherwise the column that looked pressed.
    int pressedAtRelease = -1;
    // wxWidgets calls handlers added with Bind before those of the window's event table, so this
    // one can look at the headers while the key still counts as down. Skip() passes the event on;
    // without it the release would go no further and could not click the header.
    m_grid->GetGridWindow()->Bind(wxEVT_KEY_UP, [&](wxKeyEvent& e) {
        pressedAtRelease = 0;
        for (int col = 1; col <= m_grid->GetColCount(); ++col)
            if (headers->LooksPressed(col))
                pressedAtRelease = col;
        e.Skip();
    });
    auto header = [&](int col) {
        const wxRect cell = m_grid->GetCellRect(0, col);
        return cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    };
    struct Case {
        int clickedHeader;  // 0: a click on the (read-only) Source Type cell of row 1 instead
        int pressed;        // the column that looked pressed while Space was down
        int sorted;
        bool descending;
    };
    // The order matters. The mouse click sorts ascending and Space then clicks the same header
    // again, turning it to descending. In the last case the click on a cell takes the header's
    // current state away, so Space must leave column 1 descending, just as the case before left
    // it.
    for (const Case& c : {Case{4, 4, 4, true}, Case{1, 1, 1, true}, Case{0, 0, 1, true}}) {
        SCOPED_TRACE(c.clickedHeader);
        if (c.clickedHeader) {
            Click(*m_grid->GetGridColLabelWindow(), header(c.clickedHeader));
            ASSERT_EQ(m_grid->GetSortColumn(), c.clickedHeader);
            ASSERT_FALSE(m_grid->IsSortDescending());
            EXPECT_EQ(m_grid->GetCurrentHeaderColumn(), c.clickedHeader);
        } else {
            const wxRect cell = m_grid->GetCellRect(1, 3);
            Click(*m_grid->GetGridWindow(), cell.GetPosition() + wxPoint(4, cell.height / 2));
            EXPECT_EQ(m_grid->GetCurrentHeaderColumn(), 0);
        }
        EXPECT_EQ(headers->LooksPressed(c.clickedHeader), false);
        // Reset so that a release that never arrives fails the comparison instead of being judged
        // by the previous case's value.
        pressedAtRelease = -1;
        PressKey(WXK_SPACE);
        EXPECT_EQ(pressedAtRelease, c.pressed);
        EXPECT_EQ(m_grid->GetSortColumn(), c.sorted);
        EXPECT_EQ(m_grid->IsSortDescending(), c.descending);
        EXPECT_FALSE(headers->IsPressed());
    }
}

// A click into a cell that covers a rule group selects every row of the group; a click into a
// cell of one row, or of a group of one row, selects no rows.
TEST_F(TableView, AClickIntoACoveredCellSelectsTheWholeGroup) {
    AddThreeSourceRule(2);  // rows 2 to 4
    struct Case { int row; int col; std::vector<int> selected; };
    // Columns 1, 4, 6 and 7 span the group, so any of its rows selects rows 2 to 4. Columns 2 and
    // 3 hold one source per row and select nothing, even inside the group, and so do rows 1 and 5,
    // whose rules have a single row.
    for (const Case& c : {Case{3, 4, {2, 3, 4}}, Case{4, 1, {2, 3, 4}}, Case{2, 7, {2, 3, 4}},
                          Case{3, 6, {2, 3, 4}}, Case{3, 2, {}}, Case{4, 3, {}},
                          Case{1, 4, {}}, Case{5, 7, {}}}) {
        SCOPED_TRACE(wxString::Format("row %d column %d", c.row, c.col));
        m_grid->ClearSelection();
        // Inside the row's own part of the cell (the Source Attribute column is never covered),
        // clear of the cell's buttons.
        const wxRect cell = m_grid->GetCellRect(c.row, c.col);
        const wxRect own = m_grid->GetCellRect(c.row, TABLE_COL_SOURCE);
        // The column's own cell gives x and the source cell of the same row gives y. A height
        // taken from the spanning cell could point at the middle of the group, whichever row the
        // case names.
        const wxPoint at(cell.x + cell.width / 2, own.y + own.height / 2);
        Click(*m_grid->GetGridWindow(), at);
        std::vector<int> selected;
        for (int row : m_grid->GetSelectedRows())
            selected.push_back(row + 1);
        // The grid promises no order for its selected rows, so they are sorted before the
        // comparison.
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.selected);
        // A click can open the cell's editor. It is closed here so that the next case starts with
        // no edit in progress.
        if (m_grid->IsCellEditControlEnabled())
            m_grid->DisableCellEditControl();
    }
}

TEST_F(TableView, DraggedGroupsLandOnAGroupsFirstRow) {
    AddThreeSourceRule(2);
    // Adding the rule may have marked the document as changed. Clearing the mark lets the checks
    // below show that a refused drop leaves it clear and an accepted one sets it.
    m_doc->Modify(false);
    // The three-row group (rows 2 to 4), picked up by its middle row's header.
    SelectRows({3});
    m_view->StartRowDrag();
    struct Case { int target; bool allowed; };
    // Rows 3 and 4 lie inside the dragged group, 10 is the new-rule row and 0 the header. Rows 1,
    // 5 and 9 are first rows of other groups. No target goes below the new-rule row, which
    // therefore stays last.
    for (const Case& c : {Case{3, false}, Case{4, false}, Case{10, false}, Case{0, false},
                          Case{1, true}, Case{5, true}, Case{9, true}})
        EXPECT_EQ(m_view->CanDropRowsAt(c.target), c.allowed) << c.target;
    EXPECT_FALSE(m_view->DropRows(3));
    EXPECT_FALSE(m_doc->IsModified());

    // The target is the row before which the group lands, counted before the move. Dropping rows 2
    // to 4 at row 9 shifts the four single rows 5 to 8 up by three, so the group ends up in rows 6
    // to 8 and Inv.Items[0] keeps row 9.
    ASSERT_TRUE(m_view->DropRows(9));
    EXPECT_EQ(Table()[3], "4|4|...OrderId|String|...InvoiceId|String|Custom|");
    // The rule's number changes from 2 to 6 while its execution order remains 7: dragging rewrites
    // display orders alone.
    EXPECT_EQ(Table()[5], "6|7|...OrderId|String|...Billed|Customer|Join|");
    EXPECT_EQ(Table()[7], "^|^|...Total|Double|^|^|^|^");
    EXPECT_EQ(Table()[8], "7|6|...Lines[0]|OrderLine [N]|...Items[0]|OrderLine [N]|"
                          "Submap ( OrderLineCopy )|Copies the lines.");
    EXPECT_EQ(DocRules(), (Lines{"1:Inv.OrderId", "2:Work.Net", "3:Inv.Amount", "4:Inv.InvoiceId",
                                 "5:Inv.DueDate", "6:Inv.Billed", "7:Inv.Items[0]"}));
    EXPECT_TRUE(m_doc->IsModified());

    // And up again to the top, with the first rule's single row.
    SelectRows({6});
    m_view->StartRowDrag();
    ASSERT_TRUE(m_view->DropRows(1));
    EXPECT_EQ(DocRules()[0], "1:Inv.Billed");
    EXPECT_EQ(DocRules()[1], "2:Inv.OrderId");
    EXPECT_EQ(Table().back(), "new") << "the new-rule row never moves";
}

TEST_F(TableView, InsertRowTakesTheTablesNextExecutionOrders) {
    m_grid->SetGridCursor(2, 3);
    m_view->InsertRow();
    // The insertion goes above the current row, so the cursor is put back on row 3 to place the
    // second rule above the first. That is why row 3 shows order 8 and row 4 shows 7: the orders
    // follow the time of insertion, not the position.
    m_grid->SetGridCursor(2, 3);
    m_view->InsertRow();
    EXPECT_EQ(Table()[2], "3|8||||||");
    EXPECT_EQ(Table()[3], "4|7||||||");
    EXPECT_EQ(Table()[4], "5|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.");
    EXPECT_EQ(m_doc->m_operations.GetCount(), 6) << "the document does not have them";
    EXPECT_TRUE(m_grid->IsCellReadOnlyStyle(3, 6)) << "no destination, no kind";

    EXPECT_TRUE(m_view->CheckIncompleteRules(false));
    // Emptied between the calls so that the comparison covers just the lines written by the call
    // with true: one per incomplete rule and a blank one at the end.
    m_shell.m_output.clear();
    EXPECT_TRUE(m_view->CheckIncompleteRules(true));
    EXPECT_EQ(m_shell.m_output, (Lines{"Table tab: Incomplete transformation rule at row 3.",
                                       "Table tab: Incomplete transformation rule at row 4.", ""}));

    // Writing the pending edits drops the rules held only by the table.
    m_doc->UpdateViews(nullptr, HINT_COMMIT_EDITS);
    EXPECT_EQ(Table(), DemoTable);
    EXPECT_FALSE(m_view->CheckIncompleteRules(false));
}

TEST_F(TableView, DeleteRowTakesWholeGroupsAfterTheQuestion) {
    AddThreeSourceRule(3);
    m_doc->Modify(false);
    // Called for its side effect: reading the collected hints also empties the list, so the later
    // comparison sees only what the deletion sends.
    Hints();
    // Nothing but the new-rule row selected: no question, nothing deleted.
    SelectRows({10});
    m_view->DeleteRow();
    EXPECT_TRUE(m_messages->shown.empty());

    // Row 1 (one row) and the middle row of the three-row group, with the new-rule row.
    m_messages->answers = {wxCANCEL, wxOK};
    SelectRows({1, 4, 10});
    m_view->DeleteRow();
    ASSERT_EQ(m_messages->shown.size(), 1u);
    EXPECT_EQ(m_messages->shown[0].text, "Deleting the transformation deletes the destination "
                                         "attribute's code and comment. Continue delete?");
    EXPECT_EQ(m_grid->GetRowCount(), 10) << "Cancel deletes nothing";

    SelectRows({1, 4, 10});
    m_view->DeleteRow();
    // Of ten rows, one goes for Inv.OrderId and three for Inv.Billed, though just the middle row
    // of that group was selected. Five rules and the new-rule row remain.
    EXPECT_EQ(m_grid->GetRowCount(), 6);
    EXPECT_EQ(DocRules(), (Lines{"1:Work.Net", "2:Inv.Amount", "3:Inv.InvoiceId", "4:Inv.DueDate",
                                 "5:Inv.Items[0]"}));
    // One hint per deleted rule, not per row: the three-row group appears once, and the selected
    // new-rule row adds nothing.
    EXPECT_EQ(Hints(), (Lines{"7 1 Inv.OrderId", "7 1 Inv.Billed"}));
    // The display number closes up from 2 to 1, but the execution order 2 is kept. Deleting leaves
    // a gap in the execution orders.
    EXPECT_EQ(Table()[0], "1|2|...Total|Double|...Net|Double|Move|");
    EXPECT_EQ(Table().back(), "new");
}

TEST_F(TableView, ToggleBreakpointUnderlinesTheRule) {
    struct Case { int row; bool enabled; };
    // Move into a temporary attribute (row 2) and the new-rule row (7) have none.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{7, false}}) {
        m_grid->SetGridCursor(c.row - 1, 0);
        EXPECT_EQ(m_view->CanToggleBreakpoint(), c.enabled) << c.row;
    }
    // The column does not matter to the command, as any cell of the row stands for its rule; here
    // it is the destination type. The two passes set the breakpoint and take it away again, and
    // each sends a single hint.
    m_grid->SetGridCursor(0, 4);
    for (bool set : {true, false}) {
        m_view->ToggleBreakpoint();
        EXPECT_EQ(m_doc->HasBreakpoint("Inv.OrderId"), set);
        EXPECT_EQ(m_grid->Table().Cell(1, 6)->underlined, set);
        EXPECT_TRUE(m_grid->Table().Cell(1, 6)->italic) << "italic and underline combine";
        EXPECT_EQ(Hints(), (Lines{wxString::Format("9 %d Inv.OrderId", set ? 0 : 1)}));
    }
    // An incomplete rule has none either.
    m_grid->SetGridCursor(2, 0);
    m_view->InsertRow();
    m_grid->SetGridCursor(2, 0);
    EXPECT_FALSE(m_view->CanToggleBreakpoint());
}

TEST_F(TableView, TheNewRuleRowMakesARuleThatADestinationMovesIntoTheMap) {
    m_grid->SetGridCursor(6, 3);
    // Putting the cursor on the new-rule row makes the rule a little later, not within the call,
    // so the test lets events run until the eighth row is there.
    WaitUntil([&] { return m_grid->GetRowCount() == 8; });
    EXPECT_EQ(Table()[6], "7|7||||||");
    EXPECT_EQ(Table()[7], "new");
    EXPECT_TRUE(m_doc->IsModified());

    CTreeComboCtrl* tree = new CTreeComboCtrl(m_frame, wxID_ANY);
    m_view->FillDestinationChoices(7, *tree);
    struct Case { const char* path; bool selectable; };
    // The tree offers used destinations as well but does not let them be selected, so the item is
    // looked up first and its selectability is tested separately. Inv.Billed is free at this
    // point, Inv.OrderId belongs to rule 1.
    for (const Case& c : {Case{"Inv.Billed", true}, Case{"Inv.OrderId", false},
                          Case{"Inv.ObjectEventId", false}, Case{"Work.Reference", true}}) {
        const wxTreeItemId item = FindItem(*tree, c.path);
        ASSERT_TRUE(item.IsOk()) << c.path;
        EXPECT_EQ(tree->IsSelectable(item), c.selectable) << c.path;
    }
    EXPECT_FALSE(FindItem(*tree, "Order.OrderId").IsOk()) << "sources are no destinations";

    Hints();
    // Up to here the rule existed in the table alone. The destination gives it the path under
    // which the document can hold it, so this step adds it to the map and sends the first hint.
    m_view->ChooseDestination(7, *tree, FindItem(*tree, "Inv.Billed"));
    EXPECT_TRUE(m_doc->Indexes().HasOperation("Inv.Billed"));
    EXPECT_EQ(Hints(), (Lines{"7 0 Inv.Billed"}));
    EXPECT_EQ(Table()[6], "7|7|||...Billed|Customer||");
    EXPECT_EQ(Table()[7], "new");
    EXPECT_EQ(DocRules().back(), "7:Inv.Billed");
    EXPECT_FALSE(m_grid->IsCellReadOnlyStyle(7, 6)) << "with a destination a kind can be chosen";

    // Another destination already in use is refused.
    m_view->ChooseDestination(7, *tree, FindItem(*tree, "Inv.OrderId"));
    ASSERT_EQ(m_messages->shown.size(), 1u);
    EXPECT_EQ(m_messages->shown[0].text, "Attribute \"Inv.OrderId\" is already in use.  Choose "
                                         "another destination attribute.");
    EXPECT_TRUE(m_doc->Indexes().HasOperation("Inv.Billed"));
    tree->Destroy();
}

TEST_F(TableView, DeleteOnTheSecondSourceShrinksTheGroup) {
    AddThreeSourceRule(2);
    // Row 3, column 2 in the table's counting, the second source of the group. Deleting there
    // removes that one source and not the rule, and Order.Total moves up into its row.
    m_grid->SetGridCursor(2, 1);
    m_view->DeleteCurrentSelection();
    // Drops the number and the execution order and keeps the next field:
    // "2|7|...OrderId|String|..." gives "...OrderId".
    EXPECT_EQ(Table()[1].AfterFirst('|').AfterFirst('|').BeforeFirst('|'), "...OrderId");
    EXPECT_EQ(Table()[2], "^|^|...Total|Double|^|^|^|^");
    EXPECT_EQ(Table()[3], "3|2|...Total|Double|...Net|Double|Move|");
    const COperationBase* rule = m_doc->Indexes().FindOperation("Inv.Billed");
    ASSERT_TRUE(rule);
    ASSERT_EQ(rule->m_sources.size(), 2u);
    EXPECT_EQ(rule->m_sources[1].m_strPath, "Order.Total");
}

TEST_F(TableView, TypedExecutionOrders) {
    // Off: any integer is taken and the next execution order follows it.
    Type(1, 1, "12");
    EXPECT_EQ(m_doc->Indexes().FindOperation("Inv.OrderId")->m_nExecOrder, 12);
    EXPECT_EQ(m_view->GetNextExecOrder(), 12);
    EXPECT_TRUE(m_doc->IsModified());
    // Puts the rule back at 1, so the orders are 1 to 6 again before the automatic adjustment is
    // switched on.
    Type(1, 1, "1");

    // On: orders 1 to 6; typing 2 for the rule at 3 raises the others from 2.
    m_shell.m_prefs.m_bAutoAdjustExecOrder = true;
    Type(3, 1, "2");
    Lines orders;
    for (int row = 1; row <= 6; ++row)
        orders.push_back(m_grid->GetCellText(row, 1));
    // The typed rule gets 2 and the others from 2 up are raised by one: 2, 4, 5, 6 become 3, 5, 6,
    // 7. Order 1 lies below and stays.
    EXPECT_EQ(orders, (Lines{"1", "3", "2", "5", "6", "7"}));

    // Refused values and text that is no number keep the cell in editing with the text typed;
    // only cancelling the edit leaves it.
    for (const char* text : {"9", "x1"}) {
        Type(4, 1, text);
        WaitUntil([&] { return m_grid->IsCellEditControlShown(); });
        EXPECT_EQ(m_grid->GetGridCursorRow(), 3) << text;
        wxGridCellEditorPtr editor(m_grid->GetCellEditor(3, 0));
        EXPECT_EQ(dynamic_cast<wxTextEntry*>(editor->GetWindow())->GetValue(), text);
        EXPECT_EQ(m_grid->GetCellText(4, 1), "5") << text;
        // Reset puts the cell's old value back into the editor. Ending the edit with the refused
        // text still in it would have that text judged again instead of leaving the cell.
        editor->Reset();
        m_grid->DisableCellEditControl();
    }
    EXPECT_EQ(m_doc->Indexes().FindOperation("Inv.InvoiceId")->m_nExecOrder, 5);
}

TEST_F(TableView, AttributeSearchAndDisplayPreferences) {
    EXPECT_TRUE(SendKorvathMessage(m_frame, WM_SELECT_ATTRIBUTE, 0, 0, "Order.OrderId"));
    struct Case { int row, col; bool selected; };
    // Rows 1 and 4 both read Order.OrderId. The destination in row 1 is displayed with the same
    // shortened text, "...OrderId", but its path is Inv.OrderId, so it shows that the search
    // compares full paths and not what the cells display.
    for (const Case& c : {Case{1, 2, true}, Case{4, 2, true}, Case{1, 4, false}, Case{2, 2, false}})
        EXPECT_EQ(m_grid->IsInSelection(c.row - 1, c.col - 1), c.selected) << c.row << c.col;
    EXPECT_FALSE(SendKorvathMessage(m_frame, WM_SELECT_ATTRIBUTE, 0, 0, "Order.Nowhere"));
    EXPECT_FALSE(SendKorvathMessage(m_frame, WM_SELECT_ATTRIBUTE, 0, 0, "order.orderid"))
        << "paths compare case-sensitively";

    // Changing the preference alone does not redraw the cells. Two routes are tested: the options
    // message here and the document's refresh further down.
    m_shell.m_prefs.m_bShowFullAttrPath = true;
    SendKorvathMessage(m_frame, WM_OPTIONS_CHANGED);
    EXPECT_EQ(Table()[0], "1|1|Order.OrderId|String|Inv.OrderId|String|Move|");
    // The document's refresh of its rule views reaches the table as well.
    m_shell.m_prefs.m_bShowFullAttrPath = false;
    m_doc->RefreshRuleViews();
    EXPECT_EQ(Table()[0], "1|1|...OrderId|String|...OrderId|String|Move|");
}

TEST_F(TableView, PrintingPagesTheRuleRowsUnderTheMapsName) {
    struct Case { int rows, perPage; std::vector<int> starts; };
    // Each start is the first row of a page, counted from 1: 11 rows at 10 per page give pages
    // from rows 1 and 11, while exactly 10 still fit on one. No rows still make one page, and a
    // page too small for any row takes one, so the paging comes to an end.
    for (const Case& c : {Case{0, 10, {1}}, Case{6, 10, {1}}, Case{10, 10, {1}},
                          Case{11, 10, {1, 11}}, Case{25, 10, {1, 11, 21}}, Case{3, 0, {1, 2, 3}}})
        EXPECT_EQ(CTablePrintout::PageStarts(c.rows, c.perPage), c.starts) << c.rows;

    CTablePrintout printout(*m_view, m_doc->m_mapProps.m_strMapName);
    wxBitmap page(842, 595);
    wxMemoryDC dc(page);
    // The printout needs its device context and page sizes before it prepares, and preparing must
    // come before the page range is asked for. This is the order in which wxWidgets' own printing
    // calls them.
    SetUpPrintoutPage(printout, dc, wxSize(842, 595), wxSize(297, 210), 72);
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(printout.GetMapName(), "SalesOrderToInvoice");
    EXPECT_EQ(maxPage, 1);
    EXPECT_TRUE(printout.OnPrintPage(1));
    EXPECT_FALSE(printout.HasPage(2));
}

TEST_F(TableView, DropDownsOfferWhatTheRuleAllowsAndAKindChosenChangesIt) {
    CTreeComboCtrl* tree = new CTreeComboCtrl(m_frame, wxID_ANY);
    // The source tree: "Multiple attributes...", a separator, then the business objects; the
    // rule's own destination is no source.
    m_view->FillSourceChoices(1, *tree);
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetTopParent(), cookie);
    EXPECT_EQ(tree->GetItemText(first), "Multiple attributes...");
    EXPECT_FALSE(tree->IsSelectable(tree->GetNextChild(tree->GetTopParent(), cookie)));
    EXPECT_FALSE(tree->IsSelectable(FindItem(*tree, "Inv.OrderId")));
    EXPECT_TRUE(tree->IsSelectable(FindItem(*tree, "Order.CustomerId")));
    // Being another rule's destination does not keep an attribute from being a source: rule 3 of
    // the demo map reads Work.Net, which rule 2 writes.
    EXPECT_TRUE(tree->IsSelectable(FindItem(*tree, "Work.Net")));

    // The rule list of a Move from a plain source into a plain destination.
    tree->DeleteChildren(tree->GetTopParent());
    m_view->FillRuleChoices(1, *tree);
    Lines offered;
    wxTreeItemId custom;
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetTopParent(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetTopParent(), cookie)) {
        if (tree->IsSelectable(c))
            offered.push_back(tree->GetItemText(c));
        if (tree->GetItemNumber(c) == 506)
            custom = c;
    }
    EXPECT_EQ(offered, (Lines{"<None>", "Move", "Split...", "Custom..."}));

    Hints();
    m_view->ChooseRule(1, *tree, custom);
    // Changing the kind puts an object of another class in the rule's place, so the rule is looked
    // up again by its path. A pointer taken before the choice would no longer be usable.
    EXPECT_TRUE(dynamic_cast<COperationCustom*>(m_doc->Indexes().FindOperation("Inv.OrderId")));
    EXPECT_EQ(Table()[0], "1|1|...OrderId|String|...OrderId|String|Custom|");
    // The replacement is announced with two hints for the same path, yet the rule keeps its
    // number, execution order, source and destination, as the row above shows.
    EXPECT_EQ(Hints(), (Lines{"7 1 Inv.OrderId", "7 0 Inv.OrderId"}));
    tree->Destroy();
}

TEST_F(TableView, HandMadeCodeIsRegeneratedOnlyAfterTheQuestion) {
    const wxString code = m_doc->Indexes().FindOperation("Inv.OrderId")->m_strCode;
    ASSERT_FALSE(m_doc->Indexes().FindOperation("Inv.OrderId")->m_bGenerated);
    CTreeComboCtrl* tree = new CTreeComboCtrl(m_frame, wxID_ANY);
    // A new source asks nothing and keeps the hand-made code.
    m_view->FillSourceChoices(1, *tree);
    m_view->ChooseSource(1, *tree, FindItem(*tree, "Order.CustomerId"));
    const COperationBase* rule = m_doc->Indexes().FindOperation("Inv.OrderId");
    ASSERT_EQ(rule->m_sources.size(), 1u);
    EXPECT_EQ(rule->m_sources[0].m_strPath, "Order.CustomerId");
    EXPECT_EQ(Table()[0], "1|1|...CustomerId|String|...OrderId|String|Move|");
    EXPECT_EQ(rule->m_strCode, code);
    EXPECT_TRUE(m_messages->shown.empty());

    // Choosing its kind again asks first: No keeps the code, Yes generates it anew.
    tree->DeleteChildren(tree->GetTopParent());
    m_view->FillRuleChoices(1, *tree);
    wxTreeItemIdValue cookie;
    wxTreeItemId move;
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetTopParent(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetTopParent(), cookie))
        if (tree->GetItemNumber(c) == 501)
            move = c;
    struct Case { int answer; bool regenerated; };
    // No has to come first: it leaves the rule hand-made, so the same choice asks again in the
    // second pass. After Yes the code counts as generated, and the reason for the question is
    // gone.
    for (const Case& c : {Case{wxNO, false}, Case{wxYES, true}}) {
        m_messages->shown.clear();
        m_messages->answers = {c.answer};
        m_view->ChooseRule(1, *tree, move);
        ASSERT_EQ(m_messages->shown.size(), 1u);
        EXPECT_TRUE(m_messages->shown[0].text.StartsWith("Transformation contains custom code."));
        // Looked up afresh in each pass, since choosing a kind may replace the rule object.
        rule = m_doc->Indexes().FindOperation("Inv.OrderId");
        EXPECT_EQ(rule->m_strCode != code, c.regenerated);
        EXPECT_EQ(rule->m_bGenerated, c.regenerated);
    }
    tree->Destroy();
}

TEST_F(TableView, ASourceChoiceForASourceTheRuleNoLongerHasChangesNothing) {
    AddThreeSourceRule(2);
    COperationBase* rule = m_doc->Indexes().FindOperation("Inv.Billed");
    // The second row still shows Order.CustomerId, which the rule no longer has.
    rule->m_sources[1].m_strPath = "Order.Urgent";
    CTreeComboCtrl* tree = new CTreeComboCtrl(m_frame, wxID_ANY);
    m_view->FillSourceChoices(3, *tree);
    m_view->ChooseSource(3, *tree, FindItem(*tree, "Order.OrderDate"));
    Lines sources;
    for (const auto& source : m_doc->Indexes().FindOperation("Inv.Billed")->m_sources)
        sources.push_back(source.m_strPath);
    EXPECT_EQ(sources, (Lines{"Order.OrderId", "Order.Urgent", "Order.Total"}));
    // A source the row shows is replaced in its place.
    m_view->ChooseSource(4, *tree, FindItem(*tree, "Order.OrderDate"));
    EXPECT_EQ(m_doc->Indexes().FindOperation("Inv.Billed")->m_sources[2].m_strPath,
              "Order.OrderDate");
    EXPECT_EQ(Table()[3], "^|^|...OrderDate|Date|^|^|^|^");
    tree->Destroy();
}

TEST_F(TableView, ADoubleClickOutsideTheCellsNarrowsTheComment) {
    const int width = m_grid->GetClientSize().x - CTableView::RowHeaderWidth;
    struct Case { int col; double share; };
    // Column widths are shares of the client width left beside the row headers, cut down to whole
    // pixels. The expected values repeat that calculation, so they hold for whatever client size
    // the platform gives the frame.
    for (const Case& c : {Case{1, 0.08}, Case{2, 0.18}, Case{5, 0.09}, Case{7, 0.2}})
        EXPECT_EQ(m_grid->GetColSize(c.col - 1), static_cast<int>(c.share * width)) << c.col;
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    // A point five pixels above the lower edge of the grid window, which lies below the seven rows
    // of the demo table. The event is sent straight to the window, so the position is taken as
    // relative to it.
    click.SetPosition(wxPoint(100, m_grid->GetGridWindow()->GetClientSize().y - 5));
    click.SetEventObject(m_grid->GetGridWindow());
    m_grid->GetGridWindow()->GetEventHandler()->ProcessEvent(click);
    // The comment column loses one pixel per such double click. Reloading the rules lays the
    // columns out again and brings the full share back.
    EXPECT_EQ(m_grid->GetColSize(6), static_cast<int>(0.2 * width) - 1);
    m_view->ReloadRules();
    EXPECT_EQ(m_grid->GetColSize(6), static_cast<int>(0.2 * width));
}

// --- what the table shows after the document validated the map

TEST_F(TableView, ValidateMapDropsTheTablesIncompleteRulesAfterAsking) {
    m_grid->SetGridCursor(2, 3);
    m_view->InsertRow();
    Lines withIncomplete = DemoTable;
    withIncomplete.insert(withIncomplete.begin() + 2, "3|7||||||");
    // The groups below it are numbered one more; the new-rule row stays last.
    for (size_t i = 3; i + 1 < withIncomplete.size(); ++i) {
        wxString& row = withIncomplete[i];
        row = wxString::Format("%d|", wxAtoi(row.BeforeFirst('|')) + 1) + row.AfterFirst('|');
    }
    ASSERT_EQ(Table(), withIncomplete);
    struct Case {
        int answer;
        Lines table;
        const char* closing;
    };
    // Cancel must come first, because it keeps the incomplete rule for the second pass. OK then
    // drops it, and the table is the demo's again. Both passes ask the same question and report
    // the same row before it.
    for (const Case& c : {Case{wxCANCEL, withIncomplete, "Map validation failed."},
                          Case{wxOK, DemoTable, "Map validation OK."}}) {
        m_shell.m_output.clear();
        m_messages->answers = {c.answer};
        m_doc.Command(ID_MAP_VALIDATE);
        EXPECT_EQ(Texts(), Lines{LoadResString(859)});
        EXPECT_EQ(Table(), c.table);
        ASSERT_GE(m_shell.m_output.size(), 3u);
        EXPECT_EQ(m_shell.m_output[2], "Table tab: Incomplete transformation rule at row 3.");
        EXPECT_EQ(m_shell.m_output.back(), c.closing);
    }
}

TEST_F(TableView, RepairedExecutionOrdersShowInTheTable) {
    for (const auto& [path, order] : {std::pair{"Inv.DueDate", 9}, std::pair{"Inv.Items[0]", 12}}) {
        m_doc->Indexes().FindOperation(path)->m_nExecOrder = order;
        m_doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, path);
    }
    // Confirms that the orders set behind the table's back have reached it through the hints.
    // Otherwise the final comparison could pass without any repair having been displayed.
    ASSERT_TRUE(Table()[4].StartsWith("5|9|"));
    ASSERT_TRUE(Table()[5].StartsWith("6|12|"));
    m_messages->answers = {wxYES};
    m_doc.Command(ID_MAP_VALIDATE);
    EXPECT_EQ(Texts(), Lines{LoadResString(771)});
    // The repair closes the gaps and keeps the sequence: 1, 2, 3, 4, 9, 12 becomes 1 to 6, so the
    // whole table equals the demo's again.
    EXPECT_EQ(Table(), DemoTable);
    EXPECT_EQ(m_shell.m_output.back(), "Map validation OK.");
}

TEST_F(TableView, ARuleCorrectedAgainstTheServerShowsAsCustomInItsPlace) {
    // A Move with a second source passes the server's checks but not the rule check: its
    // correction turns it into a Custom rule that keeps both sources and the code.
    COperationBase* move = m_doc->Indexes().FindOperation("Work.Net");
    COperationBase::BOAttrPath second;
    ASSERT_TRUE(m_doc->ResolveAttrPath("Order.OrderId", second));
    move->m_sources.push_back(second);
    // Copied before validation, since the correction replaces the rule by an object of another
    // class and the pointer must not be used after that.
    const wxString code = move->m_strCode;
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, "Work.Net");
    // Taken after the hint, so it already contains the extra row of the second source. Only the
    // kind in the group's first row is exchanged, and everything else has to survive the
    // correction.
    Lines expected = Table();
    ASSERT_EQ(expected[1], "2|2|...Total|Double|...Net|Double|Move|");
    expected[1].Replace("|Move|", "|Custom|");
    wxString missing;
    bool typesOk = false, rulesOk = false;
    m_messages->answers = {wxYES};
    EXPECT_TRUE(m_doc->ValidateWithServer(missing, typesOk, rulesOk, false, true));
    EXPECT_EQ(Texts(), Lines{"Map contains invalid operations. Correct?"});
    EXPECT_EQ(Table(), expected);
    const COperationBase* custom = m_doc->Indexes().FindOperation("Work.Net");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->m_strCode, code);
    // The Custom rule stands at the index the Move had, so the correction replaces it in place and
    // does not append it at the end of the document's rules.
    EXPECT_EQ(m_doc->m_operations.GetAt(1), custom);
}
