// The business-object table as a user meets it: the columns share the table's width whenever the
// window is resized, the close button stays in the top-right corner, the cell menu's "Delete %1"
// on each kind of business object, and, in the running program's Table tab, the cell menu's
// "Edit %1" on a temporary business object opening that object's sheet, whose Cancel keeps the
// map as it was.
#include <gtest/gtest.h>

#include <guitestsupport.h>
#include <testsupport.h>

#include "closebutton.h"
#include "demomapviewtest.h"
#include "demotabtest.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "mainframe.h"
#include "pptmpbo.h"
#include "pptmpbogrid.h"
#include "psaddbusobj.h"
#include "tableboview.h"
#include "waitpainted.h"
#include "zmgrid.h"

using namespace vostrel::test;

namespace {

// The cells of the table: the headings, then each row's cells, joined by "|".
std::vector<wxString> TableCells(CZMGrid& grid) {
    std::vector<wxString> out;
    for (int row = 0; row <= grid.GetRowCount(); ++row) {
        wxString line;
        for (int col = 1; col <= grid.GetColCount(); ++col)
            line += (col > 1 ? "|" : "") +
                    (row == 0 ? grid.GetColHeaderText(col) : grid.GetCellText(row, col));
        out.push_back(line);
    }
    return out;
}

// The middle of a cell (rows and columns from 1) in the grid window.
wxPoint MiddleOfCell(CZMGrid& grid, int row, int col) {
    const wxRect cell = grid.CellToRect(row - 1, col - 1);
    return grid.CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2);
}

class TableBoEdges : public CDemoMapViewTest<CTableBoView> {
protected:
    // Resizes the frame that holds the table, as the window manager does when the user drags
    // its border, and returns once the table has been laid out at the new width.
    void ResizeFrame(int width) {
        m_frame->SetClientSize(width, 300);
        WaitUntil([&] { return m_grid->GetSize().x == width; });
        PumpEvents();
    }
    // Whether the table can be scrolled that way.
    bool Scrolls(int orientation) {
        return m_grid->GetScrollRange(orientation) > m_grid->GetScrollThumb(orientation);
    }
    // The column widths, row headers first.
    std::vector<int> Widths() {
        std::vector<int> widths{m_grid->GetRowLabelSize()};
        for (int col = 0; col < m_grid->GetNumberCols(); ++col)
            widths.push_back(m_grid->GetColSize(col));
        return widths;
    }
};

}  // namespace

// Each width the table is given shares it out: w/2-1 and w/2 with two columns, w/3-1 each with
// three, w the width of the grid's cells; the close button keeps to the top-right corner. With
// more business objects than the table shows, the width is what the vertical scroll bar leaves.
TEST_F(TableBoEdges, TheColumnsShareTheWidthOnEveryResize) {
    struct Case { int columns; int sources; std::vector<int> frameWidths; bool scrolls; };
    for (const Case& c : {Case{3, 1, {900, 640, 401, 777}, false},
                          Case{2, 1, {900, 641, 400}, false},
                          Case{2, 20, {700, 515}, true}}) {
        SCOPED_TRACE(wxString::Format("%d columns, %d sources", c.columns, c.sources));
        OpenDemoMap();
        if (c.columns == 2) {
            ASSERT_TRUE(m_doc->DeleteBusObjByName("Work", false));
            m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, "Work");
        }
        for (int i = 1; i < c.sources; ++i) {
            wxString name;
            ASSERT_TRUE(m_doc->AddBusObj("Customer", 1, name, false));
            m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
        }
        ASSERT_EQ(m_grid->GetColCount(), c.columns);
        for (int frameWidth : c.frameWidths) {
            SCOPED_TRACE(frameWidth);
            ResizeFrame(frameWidth);
            const int w = m_grid->GetClientSize().x;
            ASSERT_GT(w, 0);
            const std::vector<int> expected =
                c.columns == 2 ? std::vector<int>{0, w / 2 - 1, w / 2}
                               : std::vector<int>{0, w / 3 - 1, w / 3 - 1, w / 3 - 1};
            EXPECT_EQ(Widths(), expected);
            const CCloseButton* close = m_view->GetCloseButton();
            EXPECT_EQ(close->GetRect(), wxRect(w - 15, 0, 14, 14));
            // More rows than fit scroll up and down; every column stays in sight, the table
            // never scrolls sideways.
            EXPECT_EQ(Scrolls(wxVERTICAL), c.scrolls);
            EXPECT_FALSE(Scrolls(wxHORIZONTAL));
        }
    }
}

