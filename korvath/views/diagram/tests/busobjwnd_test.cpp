// The business-object windows on real windows, built by the diagram view from the demo
// repository's map SalesOrderToInvoice: rows, titles, rule cells, expansion, filters, flows
// between the windows' rows, comment editing, breakpoints, renaming and retyping temporary
// attributes with their questions, a map that names what the server does not have, and rules
// built by dragging attributes onto rows, through the drop target that a real drop reaches, with
// the dragged paths shown at the pointer meanwhile.
#include <gtest/gtest.h>

#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <datamanager.h>
#include <guitestsupport.h>
#include <messageservice.h>
#include <picturelook.h>
#include <repository.h>
#include <testsupport.h>

#include "attrdroptarget.h"
#include "busobjdestwnd.h"
#include "busobjwndframe.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "treecombownd.h"
#include "menulabels.h"
#include "waitpainted.h"
#include "busobjsrcwnd.h"
#include "busobjtmpwnd.h"
#include "demomapwindowtest.h"
#include "demorepository.h"
#include "dropdecision.h"
#include "diagview.h"
#include "fakeshell.h"
#include "gridcellcontrol.h"
#include "hbxserver.h"
#include "korvathstrings.h"
#include "mapflow.h"
#include "mappaths.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

class BusObjWnd : public CDemoMapWindowTest {
protected:
    void SetUp() override {
        StartSession(wxSize(1000, 700));
        m_others = m_doc.AddView();
        m_view = m_doc.AddViewOf<CDiagView>();
        m_view->Create(m_frame, &m_doc.doc());
        m_frame->Show();
        WaitUntil([&] { return m_view->GetCanvas()->GetClientSize().x > 900; });
        OpenDemoMap();
    }

    void OpenDemoMap() {
        m_doc->CloseMap(false);
        ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
        WaitUntil([&] { return Wnd("Inv") && Wnd("Inv")->GetGridWindow()->GetClientSize().y > 200; });
        m_doc->Modify(false);
        Hints();
        m_messages->shown.clear();
    }

    CBusObjWnd* Wnd(const char* name) {
        return dynamic_cast<CBusObjWnd*>(m_view->FindBusObjWnd(name));
    }
    int Row(CBusObjWnd* wnd, const wxString& path) { return wnd->FindRowByPath(path); }
    // The rows as "label type-cell", a "+" after an expandable one.
    Lines Rows(CBusObjWnd* wnd) {
        Lines out;
        for (int row = 1; row <= wnd->GetRowCount(); ++row)
            out.push_back(wnd->GetRowLabel(row) + " " + wnd->GetCellText(row, 2) +
                          (wnd->IsExpandable(row) ? "+" : ""));
        return out;
    }
    // The Rule and Comment cells of a path's row as "rule|comment" and the Rule cell's look:
    // "blue italic" for hand-made code, "_" for a breakpoint, "grey" for a read-only cell.
    wxString RuleCells(CBusObjWnd* wnd, const wxString& path) {
        const int row = Row(wnd, path);
        const SCellStyle* rule = wnd->Table().Cell(row, 3);
        if (!rule)
            return "no rule cell";
        wxString out = rule->value + "|" + wnd->GetCellText(row, 4);
        if (rule->textColour == CBusObjWnd::HandCodedBlue && rule->italic)
            out += " blue italic";
        if (rule->underlined)
            out += " _";
        if (rule->readOnly && rule->interior == CBusObjWnd::ReadOnlyGrey)
            out += " grey";
        return out;
    }
    // Types `text` into a cell through the grid's editor, as a user ending the edit with Enter.
    void Edit(CBusObjWnd* wnd, int row, int col, const wxString& text) {
        wnd->SetGridCursor(row - 1, col - 1);
        if (!wnd->CanEnableCellControl())
            return;
        wnd->EnableCellEditControl();
        if (!wnd->IsCellEditControlEnabled())
            return;
        wxGridCellEditorPtr editor(wnd->GetCellEditor(row - 1, col - 1));
        auto* entry = dynamic_cast<wxTextEntry*>(editor->GetWindow());
        ASSERT_TRUE(entry);
        entry->SetValue(text);
        wnd->DisableCellEditControl();
    }
    Lines Hints() {
        Lines out = m_others->m_updates;
        m_others->m_updates.clear();
        return out;
    }
    Lines Texts() {
        Lines out;
        for (const auto& shown : m_messages->shown)
            out.push_back(shown.text);
        m_messages->shown.clear();
        return out;
    }
    Lines Flows() {
        Lines out;
        for (const auto& flow : m_view->GetFlows())
            out.push_back(flow->GetSourcePath() + ">" + flow->GetDestPath());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The centre of a row's Attribute cell on the canvas, in its client coordinates.
    int RowCentreOnCanvas(CBusObjWnd* wnd, const wxString& path) {
        const int row = Row(wnd, path);
        const wxRect cell = wnd->GetCellScreenRect(row, 1);
        return m_view->GetCanvas()->ScreenToClient(cell.GetPosition()).y +
               wnd->GetRowSize(row - 1) / 2;
    }

    CRecordingView* m_others = nullptr;
    CDiagView* m_view = nullptr;
};

const Lines OrderRows = {"Order.OrderId String",       "Order.CustomerId String",
                         "Order.OrderDate Date",       "Order.Total Double",
                         "Order.Urgent Boolean",       "Order.ShipTo Address+",
                         "Order.Lines OrderLine [N]+", "Order.ObjectEventId String"};

}  // namespace

TEST_F(BusObjWnd, TheDemoMapsWindowsShowTheirRowsAndRules) {
    ASSERT_TRUE(dynamic_cast<CBusObjSrcWnd*>(Wnd("Order")));
    ASSERT_TRUE(dynamic_cast<CBusObjDestWnd*>(Wnd("Inv")));
    ASSERT_TRUE(dynamic_cast<CBusObjTmpWnd*>(Wnd("Work")));
    EXPECT_EQ(Rows(Wnd("Order")), OrderRows);
    EXPECT_EQ(Rows(Wnd("Work")), (Lines{"Work.Net Double", "Work.Reference String"}));
    EXPECT_EQ(Wnd("Inv")->GetColCount(), 4);
    EXPECT_EQ(Wnd("Order")->GetColCount(), 2);

    struct Case { const char* wnd; const char* path; const char* cells; };
    for (const Case& c : {
             Case{"Inv", "Inv.OrderId", "Move| blue italic"},
             Case{"Inv", "Inv.Amount", "Custom|Net amount plus tax."},
             Case{"Inv", "Inv.DueDate", "Set value ( \"2027-01-31\" )| blue italic"},
             Case{"Inv", "Inv.Billed", "|"},
             Case{"Inv", "Inv.ObjectEventId", "| grey"},
             Case{"Work", "Work.Net", "Move| blue italic"},
             Case{"Work", "Work.Reference", "|"}})
        EXPECT_EQ(RuleCells(Wnd(c.wnd), c.path), c.cells) << c.path;

    // The title follows the preference ShowBoVarName.
    for (bool withName : {true, false}) {
        m_shell.m_prefs.m_bShowBoVarName = withName;
        Wnd("Order")->UpdateTitle();
        EXPECT_EQ(Wnd("Order")->GetTitle(), withName ? "SalesOrder (Order)" : "SalesOrder");
    }
    // So does the diagram the document redraws when the preference changes.
    m_shell.m_prefs.m_bShowBoVarName = true;
    m_doc->RefreshDiagramViews();
    EXPECT_EQ(Wnd("Order")->GetTitle(), "SalesOrder (Order)");
}

TEST_F(BusObjWnd, FlowsRunBetweenTheRowsOfTheRealWindows) {
    EXPECT_EQ(Flows(), (Lines{"Order.OrderId>Inv.InvoiceId", "Order.OrderId>Inv.OrderId",
                              "Order.Total>Work.Net", "Work.Net>Inv.Amount"}));
    struct Case { const char* wnd; const char* path; };
    for (const Case& c : {Case{"Order", "Order.Total"}, Case{"Inv", "Inv.Amount"},
                          Case{"Work", "Work.Net"}}) {
        const SFlowAnchor* anchor = m_view->FindAnchor(c.path);
        ASSERT_TRUE(anchor) << c.path;
        const wxRect frame = Wnd(c.wnd)->GetWindow()->GetRect();
        EXPECT_EQ(anchor->left, frame.GetLeft()) << c.path;
        EXPECT_EQ(anchor->right, frame.GetRight() + 1) << c.path;
        EXPECT_EQ(anchor->y, RowCentreOnCanvas(Wnd(c.wnd), c.path)) << c.path;
    }
    // Moving a window moves its anchors along.
    CBusObjWnd* inv = Wnd("Inv");
    inv->GetWindow()->Move(inv->GetWindow()->GetPosition() + wxPoint(15, 40));
    inv->OnFrameMoved();
    EXPECT_EQ(m_view->FindAnchor("Inv.Amount")->y, RowCentreOnCanvas(inv, "Inv.Amount"));
    EXPECT_EQ(m_view->FindAnchor("Inv.Amount")->left, inv->GetWindow()->GetRect().GetLeft());
}

