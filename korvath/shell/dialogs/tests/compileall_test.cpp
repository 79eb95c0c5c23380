// The Compile All Maps dialog on a real window over the demo repository, one of whose maps is in
// the old format: the grid as it opens, boxes clicked as the mouse clicks them, OK refused or
// confirmed, Cancel, and what File > Compile All... then runs.
#include <wx/stattext.h>

#include <hostlink.h>
#include <repository.h>

#include "cellgeometry.h"
#include "dialogtest.h"
#include "dlgcompileall.h"
#include "gridcompileall.h"
#include "hbxserver.h"
#include "hostlinktest.h"
#include "korvathcmds.h"
#include "mainframe.h"
#include "outputwnd.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;

namespace {

enum { ROW_LABEL = CGridCompileAll::ROW_FIRST_MAP, ROW_ORDER_LINE, ROW_SALES };

class CCompileAllDialogTest : public CDialogTest {
protected:
    void SetUp() override {
        CDialogTest::SetUp();
        ASSERT_TRUE(hostlinktest::RawSql(CRepository::PathFor("demo"),
                                         "UPDATE maps SET format='1.2' "
                                         "WHERE name='OrderLineCopy'"));
    }
    // A click on the check box of a cell, as the grid window gets it from the mouse.
    static void ClickBox(CGridCompileAll& grid, int row, int col) {
        const bool labelled = row == CGridCompileAll::ROW_SETALL;
        const SCellRect box = CCellGeometry::CheckBox(
            CGridCellControl::FromWx(grid.GetCellRect(row, col)), labelled);
        const wxPoint at(box.x + box.w / 2, box.y + box.h / 2);
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetEventObject(grid.GetGridWindow());
            grid.GetGridWindow()->GetEventHandler()->ProcessEvent(event);
        }
    }
    wxString Output() { return app->GetMainFrame()->GetOutputWnd()->GetText(); }
};

}  // namespace

TEST_F(CCompileAllDialogTest, TheGridShowsEveryMapWithItsBoxes) {
    OnNextModal([](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgCompileAll&>(d);
        EXPECT_EQ(dlg.GetTitle(), "Compile All Maps");
        CGridCompileAll& grid = *dlg.Grid();
        ASSERT_EQ(grid.GetColCount(), 3);
        EXPECT_EQ(grid.GetColHeaderText(1), "Compile");
        EXPECT_EQ(grid.GetColHeaderText(2), "Convert");
        EXPECT_EQ(grid.GetColHeaderText(3), "Map Name");
        ASSERT_EQ(grid.GetRowCount(), 4);
        struct Row { int row; const char* label; const char* compile; const char* convert;
                     int convertControl; const char* name; };
        const Row rows[] = {
            {CGridCompileAll::ROW_SETALL, "", "1", "1", CGridCompileAll::IDC_SETALL, ""},
            {ROW_LABEL, "1", "1", "", 0, "CustomerAddressLabel"},
            {ROW_ORDER_LINE, "2", "1", "1", CGridCompileAll::IDC_CHECKBOX, "OrderLineCopy"},
            {ROW_SALES, "3", "1", "", 0, "SalesOrderToInvoice"},
        };
        for (const Row& r : rows) {
            EXPECT_EQ(grid.GetRowLabelValue(r.row - 1), r.label) << r.row;
            EXPECT_EQ(grid.GetCellText(r.row, 1), r.compile) << r.row;
            EXPECT_EQ(grid.GetCellText(r.row, 2), r.convert) << r.row;
            EXPECT_EQ(grid.GetCellControl(r.row, 2), r.convertControl) << r.row;
            EXPECT_EQ(grid.GetCellText(r.row, 3), r.name) << r.row;
            EXPECT_TRUE(grid.IsCellReadOnlyStyle(r.row, 3)) << r.row;
        }
        EXPECT_EQ(grid.GetColSize(2),
                  grid.GetSize().x - 30 - grid.GetColSize(0) - grid.GetColSize(1));
        ClickButton(&dlg, wxID_CANCEL);
    });
    ASSERT_TRUE(Shown("File/Compile All...").enabled);
    Choose("File/Compile All...");
    EXPECT_EQ(Output(), "");
}

// The headers stand in the regular weight and whole, and so do the "Set All" labels: each box
// column is at least 60 pixels wide and as wide as its header's text in the headers' font and
// its "Set All" box with the label in the cells' font need (texts are drawn two pixels inside
// each side of their room).
TEST_F(CCompileAllDialogTest, HeadersAndSetAllLabelsAreDrawnWhole) {
    bool shown = false;
    OnNextModal([&](wxDialog& d) {
        shown = true;
        auto& dlg = dynamic_cast<CDlgCompileAll&>(d);
        vostrel::test::WaitUntilOnDisplay(dlg);
        CGridCompileAll& grid = *dlg.Grid();
        const wxFont header = grid.GetLabelFont();
        EXPECT_EQ(header.GetWeight(), wxFONTWEIGHT_NORMAL);
        auto textWidth = [&](const wxString& text, const wxFont& font) {
            int width = 0;
            grid.GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
            return width;
        };
        ASSERT_EQ(grid.GetColCount(), 3);
        for (int col = 1; col <= 3; ++col) {
            const wxString text = grid.GetColHeaderText(col);
            EXPECT_LE(textWidth(text, header) + 4, grid.GetColSize(col - 1)) << text;
        }
        for (int col : {CGridCompileAll::COL_COMPILE, CGridCompileAll::COL_CONVERT}) {
            EXPECT_GE(grid.GetColSize(col - 1), 60) << col;
            const wxRect cell = grid.GetCellRect(CGridCompileAll::ROW_SETALL, col);
            const SCellRect label = CCellGeometry::CheckLabel(CGridCellControl::FromWx(cell));
            const wxFont font = grid.GetCellFont(CGridCompileAll::ROW_SETALL - 1, col - 1);
            EXPECT_LE(textWidth("Set All", font) + 4, label.w) << col;
        }
        ClickShownButton(dlg, wxID_CANCEL);
    });
    Choose("File/Compile All...");
    EXPECT_TRUE(shown);
}