// "Delete %1" on a business object's cell asks the document's question; Yes deletes it and the
// table is filled again, No keeps everything.
TEST_F(TableBoEdges, DeleteFromTheCellMenuAsksFirst) {
    struct Case { int col; const char* name; int answer; std::vector<wxString> table; };
    const std::vector<wxString> all = {
        "Source Business Object|Temporary Business Object|Destination Business Object",
        "SalesOrder (Order)|Temporary (Work)|Invoice (Inv)"};
    for (const Case& c : {
             Case{1, "Order", wxNO, all},
             Case{2, "Work", wxNO, all},
             Case{3, "Inv", wxNO, all},
             Case{2, "Work", wxYES,
                  {"Source Business Object|Destination Business Object",
                   "SalesOrder (Order)|Invoice (Inv)"}},
             Case{3, "Inv", wxYES,
                  {all[0], "SalesOrder (Order)|Temporary (Work)|"}}}) {
        SCOPED_TRACE(wxString::Format("%s answer %d", c.name, c.answer));
        OpenDemoMap();
        WaitUntilPainted(*m_grid->GetGridWindow());
        m_messages->answers = {c.answer};
        ChooseContextMenuItem(*m_grid->GetGridWindow(), MiddleOfCell(*m_grid, 1, c.col),
                              wxString("Delete ") + c.name);
        EXPECT_EQ(Texts(), Lines{FormatResString(758, c.name)});
        EXPECT_EQ(m_doc->Indexes().FindBusObj(c.name) == nullptr, c.answer == wxYES);
        EXPECT_EQ(m_doc->IsModified(), c.answer == wxYES);
        EXPECT_EQ(TableCells(*m_grid), c.table);
    }
}

namespace {

// The program's own Table tab over the demo map SalesOrderToInvoice.
class TableBoTab : public CDemoTabTest {
protected:
    void SetUp() override {
        OpenMapInTab("SalesOrderToInvoice", TAB_TABLE);
        view = app->GetMainFrame()->GetTableBoView();
        ASSERT_NE(view, nullptr);
    }

    CTableBoView* view = nullptr;
};

// The attributes of a temporary business object as "name:type".
std::vector<wxString> AttrsOf(CKorvathDoc* doc, const wxString& name) {
    std::vector<wxString> attrs;
    if (auto* tmp = dynamic_cast<CBusObjTmp*>(doc->Indexes().FindBusObj(name)))
        for (const CTmpAttr& attr : tmp->m_attrs)
            attrs.push_back(attr.m_strName + ":" + attr.m_strType);
    return attrs;
}

}  // namespace

// "Edit Work" on the temporary business object's cell opens the edit form of the business-object
// sheet for Work: its name and its attributes. Whatever the user changed there, Cancel leaves the
// object, the map and the table as they were.
TEST_F(TableBoTab, EditOpensTheTemporaryObjectsSheetAndCancelKeepsIt) {
    const std::vector<wxString> attrs = {"Net:Double", "Reference:String"};
    CZMGrid& grid = *view->GetGrid();
    const std::vector<wxString> table = TableCells(grid);
    ASSERT_EQ(table.back(), "SalesOrder (Order)|Temporary (Work)|Invoice (Inv)");
    // What the user does in the sheet before Cancel: nothing, renames the first attribute, or
    // types a new one into the trailing row.
    enum Change { NOTHING, RENAME, ADD };
    for (Change change : {NOTHING, RENAME, ADD}) {
        SCOPED_TRACE(change);
        bool opened = false;
        OnNextModal([&](wxDialog& dialog) {
            opened = true;
            auto* sheet = dynamic_cast<CPSAddBusObj*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            WaitUntilOnDisplay(*sheet);
            EXPECT_EQ(sheet->GetTitle(), "Edit Business Object");
            ASSERT_NE(sheet->TmpPage(), nullptr);
            EXPECT_EQ(sheet->TmpPage()->NameEdit()->GetValue(), "Work");
            CPPTmpBoGrid* rows = sheet->TmpPage()->Grid();
            auto shown = [rows] {
                std::vector<wxString> out;
                for (const CTmpAttrRow& row : rows->GetRows())
                    out.push_back(row.m_strName + ":" + row.m_strType);
                return out;
            };
            EXPECT_EQ(shown(), attrs);
            if (change != NOTHING) {
                rows->SetGridCursor(change == RENAME ? 0 : rows->GetAttrRowCount(),
                                    CPPTmpBoGrid::COL_NAME);
                FocusForTyping(*rows->GetGridWindow());
                TypeText(change == RENAME ? "Gross" : "Extra");
                PressKey(WXK_RETURN);
                const std::vector<wxString> changed =
                    change == RENAME ? std::vector<wxString>{"Gross:Double", attrs[1]}
                                     : std::vector<wxString>{attrs[0], attrs[1], "Extra:"};
                EXPECT_EQ(shown(), changed);
            }
            wxWindow* cancel = sheet->FindWindow(wxID_CANCEL);
            ASSERT_NE(cancel, nullptr);
            Click(*cancel, Middle(*cancel));
            EXPECT_FALSE(sheet->IsModal());
        });
        WaitUntilPainted(*grid.GetGridWindow());
        ChooseContextMenuItem(*grid.GetGridWindow(), MiddleOfCell(grid, 1, 2), "Edit Work");
        EXPECT_TRUE(opened);
        EXPECT_EQ(AttrsOf(doc, "Work"), attrs);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(Asked().empty());
        EXPECT_EQ(TableCells(grid), table);
    }
}
