// The rule table's editing edges as a user reaches them on a real grid, over the demo map
// SalesOrderToInvoice: clearing Source, Destination and Rule cells by the Del key, by Edit >
// Delete Current Selection and by "<None>"; a comment started on a rule that is not complete;
// a rule's dialog or code window opened by a double click and by its rule bitmap; the context
// menus of the rows and the headers.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textentry.h>

#include <guitestsupport.h>
#include <messageservice.h>
#include <testsupport.h>
#include <userinput.h>

#include "demomapviewtest.h"
#include "fakeshell.h"
#include "korvathcmds.h"
#include "korvathstrings.h"
#include "mappaths.h"
#include "tablegrid.h"
#include "tableview.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "treecombownd.h"
#include "menulabels.h"
#include "viewmenus.h"
#include "waitpainted.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

// The kind of a rule as the tests name it: its kind's name, "incomplete" without a kind,
// "none" without a rule.
wxString KindOf(const COperationBase* rule) {
    if (!rule)
        return "none";
    return typeid(*rule) == typeid(COperationBase) ? wxString("incomplete")
                                                   : GetOperationTypeName(rule);
}

class TableEdges : public CDemoMapViewTest<CTableView> {
protected:
    wxSize FrameSize() const override { return wxSize(1000, 600); }

    void SetUp() override {
        CDemoMapViewTest<CTableView>::SetUp();
        m_menus.Attach(*m_frame, *m_view);
        WaitUntilPainted(*m_grid->GetGridWindow());
    }

    // A row as "number|exec|source|source type|dest|dest type|rule|comment".
    wxString Row(int row) {
        wxString line = m_grid->GetRowLabelValue(row - 1);
        for (int col = 1; col <= TABLE_COL_COUNT; ++col)
            line += "|" + m_grid->GetCellText(row, col);
        return line;
    }
    // The document's rule at a destination as "kind sources / comment", "none" without one.
    wxString DocRule(const wxString& path) {
        const COperationBase* rule = m_doc->Indexes().FindOperation(path);
        if (!rule)
            return "none";
        wxString line = KindOf(rule);
        for (const auto& source : rule->m_sources)
            line += " " + source.m_strPath;
        return line + " / " + rule->m_strComment;
    }
    // Where a click into a cell lands: the middle of its text, clear of its buttons, on the row's
    // own part of a cell that covers a group.
    wxPoint TextPoint(int row, int col) {
        const wxRect cell = m_grid->GetCellRect(row, col);
        const CGridCellControl* control = m_grid->GetCellControlObject(row, col);
        const wxRect text = control ? control->GetTextRect(cell) : cell;
        const wxRect own = m_grid->GetCellRect(row, TABLE_COL_SOURCE);
        return wxPoint(text.x + text.width / 2, own.y + own.height / 2);
    }
    wxPoint ButtonPoint(int row, int col, int button) {
        const CGridCellControl* control = m_grid->GetCellControlObject(row, col);
        EXPECT_TRUE(control && control->GetButtonCount() > button) << row << "," << col;
        const wxRect rect = control ? control->GetButtonRect(button, m_grid->GetCellRect(row, col))
                                    : wxRect();
        return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
    }
    wxPoint RowHeaderPoint(int row) {
        const wxRect cell = m_grid->GetCellRect(row, TABLE_COL_SOURCE);
        return wxPoint(m_grid->GetRowLabelSize() / 2, cell.y + cell.height / 2);
    }
    // Clicks into a cell's text.
    void ClickCell(int row, int col) { Click(*m_grid->GetGridWindow(), TextPoint(row, col)); }