// A click on a flow selects the rows at its ends while the diagram keeps the focus: the selected
// cells of those windows show dark blue with white text all the same, whatever draws them (the
// tree cell's control or the grid's own text cell); the rows around them keep their own look.
TEST_F(BusObjWnd, SelectedRowsShowDarkBlueWithWhiteTextWithoutTheFocus) {
    WaitUntilPainted(*m_view->GetCanvas());
    const CMapFlow* flow = nullptr;
    for (const auto& f : m_view->GetFlows())
        if (f->GetSourcePath() == "Work.Net" && f->GetDestPath() == "Inv.Amount")
            flow = f.get();
    ASSERT_TRUE(flow);
    const CFlowShape& shape = flow->GetShape();
    ASSERT_EQ(shape.m_kind, CFlowShape::Straight);
    Click(*m_view->GetCanvas(), wxPoint((shape.m_start.x + shape.m_end.x) / 2,
                                        (shape.m_start.y + shape.m_end.y) / 2));
    for (const char* wnd : {"Inv", "Work"}) {
        ASSERT_EQ(Wnd(wnd)->GetSelectedRowPaths().size(), 1u) << wnd;
        for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent())
            ASSERT_NE(focus, Wnd(wnd)) << wnd << " has the focus";
    }
    const wxColour blue(0, 0, 160);
    struct Case { const char* path; int col; bool selected; bool text; };
    for (const Case& c : {Case{"Inv.Amount", CBusObjWnd::COL_ATTRIBUTE, true, true},
                          Case{"Inv.Amount", CBusObjWnd::COL_TYPE, true, true},
                          Case{"Inv.Amount", CBusObjWnd::COL_COMMENT, true, true},
                          Case{"Inv.InvoiceId", CBusObjWnd::COL_TYPE, false, true},
                          Case{"Work.Net", CBusObjWnd::COL_ATTRIBUTE, true, true},
                          Case{"Work.Net", CBusObjWnd::COL_TYPE, true, true},
                          Case{"Work.Reference", CBusObjWnd::COL_TYPE, false, true}}) {
        SCOPED_TRACE(wxString::Format("%s column %d", c.path, c.col));
        CBusObjWnd* wnd = Wnd(wxString(c.path).BeforeFirst('.').c_str());
        // Kept beside the build's other pictures for a person to look at.
        const wxString picture = wxString(VOSTREL_BINARY_DIR) + "/korvath-selected-" +
                                 wxString(c.path).BeforeFirst('.') + ".png";
        ASSERT_TRUE(SaveWindowPicture(*wnd->GetGridWindow(), picture));
        const wxImage image(picture);
        wxRect cell = wnd->GetCellRect(Row(wnd, c.path), c.col);
        cell.Deflate(2);
        int blues = 0, whites = 0, all = 0;
        for (int x = cell.x; x <= cell.GetRight(); ++x)
            for (int y = cell.y; y <= cell.GetBottom(); ++y, ++all) {
                const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
                blues += pixel == blue;
                whites += pixel == *wxWHITE;
            }
        // The interior is blue, the text white (its edges blend the two).
        if (c.selected) {
            EXPECT_GT(blues, all / 2);
            EXPECT_EQ(whites > 0, c.text);
        } else {
            EXPECT_EQ(blues, 0);
        }
    }
}

