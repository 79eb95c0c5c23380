// The editor and the comparison dialog on Orders of many lines, opened as a user opens them on
// the demo profile (Edit BO by Ctrl+E, Compare BOs by Ctrl+G, Edit Response by Ctrl+R): the
// control is given the rows in sight as a list, each line closed until its expander is clicked,
// a value typed into a line's row goes into the object, and the keys move the current row and act
// on the row they reach.

#include <fstream>
#include <functional>

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "bodkit.h"
#include "dlgedit.h"
#include "picturelook.h"
#include "probeletwindow.h"

using namespace vostrel::test;

namespace {

using probelettest::As;
using probelettest::ListedItem;
using probelettest::PointInRow;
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

// A row's texts as "name|type|value" or "name|type|first|second".
wxString RowTexts(const CTLBOInst& list, int row, int columns) {
    wxString out = list.GetRowText(row, 0);
    for (int c = 1; c < columns; ++c)
        out += "|" + list.GetRowText(row, c);
    return out;
}

// While it lives, the toolkit scrolls without its animation: a row scrolled to comes to rest at
// once, where a click aimed at it then lands, and what the control reports is what it shows.
class CNoScrollAnimation {
public:
    CNoScrollAnimation() {
        g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &m_was, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
    }
    ~CNoScrollAnimation() {
        g_object_set(gtk_settings_get_default(), "gtk-enable-animations", m_was, nullptr);
    }
    CNoScrollAnimation(const CNoScrollAnimation&) = delete;
    CNoScrollAnimation& operator=(const CNoScrollAnimation&) = delete;

private:
    gboolean m_was = TRUE;
};

// Whether the control shows the whole of `row`.
bool WholeInSight(CTLBOInst& list, int row) {
    const wxRect rect = list.GetItemRect(ListedItem(list, row));
    return !rect.IsEmpty() && rect.Intersect(wxRect(list.GetClientSize())).height == rect.height;
}

// The rows of `list` that a picture of `dialog` (written into `folder` as `name`) shows whole,
// top to bottom, each with the colour it is drawn on.
std::vector<std::pair<int, wxColour>> DrawnRows(wxDialog& dialog, CTLBOInst& list,
                                                const wxString& folder, const wxString& name) {
    std::vector<std::pair<int, wxColour>> rows;
    probelettest::WaitForPaint(list);
    const wxImage picture = TakePicture(dialog, folder, name);
    const wxDataViewItem top = list.GetTopItem();
    if (!picture.IsOk() || !top.IsOk())
        return rows;
    const wxRect sight(list.GetClientSize());
    const auto* model = static_cast<wxDataViewVirtualListModel*>(list.GetModel());
    for (int row = static_cast<int>(model->GetRow(top)); row < list.GetRowCount(); ++row) {
        const wxRect rect = list.GetItemRect(ListedItem(list, row));
        const wxRect shown = rect.Intersect(sight);
        if (rect.IsEmpty() || shown.height != rect.height) {
            if (rows.empty())
                continue;  // the top row, partly scrolled out of sight
            break;
        }
        rows.emplace_back(
            row, LookOf(picture, RectInPicture(dialog, list, shown).Deflate(3, 2)).background);
    }
    return rows;
}

class ObjectTree : public ProbeletWindow {
protected:
    CNoScrollAnimation m_noScrollAnimation;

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
    // On the demo profile: Order_0 and Order_1 loaded (Order_1's quantities one more), and the
    // server's request with Order_1 shown in the response view.
    void ShowTwoOrdersAndTheResponse() {
        ASSERT_NO_FATAL_FAILURE(StartOnTheDemoProfile());
        ASSERT_NO_FATAL_FAILURE(LoadOrder(0));
        ASSERT_NO_FATAL_FAILURE(LoadOrder(1));
        ASSERT_TRUE(TreeItem("Order_0.Create").IsOk());
        ASSERT_TRUE(TreeItem("Order_1.Create").IsOk());
        TclQuery("request send $Order_1");
        WaitUntil([&] { return Response().HasRow() || !m_messages->shown.empty(); });
        ASSERT_EQ(Row(), "Order.Create");
    }

