// The rule table's editing edges as a user reaches them on a real grid, over the demo map
// SalesOrderToInvoice: clearing Source, Destination and Rule cells by the Del key, by Edit >
// Delete Current Selection and by "<None>"; a comment started on a rule that is not complete;
// a rule's dialog or code window opened by a double click and by its rule bitmap; the context
// menus of the rows and the headers.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <guitestsupport.h>
#include <messageservice.h>
#include <testsupport.h>
#include <userinput.h>

#include "demomapviewtest.h"
#include "fakeshell.h"
#include "korvathcmds.h"
#include "tablegrid.h"
#include "tableview.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "treecombownd.h"
#include "viewmenus.h"
#include "waitpainted.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

// The kind of a rule as the tests name it.
wxString KindOf(const COperationBase* rule) {
    if (!rule)
        return "none";
    if (typeid(*rule) == typeid(COperationBase))
        return "incomplete";
    if (dynamic_cast<const COperationCopy*>(rule))
        return "Move";
    if (dynamic_cast<const COperationCustom*>(rule))
        return "Custom";
    if (dynamic_cast<const COperationSetValue*>(rule))
        return "Set value";
    if (dynamic_cast<const COperationSubMap*>(rule))
        return "Submap";
    if (dynamic_cast<const COperationJoin*>(rule))
        return "Join";
    return "other";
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
    // Clicks into a cell. Successive clicks land 16 pixels apart, so that two clicks on one cell
    // in a row never make a double click.
    void ClickCell(int row, int col) {
        m_clickLeft = !m_clickLeft;
        Click(*m_grid->GetGridWindow(), TextPoint(row, col) + wxPoint(m_clickLeft ? -8 : 8, 0));
    }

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
    bool m_clickLeft = false;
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
         "Set value / ", {}},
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