TEST_F(BusObjWnd, ExpandingAndCollapsingFollowTheDefinitions) {
    CBusObjWnd* order = Wnd("Order");
    order->OnButtonClicked(Row(order, "Order.Lines"), 1);
    order->OnButtonClicked(Row(order, "Order.ShipTo"), 1);
    Lines rows = Rows(order);
    ASSERT_EQ(rows.size(), OrderRows.size() + 6 + 6);
    EXPECT_EQ(rows[6], "Order.ShipTo.AddressId String");
    EXPECT_EQ(rows[12], "Order.Lines OrderLine [N]+");
    EXPECT_EQ(rows[13], "Order.Lines[0].LineNumber Integer");
    const int lines = Row(order, "Order.Lines");
    EXPECT_EQ(order->GetRowLabel(lines + 1), "Order.Lines[0].LineNumber");
    EXPECT_EQ(order->GetCellText(lines + 5, 2), "Discount [N]");
    EXPECT_EQ(order->GetRowLevel(lines + 1), 1);
    EXPECT_EQ(order->GetParentRow(lines + 1), lines);
    EXPECT_TRUE(order->IsExpanded(lines));

    order->OnButtonClicked(Row(order, "Order.ShipTo"), 1);
    order->OnButtonClicked(Row(order, "Order.Lines"), 1);
    EXPECT_EQ(Rows(order), OrderRows);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(BusObjWnd, FiltersShowLinkedOrUnlinkedAttributes) {
    struct Case { int filter; const char* wnd; Lines labels; };
    for (const Case& c : {
             Case{1, "Order", {"Order.OrderId", "Order.Total", "Order.Lines"}},
             Case{2, "Order", {"Order.CustomerId", "Order.OrderDate", "Order.Urgent",
                               "Order.ShipTo", "Order.ObjectEventId"}},
             Case{1, "Inv", {"Inv.InvoiceId", "Inv.OrderId", "Inv.Amount", "Inv.DueDate",
                             "Inv.Items"}},
             Case{1, "Work", {"Work.Net"}},
             // A temporary attribute used only as a source counts as unlinked.
             Case{2, "Work", {"Work.Reference"}},
             Case{0, "Work", {"Work.Net", "Work.Reference"}}}) {
        m_view->SetAttrFilter(c.filter);
        CBusObjWnd* wnd = Wnd(c.wnd);
        ASSERT_TRUE(wnd);
        Lines labels;
        for (int row = 1; row <= wnd->GetRowCount(); ++row)
            labels.push_back(wnd->GetRowLabel(row));
        EXPECT_EQ(labels, c.labels) << c.filter << " " << c.wnd;
        EXPECT_EQ(wnd->GetAttrFilter(), c.filter);
    }
    // Linked: the rows of the flows' ends are still there, so are the flows.
    m_view->SetAttrFilter(1);
    EXPECT_EQ(Flows().size(), 4u);
}

TEST_F(BusObjWnd, TypingACommentStoresItAndMakesACustomRuleWhereThereWasNone) {
    CBusObjWnd* inv = Wnd("Inv");
    struct Case { const char* path; const char* comment; const char* cells; Lines hints; };
    for (const Case& c : {
             Case{"Inv.Amount", "Gross.", "Custom|Gross.", {"7 2 Inv.Amount"}},
             Case{"Inv.Billed", "Filled later.", "Custom|Filled later.",
                  {"7 0 Inv.Billed", "7 2 Inv.Billed"}}}) {
        Edit(inv, Row(inv, c.path), CBusObjWnd::COL_COMMENT, c.comment);
        EXPECT_EQ(RuleCells(inv, c.path), c.cells);
        ASSERT_TRUE(m_doc->Indexes().FindOperation(c.path));
        EXPECT_EQ(m_doc->Indexes().FindOperation(c.path)->m_strComment, c.comment);
        EXPECT_EQ(Hints(), c.hints);
    }
    EXPECT_TRUE(dynamic_cast<COperationCustom*>(m_doc->Indexes().FindOperation("Inv.Billed")));
    EXPECT_TRUE(m_doc->IsModified());
    // The Attribute and Type cells of a destination are never edited; nor is an unmappable row.
    for (int col : {1, 2}) {
        inv->SetGridCursor(0, col - 1);
        EXPECT_FALSE(inv->CanEnableCellControl()) << col;
    }
    Edit(inv, Row(inv, "Inv.ObjectEventId"), CBusObjWnd::COL_COMMENT, "x");
    EXPECT_FALSE(m_doc->Indexes().HasOperation("Inv.ObjectEventId"));
}

TEST_F(BusObjWnd, BreakpointsToggleOnDestinationRulesOnly) {
    struct Case { const char* wnd; const char* path; bool set; Lines hints; const char* cells; };
    for (const Case& c : {
             Case{"Inv", "Inv.Amount", true, {"9 0 Inv.Amount"}, "Custom|Net amount plus tax. _"},
             Case{"Inv", "Inv.Amount", false, {"9 1 Inv.Amount"}, "Custom|Net amount plus tax."},
             Case{"Inv", "Inv.Billed", false, {}, "|"},
             Case{"Work", "Work.Net", false, {}, "Move| blue italic"},
             Case{"Order", "Order.Total", false, {}, "no rule cell"}}) {
        Wnd(c.wnd)->ToggleBreakpointByPath(c.path);
        EXPECT_EQ(m_doc->HasBreakpoint(c.path), c.set) << c.path;
        EXPECT_EQ(Hints(), c.hints) << c.path;
        EXPECT_EQ(RuleCells(Wnd(c.wnd), c.path), c.cells);
    }
    // A breakpoint set elsewhere shows in a temporary window too.
    ASSERT_TRUE(m_doc->ToggleBreakpointAt("Work.Net"));
    EXPECT_EQ(RuleCells(Wnd("Work"), "Work.Net"), "Move| blue italic _");
    // The command follows the current row's rule.
    CBusObjWnd* inv = Wnd("Inv");
    for (const char* path : {"Inv.Amount", "Inv.Billed"}) {
        inv->SetGridCursor(Row(inv, path) - 1, 0);
        EXPECT_EQ(inv->CanToggleCurrentBreakpoint(), wxString(path) == "Inv.Amount") << path;
    }
    Wnd("Order")->SetGridCursor(0, 0);
    EXPECT_FALSE(Wnd("Order")->CanToggleCurrentBreakpoint());
}

// Keys on a destination's Rule cell, made current by a click on its text: Del deletes the rule
// after its question, and typed text never becomes the rule's kind.
TEST_F(BusObjWnd, KeysOnADestinationRuleCell) {
    struct Case {
        const char* path;
        int key;            // a key pressed, or 0 to type "XYZ"
        int answer;
        int asked;          // the question asked (0: none)
        const char* cells;  // the row's Rule and Comment cells afterwards
        Lines hints;
    };
    for (const Case& c : {
             // The hand-made code of a Move would be lost: the document asks.
             Case{"Inv.OrderId", WXK_DELETE, wxNO, 871, "Move| blue italic", {}},
             Case{"Inv.OrderId", WXK_DELETE, wxYES, 871, "|", {"7 1 Inv.OrderId"}},
             Case{"Inv.Amount", WXK_DELETE, wxYES, 871, "|", {"7 1 Inv.Amount"}},
             Case{"Inv.Billed", WXK_DELETE, 0, 0, "|", {}},
             Case{"Inv.Billed", 0, 0, 0, "|", {}},
             Case{"Inv.DueDate", 0, 0, 0, "Set value ( \"2027-01-31\" )| blue italic", {}}}) {
        SCOPED_TRACE(wxString::Format("%s key %d answer %d", c.path, c.key, c.answer));
        OpenDemoMap();
        CBusObjWnd* inv = Wnd("Inv");
        const int row = Row(inv, c.path);
        const wxRect cell = inv->GetCellRect(row, CBusObjWnd::COL_RULE);
        const wxRect text = inv->GetCellControlObject(row, CBusObjWnd::COL_RULE)->GetTextRect(cell);
        WaitUntilPainted(*inv->GetGridWindow());
        Click(*inv->GetGridWindow(), text.GetPosition() + wxPoint(text.width / 2, text.height / 2));
        ASSERT_EQ(inv->GetGridCursorRow(), row - 1);
        ASSERT_EQ(inv->GetGridCursorCol(), CBusObjWnd::COL_RULE - 1);
        m_messages->answers = {c.answer};
        if (c.key)
            PressKey(c.key);
        else
            TypeText("XYZ");
        EXPECT_FALSE(inv->IsCellEditControlShown());
        EXPECT_EQ(Texts(), c.asked ? Lines{LoadResString(c.asked)} : Lines{});
        EXPECT_EQ(RuleCells(inv, c.path), c.cells);
        EXPECT_EQ(Hints(), c.hints);
        EXPECT_EQ(m_doc->Indexes().HasOperation(c.path), c.hints.empty() && c.cells[0] != '|');
    }
}

// The temporary window shows its row-header column with nothing written in it: the row label
// is the attribute's path, kept there but never displayed. Its column headers show their texts.
TEST_F(BusObjWnd, ATemporaryWindowsRowHeadersShowNoText) {
    CBusObjWnd* work = Wnd("Work");
    ASSERT_GT(work->GetRowLabelSize(), 0);
    TempDir dir;
    // Dark pixels inside the cells of a header window, two pixels clear of every edge.
    auto darkPixels = [&](wxWindow& window, const std::vector<wxRect>& cells) {
        const wxString path = dir.File("headers.png");
        EXPECT_TRUE(SaveWindowPicture(window, path));
        const wxImage image(path);
        int dark = 0;
        for (wxRect cell : cells) {
            cell.Deflate(2);
            for (int x = cell.x; x < cell.GetRight() && x < image.GetWidth(); ++x)
                for (int y = cell.y; y < cell.GetBottom() && y < image.GetHeight(); ++y)
                    dark += image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100;
        }
        return dark;
    };
    std::vector<wxRect> rowHeaders, colHeaders;
    for (int row = 1; row <= work->GetRowCount(); ++row) {
        const wxRect cell = work->GetCellRect(row, CBusObjWnd::COL_ATTRIBUTE);
        rowHeaders.emplace_back(0, cell.y, work->GetRowLabelSize(), cell.height);
    }
    colHeaders.push_back(work->GetCellRect(0, CBusObjWnd::COL_ATTRIBUTE));
    EXPECT_EQ(darkPixels(*work->GetGridRowLabelWindow(), rowHeaders), 0);
    EXPECT_GT(darkPixels(*work->GetGridColLabelWindow(), colHeaders), 0);
    // The label is still the row's key.
    EXPECT_EQ(work->GetRowLabel(1), "Work.Net");
}

// A click on a Rule cell's drop-down button opens the rule picker as high as its items need:
// every item shows, with no room for one more.
TEST_F(BusObjWnd, TheRulePickerIsAsHighAsItsItems) {
    struct Case { const char* path; int items; };
    for (const Case& c : {Case{"Inv.Billed", 10}, Case{"Inv.OrderId", 10},
                          Case{"Work.Reference", 9}}) {
        SCOPED_TRACE(c.path);
        CBusObjWnd* wnd = Wnd(wxString(c.path).BeforeFirst('.').c_str());
        const int row = Row(wnd, c.path);
        const wxRect cell = wnd->GetCellRect(row, CBusObjWnd::COL_RULE);
        auto* combo = dynamic_cast<CTreeCombo*>(wnd->GetCellControlObject(row, CBusObjWnd::COL_RULE));
        ASSERT_TRUE(combo);
        const wxRect button = combo->GetButtonRect(CTreeCombo::kDropButton, cell);
        WaitUntilPainted(*wnd->GetGridWindow());
        Click(*wnd->GetGridWindow(), button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
        ASSERT_TRUE(combo->GetPopup());
        WaitUntil([&] { return combo->GetPopup()->IsShownOnScreen(); });
        CTreeComboCtrl* tree = combo->GetPopup()->GetTree();
        wxTreeItemIdValue cookie;
        std::vector<wxRect> rects;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetTopParent(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetTopParent(), cookie)) {
            wxRect rect;
            ASSERT_TRUE(tree->GetBoundingRect(item, rect));
            rects.push_back(rect);
        }
        ASSERT_EQ(rects.size(), size_t(c.items));
        const int shown = tree->GetClientSize().y;
        EXPECT_GE(shown, rects.back().GetBottom() + 1);
        EXPECT_LT(shown, rects.back().GetBottom() + 1 + rects.back().height);
        PressKey(WXK_ESCAPE);
        WaitUntil([&] { return !combo->GetPopup(); });
    }
}

TEST_F(BusObjWnd, TheRulePickerOffersWhatFitsTheRuleAndAppliesTheChoice) {
    auto* tree = new CTreeComboCtrl(m_frame, wxID_ANY);
    // The selectable items offered for a row, after the count of all items.
    auto offered = [&](CBusObjWnd* wnd, const wxString& path) {
        tree->DeleteAllItems();
        Lines out;
        if (wnd->FillRulePicker(Row(wnd, path), tree) != 1)
            return out;
        wxTreeItemIdValue cookie;
        int count = 0;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetTopParent(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetTopParent(), cookie), ++count)
            if (tree->IsSelectable(item))
                out.push_back(tree->GetItemText(item));
        out.insert(out.begin(), wxString::Format("%d", count));
        return out;
    };
    struct Offer { const char* wnd; const char* path; Lines items; };
    for (const Offer& c : {
             Offer{"Inv", "Inv.OrderId", {"10", "<None>", "Move", "Split...", "Custom..."}},
             Offer{"Inv", "Inv.Billed", {"10", "<None>", "Custom..."}},
             Offer{"Inv", "Inv.DueDate", {"10", "<None>", "Set value...", "Custom..."}},
             Offer{"Work", "Work.Net", {"9", "<None>", "Move", "Split...", "Custom..."}},
             Offer{"Work", "Work.Reference", {"9", "<None>", "Set value...", "Custom..."}}})
        EXPECT_EQ(offered(Wnd(c.wnd), c.path), c.items) << c.path;
    EXPECT_EQ(Wnd("Inv")->FillRulePicker(1, nullptr), -1);

    m_shell.m_setValue = [](COperationSetValue& rule) {
        rule.m_strValue = "7";
        return RULEDLG_OK;
    };
    struct Choice {
        const char* wnd;
        const char* path;
        const char* item;
        int answer;
        int result;
        const char* cells;
        Lines hints;
    };
    for (const Choice& c : {
             // Move to Split: the hand-made code would be lost (871); No keeps it.
             Choice{"Inv", "Inv.OrderId", "Split...", wxNO, 0, "Move| blue italic", {}},
             Choice{"Inv", "Inv.OrderId", "<None>", wxYES, 1, "|", {"7 1 Inv.OrderId"}},
             Choice{"Inv", "Inv.Billed", "Custom...", 0, 1, "Custom|", {"7 0 Inv.Billed"}},
             Choice{"Work", "Work.Reference", "Set value...", 0, 1, "Set value ( 7 )|",
                    {"7 0 Work.Reference"}}}) {
        SCOPED_TRACE(wxString(c.path) + " " + c.item);
        CBusObjWnd* wnd = Wnd(c.wnd);
        offered(wnd, c.path);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetTopParent(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetTopParent(), cookie))
            if (tree->GetItemText(item) == c.item)
                tree->SelectItem(item);
        m_messages->answers = {c.answer};
        EXPECT_EQ(wnd->ApplyRuleChoice(Row(wnd, c.path), tree), c.result);
        EXPECT_EQ(RuleCells(wnd, c.path), c.cells);
        EXPECT_EQ(Hints(), c.hints);
    }
}

