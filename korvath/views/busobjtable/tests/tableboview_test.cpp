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
    // The items of a cell's menu, "add" for the add menu.
    Lines Menu(int row, int col) {
        std::unique_ptr<wxMenu> menu = m_view->MakeCellMenu(row, col);
        if (!menu)
            return {"add"};
        Lines out;
        for (const wxMenuItem* item : menu->GetMenuItems())
            out.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
        return out;
    }
    void AddBusObj(const wxString& type, int kind) {
        wxString name;
        ASSERT_TRUE(m_doc->AddBusObj(type, kind, name, false));
    }
    // Tells the views of a change of business objects, as the windows that make it do.
    void Announce(int action, const wxString& name) {
        m_doc->NotifyViews(NOTIFY_BUSOBJ, action, name);
    }
};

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
    EXPECT_EQ(Menu(2, 2), Lines{"add"});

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
    EXPECT_EQ(Menu(0, 1), Lines{"add"});
}

TEST_F(TableBoView, DeleteDeletesTheCurrentBusinessObjectAfterTheQuestion) {
    struct Case { int answer; bool deleted; Lines hints; };
    for (const Case& c : {Case{wxNO, false, {}}, Case{wxYES, true, {"7 1 Work.Net", "7 1 Inv.Amount", "8 1 Work"}}}) {
        m_grid->SetGridCursor(0, 1);
        wxUpdateUIEvent update(ID_EDIT_DELETE_SELECTION);
        m_view->ProcessEvent(update);
        EXPECT_TRUE(update.GetEnabled());
        m_messages->answers = {c.answer};
        wxCommandEvent command(wxEVT_MENU, ID_EDIT_DELETE_SELECTION);
        m_view->ProcessEvent(command);
        EXPECT_EQ(Texts(), Lines{FormatResString(758, "Work")});
        EXPECT_EQ(m_doc->Indexes().FindBusObj("Work") == nullptr, c.deleted);
        EXPECT_EQ(Hints(), c.hints);
    }
    // The view refilled itself too; the cell menu's Delete takes the same way.
    EXPECT_EQ(Table(), (Lines{TwoColumns, "SalesOrder (Order)|Invoice (Inv)"}));
    m_messages->answers = {wxYES};
    m_view->OnCellCommand(1, 1, ID_BUSOBJ_DELETE_ONE);
    EXPECT_EQ(Table(), (Lines{TwoColumns, "|Invoice (Inv)"}));
    for (int id : {+ID_EDIT_CUT_CMD, +ID_EDIT_PASTE_CMD}) {
        wxUpdateUIEvent update(id);
        update.Enable(true);
        m_view->ProcessEvent(update);
        EXPECT_FALSE(update.GetEnabled()) << id;
    }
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
