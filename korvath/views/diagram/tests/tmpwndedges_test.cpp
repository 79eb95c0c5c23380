// The business-object windows of the demo map SalesOrderToInvoice as a user works in them: Del
// and Edit > Delete on each column of the temporary window, while a cell is being edited and
// while it is not; the column widths of the source, destination and temporary windows set again
// by a double click where there is no row or no column, after a header border was dragged; and a
// source window, where Delete does nothing and Toggle Breakpoint stays greyed.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textentry.h>

#include <guitestsupport.h>
#include <testsupport.h>

#include "busobjsrcwnd.h"
#include "busobjtmpwnd.h"
#include "demomapwindowtest.h"
#include "diagview.h"
#include "gridcellcontrol.h"
#include "korvathcmds.h"
#include "korvathstrings.h"
#include "viewmenus.h"
#include "waitpainted.h"

using namespace vostrel::test;

namespace {

using TextLines = std::vector<wxString>;

class TmpWndEdges : public CDemoMapWindowTest {
protected:
    void SetUp() override {
        StartSession(wxSize(1000, 700));
        m_others = m_doc.AddView();
        m_view = m_doc.AddViewOf<CDiagView>();
        m_view->Create(m_frame, &m_doc.doc());
        m_frame->Show();
        m_menus.Attach(*m_frame, *m_view);
        WaitUntil([&] { return m_view->GetCanvas()->GetClientSize().x > 900; });
        OpenMap();
    }

    void OpenMap() {
        m_doc->CloseMap(false);
        OpenDemoMap();
        WaitUntil([&] { return Wnd("Work") && Wnd("Work")->GetGridWindow()->GetClientSize().y > 40; });
        m_doc->Modify(false);
        TakeHints();
        m_messages->shown.clear();
    }
    CBusObjWnd* Wnd(const char* name) {
        return dynamic_cast<CBusObjWnd*>(m_view->FindBusObjWnd(name));
    }
    // The middle of a cell (rows and columns from 1) in its grid window.
    static wxPoint CellMiddle(CBusObjWnd* wnd, int row, int col) {
        const wxRect cell = wnd->GetCellRect(row, col);
        return cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    }
    // Clicks a cell so that it becomes the current cell, not being edited, as a user does: a
    // click on the cell that was current already opens its editor, which Escape closes.
    void ClickCell(CBusObjWnd* wnd, int row, int col) {
        WaitUntilPainted(*wnd->GetGridWindow());
        Click(*wnd->GetGridWindow(), CellMiddle(wnd, row, col));
        if (wnd->IsCellEditControlShown())
            PressKey(WXK_ESCAPE);
        ASSERT_FALSE(wnd->IsCellEditControlShown());
        ASSERT_EQ(wnd->GetGridCursorRow(), row - 1);
        ASSERT_EQ(wnd->GetGridCursorCol(), col - 1);
    }
    // The text control of the cell editor shown; null when none is shown or it takes no text.
    static wxTextEntry* EditorText(CBusObjWnd* wnd) {
        if (!wnd->IsCellEditControlShown())
            return nullptr;
        wxGridCellEditorPtr editor(wnd->GetCellEditor(wnd->GetGridCursorRow(), wnd->GetGridCursorCol()));
        return editor ? dynamic_cast<wxTextEntry*>(editor->GetWindow()) : nullptr;
    }
    TextLines TakeHints() {
        TextLines out = m_others->m_updates;
        m_others->m_updates.clear();
        return out;
    }
    TextLines TakeTexts() {
        TextLines out;
        for (const auto& shown : m_messages->shown)
            out.push_back(shown.text);
        m_messages->shown.clear();
        return out;
    }
    // The temporary window's rows as "name type rule|comment".
    TextLines TmpRows() {
        CBusObjWnd* work = Wnd("Work");
        TextLines out;
        for (int row = 1; row <= work->GetRowCount(); ++row)
            out.push_back(work->GetCellText(row, CBusObjWnd::COL_ATTRIBUTE) + " " +
                          work->GetCellText(row, CBusObjWnd::COL_TYPE) + " " +
                          work->GetCellText(row, CBusObjWnd::COL_RULE) + "|" +
                          work->GetCellText(row, CBusObjWnd::COL_COMMENT));
        return out;
    }
    // The column widths of a window, row headers first.
    static std::vector<int> Widths(CBusObjWnd* wnd) {
        std::vector<int> widths{wnd->GetRowLabelSize()};
        for (int col = 0; col < wnd->GetNumberCols(); ++col)
            widths.push_back(wnd->GetColSize(col));
        return widths;
    }