    // Opens the drop-down of a cell by its button; null when none opened.
    CTreeComboWnd* OpenDropDown(int row, int col) {
        auto* combo = dynamic_cast<CTreeCombo*>(m_grid->GetCellControlObject(row, col));
        EXPECT_TRUE(combo) << row << "," << col;
        if (!combo)
            return nullptr;
        Click(*m_grid->GetGridWindow(), ButtonPoint(row, col, CTreeCombo::kDropButton));
        CTreeComboWnd* popup = combo->GetPopup();
        if (!popup)
            return nullptr;
        WaitUntil([&] { return popup->IsShownOnScreen(); });
        WaitUntilPainted(*popup->GetTree());
        return popup;
    }
    // The texts of a drop-down's top-level items.
    static Lines TopItems(CTreeComboWnd& popup) {
        CTreeComboCtrl* tree = popup.GetTree();
        Lines out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetTopParent(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetTopParent(), cookie))
            out.push_back(tree->GetItemText(item));
        return out;
    }
    // Chooses the top-level item `text` of the open drop-down of (row, col) with a double click.
    void ChooseInDropDown(int row, int col, const wxString& text) {
        CTreeComboWnd* popup = OpenDropDown(row, col);
        ASSERT_TRUE(popup);
        CTreeComboCtrl* tree = popup->GetTree();
        wxTreeItemIdValue cookie;
        wxTreeItemId found;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetTopParent(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetTopParent(), cookie))
            if (tree->GetItemText(item) == text)
                found = item;
        ASSERT_TRUE(found.IsOk()) << text;
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(found, rect, true));
        auto* combo = static_cast<CTreeCombo*>(m_grid->GetCellControlObject(row, col));
        DoubleClick(*tree, rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        WaitUntil([&] { return !combo->GetPopup(); });
    }
    void CloseDropDown(int row, int col) {
        auto* combo = static_cast<CTreeCombo*>(m_grid->GetCellControlObject(row, col));
        PressKey(WXK_ESCAPE);
        WaitUntil([&] { return !combo->GetPopup(); });
    }

    CViewMenus m_menus;
};

}  // namespace