// The rule picker as the user opens it with its drop-down button: the kinds that do not fit the
// row, and the separators, are written grey, the others in the text colour; a kind chosen with
// a double click builds the row's rule when it is enabled, and a greyed one closes the drop-down
// and does nothing.
TEST_F(BusObjWnd, TheRulePickerGreysWhatDoesNotFitAndAKindChosenInItBuildsTheRule) {
    m_shell.m_setValue = [](COperationSetValue& rule) {
        rule.m_strValue = "7";
        return RULEDLG_OK;
    };
    // Opens the picker of a path's Rule cell with a click on its drop-down button.
    auto open = [&](CBusObjWnd* wnd, int row) -> CTreeCombo* {
        const wxRect cell = wnd->GetCellRect(row, CBusObjWnd::COL_RULE);
        auto* combo = dynamic_cast<CTreeCombo*>(wnd->GetCellControlObject(row, CBusObjWnd::COL_RULE));
        if (!combo)
            return nullptr;
        const wxRect button = combo->GetButtonRect(CTreeCombo::kDropButton, cell);
        WaitUntilPainted(*wnd->GetGridWindow());
        Click(*wnd->GetGridWindow(), button.GetPosition() + button.GetSize() / 2);
        if (!combo->GetPopup())
            return nullptr;
        WaitUntilOnDisplay(*combo->GetPopup());
        WaitUntilPainted(*combo->GetPopup()->GetTree());
        return combo;
    };
    auto itemOf = [](CTreeComboCtrl* tree, const wxString& text) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetTopParent(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetTopParent(), cookie))
            if (tree->GetItemText(item) == text)
                return item;
        return wxTreeItemId();
    };

    // How each item's text is drawn: "black" with dark pixels, "grey" with only lighter ones.
    // The row's Set Value rule leaves no item chosen in advance, drawn in the selection colours.
    CBusObjWnd* inv = Wnd("Inv");
    CTreeCombo* combo = open(inv, Row(inv, "Inv.DueDate"));
    ASSERT_TRUE(combo);
    CTreeComboCtrl* tree = combo->GetPopup()->GetTree();
    // Kept beside the build's other pictures for a person to look at.
    const wxString picture = wxString(VOSTREL_BINARY_DIR) + "/korvath-rule-picker.png";
    ASSERT_TRUE(SaveWindowPicture(*tree, picture));
    const wxImage image(picture);
    Lines looks;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetTopParent(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetTopParent(), cookie)) {
        wxRect text;
        ASSERT_TRUE(tree->GetBoundingRect(item, text, true));
        int dark = 0, drawn = 0;
        for (int x = text.x; x <= text.GetRight() && x < image.GetWidth(); ++x)
            for (int y = text.y; y <= text.GetBottom() && y < image.GetHeight(); ++y) {
                const int level = std::max({image.GetRed(x, y), image.GetGreen(x, y),
                                            image.GetBlue(x, y)});
                dark += level < 70;
                drawn += level < 200;
            }
        const wxString look = dark > 0 ? "black" : drawn > 0 ? "grey" : "nothing";
        looks.push_back(tree->GetItemText(item).Left(3) + " " + look);
    }
    EXPECT_EQ(looks, (Lines{"<No black", "--- grey", "Joi grey", "Mov grey", "Spl grey",
                            "--- grey", "Set black", "Sub grey", "--- grey", "Cus black"}));
    PressKey(WXK_ESCAPE);
    WaitUntil([&] { return !combo->GetPopup(); });

    // On rows without a rule.
    for (const char* path : {"Inv.DueDate", "Work.Reference"}) {
        CBusObjWnd* wnd = Wnd(wxString(path).BeforeFirst('.').c_str());
        if (m_doc->DeleteOperation(path))
            wnd->UpdateRow(Row(wnd, path));
    }
    Hints();
    // Inv.OrderId keeps a Move rule whose code was changed by hand: applying Move again would ask
    // whether to lose that code.
    struct Case { const char* path; const char* item; const char* rule; Lines asked;
                  Lines hints; };
    for (const Case& c : {
             Case{"Inv.DueDate", "Move", "", {}, {}},
             Case{"Inv.DueDate", "---------------------------------", "", {}, {}},
             Case{"Inv.DueDate", "Set value...", "Set value ( 7 )", {"dialog set value"},
                  {"7 0 Inv.DueDate"}},
             Case{"Inv.Billed", "Join...", "", {}, {}},
             Case{"Inv.Billed", "Custom...", "Custom", {}, {"7 0 Inv.Billed"}},
             Case{"Inv.OrderId", "Join...", "Move", {}, {}},
             Case{"Work.Reference", "Split...", "", {}, {}},
             Case{"Work.Reference", "Custom...", "Custom", {}, {"7 0 Work.Reference"}}}) {
        SCOPED_TRACE(wxString(c.path) + " " + c.item);
        CBusObjWnd* wnd = Wnd(wxString(c.path).BeforeFirst('.').c_str());
        const int row = Row(wnd, c.path);
        m_shell.m_log.clear();
        CTreeCombo* combo = open(wnd, row);
        ASSERT_TRUE(combo);
        CTreeComboCtrl* tree = combo->GetPopup()->GetTree();
        const wxTreeItemId item = itemOf(tree, c.item);
        ASSERT_TRUE(item.IsOk());
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        DoubleClick(*tree, rect.GetPosition() + rect.GetSize() / 2);
        WaitUntil([&] { return !combo->GetPopup(); });
        EXPECT_TRUE(Texts().empty());
        EXPECT_EQ(wnd->GetCellText(row, CBusObjWnd::COL_RULE), c.rule);
        EXPECT_EQ(m_shell.m_log, c.asked);
        EXPECT_EQ(Hints(), c.hints);
    }
}

// A rule's editor opened from its Rule cell, by a click on the rule picture at the cell's left or
// by a double click on the cell, in destination and temporary windows: a rule whose code is
// generated opens its kind's dialog, one whose code is its own opens its code window; a row
// without a rule opens nothing.
TEST_F(BusObjWnd, TheRuleBitmapAndADoubleClickOpenARule) {
    m_shell.m_setValue = [](COperationSetValue& rule) {
        rule.m_strValue = "8";
        return RULEDLG_OK;
    };
    m_doc->Indexes().FindOperation("Inv.DueDate")->m_bGenerated = true;
    struct Case { const char* path; bool bitmap; Lines asked; Lines hints; const char* rule; };
    for (const Case& c : {
             Case{"Inv.DueDate", true, {"dialog set value"}, {"7 2 Inv.DueDate"},
                  "Set value ( \"8\" )"},
             Case{"Inv.DueDate", false, {"dialog set value"}, {"7 2 Inv.DueDate"},
                  "Set value ( \"8\" )"},
             Case{"Inv.OrderId", true, {"load Inv.OrderId"}, {"7 2 Inv.OrderId"}, "Move"},
             Case{"Inv.Amount", false, {"load Inv.Amount"}, {"7 2 Inv.Amount"}, "Custom"},
             Case{"Work.Net", true, {"load Work.Net"}, {"7 2 Work.Net"}, "Move"},
             // Its code window is open now: it comes to the front.
             Case{"Work.Net", false, {"activate Work.Net"}, {"7 2 Work.Net"}, "Move"},
             Case{"Work.Reference", false, {}, {}, ""}}) {
        SCOPED_TRACE(wxString(c.path) + (c.bitmap ? " picture" : " double click"));
        CBusObjWnd* wnd = Wnd(wxString(c.path).BeforeFirst('.').c_str());
        const int row = Row(wnd, c.path);
        const wxRect cell = wnd->GetCellRect(row, CBusObjWnd::COL_RULE);
        auto* combo = dynamic_cast<CTreeCombo*>(wnd->GetCellControlObject(row, CBusObjWnd::COL_RULE));
        ASSERT_TRUE(combo);
        m_shell.m_log.clear();
        WaitUntilPainted(*wnd->GetGridWindow());
        if (c.bitmap) {
            const wxRect picture = combo->GetButtonRect(CTreeCombo::kBitmapButton, cell);
            ASSERT_FALSE(picture.IsEmpty());
            Click(*wnd->GetGridWindow(), picture.GetPosition() + picture.GetSize() / 2);
        } else {
            const wxRect text = combo->GetTextRect(cell);
            DoubleClick(*wnd->GetGridWindow(), wxPoint(text.x + 6, text.y + text.height / 2));
        }
        if (wnd->IsCellEditControlShown())
            PressKey(WXK_ESCAPE);
        EXPECT_EQ(m_shell.m_log, c.asked);
        EXPECT_EQ(Hints(), c.hints);
        EXPECT_EQ(wnd->GetCellText(row, CBusObjWnd::COL_RULE), c.rule);
        EXPECT_FALSE(combo->GetPopup());
    }
}

TEST_F(BusObjWnd, RenamingATemporaryAttributeAsksWhenRulesUseIt) {
    const wxString used795 = LoadResString(795);
    struct Case {
        const char* from;
        const char* to;
        int answer;
        Lines texts;
        const char* name;  // the record's name afterwards
        bool rulesLeft;    // the rules of Work.Net are still there
    };
    for (const Case& c : {
             Case{"Net", "net", 0, {FormatResString(862, "net")}, "Net", true},
             Case{"Net", "Reference", 0, {FormatResString(862, "Reference")}, "Net", true},
             Case{"Net", "9lives", 0, {}, "Net", true},
             Case{"Reference", "Ref", 0, {}, "Ref", true},
             Case{"Net", "Gross", wxCANCEL, {used795}, "Net", true},
             Case{"Net", "Gross", wxOK, {used795}, "Gross", false}}) {
        SCOPED_TRACE(c.to);
        OpenDemoMap();
        CBusObjWnd* work = Wnd("Work");
        const wxString from = wxString("Work.") + c.from;
        const int row = Row(work, from);
        m_messages->answers = {c.answer};
        Edit(work, row, CBusObjWnd::COL_ATTRIBUTE, c.to);
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(work->GetCellText(row, 1), c.name);
        auto* tmp = dynamic_cast<CBusObjTmp*>(work->GetBusObj());
        EXPECT_EQ(tmp->m_attrs[row - 1].m_strName, c.name);
        EXPECT_EQ(work->GetRowLabel(row), wxString("Work.") + c.name);
        EXPECT_EQ(m_doc->Indexes().HasOperation("Work.Net"), c.rulesLeft);
        EXPECT_EQ(m_doc->Indexes().HasOperation("Inv.Amount"), c.rulesLeft);
        EXPECT_EQ(Flows().size(), c.rulesLeft ? 4u : 2u);
    }
}

