// The business-object table on a real window over the demo map SalesOrderToInvoice and maps made
// from it: its columns and cells, the temporary column coming and going with hint 8, the cell
// menus, Delete with its question, and the close button.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include <guitestsupport.h>
#include <testsupport.h>

#include "closebutton.h"
#include "demomapviewtest.h"
#include "korvathcmds.h"
#include "korvathstrings.h"
#include "tableboview.h"
#include "viewmenus.h"
#include "zmgrid.h"

using namespace vostrel::test;

namespace {

class TableBoView : public CDemoMapViewTest<CTableBoView> {
protected:
    // The headings, then each row's cells joined by "|".
    Lines Table() {
        Lines out;
        wxString headings;
        for (int col = 1; col <= m_grid->GetColCount(); ++col)
            headings += (col > 1 ? "|" : "") + m_grid->GetColHeaderText(col);
        out.push_back(headings);
        for (int row = 1; row <= m_grid->GetRowCount(); ++row) {
            wxString line;
            for (int col = 1; col <= m_grid->GetColCount(); ++col)
                line += (col > 1 ? "|" : "") + m_grid->GetCellText(row, col);
            out.push_back(line);
        }
        return out;
    }
    // The middle of a cell (1-based row and column) in the grid window.
    wxPoint CellMiddle(int row, int col) {
        const wxRect cell = m_grid->CellToRect(row - 1, col - 1);
        return m_grid->CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2);
    }
    // The items of the menu a right click at `at` of the grid window opens, "-" a separator.
    Lines Menu(const wxPoint& at) {
        Lines out;
        for (const SShownItem& item : ReadContextMenu(*m_grid->GetGridWindow(), at))
            out.push_back(item.separator ? wxString("-") : item.label);
        return out;
    }
    Lines Menu(int row, int col) { return Menu(CellMiddle(row, col)); }
    void AddBusObj(const wxString& type, int kind) {
        wxString name;
        ASSERT_TRUE(m_doc->AddBusObj(type, kind, name, false));
    }
    // Tells the views of a change of business objects, as the windows that make it do.
    void Announce(int action, const wxString& name) {
        m_doc->NotifyViews(NOTIFY_BUSOBJ, action, name);
    }

    void SetUp() override {
        CDemoMapViewTest<CTableBoView>::SetUp();
        m_menus.Attach(*m_frame, *m_view);
    }

    CViewMenus m_menus;
};

// The menu of an empty cell and of the table below its rows.
const std::vector<wxString> kAddMenu = {"Add Business Object...", "Delete Business Object..."};

const char* const TwoColumns = "Source Business Object|Destination Business Object";
const char* const ThreeColumns =
    "Source Business Object|Temporary Business Object|Destination Business Object";

}  // namespace

TEST_F(TableBoView, ThreeSourcesAndOneDestinationMakeTwoColumnsAndThreeRows) {
    EXPECT_EQ(Table(), (Lines{ThreeColumns, "SalesOrder (Order)|Temporary (Work)|Invoice (Inv)"}));
    m_doc->DeleteBusObjByName("Work", false);
    AddBusObj("Customer", 1);
    AddBusObj("Product", 1);
    Announce(HINT_REMOVED, "Work");
    EXPECT_EQ(Table(), (Lines{TwoColumns, "SalesOrder (Order)|Invoice (Inv)",
                              "Customer (ObjCustomer)|", "Product (ObjProduct)|"}));
    EXPECT_EQ(m_view->GetTmpColumn(), -1);
    EXPECT_EQ(m_view->GetDestColumn(), 2);
    EXPECT_EQ(m_grid->GetCellControl(1, 1), CTableBoView::kIdBitmapEdit);
    // An empty cell offers the add menu.
    EXPECT_EQ(Menu(2, 2), kAddMenu);

    // The preference drops the instance names.
    m_shell.m_prefs.m_bShowBoVarName = false;
    m_doc->RefreshDiagramViews();
    EXPECT_EQ(Table()[1], "SalesOrder|Invoice");
}