    CRecordingView* m_others = nullptr;
    CDiagView* m_view = nullptr;
    CViewMenus m_menus;
};

const TextLines WorkRows = {"Net Double Move|", "Reference String |"};

// The widths a window's columns are reset to, row headers first: each column's share of the
// grid's width less the row headers, whole pixels, the last one less a pixel.
std::vector<int> ResetWidths(CBusObjWnd* wnd, int rowHeaders, const std::vector<int>& percents) {
    const int width = wnd->GetClientSize().x - rowHeaders;
    std::vector<int> widths{rowHeaders};
    for (int percent : percents)
        widths.push_back(width * percent / 100);
    widths.back() -= 1;
    return widths;
}

}  // namespace

// Del, and Edit > Delete, while a cell of the Attribute, Type or Comment column is being edited:
// the editor loses the character after its caret and nothing else changes. The edit then ends
// with Enter or Escape, and the row shows what that stored.
TEST_F(TmpWndEdges, DeleteInAnEditedCellDeletesTheCharacterAtTheCaret) {
    struct Case {
        const char* path;
        int col;
        const char* typed;   // typed into the editor before the caret goes to the start
        bool byMenu;         // Edit > Delete instead of the Del key
        const char* edited;  // the editor's text afterwards
        int endKey;
        TextLines rows;      // afterwards
    };
    for (const Case& c : {
             Case{"Work.Reference", CBusObjWnd::COL_ATTRIBUTE, "", false, "eference", WXK_RETURN,
                  {"Net Double Move|", "eference String |"}},
             Case{"Work.Net", CBusObjWnd::COL_ATTRIBUTE, "", false, "et", WXK_ESCAPE, WorkRows},
             Case{"Work.Net", CBusObjWnd::COL_ATTRIBUTE, "", true, "et", WXK_ESCAPE, WorkRows},
             Case{"Work.Net", CBusObjWnd::COL_COMMENT, "Gross", false, "ross", WXK_RETURN,
                  {"Net Double Move|ross", "Reference String |"}},
             Case{"Work.Net", CBusObjWnd::COL_COMMENT, "Gross", true, "ross", WXK_RETURN,
                  {"Net Double Move|ross", "Reference String |"}},
             Case{"Work.Reference", CBusObjWnd::COL_TYPE, "", false, "tring", WXK_ESCAPE, WorkRows},
             Case{"Work.Reference", CBusObjWnd::COL_TYPE, "", true, "tring", WXK_ESCAPE, WorkRows}}) {
        SCOPED_TRACE(wxString::Format("%s column %d%s", c.path, c.col, c.byMenu ? " menu" : ""));
        OpenMap();
        CBusObjWnd* work = Wnd("Work");
        const int row = work->FindRowByPath(c.path);
        ClickCell(work, row, c.col);
        PressKey(WXK_F2);
        ASSERT_TRUE(work->IsCellEditControlShown());
        if (c.col == CBusObjWnd::COL_TYPE) {
            // The Type's editor offers the types in its drop-down.
            auto* types = dynamic_cast<wxComboBox*>(EditorText(work));
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->GetStrings(), wxSplit("float\nint\nString", '\n'));
        }
        if (*c.typed) {
            PressKey(WXK_END);
            TypeText(c.typed);
        }
        PressKey(WXK_HOME);
        if (c.byMenu)
            m_menus.Choose("Edit/Delete Current Selection");
        else
            PressKey(WXK_DELETE);
        EXPECT_TRUE(work->IsCellEditControlShown());
        wxTextEntry* text = EditorText(work);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetValue(), c.edited);
        EXPECT_TRUE(TakeTexts().empty());
        EXPECT_TRUE(m_doc->Indexes().HasOperation("Work.Net"));
        PressKey(c.endKey);
        EXPECT_FALSE(work->IsCellEditControlShown());
        EXPECT_EQ(TmpRows(), c.rows);
        EXPECT_TRUE(TakeTexts().empty());
        EXPECT_TRUE(m_doc->Indexes().HasOperation("Work.Net"));
    }
}