    // The three dialogs that show an object's tree.
    enum class ObjectDialog { Editor, Comparison, ResponseEditor };
    // Opens the dialog as a user does: Edit BO by Ctrl+E on Order_0, Compare BOs by Ctrl+G on
    // Order_0 and Order_1, Edit Response by Ctrl+R on the response's row. Runs `act` on the
    // dialog and its tree once it is on the screen, then closes the dialog with Cancel when
    // `act` left it open.
    void InDialog(ObjectDialog which, const std::function<void(wxDialog&, CTLBOInst&)>& act) {
        int key = 'E';
        switch (which) {
        case ObjectDialog::Editor:
            ClickTreeItem("Order_0.Create");
            break;
        case ObjectDialog::Comparison: {
            ClickTreeItem("Order_0.Create");
            wxPoint second;
            TreeItemPoint("Order_1.Create", second);
            Click(*Tree().GetTree(), second, wxMOUSE_BTN_LEFT, wxMOD_CONTROL);
            key = 'G';
            break;
        }
        case ObjectDialog::ResponseEditor:
            ClickResponseRow();
            key = 'R';
            break;
        }
        EXPECT_TRUE(InObjectDialog(key, act));
    }
};

// Each dialog lists exactly the rows in sight: the editor the Order's number, its Lines open and
// one closed row per line; the comparison every row open, the quantity of each line differing.
TEST_F(ObjectTree, TheEditorAndTheComparisonListTheRowsInSight) {
    ASSERT_NO_FATAL_FAILURE(ShowTwoOrdersAndTheResponse());

    struct Case {
        const char* how;
        ObjectDialog dialog;
        int columns;
        int rows;
        std::vector<const char*> first;  // the first rows
        const char* last;
    };
    const Case cases[] = {
        {"Edit BO by Ctrl+E", ObjectDialog::Editor, 3, kLines + 2,
         {"Number|Integer|1", "Lines|OrderLine|", "[0]||", "[1]||"}, "[999]||"},
        {"Compare BOs by Ctrl+G", ObjectDialog::Comparison, 4, 2 * kLines + 1,
         {"Lines|OrderLine|Present|Present", "[0]||Present|Present", "Quantity|Integer|0|1",
          "[1]||Present|Present", "Quantity|Integer|1|2"},
         "Quantity|Integer|999|1000"},
        {"Edit Response by Ctrl+R", ObjectDialog::ResponseEditor, 3, kLines + 2,
         {"Number|Integer|1", "Lines|OrderLine|", "[0]||"}, "[999]||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        InDialog(c.dialog, [&](wxDialog&, CTLBOInst& list) {
            EXPECT_EQ(ListedRows(list), static_cast<size_t>(c.rows));
            ASSERT_EQ(list.GetRowCount(), c.rows);
            for (size_t r = 0; r < c.first.size(); ++r)
                EXPECT_EQ(RowTexts(list, static_cast<int>(r), c.columns), c.first[r]) << r;
            EXPECT_EQ(RowTexts(list, c.rows - 1, c.columns), c.last);
        });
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
    // Whether the editor opened shows in the steps.
    InObjectDialog('E', [&](wxDialog& d, CTLBOInst& list) {
        auto& editor = As<CDlgEdit>(d);
        [&] {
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
        // A refused OK leaves the dialog open, and it is cancelled: the test fails below.
        PressButton(editor, wxID_OK);
    });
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

namespace {

// Up, Down, Page Up, Page Down, Home and End move the current row of each dialog's tree: the row
// reported current and selected is the one drawn on the selection's colour, in sight. Right,
// Left and the editing keys (Enter, F2) then act on that row, as on a row clicked.
TEST_F(ObjectTree, TheKeysMoveTheCurrentRowAndActOnIt) {
    ASSERT_NO_FATAL_FAILURE(ShowTwoOrdersAndTheResponse());

    // Where keys pressed after a click on a row lead: the row reached, counted from the end when
    // negative (-1 the last), and so many pages further, each page the rows a page shows less
    // one.
    struct Move {
        const char* what;
        int click;
        std::vector<int> keys;
        int row;
        int pages;
    };
    const Move moves[] = {
        {"Down", 2, {WXK_DOWN}, 3, 0},
        {"Up", 3, {WXK_UP}, 2, 0},
        {"Up on the first row", 0, {WXK_UP}, 0, 0},
        {"Home", 5, {WXK_HOME}, 0, 0},
        {"End", 2, {WXK_END}, -1, 0},
        {"Down on the last row", 2, {WXK_END, WXK_DOWN}, -1, 0},
        {"Page Down", 0, {WXK_PAGEDOWN}, 0, 1},
        {"Page Down twice", 0, {WXK_PAGEDOWN, WXK_PAGEDOWN}, 0, 2},
        {"Page Up from the last row", 2, {WXK_END, WXK_PAGEUP}, -1, -1},
        {"Page Up near the first row", 2, {WXK_PAGEUP}, 0, 0},
        {"Page Down near the last row", 2, {WXK_END, WXK_UP, WXK_PAGEDOWN}, -1, 0},
    };

    // The keys that act on a row, pressed one step after another from a click on row 2: a step's
    // keys (then the text typed and Enter, when there is one), the row it ends on, that row's
    // texts and those of the row below it ("name|type", or with the value or the two sides).
    struct Step {
        std::vector<int> keys;
        const char* typed;
        int row;
        const char* texts;
        const char* below;
    };
    const std::vector<Step> editorSteps = {
        {{WXK_DOWN}, nullptr, 3, "[1]|", "[2]|"},
        {{WXK_RIGHT}, nullptr, 3, "[1]|", "Item|String|item 1"},
        {{WXK_DOWN, WXK_DOWN}, nullptr, 5, "Quantity|Integer", "[2]|"},
        {{WXK_LEFT}, nullptr, 3, "[1]|", "Item|String"},
        {{WXK_DOWN}, nullptr, 4, "Item|String|item 1", "Quantity|Integer"},
        {{WXK_RETURN}, "pencil", 4, "Item|String|pencil", "Quantity|Integer"},
        {{WXK_UP, WXK_LEFT}, nullptr, 3, "[1]|", "[2]|"},
        // A line holds no value of its own: nothing to edit.
        {{WXK_DOWN, WXK_F2}, nullptr, 4, "[2]|", "[3]|"},
        {{WXK_UP, WXK_RIGHT, WXK_DOWN, WXK_DOWN, WXK_F2}, "42", 5, "Quantity|Integer|42", "[2]|"},
    };
    const std::vector<Step> comparisonSteps = {
        {{WXK_DOWN}, nullptr, 3, "[1]|", "Quantity|Integer"},
        {{WXK_DOWN}, nullptr, 4, "Quantity|Integer", "[2]|"},
        {{WXK_LEFT}, nullptr, 3, "[1]|", "Quantity|Integer"},
        {{WXK_DOWN}, nullptr, 4, "Quantity|Integer|1|2", "[2]|"},
        {{WXK_UP, WXK_LEFT}, nullptr, 3, "[1]|", "[2]|"},
        {{WXK_RIGHT}, nullptr, 3, "[1]|", "Quantity|Integer|1|2"},
        // The comparison edits nothing.
        {{WXK_F2}, nullptr, 3, "[1]|", "Quantity|Integer"},
    };

    struct Case {
        const char* how;
        ObjectDialog dialog;
        const std::vector<Step>& steps;
    };
    // The comparison first: the editor's values go into Order_0.
    const Case cases[] = {
        {"the comparison", ObjectDialog::Comparison, comparisonSteps},
        {"the instance editor", ObjectDialog::Editor, editorSteps},
        {"the response editor", ObjectDialog::ResponseEditor, editorSteps},
    };
    int pictures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        InDialog(c.dialog, [&](wxDialog& d, CTLBOInst& list) {
            const int rows = list.GetRowCount();
            // A click on a row's type, away from its expander.
            const auto click = [&](int row) {
                Click(list, PointInRow(list, ListedItem(list, row), 1, 10));
            };
            const auto drawn = [&] {
                return DrawnRows(d, list, m_home.Path(),
                                 wxString::Format("tree%d.png", ++pictures));
            };
            // A click selects a row as a user sees it: the colour it is drawn on is the
            // selection's, and the page is what the list shows from its first row.
            click(0);
            const auto first = drawn();
            ASSERT_GT(first.size(), 4u);
            ASSERT_EQ(first[0].first, 0);
            const wxColour selected = first[0].second;
            ASSERT_NE(first[1].second, selected);
            const int page = static_cast<int>(first.size());
            // The row reported current and selected is in sight, and the one row drawn selected.
            const auto expectCurrent = [&](int row) {
                EXPECT_TRUE(WholeInSight(list, row)) << "row " << row << " is not in sight";
                const auto* model = static_cast<wxDataViewVirtualListModel*>(list.GetModel());
                const wxDataViewItem current = list.GetCurrentItem();
                EXPECT_EQ(current.IsOk() ? static_cast<int>(model->GetRow(current)) : -1, row);
                EXPECT_EQ(list.GetSelection(), ListedItem(list, row));
                std::vector<int> shownSelected;
                for (const auto& [shown, colour] : drawn())
                    if (colour == selected)
                        shownSelected.push_back(shown);
                EXPECT_EQ(shownSelected, std::vector<int>{row});
            };

            for (const Move& m : moves) {
                SCOPED_TRACE(m.what);
                click(m.click);
                for (int key : m.keys)
                    PressKey(key);
                expectCurrent((m.row < 0 ? rows + m.row : m.row) + m.pages * (page - 1));
            }

            click(2);
            for (const Step& step : c.steps) {
                SCOPED_TRACE(step.texts);
                for (int key : step.keys)
                    PressKey(key);
                if (step.typed) {
                    TypeText(step.typed);
                    PressKey(WXK_RETURN);
                }
                expectCurrent(step.row);
                const auto columns = [](const char* texts) {
                    return static_cast<int>(wxString(texts).Freq('|')) + 1;
                };
                EXPECT_EQ(RowTexts(list, step.row, columns(step.texts)).utf8_string(), step.texts);
                EXPECT_EQ(RowTexts(list, step.row + 1, columns(step.below)).utf8_string(),
                          step.below);
            }
            // The values typed went into the object edited.
            if (auto* editor = dynamic_cast<CDlgEdit*>(&d)) {
                const BusinessObject* line =
                    editor->GetObject()->getAttrContainer("Lines")->getObject(1);
                EXPECT_EQ(line->getAttrText("Item"), "pencil");
                EXPECT_EQ(line->getAttrText("Quantity"), "42");
            }
        });
    }
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

}  // namespace