// Clearing a cell: Del on the cell and Edit > Delete Current Selection act alike, and "<None>" in
// the Rule drop-down clears the rule's kind as they do. A source cleared leaves the rule in the
// map; a destination cleared takes the rule out of the map into the table (its sources kept, its
// code and comment gone); a kind cleared leaves an incomplete rule in the map with both ends.
// Hand-made or Custom code is lost only after the question; No and Cancel keep everything.
TEST_F(TableEdges, ClearingSourceDestinationAndRuleCells) {
    enum Action { DelKey, EditDelete, ChooseNone };
    struct Case {
        const char* what;
        int row, col;
        Action action;
        std::vector<int> answers;  // of the custom-code question, when it is asked
        wxString path;             // the rule's destination before
        wxString row_;             // the row afterwards
        wxString doc;              // the document's rule at the destination afterwards
        Lines hints;
    };
    const Case cases[] = {
        {"Del on a Move's only source", 2, TABLE_COL_SOURCE, DelKey, {}, "Work.Net",
         "2|2|||...Net|Double|Move|", "Move / ", {"7 2 Work.Net"}},
        {"Edit menu on a Move's only source", 2, TABLE_COL_SOURCE, EditDelete, {}, "Work.Net",
         "2|2|||...Net|Double|Move|", "Move / ", {"7 2 Work.Net"}},
        {"Del on the source of a rule without sources", 5, TABLE_COL_SOURCE, DelKey, {},
         "Inv.DueDate", "5|5|||...DueDate|Date|Set value ( \"2027-01-31\" )|",
         "Set Value / ", {}},
        {"Del on a hand-coded Move's destination, Yes", 2, TABLE_COL_DEST, DelKey, {wxYES}, "Work.Net",
         "2|2|...Total|Double||||", "none", {"7 1 Work.Net"}},
        {"Edit menu on a Custom rule's destination, No", 3, TABLE_COL_DEST, EditDelete, {wxNO},
         "Inv.Amount", "3|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.",
         "Custom Work.Net / Net amount plus tax.", {}},
        {"Edit menu on a Custom rule's destination, Yes", 3, TABLE_COL_DEST, EditDelete, {wxYES},
         "Inv.Amount", "3|3|...Net|Double||||", "none", {"7 1 Inv.Amount"}},
        {"Edit menu on a hand-coded Move's kind, Yes", 2, TABLE_COL_RULE, EditDelete, {wxYES},
         "Work.Net",
         "2|2|...Total|Double|...Net|Double||", "incomplete Order.Total / ",
         {"7 1 Work.Net", "7 0 Work.Net"}},
        {"<None> on a hand-coded Move's kind, No", 2, TABLE_COL_RULE, ChooseNone, {wxNO},
         "Work.Net", "2|2|...Total|Double|...Net|Double|Move|", "Move Order.Total / ", {}},
        {"<None> on a hand-coded Move's kind, Yes", 2, TABLE_COL_RULE, ChooseNone, {wxYES},
         "Work.Net",
         "2|2|...Total|Double|...Net|Double||", "incomplete Order.Total / ",
         {"7 1 Work.Net", "7 0 Work.Net"}},
        {"<None> on a Custom rule's kind, Cancel", 3, TABLE_COL_RULE, ChooseNone, {wxCANCEL},
         "Inv.Amount", "3|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.",
         "Custom Work.Net / Net amount plus tax.", {}},
        {"<None> on a Custom rule's kind, Yes", 3, TABLE_COL_RULE, ChooseNone, {wxYES},
         "Inv.Amount", "3|3|...Net|Double|...Amount|Double||Net amount plus tax.",
         "incomplete Work.Net / Net amount plus tax.", {"7 1 Inv.Amount", "7 0 Inv.Amount"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDemoMap();
        WaitUntilPainted(*m_grid->GetGridWindow());
        ClickCell(c.row, c.col);
        ASSERT_EQ(m_grid->GetGridCursorRow(), c.row - 1);
        ASSERT_EQ(m_grid->GetGridCursorCol(), c.col - 1);
        m_messages->answers.assign(c.answers.begin(), c.answers.end());
        if (c.action == DelKey) {
            PressKey(WXK_DELETE);
        } else if (c.action == EditDelete) {
            ASSERT_TRUE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
            m_menus.Choose("Edit/Delete Current Selection");
        } else {
            ChooseInDropDown(c.row, c.col, "<None>");
        }
        EXPECT_FALSE(m_grid->IsCellEditControlShown()) << "no cell editor opened";
        EXPECT_EQ(Row(c.row), c.row_);
        EXPECT_EQ(DocRule(c.path), c.doc);
        EXPECT_EQ(Hints(), c.hints);
        EXPECT_EQ(m_doc->IsModified(), !c.hints.empty()) << "a changed map is modified";
        const Lines asked = Texts();
        EXPECT_EQ(asked.size(), c.answers.size());
        for (const wxString& text : asked)
            EXPECT_TRUE(text.StartsWith("Transformation contains custom code.")) << text;
    }
}

// Execution orders never wrap. An order typed into an Exec. Order cell that leaves none for a
// rule after it (2147483647, or a number past the int range, which reads as it) keeps the cell
// in editing with the text typed, as does, with AutoAdjustExecOrder on, an order that would raise
// another rule to it; the order below it is taken. A rule made in the new-rule row once an order
// has no order after it gets the lowest order that no rule has: after the order typed, and in a
// map file that holds a rule at 2147483647.
TEST_F(TableEdges, ExecutionOrdersNeverWrap) {
    // Types `text` into a rule's Exec. Order cell as a user does: a click, the text, Enter. The
    // click comes from the Comment cell, so that it never lands on the current cell.
    auto type = [&](int row, const wxString& text) {
        WaitUntilPainted(*m_grid->GetGridWindow());
        ClickCell(row, TABLE_COL_COMMENT);
        ClickCell(row, TABLE_COL_EXEC_ORDER);
        TypeText(text);
        PressKey(WXK_RETURN);
    };
    // Whether the cell stayed in editing with the text typed (the keys' helpers return once
    // what Enter queued, the editor opened again, is done); Escape then leaves it.
    auto refused = [&](int row, const wxString& text) {
        if (!m_grid->IsCellEditControlShown())
            return false;
        EXPECT_EQ(m_grid->GetGridCursorRow(), row - 1);
        wxGridCellEditorPtr editor(m_grid->GetCellEditor(row - 1, TABLE_COL_EXEC_ORDER - 1));
        const wxString shown = dynamic_cast<wxTextEntry*>(editor->GetWindow())->GetValue();
        PressKey(WXK_ESCAPE);
        EXPECT_FALSE(m_grid->IsCellEditControlShown());
        return shown == text;
    };
    // Clicks into the new-rule row, which makes a rule there; that rule's order.
    auto newRule = [&](int row) {
        EXPECT_TRUE(m_view->IsNewRuleRow(row)) << row;
        ClickCell(row, TABLE_COL_COMMENT);
        WaitUntil([&] { return m_view->IsNewRuleRow(row + 1); });
        const COperationBase* rule = m_view->RuleAtRow(row);
        return rule ? rule->m_nExecOrder : -1;
    };
    auto order = [&](const char* path) { return m_doc->Indexes().FindOperation(path)->m_nExecOrder; };

    for (const char* text : {"2147483647", "9999999999"}) {
        SCOPED_TRACE(text);
        OpenDemoMap();
        m_shell.m_prefs.m_bAutoAdjustExecOrder = false;
        type(1, text);
        EXPECT_TRUE(refused(1, text));
        EXPECT_EQ(Row(1), "1|1|...OrderId|String|...OrderId|String|Move|");
        EXPECT_EQ(order("Inv.OrderId"), 1);
        EXPECT_EQ(newRule(7), 7);
    }

    OpenDemoMap();
    m_shell.m_prefs.m_bAutoAdjustExecOrder = false;
    type(1, "2147483646");
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_EQ(order("Inv.OrderId"), 2147483646);
    EXPECT_EQ(newRule(7), 1);
    EXPECT_EQ(newRule(8), 7);
    // On: 3 for the rule at 2 would raise the rule at 2147483646 with those from 3.
    m_shell.m_prefs.m_bAutoAdjustExecOrder = true;
    for (const char* text : {"3", "2147483647"}) {
        type(2, text);
        EXPECT_TRUE(refused(2, text)) << text;
    }
    EXPECT_EQ(order("Inv.OrderId"), 2147483646);
    EXPECT_EQ(order("Work.Net"), 2);
    EXPECT_EQ(order("Inv.Amount"), 3);

    ASSERT_TRUE(m_doc->OpenMapFromFile(wxString(VOSTREL_TEST_DATA) + "/last-exec-order.zmm"));
    EXPECT_TRUE(m_doc->Indexes().AgreeWithLists());
    EXPECT_EQ(m_doc->Indexes().GetNextExecOrder(), 2);
    EXPECT_EQ(Row(2), "2|2147483647|...Total|Double|...Amount|Double|Move|");
    EXPECT_EQ(newRule(3), 2);
    EXPECT_EQ(newRule(4), 3);
    EXPECT_EQ(Row(3), "3|2||||||");
    EXPECT_EQ(Row(4), "4|3||||||");
}

// The Source and Destination drop-downs offer attributes only: "<None>" is the Rule drop-down's.
TEST_F(TableEdges, OnlyTheRuleDropDownOffersNone) {
    struct Case { int col; bool none; };
    for (const Case& c : {Case{TABLE_COL_SOURCE, false}, Case{TABLE_COL_DEST, false},
                          Case{TABLE_COL_RULE, true}}) {
        CTreeComboWnd* popup = OpenDropDown(2, c.col);
        ASSERT_TRUE(popup) << c.col;
        const Lines items = TopItems(*popup);
        EXPECT_EQ(std::count(items.begin(), items.end(), "<None>"), c.none ? 1 : 0) << c.col;
        CloseDropDown(2, c.col);
    }
}

namespace {

// A new rule made in the new-rule row (row 7), with Inv.Billed as its destination.
void MakeRuleIntoBilled(CTableView& view, wxWindow& parent) {
    view.CreateRuleFromNewRow(7);
    auto* tree = new CTreeComboCtrl(&parent, wxID_ANY);
    view.FillDestinationChoices(7, *tree);
    wxTreeItemId billed;
    std::function<void(const wxTreeItemId&)> find = [&](const wxTreeItemId& parentItem) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(parentItem, cookie); c.IsOk();
             c = tree->GetNextChild(parentItem, cookie)) {
            if (tree->GetItemColumnText(c, 2) == "Inv.Billed")
                billed = c;
            find(c);
        }
    };
    find(tree->GetTopParent());
    ASSERT_TRUE(billed.IsOk());
    view.ChooseDestination(7, *tree, billed);
    tree->Destroy();
}

}  // namespace