// Del and Edit > Delete on a cell of the temporary window that is not being edited: on the
// Attribute, Type and Comment columns nothing happens and no editor opens; on the Rule column
// the rule goes after its question.
TEST_F(TmpWndEdges, DeleteOnACellNotBeingEditedDeletesOnlyARule) {
    struct Case {
        const char* path;
        int col;
        bool byMenu;
        int answer;
        int asked;  // the question asked, 0 for none
        TextLines rows;
        TextLines hints;
    };
    const TextLines ruleGone = {"Net Double |", "Reference String |"};
    for (const Case& c : {
             Case{"Work.Net", CBusObjWnd::COL_ATTRIBUTE, false, 0, 0, WorkRows, {}},
             Case{"Work.Net", CBusObjWnd::COL_TYPE, true, 0, 0, WorkRows, {}},
             Case{"Work.Net", CBusObjWnd::COL_COMMENT, false, 0, 0, WorkRows, {}},
             Case{"Work.Reference", CBusObjWnd::COL_ATTRIBUTE, true, 0, 0, WorkRows, {}},
             Case{"Work.Reference", CBusObjWnd::COL_TYPE, false, 0, 0, WorkRows, {}},
             Case{"Work.Reference", CBusObjWnd::COL_RULE, false, 0, 0, WorkRows, {}},
             // The Move's code was written by hand: the document asks before it goes.
             Case{"Work.Net", CBusObjWnd::COL_RULE, false, wxNO, 871, WorkRows, {}},
             Case{"Work.Net", CBusObjWnd::COL_RULE, true, wxNO, 871, WorkRows, {}},
             Case{"Work.Net", CBusObjWnd::COL_RULE, false, wxYES, 871, ruleGone, {"7 1 Work.Net"}},
             Case{"Work.Net", CBusObjWnd::COL_RULE, true, wxYES, 871, ruleGone, {"7 1 Work.Net"}}}) {
        SCOPED_TRACE(wxString::Format("%s column %d%s answer %d", c.path, c.col,
                                      c.byMenu ? " menu" : "", c.answer));
        OpenMap();
        CBusObjWnd* work = Wnd("Work");
        const int row = work->FindRowByPath(c.path);
        if (c.col == CBusObjWnd::COL_RULE) {
            // On the text of the rule picker, away from its buttons.
            const wxRect cell = work->GetCellRect(row, c.col);
            const wxRect text = work->GetCellControlObject(row, c.col)->GetTextRect(cell);
            WaitUntilPainted(*work->GetGridWindow());
            Click(*work->GetGridWindow(), text.GetPosition() + wxPoint(text.width / 2, text.height / 2));
            ASSERT_EQ(work->GetGridCursorRow(), row - 1);
            ASSERT_EQ(work->GetGridCursorCol(), c.col - 1);
        } else {
            ClickCell(work, row, c.col);
        }
        m_messages->answers = {c.answer};
        if (c.byMenu)
            m_menus.Choose("Edit/Delete Current Selection");
        else
            PressKey(WXK_DELETE);
        EXPECT_FALSE(work->IsCellEditControlShown());
        EXPECT_EQ(TakeTexts(), c.asked ? TextLines{LoadResString(c.asked)} : TextLines{});
        EXPECT_EQ(TmpRows(), c.rows);
        EXPECT_EQ(TakeHints(), c.hints);
        EXPECT_EQ(m_doc->Indexes().HasOperation("Work.Net"), c.hints.empty());
        EXPECT_EQ(m_doc->IsModified(), !c.hints.empty());
    }
}

