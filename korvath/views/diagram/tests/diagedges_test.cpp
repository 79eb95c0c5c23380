// The diagram's edges as a user reaches them, on real business-object windows over the demo
// repository: a window sized by its border and its grid scrolled by the keys and the wheel move the
// anchors of its rows and the flows drawn to them (rows out of sight lose both); the diagram
// scrolled by its scroll bar and the wheel moves every anchor by the amount scrolled; and a result
// of the Find bar selects its attribute in the diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <datamanager.h>
#include <guitestsupport.h>
#include <messageservice.h>
#include <testsupport.h>

#include "busobjwnd.h"
#include "demomapwindowtest.h"
#include "demorepository.h"
#include "diagmap.h"
#include "diagview.h"
#include "fakeshell.h"
#include "findwnd.h"
#include "hbxserver.h"
#include "mapflow.h"
#include "waitpainted.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<std::string>;

// Order's rows, top to bottom; its window shows a few of them at a time.
const Lines OrderPaths = {"Order.OrderId", "Order.CustomerId", "Order.OrderDate",
                          "Order.Total",   "Order.Urgent",     "Order.ShipTo",
                          "Order.Lines",   "Order.ObjectEventId"};

class DiagEdges : public CDemoMapWindowTest {
protected:
    void SetUp() override {
        StartSession(wxSize(1200, 700));
        m_view = m_doc.AddViewOf<CDiagView>();
        m_view->Create(m_frame, &m_doc.doc());
        m_find = new CFindWnd;
        m_find->Create(m_frame, CFindWnd::IDD);
        m_find->InitLayout();
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(m_find, 0, wxEXPAND);
        sizer->Add(m_view->GetCanvas(), 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_frame->Show();
        WaitUntil([&] { return Canvas().GetClientSize().x > 900; });

        // Order shows four of its rows; Inv all of its own.
        m_doc->m_bMapOpen = true;
        AddObj<CBusObjIn>("SalesOrder", "Order", {20, 20, 260, 150});
        AddObj<CBusObjOut>("Invoice", "Inv", {560, 20, 900, 320});
        AddObj<CBusObjOut>("Nowhere", "Gone", {560, 400, 900, 500});  // unknown to the server
        AddRule("Inv.OrderId", "Order.OrderId");
        AddRule("Inv.Amount", "Order.Total");
        AddRule("Inv.InvoiceId", "Order.ObjectEventId");
        AddRule("Inv.Items[0].Quantity", "Order.Lines[0].Quantity");
        AddRule("Inv.Retired", "Order.OrderId");
        AddRule("Gone.Id", "Order.OrderId");
        CUpdateHint connected(HINT_CONNECTED);
        m_view->OnUpdate(nullptr, &connected);
        ASSERT_TRUE(Wnd("Order") && Wnd("Inv"));
        WaitUntil([&] { return Wnd("Order")->GetGridWindow()->GetClientSize().y > 60; });
        WaitUntilPainted(Canvas());
        WaitUntilPainted(*Wnd("Order")->GetGridWindow());
        m_doc->Modify(false);
    }

    template <class Kind>
    void AddObj(const char* type, const char* name, CBusObjRect rect) {
        AddMapBusObj<Kind>(m_doc.doc(), type, name, rect);
    }
    // A rule with one source whose code names its destination, so that the Find bar finds it.
    void AddRule(const char* dest, const char* source) {
        AddMapRule(m_doc.doc(), dest, {source}, wxString("route ") + dest + ";\n");
    }

    wxScrolledWindow& Canvas() { return *m_view->GetCanvas(); }
    CBusObjWnd* Wnd(const wxString& name) {
        return dynamic_cast<CBusObjWnd*>(m_view->FindBusObjWnd(name));
    }
    // The frame of a window, which the user moves and sizes.
    wxWindow& Frame(const char* name) { return *Wnd(name)->GetWindow(); }

    // Where the row of `path` is on the canvas as the display shows it: the window's edges and the
    // row's middle; false when the row is not wholly inside the grid's cell area.
    bool ShownRow(const wxString& path, SFlowAnchor& shown) {
        CBusObjWnd* wnd = Wnd(path.BeforeFirst('.'));
        const int row = wnd ? wnd->FindRowByPath(path) : 0;
        if (row < 1)
            return false;
        const wxRect cell = wnd->GetCellScreenRect(row, 1);
        if (!wnd->GetGridWindow()->GetScreenRect().Contains(cell))
            return false;
        const wxRect frame = wnd->GetWindow()->GetScreenRect();
        const wxPoint left = Canvas().ScreenToClient(frame.GetPosition());
        shown = {left.x, left.x + frame.width,
                 Canvas().ScreenToClient(cell.GetPosition()).y + wnd->GetRowSize(row - 1) / 2};
        return true;
    }
    // The anchors of the rows of `paths` as "path left right y", "path -" for none.
    Lines Anchors(const Lines& paths) {
        Lines out;
        for (const std::string& path : paths) {
            const SFlowAnchor* a = m_view->FindAnchor(path);
            out.push_back(a ? wxString::Format("%s %d %d %d", path, a->left, a->right, a->y)
                                  .ToStdString()
                            : path + " -");
        }
        return out;
    }
    // The same from where the rows are shown.
    Lines ShownAnchors(const Lines& paths) {
        Lines out;
        for (const std::string& path : paths) {
            SFlowAnchor a;
            out.push_back(ShownRow(path, a)
                              ? wxString::Format("%s %d %d %d", path, a.left, a.right, a.y)
                                    .ToStdString()
                              : path + " -");
        }
        return out;
    }
    static Lines SelectedRows(CBusObjWnd* wnd) {
        Lines out;
        for (const wxString& path : wnd->GetSelectedRowPaths())
            out.push_back(path.ToStdString());
        return out;
    }
    // The flows as drawn at the last paint: "source>dest x1,y1 x2,y2".
    Lines DrawnFlows() {
        Lines out;
        for (const auto& flow : m_view->GetFlows()) {
            const CFlowShape& shape = flow->GetShape();
            out.push_back(wxString::Format("%s>%s %d,%d %d,%d", flow->GetSourcePath(),
                                           flow->GetDestPath(), shape.m_start.x, shape.m_start.y,
                                           shape.m_end.x, shape.m_end.y)
                              .ToStdString());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The flows a user should see: a straight line from each shown source row's right end to
    // its shown destination row's left end.
    Lines ExpectedFlows() {
        Lines out;
        for (const auto& rule : m_doc->m_operations) {
            SFlowAnchor dest;
            if (!ShownRow(rule->m_dest.m_strPath, dest))
                continue;
            for (const auto& source : rule->m_sources) {
                SFlowAnchor from;
                if (ShownRow(source.m_strPath, from))
                    out.push_back(wxString::Format("%s>%s %d,%d %d,%d", source.m_strPath,
                                                   rule->m_dest.m_strPath, from.right, from.y,
                                                   dest.left, dest.y)
                                      .ToStdString());
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Runs the user's `input`, then waits until the diagram has been painted after it: the view
    // repaints what the input changed.
    void AndRepainted(const std::function<void()>& input) {
        bool painted = false;
        auto onPaint = [&painted](wxPaintEvent& e) {
            painted = true;
            e.Skip();
        };
        Canvas().Bind(wxEVT_PAINT, onPaint);
        input();
        WaitUntil([&] { return painted; });
        Canvas().Unbind(wxEVT_PAINT, onPaint);
        // A paint may have come between the input's events: draw once more once all is handled.
        WaitUntilPainted(Canvas());
    }
    // Every anchor and every drawn flow is where the rows are shown.
    void ExpectLinksFollowTheRows(const Lines& flows) {
        const Lines paths = [] {
            Lines all = OrderPaths;
            for (const char* p : {"Inv.InvoiceId", "Inv.OrderId", "Inv.Amount"})
                all.push_back(p);
            return all;
        }();
        EXPECT_EQ(Anchors(paths), ShownAnchors(paths));
        EXPECT_EQ(DrawnFlows(), ExpectedFlows());
        Lines names;
        for (const auto& flow : m_view->GetFlows())
            names.push_back((flow->GetSourcePath() + ">" + flow->GetDestPath()).ToStdString());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, flows);
    }

    CDiagView* m_view = nullptr;
    CFindWnd* m_find = nullptr;
};

const std::string FlowOrderId = "Order.OrderId>Inv.OrderId", FlowTotal = "Order.Total>Inv.Amount",
               FlowEventId = "Order.ObjectEventId>Inv.InvoiceId";

}  // namespace

TEST_F(DiagEdges, SizingAWindowByItsBorderRedrawsTheFlowsToItsRows) {
    ExpectLinksFollowTheRows({FlowOrderId, FlowTotal});
    struct Case {
        const char* what;
        int edge;     // what is dragged: the top or bottom border, or wxRIGHT | wxBOTTOM the corner
        wxPoint by;   // how far
        Lines flows;  // the flows left
    };
    for (const Case& c : {
             // Every row comes into sight, and the flow from the last one with it.
             Case{"bottom down", wxBOTTOM, {0, 100}, {FlowEventId, FlowOrderId, FlowTotal}},
             // The rows go down with the top; the last one leaves the window.
             Case{"top down", wxTOP, {0, 60}, {FlowOrderId, FlowTotal}},
             // Only the first rows stay, and the flow of the Total row goes.
             Case{"corner up", wxRIGHT | wxBOTTOM, {30, -90}, {FlowOrderId}},
             Case{"bottom down again", wxBOTTOM, {0, 150}, {FlowEventId, FlowOrderId, FlowTotal}}}) {
        SCOPED_TRACE(c.what);
        wxWindow& frame = Frame("Order");
        const wxSize size = frame.GetClientSize();
        const wxPoint from((c.edge & wxRIGHT) ? size.x - 1 : size.x / 2,
                           (c.edge & wxTOP) ? 1 : size.y - 1);
        const wxSize before = frame.GetSize();
        AndRepainted([&] { Drag(frame, from, from + c.by); });
        EXPECT_EQ(frame.GetSize(), before + wxSize((c.edge & wxRIGHT) ? c.by.x : 0,
                                                   (c.edge & wxTOP) ? -c.by.y : c.by.y));
        ExpectLinksFollowTheRows(c.flows);
    }
}

TEST_F(DiagEdges, ScrollingAWindowsGridRedrawsTheFlowsToItsRows) {
    CBusObjWnd* order = Wnd("Order");
    wxWindow& cells = *order->GetGridWindow();
    struct Case {
        const char* what;
        std::function<void()> input;
        Lines flows;
    };
    for (const Case& c : {
             Case{"wheel towards the user", [&] { Wheel(cells, Middle(cells), -3); },
                  {FlowEventId}},
             Case{"wheel away", [&] { Wheel(cells, Middle(cells), 3); }, {FlowOrderId, FlowTotal}},
             // The keys move the current cell down past the last row shown.
             Case{"keys down",
                  [&] {
                      Click(cells, {10, 10});
                      for (int i = 0; i < 7; ++i)
                          PressKey(WXK_DOWN);
                  },
                  {FlowEventId}},
             Case{"keys up",
                  [&] {
                      for (int i = 0; i < 7; ++i)
                          PressKey(WXK_UP);
                  },
                  {FlowOrderId, FlowTotal}}}) {
        SCOPED_TRACE(c.what);
        AndRepainted(c.input);
        ExpectLinksFollowTheRows(c.flows);
    }
}

TEST_F(DiagEdges, ScrollingTheDiagramMovesEveryAnchor) {
    // The diagram's vertical scroll bar lies over the right edge of its client area; its slider
    // starts at the top.
    const wxSize client = Canvas().GetClientSize();
    const int bar = client.x - 3;
    const wxPoint empty(420, 400);  // no window there
    struct Case {
        const char* what;
        std::function<void()> input;
        bool scrolls;
    };
    for (const Case& c : {
             // At the top already: nothing moves.
             Case{"wheel away at the top", [&] { Wheel(Canvas(), empty, 1); }, false},
             Case{"wheel towards the user", [&] { Wheel(Canvas(), empty, -2); }, true},
             Case{"wheel away", [&] { Wheel(Canvas(), empty, 1); }, true},
             Case{"scroll bar down", [&] { Drag(Canvas(), {bar, 40}, {bar, 300}); }, true},
             Case{"scroll bar up", [&] { Drag(Canvas(), {bar, 300}, {bar, -100}); }, true},
             Case{"wheel away at the top again", [&] { Wheel(Canvas(), empty, 1); }, false}}) {
        SCOPED_TRACE(c.what);
        const Lines paths = {"Order.OrderId", "Order.Total", "Inv.OrderId", "Inv.Amount"};
        const Lines before = Anchors(paths);
        const wxPoint start = Canvas().GetViewStart();
        AndRepainted(c.input);
        EXPECT_EQ(Canvas().GetViewStart() != start, c.scrolls);
        // Every anchor moved by the amount scrolled, to where its row is shown.
        EXPECT_EQ(Anchors(paths), ShownAnchors(paths));
        if (!c.scrolls) {
            EXPECT_EQ(Anchors(paths), before);
        }
        EXPECT_EQ(DrawnFlows(), ExpectedFlows());
    }
}

TEST_F(DiagEdges, AFindBarResultSelectsItsAttributeInTheDiagram) {
    // Every attribute path and every rule whose code holds a dot.
    Click(*m_find->AttributeCheck(), {5, 5});
    Click(*m_find->CodeCheck(), {5, 5});
    ASSERT_TRUE(m_find->AttributeCheck()->GetValue() && m_find->CodeCheck()->GetValue());
    FocusForTyping(*m_find->FindEdit());
    TypeInto(*m_find->FindEdit(), ".");
    PressKeyIn(*m_find->FindEdit(), WXK_RETURN);
    CFindResultList& results = *m_find->Results();
    ASSERT_GT(results.GetItemCount(), 10);

    CBusObjWnd* order = Wnd("Order");
    CBusObjWnd* inv = Wnd("Inv");
    const int items = inv->FindRowByPath("Inv.Items");
    ASSERT_GT(items, 0);
    struct Case {
        const char* path;
        std::function<void()> before;
        Lines orderSelected, invSelected;
    };
    for (const Case& c : {
             Case{"Inv.Amount", nullptr, {}, {"Inv.Amount"}},
             // A row below those the window shows is selected where it is: nothing scrolls.
             Case{"Order.ObjectEventId", nullptr, {"Order.ObjectEventId"}, {}},
             // Below a collapsed row there is no row to select; the diagram expands nothing.
             Case{"Inv.Items[0].Quantity", nullptr, {}, {}},
             Case{"Inv.Retired", nullptr, {}, {}},
             // A business object without a window.
             Case{"Gone.Id", nullptr, {}, {}},
             // The window is scrolled out of the diagram's sight: its row is selected, the
             // diagram stays where it is.
             Case{"Inv.DueDate", [&] { Wheel(Canvas(), {420, 400}, -30); }, {}, {"Inv.DueDate"}}}) {
        SCOPED_TRACE(c.path);
        // The source window has the selected look, as a click on its caption gives it.
        WaitUntilPainted(Frame("Order"));
        Click(Frame("Order"), {Frame("Order").GetClientSize().x / 2, 10});
        ASSERT_TRUE(order->IsSelected());
        if (c.before)
            c.before();
        const wxPoint viewStart = Canvas().GetViewStart();
        const int orderTop = order->GetFirstFullyVisibleRow();

        long item = -1;
        for (long i = 0; i < results.GetItemCount(); ++i)
            if (results.GetItemText(i) == c.path)
                item = i;
        ASSERT_GE(item, 0);
        results.EnsureVisible(item);
        WaitUntilPainted(results);
        wxRect rect;
        ASSERT_TRUE(results.GetItemRect(item, rect));
        DoubleClick(results, {rect.x + 20, rect.y + rect.height / 2});

        EXPECT_EQ(SelectedRows(order), c.orderSelected);
        EXPECT_EQ(SelectedRows(inv), c.invSelected);
        EXPECT_FALSE(order->IsSelected());
        EXPECT_FALSE(inv->IsSelected());
        EXPECT_FALSE(inv->IsExpanded(items));
        EXPECT_EQ(Canvas().GetViewStart(), viewStart);
        EXPECT_EQ(order->GetFirstFullyVisibleRow(), orderTop);
    }
}