// A comment typed on a rule that is not complete: a rule without a destination takes none (its
// Comment cell is read-only); one with a destination in the map becomes a Custom rule that keeps
// its sources and takes the comment.
TEST_F(TableEdges, ACommentOnAnIncompleteRule) {
    struct Case {
        const char* what;
        std::function<void()> make;  // makes the incomplete rule at `row`
        int row;
        wxString path;   // its destination (empty: none)
        wxString row_;   // the row afterwards
        wxString doc;    // the document's rule at the destination afterwards
        Lines hints;
    };
    const Case cases[] = {
        {"made in the new-rule row", [&] { m_view->CreateRuleFromNewRow(7); }, 7, "",
         "7|7||||||", "", {}},
        {"its destination cleared", [&] { m_view->ClearRuleCell(2, TABLE_COL_DEST); }, 2, "",
         "2|2|...Total|Double||||", "", {}},
        {"a destination but no source", [&] { MakeRuleIntoBilled(*m_view, *m_frame); }, 7,
         "Inv.Billed", "7|7|||...Billed|Customer|Custom|Note", "Custom / Note",
         {"7 1 Inv.Billed", "7 0 Inv.Billed", "7 2 Inv.Billed"}},
        {"its kind cleared", [&] { m_view->ClearRuleCell(2, TABLE_COL_RULE); }, 2, "Work.Net",
         "2|2|...Total|Double|...Net|Double|Custom|Note", "Custom Order.Total / Note",
         {"7 1 Work.Net", "7 0 Work.Net", "7 2 Work.Net"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDemoMap();
        m_messages->answers = {wxYES};
        c.make();
        ASSERT_EQ(KindOf(m_view->RuleAtRow(c.row)), "incomplete");
        const size_t rules = m_doc->m_operations.GetCount();
        m_doc->Modify(false);
        Hints();
        Texts();
        WaitUntilPainted(*m_grid->GetGridWindow());
        ClickCell(c.row, TABLE_COL_COMMENT);
        ASSERT_EQ(m_grid->GetGridCursorRow(), c.row - 1);
        TypeText("Note");
        // Leaving the cell ends the typing.
        ClickCell(1, TABLE_COL_EXEC_ORDER);
        EXPECT_FALSE(m_grid->IsCellEditControlShown());
        EXPECT_EQ(Row(c.row), c.row_);
        if (c.path.empty()) {
            EXPECT_EQ(m_view->RuleAtRow(c.row)->m_strComment, "");
            EXPECT_EQ(KindOf(m_view->RuleAtRow(c.row)), "incomplete");
        } else {
            EXPECT_EQ(DocRule(c.path), c.doc);
            EXPECT_EQ(m_view->RuleAtRow(c.row), m_doc->Indexes().FindOperation(c.path));
        }
        EXPECT_EQ(m_doc->m_operations.GetCount(), rules);
        EXPECT_EQ(Hints(), c.hints);
        EXPECT_EQ(m_doc->IsModified(), !c.hints.empty());
        EXPECT_EQ(Texts(), Lines{});
    }
}

// A rule's editor as a user opens it from its Rule cell: a double click on the cell, or a click
// on the rule bitmap at the cell's left, opens the kind's dialog, or the code window of a Move, a
// Custom rule or hand-made code; a rule without a kind and other cells open nothing.
TEST_F(TableEdges, ADoubleClickOrTheRuleBitmapOpensTheRulesEditor) {
    enum How { DoubleClickCell, ClickBitmap };
    struct Case {
        const char* what;
        int row, col;
        How how;
        bool generated;     // the rule's code is set as generated first
        Lines log;          // what the shell was asked for
        const char* frame;  // the code window opened for this destination, if any
        wxString row_;      // the rule's row afterwards
        Lines hints;
    };
    // The Set value and Submap rules have generated code in these rows (the demo map's were
    // changed by hand).
    const Case cases[] = {
        {"double click, hand-coded Move", 1, TABLE_COL_RULE, DoubleClickCell, false,
         {"load Inv.OrderId"}, "Inv.OrderId", "1|1|...OrderId|String|...OrderId|String|Move|",
         {"7 2 Inv.OrderId"}},
        {"bitmap, Custom", 3, TABLE_COL_RULE, ClickBitmap, false, {"load Inv.Amount"},
         "Inv.Amount", "3|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.",
         {"7 2 Inv.Amount"}},
        {"bitmap, hand-coded Set value", 5, TABLE_COL_RULE, ClickBitmap, false,
         {"load Inv.DueDate"}, "Inv.DueDate",
         "5|5|||...DueDate|Date|Set value ( \"2027-01-31\" )|", {"7 2 Inv.DueDate"}},
        {"double click, Set value, OK", 5, TABLE_COL_RULE, DoubleClickCell, true,
         {"dialog set value"}, nullptr, "5|5|||...DueDate|Date|Set value ( \"2027-02-28\" )|",
         {"7 2 Inv.DueDate"}},
        {"bitmap, Set value, OK", 5, TABLE_COL_RULE, ClickBitmap, true, {"dialog set value"},
         nullptr, "5|5|||...DueDate|Date|Set value ( \"2027-02-28\" )|", {"7 2 Inv.DueDate"}},
        {"double click, Submap, Cancel", 6, TABLE_COL_RULE, DoubleClickCell, true,
         {"dialog submap"}, nullptr,
         "6|6|...Lines[0]|OrderLine [N]|...Items[0]|OrderLine [N]|Submap ( OrderLineCopy )|"
         "Copies the lines.", {}},
        {"double click, a rule without a kind", 7, TABLE_COL_RULE, DoubleClickCell, false, {},
         nullptr, "7|7||||||", {}},
        {"double click, a Comment cell", 3, TABLE_COL_COMMENT, DoubleClickCell, false, {},
         nullptr, "3|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.", {}},
    };
    m_shell.m_setValue = [](COperationSetValue& rule) {
        rule.m_strValue = "2027-02-28";
        return RULEDLG_OK;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenDemoMap();
        if (m_view->IsNewRuleRow(c.row))
            m_view->CreateRuleFromNewRow(c.row);
        if (c.generated)
            m_view->RuleAtRow(c.row)->m_bGenerated = true;
        m_shell.m_log.clear();
        m_shell.m_frames.clear();
        WaitUntilPainted(*m_grid->GetGridWindow());
        if (c.how == DoubleClickCell) {
            DoubleClick(*m_grid->GetGridWindow(), TextPoint(c.row, c.col));
        } else {
            Click(*m_grid->GetGridWindow(), ButtonPoint(c.row, c.col, CTreeCombo::kBitmapButton));
        }
        EXPECT_EQ(m_shell.m_log, c.log);
        if (c.frame) {
            ASSERT_TRUE(m_shell.Frame(c.frame));
            EXPECT_TRUE(m_shell.Frame(c.frame)->m_shown);
        }
        EXPECT_EQ(m_shell.m_frames.size(), c.frame ? 1u : 0u);
        EXPECT_EQ(Row(c.row), c.row_);
        EXPECT_EQ(Hints(), c.hints);
        EXPECT_FALSE(m_grid->IsCellEditControlShown());
    }
}

// The context menus: on a row header while whole rows are selected, Insert Row and Delete Row;
// on any other cell of a row (the new-rule row's and a header without selected rows among them)
// Insert Row alone; none on the column headers or below the rows.
TEST_F(TableEdges, TheContextMenusOfRowsAndHeaders) {
    enum Where { Cell, RowHeader, ColHeader, BelowRows };
    struct Case {
        const char* what;
        std::vector<int> selectedHeaders;  // row headers clicked (the first alone, the others
                                           // with Shift) before
        int row, col;
        Where where;
        Lines menu;
    };
    const Lines insert = {"Insert Row"}, both = {"Insert Row", "-", "Delete Row"};
    const Case cases[] = {
        {"a rule row's cell", {}, 2, TABLE_COL_COMMENT, Cell, insert},
        {"a rule row's header, no rows selected", {}, 2, 0, RowHeader, insert},
        {"a selected row's header", {2}, 2, 0, RowHeader, both},
        {"one of several selected rows' headers", {1, 3}, 2, 0, RowHeader, both},
        {"another row's header while rows are selected", {1, 3}, 5, 0, RowHeader, both},
        {"the new-rule row's cell", {}, 7, TABLE_COL_SOURCE, Cell, insert},
        {"a column header", {}, 0, TABLE_COL_DEST, ColHeader, {}},
        {"below the rows", {}, 0, TABLE_COL_DEST, BelowRows, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_grid->ClearSelection();
        for (size_t i = 0; i < c.selectedHeaders.size(); ++i)
            Click(*m_grid->GetGridRowLabelWindow(), RowHeaderPoint(c.selectedHeaders[i]),
                  wxMOUSE_BTN_LEFT, i ? wxMOD_SHIFT : wxMOD_NONE);
        ShownMenu menu;
        if (c.where == Cell) {
            menu = ReadContextMenu(*m_grid->GetGridWindow(), TextPoint(c.row, c.col));
        } else if (c.where == RowHeader) {
            menu = ReadContextMenu(*m_grid->GetGridRowLabelWindow(), RowHeaderPoint(c.row));
        } else if (c.where == ColHeader) {
            const wxRect header = m_grid->GetCellRect(0, c.col);
            menu = ReadContextMenu(*m_grid->GetGridColLabelWindow(),
                                   header.GetPosition() + wxPoint(header.width / 2, header.height / 2));
        } else {
            const wxRect last = m_grid->GetCellRect(m_grid->GetRowCount(), c.col);
            menu = ReadContextMenu(*m_grid->GetGridWindow(),
                                   wxPoint(last.x + last.width / 2, last.GetBottom() + 30));
        }
        EXPECT_EQ(MenuLabels(menu), c.menu) << Describe(menu);
    }
}

// Each item of the context menus chosen once: Insert Row from a cell's menu puts an incomplete
// rule in front of the current cell's group, also from a row header's menu; Delete Row deletes
// the selected groups after the question.
TEST_F(TableEdges, TheContextMenusItemsAct) {
    ClickCell(4, TABLE_COL_COMMENT);
    ChooseContextMenuItem(*m_grid->GetGridWindow(), TextPoint(4, TABLE_COL_COMMENT), "Insert Row");
    EXPECT_EQ(Row(4), "4|7||||||");
    EXPECT_EQ(Row(5), "5|4|...OrderId|String|...InvoiceId|String|Custom|");
    EXPECT_EQ(m_doc->m_operations.GetCount(), 6) << "the document does not have it";

    // Rows 1 and 2 selected by their headers; Delete Row asks first.
    Click(*m_grid->GetGridRowLabelWindow(), RowHeaderPoint(1));
    Click(*m_grid->GetGridRowLabelWindow(), RowHeaderPoint(2), wxMOUSE_BTN_LEFT, wxMOD_SHIFT);
    m_messages->answers = {wxOK};
    ChooseContextMenuItem(*m_grid->GetGridRowLabelWindow(), RowHeaderPoint(2), "Delete Row");
    EXPECT_EQ(Texts(), Lines{LoadResString(781)});
    EXPECT_EQ(Row(1), "1|3|...Net|Double|...Amount|Double|Custom|Net amount plus tax.");
    EXPECT_EQ(Row(2), "2|7||||||");
    EXPECT_FALSE(m_doc->Indexes().HasOperation("Inv.OrderId"));
    EXPECT_FALSE(m_doc->Indexes().HasOperation("Work.Net"));
    EXPECT_EQ(Hints(), (Lines{"7 1 Inv.OrderId", "7 1 Work.Net"}));

    // Row 3 selected by its header: Insert Row from its menu.
    Click(*m_grid->GetGridRowLabelWindow(), RowHeaderPoint(3));
    ChooseContextMenuItem(*m_grid->GetGridRowLabelWindow(), RowHeaderPoint(3), "Insert Row");
    EXPECT_EQ(Row(3), "3|8||||||");
    EXPECT_EQ(Row(4), "4|4|...OrderId|String|...InvoiceId|String|Custom|");
}