TEST_F(BusObjWnd, RetypingATemporaryAttributeAsksWhenRulesUseIt) {
    struct Case {
        const char* attr;
        const char* type;
        int answer;
        int text;          // the question asked, 0 for none
        const char* kept;  // the record's type afterwards
        bool rulesLeft;
        const char* cells;
    };
    for (const Case& c : {
             Case{"Net", "float", wxCANCEL, 861, "Double", true, "Move| blue italic"},
             Case{"Net", "float", wxNO, 861, "float", true, "Move| blue italic"},
             Case{"Net", "", wxCANCEL, 863, "Double", true, "Move| blue italic"},
             Case{"Net", "", wxOK, 863, "", false, "| grey"},
             Case{"Reference", "int", 0, 0, "int", true, "|"}}) {
        SCOPED_TRACE(wxString::Format("%s %s %d", c.attr, c.type, c.answer));
        OpenDemoMap();
        CBusObjWnd* work = Wnd("Work");
        const wxString path = wxString("Work.") + c.attr;
        const int row = Row(work, path);
        const wxString code = m_doc->Indexes().FindOperation("Work.Net")->m_strCode;
        m_messages->answers = {c.answer};
        Edit(work, row, CBusObjWnd::COL_TYPE, c.type);
        EXPECT_EQ(Texts(), c.text ? Lines{LoadResString(c.text)} : Lines{});
        EXPECT_EQ(work->GetCellText(row, 2), c.kept);
        EXPECT_EQ(m_doc->Indexes().HasOperation("Work.Net"), c.rulesLeft);
        if (COperationBase* rule = m_doc->Indexes().FindOperation("Work.Net")) {
            // No keeps the rule's code and fixes its type information.
            EXPECT_EQ(rule->m_strCode, code);
            EXPECT_EQ(rule->m_dest.m_strAttrType, wxString(c.attr) == "Net" ? c.kept : "Double");
        }
        EXPECT_EQ(RuleCells(work, wxString(c.kept).empty() ? wxString() : path), c.cells);
    }
}

TEST_F(BusObjWnd, WhatTheServerNoLongerHasIsLeftOutAndKept) {
    // A source of a type the server does not have and a rule into an attribute it does not have.
    auto gone = std::make_unique<CBusObjIn>();
    gone->m_strBOType = "Vanished";
    gone->m_strVarName = "Gone";
    gone->m_rect = {20, 400, 240, 600};
    m_doc->Indexes().RegisterBusObj(gone.get());
    m_doc->m_busObjs.Add(std::move(gone));
    auto ghost = std::make_unique<COperationCustom>();
    ghost->m_dest.m_strPath = "Inv.Ghost";
    COperationBase::BOAttrPath source;
    source.m_strPath = "Gone.Id";
    ghost->m_sources.push_back(source);
    m_doc->AddOperation(std::move(ghost));
    // The definition of ContactInfo, the type of a customer's Contact, goes from the server.
    CRepository repo;
    ASSERT_TRUE(repo.Open("demo"));
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(repo.DeleteDefinition("ContactInfo", changes));

    m_doc->UpdateViews(nullptr, HINT_MAP_LOADED);
    EXPECT_FALSE(m_view->FindBusObjWnd("Gone"));
    ASSERT_TRUE(Wnd("Order") && Wnd("Inv") && Wnd("Work"));
    EXPECT_EQ(Row(Wnd("Inv"), "Inv.Ghost"), -1);
    EXPECT_EQ(Flows().size(), 4u);
    EXPECT_TRUE(Texts().empty());
    // Nothing of the map is lost.
    EXPECT_TRUE(m_doc->Indexes().FindBusObj("Gone"));
    EXPECT_TRUE(m_doc->Indexes().HasOperation("Inv.Ghost"));

    // Expanding down to the vanished type: 858, and the row becomes a leaf.
    CBusObjWnd* inv = Wnd("Inv");
    inv->OnButtonClicked(Row(inv, "Inv.Billed"), 1);
    const int contact = Row(inv, "Inv.Billed.Contact");
    ASSERT_GT(contact, 0);
    m_session.IsBusObjOnServer("ContactInfo", true);
    inv->OnButtonClicked(contact, 1);
    EXPECT_EQ(Texts(), Lines{FormatResString(858, "ContactInfo")});
    EXPECT_FALSE(inv->IsExpandable(contact));
    EXPECT_EQ(inv->GetRowLabel(contact + 1), "Inv.Billed.Addresses");
}

namespace {

// The key state the drop target reads while a test drops.
unsigned g_keys = 0;
unsigned TestKeys() { return g_keys; }

using Bytes = std::vector<unsigned char>;

// The drop target of a window with the windowing system's side simulated: the drag offers the
// payload's format and the drop brings the given bytes. Everything else is the window's own.
class CSimulatedDrop : public CAttrDropTarget {
public:
    CSimulatedDrop(CBusObjWnd* wnd, Bytes bytes) : CAttrDropTarget(wnd), m_bytes(std::move(bytes)) {}

protected:
    bool IsFormatOffered() override { return true; }
    bool FetchData() override {
        auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
        return data->SetData(m_bytes.size(), m_bytes.data());
    }

private:
    Bytes m_bytes;
};

// What a drop showed while dragging over the row and what the drop answered.
struct SDrop {
    wxDragResult over = wxDragError, data = wxDragError;
};

class RuleDrop : public BusObjWnd {
protected:
    void SetUp() override {
        BusObjWnd::SetUp();
        m_previousReader = CAttrDropTarget::SetKeyStateReader(&TestKeys);
        PrepareMap();
    }
    void TearDown() override {
        CAttrDropTarget::SetKeyStateReader(m_previousReader);
        BusObjWnd::TearDown();
    }
    // The demo map with the invoice's Billed customer expanded: simple rows without rules.
    void PrepareMap() {
        OpenDemoMap();
        CBusObjWnd* inv = Wnd("Inv");
        inv->OnButtonClicked(Row(inv, "Inv.Billed"), CBusObjWnd::COL_ATTRIBUTE);
        ASSERT_GT(Row(inv, "Inv.Billed.Name"), 0);
        m_shell.m_log.clear();
    }
    // Starts a drag of the paths as the windows do, each joining the selection with Ctrl after
    // the first; the payload the drag source carries.
    Bytes StartDrag(const Lines& sources) {
        for (size_t i = 0; i < sources.size(); ++i) {
            CBusObjWnd* wnd = Wnd(sources[i].BeforeFirst('.').c_str());
            const int row = Row(wnd, sources[i]);
            const int col = dynamic_cast<CBusObjTmpWnd*>(wnd) ? 0 : CBusObjWnd::COL_ATTRIBUTE;
            EXPECT_TRUE(wnd->IsDragHit(row, col)) << sources[i];
            EXPECT_TRUE(wnd->DndStartDragDrop(row, col, i > 0)) << sources[i];
        }
        std::unique_ptr<wxDataObject> data = m_view->CreateBoAttrDragData();
        auto* custom = dynamic_cast<wxCustomDataObject*>(data.get());
        if (!custom || custom->GetFormat() != wxDataFormat(CF_MAP_BOATTR_NAME))
            return {};
        const auto* begin = static_cast<const unsigned char*>(custom->GetData());
        return Bytes(begin, begin + custom->GetSize());
    }
    // Drags over the row of `dest` with the keys held and drops there `bytes` (the drag's own
    // payload when none are given); the drag ends afterwards.
    SDrop DropAt(const wxString& dest, unsigned keys, const Bytes& payload, const Bytes* bytes) {
        CBusObjWnd* wnd = Wnd(dest.BeforeFirst('.').c_str());
        auto* target = new CSimulatedDrop(wnd, bytes ? *bytes : payload);
        wnd->GetGridWindow()->SetDropTarget(target);
        const wxRect cell = wnd->GetCellRect(Row(wnd, dest), CBusObjWnd::COL_ATTRIBUTE);
        const wxPoint at(cell.x + cell.width / 2, cell.y + cell.height / 2);
        g_keys = keys | 1;
        SDrop drop;
        target->OnEnter(at.x, at.y, wxDragCopy);
        drop.over = target->OnDragOver(at.x, at.y, wxDragCopy);
        drop.data = target->OnData(at.x, at.y, drop.over);
        m_view->EndBoAttrDrag();
        return drop;
    }
    SDrop Drop(const Lines& sources, const wxString& dest, unsigned keys) {
        const Bytes payload = StartDrag(sources);
        return DropAt(dest, keys, payload, nullptr);
    }
    // The rule of a path as "kind: source, source" with its code's first line; "-" for none.
    wxString RuleOf(const wxString& path) {
        COperationBase* rule = m_doc->Indexes().FindOperation(path);
        if (!rule)
            return "-";
        wxString out = GetOperationTypeName(rule) + ":";
        for (const auto& source : rule->m_sources)
            out += " " + source.m_strPath;
        return out;
    }

    CAttrDropTarget::KeyStateReader m_previousReader = nullptr;
};

constexpr unsigned Shift = MK_SHIFT, Ctrl = MK_CONTROL, Alt = MK_ALT;

}  // namespace

TEST_F(RuleDrop, TheDropTargetsAreOnTheWindowsThatTakeRules) {
    struct Case { const char* wnd; bool target; };
    for (const Case& c : {Case{"Inv", true}, Case{"Work", true}, Case{"Order", false}})
        EXPECT_EQ(dynamic_cast<CAttrDropTarget*>(Wnd(c.wnd)->GetGridWindow()->GetDropTarget()) !=
                      nullptr,
                  c.target)
            << c.wnd;
}

