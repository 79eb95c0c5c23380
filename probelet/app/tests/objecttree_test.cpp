// The editor and the comparison dialog on Orders of many lines, opened as a user opens them on
// the demo profile (Edit BO by Ctrl+E, Compare BOs by Ctrl+G, Edit Response by Ctrl+R): the
// control is given the rows in sight as a list, each line closed until its expander is clicked,
// and a value typed into a line's row goes into the object.

#include <fstream>
#include <functional>

#include <glib.h>
#include <gtest/gtest.h>

#include "bodkit.h"
#include "dlgbocompare.h"
#include "dlgedit.h"
#include "probeletwindow.h"

using namespace vostrel::test;

namespace {

using probelettest::As;
using probelettest::PressButton;
using probelettest::ProbeletWindow;

constexpr int kLines = 1000;

// The rows the control is given at its top level: a list's rows, or a tree's top items.
size_t ListedRows(wxDataViewCtrl& list) {
    wxDataViewModel* model = list.GetModel();
    if (model->IsListModel())
        return static_cast<wxDataViewListModel*>(model)->GetCount();
    wxDataViewItemArray items;
    return model->GetChildren(wxDataViewItem(), items);
}

// The item of row `row` of a list.
wxDataViewItem ListedItem(wxDataViewCtrl& list, int row) {
    EXPECT_TRUE(list.GetModel()->IsVirtualListModel());
    return static_cast<wxDataViewVirtualListModel*>(list.GetModel())
        ->GetItem(static_cast<unsigned>(row));
}

// A row's texts as "name|type|value" or "name|type|first|second".
wxString RowTexts(const CTLBOInst& list, int row, int columns) {
    wxString out = list.GetRowText(row, 0);
    for (int c = 1; c < columns; ++c)
        out += "|" + list.GetRowText(row, c);
    return out;
}

// The point `x` pixels into column `col` of the row `item`. The toolkit measures and places rows
// in its own idle time, which raises no event of the program's: its loop runs until a hit test
// there finds the row.
wxPoint PointInRow(wxDataViewCtrl& list, const wxDataViewItem& item, unsigned col, int x) {
    list.EnsureVisible(item);
    for (;;) {
        const wxRect cell = list.GetItemRect(item, list.GetColumn(col));
        const wxPoint point(cell.x + x, cell.y + cell.height / 2);
        wxDataViewItem hit;
        wxDataViewColumn* column = nullptr;
        if (!cell.IsEmpty())
            list.HitTest(point, hit, column);
        if (hit == item && column == list.GetColumn(col))
            return point;
        g_main_context_iteration(nullptr, TRUE);
    }
}

class ObjectTree : public ProbeletWindow {
protected:
    // An Order of kLines lines, written as a .bo file and loaded by Edit > Load BO: line j holds
    // the item "item j" and the quantity j + `offset`.
    void LoadOrder(int offset) {
        BusinessObject order("Order");
        ASSERT_NE(order.getTheSpec(), nullptr) << "the demo profile has no Order";
        order.setVerb("Create");
        order.setAttrValue("Number", "1");
        for (int j = 0; j < kLines; ++j) {
            auto line = std::make_unique<BusinessObject>("OrderLine");
            line->setVerb("Create");
            line->setAttrValue("Item", wxString::Format("item %d", j));
            line->setAttrValue("Quantity", wxString::Format("%d", j + offset));
            order.setAttrValue("Lines", std::move(line));
        }
        std::string text;
        ASSERT_TRUE(order.toUtf8(text));
        const wxString path = m_home.Path() + wxString::Format("/order%d.bo", offset);
        std::ofstream(path.utf8_string(), std::ios::binary) << text;
        m_messages->files.push_back({path});
        ClickTreeItem("Order");
        CtrlKey('L');
        ASSERT_TRUE(Shown().empty()) << Shown()[0];
    }
};

// Each dialog lists exactly the rows in sight: the editor the Order's number, its Lines open and
// one closed row per line; the comparison every row open, the quantity of each line differing.
TEST_F(ObjectTree, TheEditorAndTheComparisonListTheRowsInSight) {
    StartOnTheDemoProfile();
    ASSERT_NO_FATAL_FAILURE(LoadOrder(0));
    ASSERT_NO_FATAL_FAILURE(LoadOrder(1));
    ASSERT_TRUE(TreeItem("Order_0.Create").IsOk());
    ASSERT_TRUE(TreeItem("Order_1.Create").IsOk());
    TclQuery("request send $Order_1");
    WaitUntil([&] { return Response().HasRow() || !m_messages->shown.empty(); });
    ASSERT_EQ(Row(), "Order.Create");

    struct Case {
        const char* how;
        std::function<void()> select;
        int key;
        int columns;
        int rows;
        std::vector<const char*> first;  // the first rows
        const char* last;
    };
    const Case cases[] = {
        {"Edit BO by Ctrl+E", [this] { ClickTreeItem("Order_0.Create"); }, 'E', 3, kLines + 2,
         {"Number|Integer|1", "Lines|OrderLine|", "[0]||", "[1]||"}, "[999]||"},
        {"Compare BOs by Ctrl+G",
         [this] {
             ClickTreeItem("Order_0.Create");
             wxPoint second;
             TreeItemPoint("Order_1.Create", second);
             Click(*Tree().GetTree(), second, wxMOUSE_BTN_LEFT, wxMOD_CONTROL);
         },
         'G', 4, 2 * kLines + 1,
         {"Lines|OrderLine|Present|Present", "[0]||Present|Present", "Quantity|Integer|0|1",
          "[1]||Present|Present", "Quantity|Integer|1|2"},
         "Quantity|Integer|999|1000"},
        {"Edit Response by Ctrl+R", [this] { ClickResponseRow(); }, 'R', 3, kLines + 2,
         {"Number|Integer|1", "Lines|OrderLine|", "[0]||"}, "[999]||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.select();
        bool opened = false;
        OnNextModal([&](wxDialog& d) {
            opened = true;
            auto* editor = dynamic_cast<CDlgEdit*>(&d);
            CTLBOInst& list = editor ? *editor->GetInstanceEditor()
                                     : *As<CDlgBOCompare>(d).GetList();
            [&] {
                EXPECT_EQ(ListedRows(list), static_cast<size_t>(c.rows));
                ASSERT_EQ(list.GetRowCount(), c.rows);
                for (size_t r = 0; r < c.first.size(); ++r)
                    EXPECT_EQ(RowTexts(list, static_cast<int>(r), c.columns), c.first[r]) << r;
                EXPECT_EQ(RowTexts(list, c.rows - 1, c.columns), c.last);
            }();
            d.EndModal(wxID_CANCEL);
        });
        CtrlKey(c.key);
        EXPECT_TRUE(opened);
    }
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// In the editor a click on a line's expander opens it, Left closes it and Right opens it again;
// the line's item typed into its value cell goes into the object on OK.
TEST_F(ObjectTree, ALineOpensByItsExpanderAndTakesAValueTyped) {
    StartOnTheDemoProfile();
    ASSERT_NO_FATAL_FAILURE(LoadOrder(0));
    ClickTreeItem("Order_0.Create");
    std::vector<std::string> steps;
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        CTLBOInst& list = *editor.GetInstanceEditor();
        [&] {
            WaitUntil([&] { return list.IsShownOnScreen(); });
            ASSERT_EQ(ListedRows(list), static_cast<size_t>(kLines + 2));
            const auto shown = [&] {
                wxString out;
                for (int r = 2; r < 7; ++r)
                    out += RowTexts(list, r, 3) + "\n";
                return out.utf8_string();
            };
            ASSERT_EQ(list.GetRowText(3, 0), "[1]");
            Click(list, PointInRow(list, ListedItem(list, 3), 0, 2 * 16 - 8));
            steps.push_back(shown());
            PressKey(WXK_LEFT);
            steps.push_back(shown());
            PressKey(WXK_RIGHT);
            steps.push_back(shown());

            // A click on the item's value, then the text typed and Enter.
            ASSERT_EQ(list.GetRowText(4, 0), "Item");
            const wxPoint value = PointInRow(list, ListedItem(list, 4), 2, 20);
            Click(list, value);
            Click(list, value);
            TypeText("pencil");
            PressKey(WXK_RETURN);
            steps.push_back(shown());
        }();
        PressButton(editor, wxID_OK);
        if (editor.IsModal())
            editor.EndModal(wxID_CANCEL);  // refused: the test fails below
    });
    CtrlKey('E');
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "[0]||\n[1]||\nItem|String|item 1\nQuantity|Integer|1\n[2]||\n",
                         "[0]||\n[1]||\n[2]||\n[3]||\n[4]||\n",
                         "[0]||\n[1]||\nItem|String|item 1\nQuantity|Integer|1\n[2]||\n",
                         "[0]||\n[1]||\nItem|String|pencil\nQuantity|Integer|1\n[2]||\n"}));
    const CInstanceRecord* record = Doc().FindInstance("Order_0");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_object->getAttrContainer("Lines")->getObject(1)->getAttrText("Item"),
              "pencil");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

}  // namespace