TEST_F(TableBoView, TheFirstTemporaryBringsTheMiddleColumnAndTheLastTakesItAway) {
    m_doc->DeleteBusObjByName("Work", false);
    Announce(HINT_REMOVED, "Work");
    EXPECT_EQ(Table(), (Lines{TwoColumns, "SalesOrder (Order)|Invoice (Inv)"}));
    AddBusObj("", 3);
    Announce(HINT_ADDED, "ObjTemporary");
    EXPECT_EQ(Table(),
              (Lines{ThreeColumns, "SalesOrder (Order)|Temporary (ObjTemporary)|Invoice (Inv)"}));
    EXPECT_EQ(m_view->GetTmpColumn(), 2);
    EXPECT_EQ(m_view->GetDestColumn(), 3);
    m_doc->DeleteBusObjByName("ObjTemporary", false);
    Announce(HINT_REMOVED, "ObjTemporary");
    EXPECT_EQ(Table(), (Lines{TwoColumns, "SalesOrder (Order)|Invoice (Inv)"}));
    m_doc->UpdateViews(nullptr, HINT_MAP_CLOSING);
    EXPECT_EQ(Table(), Lines{TwoColumns});
}

TEST_F(TableBoView, TheCellMenuOffersEditOnlyForTemporaryBusinessObjects) {
    struct Case { int col; Lines items; };
    for (const Case& c : {Case{1, {"Delete Order"}},
                          Case{2, {"Edit Work", "-", "Delete Work"}},
                          Case{3, {"Delete Inv"}}})
        EXPECT_EQ(Menu(1, c.col), c.items) << c.col;
    // Below the rows: the add menu.
    const wxSize size = m_grid->GetGridWindow()->GetClientSize();
    EXPECT_EQ(Menu(wxPoint(size.x / 2, size.y - 5)), kAddMenu);
}

TEST_F(TableBoView, DeleteDeletesTheCurrentBusinessObjectAfterTheQuestion) {
    struct Case { int answer; bool deleted; Lines hints; };
    for (const Case& c : {Case{wxNO, false, {}}, Case{wxYES, true, {"7 1 Work.Net", "7 1 Inv.Amount", "8 1 Work"}}}) {
        m_grid->SetGridCursor(0, 1);
        EXPECT_TRUE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
        m_messages->answers = {c.answer};
        m_menus.Choose("Edit/Delete Current Selection");
        EXPECT_EQ(Texts(), Lines{FormatResString(758, "Work")});
        EXPECT_EQ(m_doc->Indexes().FindBusObj("Work") == nullptr, c.deleted);
        EXPECT_EQ(Hints(), c.hints);
    }
    // The view refilled itself too; the cell menu's Delete takes the same way.
    EXPECT_EQ(Table(), (Lines{TwoColumns, "SalesOrder (Order)|Invoice (Inv)"}));
    m_messages->answers = {wxYES};
    ChooseContextMenuItem(*m_grid->GetGridWindow(), CellMiddle(1, 1), "Delete Order");
    EXPECT_EQ(Texts(), Lines{FormatResString(758, "Order")});
    EXPECT_EQ(Table(), (Lines{TwoColumns, "|Invoice (Inv)"}));
    for (const char* item : {"Edit/Cut", "Edit/Paste"})
        EXPECT_FALSE(m_menus.IsShownEnabled(item)) << item;
}

TEST_F(TableBoView, TheCloseButtonSendsTheBusinessObjectsPaneCommand) {
    int toggles = 0;
    m_frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++toggles; }, ID_VIEW_BUSOBJ_PANE);
    CCloseButton* close = m_view->GetCloseButton();
    WaitUntil([&] { return close->GetPosition().x == m_grid->GetClientSize().x - 15; });
    EXPECT_EQ(close->GetSize(), wxSize(14, 14));
    wxCommandEvent click(wxEVT_BUTTON, close->GetId());
    click.SetEventObject(close);
    close->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(toggles, 1);
}

// The add menu below the rows offers "Add Business Object..." only while the session is
// connected; "Delete Business Object..." stays offered.
TEST_F(TableBoView, TheAddMenuGreysAddingWhileNotConnected) {
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "not connected");
        if (!connected)
            m_session.Disconnect();
        const wxSize size = m_grid->GetGridWindow()->GetClientSize();
        // Each case at a point of its own: two right clicks at one place in quick succession
        // are a double click, which opens no menu.
        const ShownMenu menu = ReadContextMenu(
            *m_grid->GetGridWindow(), wxPoint(size.x / 2 + (connected ? 0 : 40), size.y - 5));
        const SShownItem* add = FindShown(menu, "Add Business Object...");
        const SShownItem* del = FindShown(menu, "Delete Business Object...");
        ASSERT_TRUE(add && del) << Describe(menu);
        EXPECT_EQ(add->enabled, connected);
        EXPECT_TRUE(del->enabled);
    }
}