TEST_F(RuleDrop, TheKeysAndTheSourcesDecideTheRule) {
    m_shell.m_split = [](COperationSplit& rule) {
        rule.m_strDelimiter = ",";
        rule.m_nSubStrIndex = 1;
        return RULEDLG_OK;
    };
    Lines joined;
    m_shell.m_join = [&](COperationJoin& rule) {
        for (const auto& source : rule.m_sources)
            joined.push_back(source.m_strPath);
        rule.m_delimiters = {"", " ", ""};
        return RULEDLG_EDITCODE;
    };
    struct Case {
        Lines sources;
        const char* dest;
        unsigned keys;
        unsigned copyKey;    // Copy_Key of the key map (Custom_Key stays 0)
        wxDragResult over;
        const char* rule;    // afterwards, as RuleOf
        Lines asked;         // of the shell: dialogs, code windows loaded
        Lines hints;
    };
    const Lines none;
    for (const Case& c : {
             Case{{"Order.CustomerId"}, "Inv.Billed.CustomerId", Ctrl, 8, wxDragCopy,
                  "Move: Order.CustomerId", none, {"7 0 Inv.Billed.CustomerId"}},
             Case{{"Order.CustomerId"}, "Inv.Billed.Name", 0, 8, wxDragCopy,
                  "Custom: Order.CustomerId", none, {"7 0 Inv.Billed.Name"}},
             Case{{"Order.CustomerId"}, "Inv.Billed.Name", Alt, 8, wxDragMove,
                  "Split: Order.CustomerId", {"dialog split"}, {"7 0 Inv.Billed.Name"}},
             Case{{"Order.CustomerId"}, "Inv.Billed.Name", Shift, 8, wxDragNone, "-", none, {}},
             Case{{"Order.OrderId", "Order.CustomerId"}, "Inv.Billed.Name", Ctrl, 8, wxDragCopy,
                  "Join: Order.OrderId Order.CustomerId", {"dialog join", "load Inv.Billed.Name"},
                  {"7 0 Inv.Billed.Name"}},
             Case{{"Order.CustomerId", "Order.ShipTo"}, "Inv.Billed.Name", Ctrl, 8, wxDragCopy,
                  "-", none, {}},
             Case{{"Order.ShipTo"}, "Inv.Billed", Ctrl, 8, wxDragCopy, "-", {"dialog submap"}, {}},
             Case{{"Order.ShipTo"}, "Inv.Billed.Name", Alt, 8, wxDragMove, "-", none, {}},
             Case{{"Order.OrderId"}, "Work.Reference", Ctrl, 8, wxDragCopy, "Move: Order.OrderId",
                  none, {"7 0 Work.Reference"}},
             // Copy_Key equal to Custom_Key: the drop copies, it never builds Custom.
             Case{{"Order.CustomerId"}, "Inv.Billed.Name", 0, 0, wxDragCopy,
                  "Move: Order.CustomerId", none, {"7 0 Inv.Billed.Name"}}}) {
        SCOPED_TRACE(c.sources.front() + " > " + c.dest + wxString::Format(" keys %u", c.keys));
        PrepareMap();
        m_shell.m_prefs.m_keys[COPY_KEY] = c.copyKey;
        const size_t rules = m_doc->m_operations.GetCount();
        const SDrop drop = Drop(c.sources, c.dest, c.keys);
        EXPECT_EQ(drop.over, c.over);
        EXPECT_EQ(RuleOf(c.dest), c.rule);
        EXPECT_EQ(m_shell.m_log, c.asked);
        EXPECT_EQ(Hints(), c.hints);
        EXPECT_EQ(m_doc->m_operations.GetCount(), rules + (c.hints.empty() ? 0 : 1));
        EXPECT_TRUE(Texts().empty());
        if (c.hints.empty())
            continue;
        // The new rule's flows are drawn, its row shows it, the map is modified.
        const Lines flows = Flows();
        for (const wxString& source : c.sources)
            EXPECT_NE(std::find(flows.begin(), flows.end(), source + ">" + c.dest), flows.end())
                << source;
        CBusObjWnd* wnd = Wnd(wxString(c.dest).BeforeFirst('.').c_str());
        EXPECT_EQ(RuleCells(wnd, c.dest).BeforeFirst('|'),
                  wxString(c.rule).BeforeFirst(':'));
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_FALSE(m_doc->Indexes().FindOperation(c.dest)->m_strCode.empty() &&
                     wxString(c.rule).StartsWith("Move"));
    }
    // The Join dialog got both sources in the dragged order; its Edit Code opened the code window.
    EXPECT_EQ(joined, (Lines{"Order.OrderId", "Order.CustomerId"}));
    ASSERT_TRUE(m_shell.Frame("Inv.Billed.Name"));
    EXPECT_TRUE(m_shell.Frame("Inv.Billed.Name")->m_shown);
}

TEST_F(RuleDrop, ADroppedPathIsNeverItsOwnDestination) {
    for (const char* path : {"Work.Reference", "Work.Net"}) {
        SCOPED_TRACE(path);
        PrepareMap();
        const wxString before = RuleOf(path);
        const SDrop drop = Drop({path}, path, Ctrl);
        EXPECT_EQ(drop.over, wxDragNone);
        EXPECT_EQ(Texts(), Lines{"Source attribute and destination attribute are the same. This "
                                 "is not allowed in a map.  "});
        EXPECT_EQ(RuleOf(path), before);
        EXPECT_TRUE(Hints().empty());
    }
}

TEST_F(RuleDrop, ReplacingARuleAsksAndKeepsTheOldOneUntilTheNewOneIsBuilt) {
    m_shell.m_split = [](COperationSplit&) { return RULEDLG_CANCEL; };
    const wxString path = "Inv.OrderId";
    struct Case {
        int answer;
        const char* source;
        unsigned keys;
        const char* rule;
        Lines hints;
        Lines flows;
    };
    for (const Case& c : {
             Case{wxNO, "Order.CustomerId", Ctrl, "Move: Order.OrderId", {},
                  {"Order.OrderId>Inv.OrderId"}},
             // Yes, then the new rule's dialog is cancelled: the old rule and its code stay.
             Case{wxYES, "Order.CustomerId", Alt, "Move: Order.OrderId", {},
                  {"Order.OrderId>Inv.OrderId"}},
             // Yes, then a typed source on a simple destination builds nothing: the same.
             Case{wxYES, "Order.ShipTo", Ctrl, "Move: Order.OrderId", {},
                  {"Order.OrderId>Inv.OrderId"}},
             Case{wxYES, "Order.CustomerId", Ctrl, "Move: Order.CustomerId",
                  {"7 1 Inv.OrderId", "7 0 Inv.OrderId"}, {"Order.CustomerId>Inv.OrderId"}}}) {
        SCOPED_TRACE(wxString::Format("answer %d %s keys %u", c.answer, c.source, c.keys));
        PrepareMap();
        COperationBase* old = m_doc->Indexes().FindOperation(path);
        ASSERT_TRUE(old);
        const wxString code = old->m_strCode;
        m_messages->answers = {c.answer};
        Drop({c.source}, path, c.keys);
        EXPECT_EQ(Texts(), Lines{"Destination attribute \"Inv.OrderId\" already has code.  "
                                 "Continuing with this operation overwrite existing code. "
                                 "Continue?"});
        EXPECT_EQ(RuleOf(path), c.rule);
        EXPECT_EQ(Hints(), c.hints);
        Lines into;
        for (const wxString& flow : Flows())
            if (flow.EndsWith(">" + path))
                into.push_back(flow);
        EXPECT_EQ(into, c.flows);
        if (c.hints.empty()) {
            EXPECT_EQ(m_doc->Indexes().FindOperation(path), old);
            EXPECT_EQ(old->m_strCode, code);
            EXPECT_EQ(RuleCells(Wnd("Inv"), path), "Move| blue italic");
        } else {
            EXPECT_NE(m_doc->Indexes().FindOperation(path)->m_strCode, code);
        }
    }
}

TEST_F(RuleDrop, OnlyThePayloadOfTheDragInProgressIsTaken) {
    const Bytes payload = StartDrag({"Order.CustomerId"});
    ASSERT_EQ(payload.size(), CDragPayload::Size);
    CDragPayload ours;
    ASSERT_TRUE(CDragPayload::Read(payload.data(), payload.size(), ours));
    const Bytes otherProcess = CDragPayload(ours.GetProcessId() + 1, ours.GetToken()).Write();
    const Bytes otherDrag = CDragPayload(ours.GetProcessId(), ours.GetToken() ^ 1).Write();
    const Bytes shorter(payload.begin(), payload.end() - 1);
    Bytes longer = payload;
    longer.push_back(0);
    Bytes retagged = payload;
    retagged[0] ^= 0x20;
    for (const Bytes* bytes : std::initializer_list<const Bytes*>{&otherProcess, &otherDrag, &shorter, &longer, &retagged}) {
        StartDrag({"Order.CustomerId"});
        EXPECT_EQ(DropAt("Inv.Billed.Name", Ctrl, {}, bytes).data, wxDragNone);
    }
    // The payload of a drag that has ended is no longer taken either.
    EXPECT_EQ(DropAt("Inv.Billed.Name", Ctrl, {}, &payload).data, wxDragNone);
    EXPECT_EQ(RuleOf("Inv.Billed.Name"), "-");
    EXPECT_TRUE(Hints().empty());
    EXPECT_TRUE(Texts().empty());
    // The drag's own payload is.
    const Bytes current = StartDrag({"Order.CustomerId"});
    EXPECT_EQ(DropAt("Inv.Billed.Name", Ctrl, current, nullptr).data, wxDragCopy);
    EXPECT_EQ(RuleOf("Inv.Billed.Name"), "Move: Order.CustomerId");
}