TEST_F(CCompileAllDialogTest, BoxesClickedAndOkRefusedConfirmedOrCancelled) {
    using Grid = CGridCompileAll;
    struct Click { int row, col; };
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        std::deque<int> answers;
        std::vector<wxString> asked;
        const char* boxes;   // the Compile and Convert boxes after OK, row by row
        bool runs;           // CustomerAddressLabel is compiled
        const char* output;
    };
    const Case cases[] = {
        {"everything cleared refuses OK",
         {{Grid::ROW_SETALL, 1}, {Grid::ROW_SETALL, 2}}, {},
         {"All check boxes are cleared. Cannot continue!"}, "00 0 00 0", false, ""},
        {"No to the question keeps the dialog open", {}, {wxNO},
         {"Do you want to compile 3 Maps (with 1 conversion)?"}, "11 1 11 1", false, ""},
        {"a cleared Convert box clears its Compile box", {{ROW_ORDER_LINE, 2}}, {wxNO},
         {"Do you want to compile 2 Maps?"}, "22 1 00 1", false, ""},
        {"one map chosen runs it alone",
         {{Grid::ROW_SETALL, 1}, {Grid::ROW_SETALL, 2}, {ROW_LABEL, 1}}, {wxYES},
         {"Do you want to compile 1 Map?"}, "20 1 00 0", true,
         "Map 'CustomerAddressLabel' compile successful.\n"},
    };
    for (const Case& c : cases) {
        app->GetMainFrame()->ClearOutput();
        messages->shown.clear();
        messages->answers = c.answers;
        wxString boxes;
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgCompileAll&>(d);
            Grid& grid = *dlg.Grid();
            for (const Click& click : c.clicks)
                ClickBox(grid, click.row, click.col);
            ClickButton(&dlg, wxID_OK);
            for (int row = Grid::ROW_SETALL; row <= grid.GetRowCount(); ++row)
                boxes += (row > 1 ? " " : "") + grid.GetCellText(row, 1) +
                         grid.GetCellText(row, 2);
            if (dlg.IsModal())
                ClickButton(&dlg, wxID_CANCEL);
        });
        Choose("File/Compile All...");
        PumpEvents();
        EXPECT_EQ(Asked(), c.asked) << c.what;
        EXPECT_EQ(boxes, c.boxes) << c.what;
        EXPECT_EQ(Output(), c.output) << c.what;
        EXPECT_EQ(app->GetServer()->IsMapCompiled("CustomerAddressLabel"), c.runs) << c.what;
    }
}

// The grid's layout for what the server holds: the Map Name column takes the grid's width less
// the row headers and the box columns (one fewer without the Convert column) and, above 20 maps,
// less room for the scroll bar; with no map the grid has no row at all, not even "Set All", and OK is
// refused.
TEST_F(CCompileAllDialogTest, TheGridIsLaidOutForTheMapsItShows) {
    struct Case { int maps; bool oldFormat; int cols; int allowance; };
    for (const Case& c : {Case{3, true, 3, 0}, Case{3, false, 2, 0}, Case{20, false, 2, 0},
                          Case{21, false, 2, 21}, Case{21, true, 3, 21}, Case{0, false, 2, 0}}) {
        SCOPED_TRACE(wxString::Format("%d maps%s", c.maps, c.oldFormat ? ", one old" : ""));
        wxArrayString names;
        std::vector<int> compile(c.maps, 1), convert(c.maps, 0);
        for (int map = 0; map < c.maps; ++map)
            names.push_back(wxString::Format("Map%02d", map));
        if (c.oldFormat)
            convert[1] = 1;
        messages->shown.clear();
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgCompileAll&>(d);
            CGridCompileAll& grid = *dlg.Grid();
            ASSERT_EQ(grid.GetColCount(), c.cols);
            EXPECT_EQ(grid.GetColHeaderText(c.cols), "Map Name");
            // The row headers' 30 pixels and the box columns.
            int others = 30;
            for (int col = 1; col < c.cols; ++col)
                others += grid.GetColSize(col - 1);
            EXPECT_EQ(grid.GetColSize(c.cols - 1), grid.GetSize().x - others - c.allowance);
            EXPECT_EQ(grid.GetRowCount(), c.maps == 0 ? 0 : c.maps + 1);
            vostrel::test::WaitUntilOnDisplay(dlg);
            for (int id : {wxID_OK, wxID_CANCEL}) {
                if (!dlg.IsModal())
                    break;
                wxWindow* button = dlg.FindWindow(id);
                vostrel::test::Click(*button, vostrel::test::Middle(*button));
            }
        });
        messages->answers = {wxNO};
        EXPECT_EQ(CKorvathShell::Get()->RunCompileAllDialog(names, compile, convert,
                                                            app->GetMainFrame()),
                  wxID_CANCEL);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text,
                  c.maps == 0 ? wxString("All check boxes are cleared. Cannot continue!")
                              : wxString::Format("Do you want to compile %d Maps%s?", c.maps,
                                                 c.oldFormat ? " (with 1 conversion)" : ""));
    }
}