// A user drags the border of the first column's header, then double-clicks in the window: on no
// row or no column the widths go back to the window's own; on a cell they stay as dragged.
TEST_F(TmpWndEdges, ADoubleClickOnNoRowOrColumnResetsTheColumnWidths) {
    struct Case {
        const char* wnd;
        int rowHeaders;
        std::vector<int> percents;
        int drag;           // pixels the first column's border is dragged to the right
        const char* where;  // "below" the rows, "right" of the columns, or on a "cell"
    };
    for (const Case& c : {Case{"Work", 25, {30, 20, 30, 20}, 40, "below"},
                          Case{"Work", 25, {30, 20, 30, 20}, -40, "right"},
                          Case{"Work", 25, {30, 20, 30, 20}, 40, "cell"},
                          Case{"Order", 0, {70, 30}, 30, "below"},
                          Case{"Order", 0, {70, 30}, -30, "right"},
                          Case{"Order", 0, {70, 30}, -30, "cell"},
                          Case{"Inv", 0, {30, 20, 30, 20}, 40, "below"},
                          Case{"Inv", 0, {30, 20, 30, 20}, -40, "right"},
                          Case{"Inv", 0, {30, 20, 30, 20}, 40, "cell"}}) {
        SCOPED_TRACE(wxString::Format("%s drag %d %s", c.wnd, c.drag, c.where));
        OpenMap();
        CBusObjWnd* wnd = Wnd(c.wnd);
        const std::vector<int> reset = ResetWidths(wnd, c.rowHeaders, c.percents);
        ASSERT_EQ(Widths(wnd), reset);

        wxWindow& header = *wnd->GetGridColLabelWindow();
        WaitUntilPainted(header);
        // The last pixel of the first column's header.
        const wxPoint border(wnd->GetCellRect(0, 1).GetRight(), wnd->GetColLabelSize() / 2);
        Drag(header, border, border + wxPoint(c.drag, 0));
        // The column ends where the button was let go.
        std::vector<int> dragged = reset;
        dragged[1] = border.x + c.drag;
        ASSERT_EQ(Widths(wnd), dragged);

        wxWindow& cells = *wnd->GetGridWindow();
        WaitUntilPainted(cells);
        const wxString where = c.where;
        wxPoint at = CellMiddle(wnd, 1, 1);
        if (where == "below")
            at.y = wnd->GetCellRect(wnd->GetRowCount(), 1).GetBottom() + 10;
        else if (where == "right")
            at.x = wnd->GetCellRect(1, wnd->GetColCount()).GetRight() + 10;
        ASSERT_LT(at.y, cells.GetClientSize().y);
        ASSERT_LT(at.x, cells.GetClientSize().x);
        DoubleClick(cells, at);
        if (wnd->IsCellEditControlShown())
            PressKey(WXK_ESCAPE);
        EXPECT_EQ(Widths(wnd), where == "cell" ? dragged : reset);
    }
}

// A source window's cells take no Delete: Del and Edit > Delete leave the map as it was, and
// Toggle Breakpoint is greyed on its rows.
TEST_F(TmpWndEdges, DeleteInASourceWindowDoesNothing) {
    struct Case { const char* path; int col; bool byMenu; };
    for (const Case& c : {Case{"Order.Total", CBusObjWnd::COL_TYPE, false},
                          Case{"Order.Total", CBusObjWnd::COL_ATTRIBUTE, true},
                          Case{"Order.CustomerId", CBusObjWnd::COL_TYPE, true},
                          Case{"Order.OrderId", CBusObjWnd::COL_ATTRIBUTE, false}}) {
        SCOPED_TRACE(wxString::Format("%s column %d%s", c.path, c.col, c.byMenu ? " menu" : ""));
        OpenMap();
        CBusObjWnd* order = Wnd("Order");
        ASSERT_TRUE(dynamic_cast<CBusObjSrcWnd*>(order));
        const size_t rules = m_doc->m_operations.GetCount();
        const size_t flows = m_view->GetFlows().size();
        const int rows = order->GetRowCount();
        ClickCell(order, order->FindRowByPath(c.path), c.col);
        EXPECT_FALSE(m_menus.IsShownEnabled("Debug/Toggle Breakpoint"));
        if (c.byMenu)
            m_menus.Choose("Edit/Delete Current Selection");
        else
            PressKey(WXK_DELETE);
        EXPECT_FALSE(order->IsCellEditControlShown());
        EXPECT_TRUE(TakeTexts().empty());
        EXPECT_TRUE(TakeHints().empty());
        EXPECT_EQ(m_doc->m_operations.GetCount(), rules);
        EXPECT_EQ(m_view->GetFlows().size(), flows);
        EXPECT_EQ(order->GetRowCount(), rows);
        EXPECT_TRUE(m_doc->Indexes().FindBusObj("Order"));
        EXPECT_FALSE(m_doc->IsModified());
        EXPECT_FALSE(m_menus.IsShownEnabled("Debug/Toggle Breakpoint"));
    }
}