TEST_F(RuleDrop, ARuleNotBuiltLeavesNoGapInTheExecutionOrder) {
    m_shell.m_split = [](COperationSplit&) { return RULEDLG_CANCEL; };
    int largest = 0;
    for (const auto& rule : m_doc->m_operations)
        largest = std::max(largest, rule->m_nExecOrder);
    Drop({"Order.CustomerId"}, "Inv.Billed.Name", Alt);
    EXPECT_EQ(m_shell.m_log, Lines{"dialog split"});
    ASSERT_EQ(RuleOf("Inv.Billed.Name"), "-");
    Drop({"Order.CustomerId"}, "Inv.Billed.Name", Ctrl);
    ASSERT_EQ(RuleOf("Inv.Billed.Name"), "Move: Order.CustomerId");
    EXPECT_EQ(m_doc->Indexes().FindOperation("Inv.Billed.Name")->m_nExecOrder, largest + 1);
}

TEST_F(RuleDrop, DragsStartOnTheirCellsAndJoinTheSelectionWithCtrl) {
    struct Case { const char* wnd; int col; bool hit; };
    for (const Case& c : {Case{"Order", 1, true}, Case{"Order", 2, true}, Case{"Inv", 3, false},
                          Case{"Work", 0, true}, Case{"Work", 1, false}})
        EXPECT_EQ(Wnd(c.wnd)->IsDragHit(1, c.col), c.hit) << c.wnd << " " << c.col;
    StartDrag({"Order.OrderId", "Work.Reference", "Order.Total"});
    const wxArrayString& dragged = m_view->GetSelectedPaths();
    EXPECT_EQ(Lines(dragged.begin(), dragged.end()),
              (Lines{"Order.OrderId", "Order.Total", "Work.Reference"}));
    // Without Ctrl a drag carries its own row alone.
    StartDrag({"Order.CustomerId"});
    EXPECT_EQ(Lines(dragged.begin(), dragged.end()), Lines{"Order.CustomerId"});
    // The drag image holds one line per path.
    const wxBitmap one = CBusObjWnd::CreateCursorImage(m_view->GetSelectedPaths());
    wxArrayString paths;
    for (const char* path : {"Order.OrderId", "Order.Total", "Work.Reference"})
        paths.push_back(path);
    const wxBitmap three = CBusObjWnd::CreateCursorImage(paths);
    ASSERT_TRUE(one.IsOk() && three.IsOk());
    EXPECT_EQ(three.GetHeight(), 3 * one.GetHeight());
}

TEST_F(RuleDrop, APressWithoutADragIsAClickOnTheRow) {
    // Sends a press (and a release `moved` further, unless null) on a point of a window's grid.
    auto press = [](CBusObjWnd* wnd, wxPoint at, bool ctrl, const wxPoint* moved) {
        wxWindow* grid = wnd->GetGridWindow();
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_LEFT_UP}) {
            if (!moved && type != wxEVT_LEFT_DOWN)
                break;
            wxMouseEvent event(type);
            event.SetPosition(type == wxEVT_LEFT_DOWN ? at : at + *moved);
            event.m_leftDown = type != wxEVT_LEFT_UP;
            event.SetControlDown(ctrl);
            event.SetEventObject(grid);
            grid->GetEventHandler()->ProcessEvent(event);
        }
    };
    auto centre = [&](CBusObjWnd* wnd, const wxString& path) {
        const wxRect cell = wnd->GetCellRect(Row(wnd, path), CBusObjWnd::COL_TYPE);
        return cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
    };
    auto selected = [&] {
        const wxArrayString paths = m_view->GatherSelectedPaths();
        return Lines(paths.begin(), paths.end());
    };
    StartDrag({"Order.OrderId", "Inv.InvoiceId"});
    ASSERT_EQ(selected(), (Lines{"Inv.InvoiceId", "Order.OrderId"}));
    // A click, with Ctrl or without, and a press that moves less than a drag: the row alone.
    const wxPoint still(0, 0), little(1, 1);
    struct Case { const char* path; bool ctrl; const wxPoint* moved; };
    for (const Case& c : {Case{"Order.Total", false, &still}, Case{"Inv.OrderId", true, &still},
                          Case{"Order.Urgent", true, &little}}) {
        press(Wnd(wxString(c.path).BeforeFirst('.').c_str()),
              centre(Wnd(wxString(c.path).BeforeFirst('.').c_str()), c.path), c.ctrl, c.moved);
        EXPECT_EQ(selected(), Lines{c.path}) << c.path;
    }
    // A press alone changes nothing yet: a drag may follow.
    press(Wnd("Inv"), centre(Wnd("Inv"), "Inv.Amount"), true, nullptr);
    EXPECT_EQ(selected(), Lines{"Order.Urgent"});
    // A press on the expand box of a cell stays the grid's.
    CBusObjWnd* order = Wnd("Order");
    const int shipTo = Row(order, "Order.ShipTo");
    const wxRect cell = order->GetCellRect(shipTo, CBusObjWnd::COL_ATTRIBUTE);
    const CGridCellControl* control = order->GetCellControlObject(shipTo, CBusObjWnd::COL_ATTRIBUTE);
    ASSERT_TRUE(control && control->GetButtonCount() > 0);
    const wxRect box = control->GetButtonRect(0, cell);
    press(order, box.GetPosition() + wxPoint(box.width / 2, box.height / 2), false, &still);
    EXPECT_TRUE(order->IsExpanded(shipTo));
}

// The windows' captions as a user clicks them: a left click selects its window alone, with Ctrl
// it joins the others; a right click opens the caption menu of the window's kind and selects an
// unselected window first; a click on a cell or on the diagram's background takes the selection
// away. Flows lose their selection with the windows'.
TEST_F(BusObjWnd, CaptionClicksAndMenusSelectAsTheUserExpects) {
    struct Case {
        const char* wnd;
        int button;
        int modifiers;
        const char* where;    // "caption", "cell" (its first row's Attribute cell) or "canvas"
        const char* selected; // the windows with the selected look afterwards
        bool flowsKept;       // the flows selected before stay selected
        Lines menu;           // the caption menu shown (a right click)
    };
    const Lines plainMenu = {"Delete", "-", "Properties..."};
    const Lines tmpMenu = {"Delete", "-", "Edit Work", "-", "Properties..."};
    // Each row starts from Order selected and every flow selected.
    for (const Case& c : {
             Case{"Inv", wxMOUSE_BTN_LEFT, 0, "caption", "Inv", false, {}},
             Case{"Inv", wxMOUSE_BTN_LEFT, wxMOD_CONTROL, "caption", "Inv Order", true, {}},
             Case{"Order", wxMOUSE_BTN_LEFT, 0, "caption", "Order", false, {}},
             Case{"Inv", wxMOUSE_BTN_RIGHT, 0, "caption", "Inv", false, plainMenu},
             Case{"Order", wxMOUSE_BTN_RIGHT, 0, "caption", "Order", true, plainMenu},
             Case{"Work", wxMOUSE_BTN_RIGHT, 0, "caption", "Work", false, tmpMenu},
             Case{"Inv", wxMOUSE_BTN_LEFT, 0, "cell", "", false, {}},
             Case{"Order", wxMOUSE_BTN_LEFT, 0, "canvas", "", false, {}}}) {
        SCOPED_TRACE(wxString::Format("%s %s button %d modifiers %d", c.wnd, c.where, c.button,
                                      c.modifiers));
        OpenDemoMap();
        m_view->SetWindowsSelected(false);
        Wnd("Order")->SetSelected(true);
        m_view->SelectAllFlows(true);
        const int flows = m_view->GetSelectedFlowCount();
        ASSERT_GT(flows, 0);
        CBusObjWnd* wnd = Wnd(c.wnd);
        const wxString where = c.where;
        if (where == "caption") {
            auto* frame = dynamic_cast<CBusObjWndFrame*>(wnd->GetParent());
            ASSERT_NE(frame, nullptr);
            WaitUntilPainted(*frame);
            const wxPoint at(CBusObjWndFrame::BadgeWidth + 10, CBusObjWndFrame::CaptionHeight / 2);
            if (c.button == wxMOUSE_BTN_RIGHT)
                EXPECT_EQ(MenuLabels(ReadContextMenu(*frame, at)), c.menu);
            else
                Click(*frame, at, c.button, c.modifiers);
        } else if (where == "cell") {
            WaitUntilPainted(*wnd->GetGridWindow());
            const wxRect cell = wnd->GetCellRect(1, 1);
            Click(*wnd->GetGridWindow(), cell.GetPosition() + wxPoint(cell.width - 4, cell.height / 2));
        } else {
            WaitUntilPainted(*m_view->GetCanvas());
            // Away from the edges, where the scroll bars lie over the view.
            const wxSize size = m_view->GetCanvas()->GetClientSize();
            Click(*m_view->GetCanvas(), wxPoint(size.x - 60, size.y - 60));
        }
        wxString selected;
        for (const char* name : {"Inv", "Order", "Work"})
            if (Wnd(name)->IsSelected())
                selected += (selected.empty() ? "" : " ") + wxString(name);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(m_view->GetSelectedFlowCount(), c.flowsKept ? flows : 0);
        EXPECT_FALSE(IsMenuOpen());
    }
}

// The row menu of an attribute that has rows under it: Expand while collapsed, Collapse while
// expanded, each greyed when it has nothing to do, and the chosen one acts on the row.
TEST_F(BusObjWnd, TheRowMenuExpandsAndCollapses) {
    CBusObjWnd* order = Wnd("Order");
    struct Case { const char* choose; bool expandedAfter; Lines shownBefore; };
    for (const Case& c : {Case{"Expand", true, {"Expand", "Collapse(off)"}},
                          Case{"Collapse", false, {"Expand(off)", "Collapse"}}}) {
        SCOPED_TRACE(c.choose);
        const int row = Row(order, "Order.ShipTo");
        const wxRect cell = order->GetCellRect(row, 2);
        const wxPoint at = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
        WaitUntilPainted(*order->GetGridWindow());
        // Two right clicks at one place in quick succession are a double click, which opens no
        // menu: the menu is read and then chosen from at points apart.
        EXPECT_EQ(MenuLabels(ReadContextMenu(*order->GetGridWindow(), at - wxPoint(15, 0))),
                  c.shownBefore);
        ChooseContextMenuItem(*order->GetGridWindow(), at + wxPoint(15, 0), c.choose);
        EXPECT_EQ(order->IsExpanded(Row(order, "Order.ShipTo")), c.expandedAfter);
    }
}

// The diagram's own menu, opened by a right click on its background: its items in order, with
// "Add Business Object..." offered while a map is open, as the Edit menu offers it.
TEST_F(BusObjWnd, TheCanvasMenuOffersItsItems) {
    const Lines items = {"Add Business Object...", "Delete", "Select All",
                         "Paste As Input Object", "Paste As Output Object", "Map Properties..."};
    wxWindow* canvas = m_view->GetCanvas();
    WaitUntilPainted(*canvas);
    // Away from the edges, where the scroll bars lie over the view.
    const ShownMenu menu = ReadContextMenu(
        *canvas, wxPoint(canvas->GetClientSize().x - 60, canvas->GetClientSize().y - 60));
    Lines labels;
    for (const SShownItem& item : menu)
        labels.push_back(item.label);
    EXPECT_EQ(labels, items) << Describe(menu);
    const SShownItem* add = FindShown(menu, "Add Business Object...");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->enabled);
}

// Attributes dragged with the mouse from a source window and dropped anywhere on a row of a
// destination or temporary window build that row's rule: on the expand box, just beside it, on
// the name, on the other cells and on a temporary row's header. The pointer comes to rest over
// the row before the release, as a user's does.
TEST_F(RuleDrop, ADropAnywhereOnARowBuildsItsRule) {
    CAttrDropTarget::SetKeyStateReader(nullptr);  // the keys the display holds
    CBusObjWnd* order = Wnd("Order");
    const wxRect source = order->GetCellRect(Row(order, "Order.CustomerId"), CBusObjWnd::COL_TYPE);
    // The point of a row to drop on: a cell's middle, or for "box", "beside the box" and "name"
    // the tree cell's parts.
    auto pointOf = [&](CBusObjWnd* wnd, int row, const wxString& where) {
        if (where == "header")
            return wxPoint(wnd->GetRowLabelSize() / 2, wnd->GetCellRect(row, 1).y + 10);
        const int col = where == "type"      ? CBusObjWnd::COL_TYPE
                        : where == "rule"    ? CBusObjWnd::COL_RULE
                        : where == "comment" ? CBusObjWnd::COL_COMMENT
                                             : CBusObjWnd::COL_ATTRIBUTE;
        const wxRect cell = wnd->GetCellRect(row, col);
        const wxPoint middle(cell.x + cell.width / 2, cell.y + cell.height / 2);
        const CGridCellControl* tree = wnd->GetCellControlObject(row, CBusObjWnd::COL_ATTRIBUTE);
        if (where == "box" || where == "beside the box") {
            const wxRect box = tree->GetButtonRect(0, cell);
            return where == "box" ? box.GetPosition() + box.GetSize() / 2
                                  : wxPoint(box.GetRight() + 1, middle.y);
        }
        if (where == "name")
            return wxPoint(tree->GetTextRect(cell).x + 8, middle.y);
        return middle;
    };
    struct Case { const char* dest; const char* where; int modifiers; const char* rule; };
    for (const Case& c : {Case{"Inv.Billed", "box", 0, "Custom: Order.CustomerId"},
                          Case{"Inv.Billed", "beside the box", 0, "Custom: Order.CustomerId"},
                          Case{"Inv.Billed", "name", 0, "Custom: Order.CustomerId"},
                          Case{"Inv.Billed", "type", 0, "Custom: Order.CustomerId"},
                          Case{"Inv.Billed.Name", "rule", 0, "Custom: Order.CustomerId"},
                          Case{"Inv.Billed.Name", "comment", wxMOD_CONTROL,
                               "Move: Order.CustomerId"},
                          Case{"Work.Reference", "header", 0, "Custom: Order.CustomerId"},
                          Case{"Work.Reference", "type", wxMOD_CONTROL,
                               "Move: Order.CustomerId"}}) {
        SCOPED_TRACE(wxString(c.dest) + " " + c.where);
        CBusObjWnd* wnd = Wnd(wxString(c.dest).BeforeFirst('.').c_str());
        const int row = Row(wnd, c.dest);
        if (m_doc->Indexes().HasOperation(c.dest) && m_doc->DeleteOperation(c.dest))
            wnd->UpdateRow(row);
        ASSERT_EQ(RuleOf(c.dest), "-");
        WaitUntilPainted(*wnd->GetGridWindow());
        const wxPoint at = pointOf(wnd, row, c.where);
        wxWindow& target = wxString(c.where) == "header" ? *wnd->GetGridRowLabelWindow()
                                                         : *wnd->GetGridWindow();
        DragAndDrop(*order->GetGridWindow(), source.GetPosition() + source.GetSize() / 2, target,
                    at, c.modifiers);
        EXPECT_EQ(RuleOf(c.dest), c.rule);
        EXPECT_EQ(RuleCells(wnd, c.dest).BeforeFirst('|'), wxString(c.rule).BeforeFirst(':'));
    }
}

// While attribute paths are dragged, the screen shows their picture (a line of text per path) at
// the pointer, over any window; it is gone once the drag ends: dropped on a row, which builds
// the row's rule as if no picture were there, dropped where no window takes it, or given up
// with Escape.
TEST_F(RuleDrop, TheDraggedPathsShowAtThePointerUntilTheDragEnds) {
    CAttrDropTarget::SetKeyStateReader(nullptr);  // the keys the display holds
    auto typeCell = [&](const wxString& path) {
        CBusObjWnd* wnd = Wnd(path.BeforeFirst('.').c_str());
        const wxRect cell = wnd->GetCellRect(Row(wnd, path), CBusObjWnd::COL_TYPE);
        return Centre(cell);
    };
    struct Case {
        Lines dragged;     // the rows clicked first, then the row dragged with Ctrl held
        const char* over;  // the row the drag rests on
        bool escape;       // Escape is pressed there
        const char* rule;  // that row's rule afterwards
    };
    for (const Case& c : {Case{{"Order.CustomerId"}, "Inv.Billed.Name", false,
                               "Custom: Order.CustomerId"},
                          Case{{"Order.OrderId", "Order.Total"}, "Order.Urgent", false, "-"},
                          Case{{"Order.OrderDate"}, "Work.Reference", true, "-"}}) {
        SCOPED_TRACE(c.over);
        CBusObjWnd* source = Wnd("Order");
        CBusObjWnd* target = Wnd(wxString(c.over).BeforeFirst('.').c_str());
        if (m_doc->Indexes().HasOperation(c.over) && m_doc->DeleteOperation(c.over))
            target->UpdateRow(Row(target, c.over));
        WaitUntilPainted(*target->GetGridWindow());
        for (size_t i = 0; i + 1 < c.dragged.size(); ++i)
            Click(*source->GetGridWindow(), typeCell(c.dragged[i]));
        const wxPoint to = typeCell(c.over);
        const wxPoint pointer = target->GetGridWindow()->ClientToScreen(to);
        wxImage picture;
        wxRect near;
        auto screenNear = [&](const char* when) {
            return TakeScreenPicture(near, m_home.Path(), wxString(c.over) + " " + when + ".png");
        };
        bool shown = false;
        DragAndDrop(*source->GetGridWindow(), typeCell(c.dragged.back()), *target->GetGridWindow(),
                    to, c.dragged.size() > 1 ? wxMOD_CONTROL : wxMOD_NONE, [&] {
            const wxArrayString& paths = m_view->GetSelectedPaths();
            ASSERT_EQ(Lines(paths.begin(), paths.end()), c.dragged);
            picture = CBusObjWnd::CreateCursorImage(paths).ConvertToImage();
            const int line = picture.GetHeight() / int(paths.size());
            for (int i = 0; i < int(paths.size()); ++i)
                EXPECT_TRUE(LookOf(picture, wxRect(0, i * line, picture.GetWidth(), line)).marked)
                    << "no text drawn for " << paths[i];
            near = AroundPointer(pointer, picture.GetSize());
            shown = FindInPicture(screenNear("dragging"), picture) != wxDefaultPosition;
            if (c.escape)
                PressEscapeInDrag();
        });
        EXPECT_TRUE(shown) << "the screen near the pointer shows no picture of the paths";
        ASSERT_TRUE(picture.IsOk());
        // The windows under the picture draw themselves again: only a window still showing the
        // picture can show it now.
        m_frame->Refresh();
        m_frame->Update();
        EXPECT_EQ(FindInPicture(screenNear("dragged"), picture), wxDefaultPosition)
            << "the paths' picture stays on the screen after the drag";
        EXPECT_EQ(RuleOf(c.over), c.rule);
    }
}
