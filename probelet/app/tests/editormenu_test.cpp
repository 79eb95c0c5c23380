// The instance editor's pop-up menu, opened by a right click on the editor's tree and its items
// chosen as it shows them, with the stand-in agent defining a Contact whose Name and Priority have
// default values (tests/data/defaults.defs): Set Default Values gives every attribute its default
// (none where it has none), Clear Values empties every value but the last attribute's, and the
// response editor shows Clear Values disabled.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>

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

// The editor's rows as a picture of `dialog` taken now shows them: "name=value" of each, joined
// by ", "; the value is empty where its cell shows nothing written, and "(drawn)" where the cell
// shows something the row does not hold.
std::string DrawnValues(wxDialog& dialog, CTLBOInst& list, const wxString& folder,
                        const wxString& name) {
    probelettest::WaitForPaint(list);
    const wxImage picture = TakePicture(dialog, folder, name);
    wxString out;
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const wxRect cell = list.GetItemRect(ListedItem(list, row), list.GetColumn(2));
        const bool written =
            LookOf(picture, RectInPicture(dialog, list, cell).Deflate(3, 2)).marked;
        const wxString value = list.GetRowText(row, 2);
        out += (row ? ", " : "") + list.GetRowText(row, 0) + "=" +
               (!written ? wxString() : value.empty() ? wxString("(drawn)") : value);
    }
    return out.utf8_string();
}

// An object's values as the editor shows them.
std::string ObjectValues(const BusinessObject* object) {
    if (!object)
        return "(no object)";
    wxString out;
    for (const char* name : {"Name", "Phone", "Priority"})
        out += (out.empty() ? "" : ", ") + wxString(name) + "=" + object->getAttrText(name);
    return out.utf8_string();
}

class EditorMenu : public ProbeletWindow {
protected:
    // The program connected on a profile whose agent defines the Contact with default values.
    void ConnectWithDefaults() {
        ASSERT_TRUE(wxCopyFile(VOSTREL_SOURCE_DIR "/probelet/tests/data/defaults.defs", m_config));
        Start();
        ASSERT_TRUE(Connect()) << (Shown().empty() ? wxString() : Shown()[0]);
        WaitForDefinitions();
    }
};

TEST_F(EditorMenu, SetDefaultValuesAndClearValuesAreChosenFromThePopUpMenu) {
    ASSERT_NO_FATAL_FAILURE(ConnectWithDefaults());
    CreateInstance("Contact", "c1");
    ASSERT_TRUE(TreeItem("c1.Create").IsOk());
    TclQuery("request send [bo create Contact Create Name Ann]");
    WaitUntil([&] { return Response().HasRow() || !m_messages->shown.empty(); });
    ASSERT_EQ(Row(), "Contact.Create");
    m_messages->shown.clear();

    struct Choice {
        const char* item;
        const char* values;  // as the editor shows them after the item was chosen
    };
    struct Case {
        const char* how;
        std::function<void()> select;
        int key;
        std::vector<std::pair<std::string, bool>> menu;  // labels and whether enabled, as shown
        std::vector<Choice> choices;
        std::function<const BusinessObject*()> object;  // the object once the editor closed
    };
    const Case cases[] = {
        {"the instance editor of Edit BO", [this] { ClickTreeItem("c1.Create"); }, 'E',
         {{"Set Default Values", true}, {"Clear Values", true}},
         {{"Set Default Values", "Name=nobody, Phone=, Priority=3"},
          {"Clear Values", "Name=, Phone=, Priority=7"}},
         [this] { return Doc().FindInstance("c1")->m_object.get(); }},
        {"the response editor", [this] { ClickResponseRow(); }, 'R',
         {{"Set Default Values", true}, {"Clear Values", false}},
         {{"Set Default Values", "Name=nobody, Phone=, Priority=3"}},
         [this] { return Response().ShownObject(); }},
    };
    int pictures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.select();
        std::string last;
        const bool opened = InObjectDialog(c.key, [&](wxDialog& d, CTLBOInst& list) {
            auto& editor = As<CDlgEdit>(d);
            [&] {
                ASSERT_EQ(list.GetRowCount(), 3);
                const wxPoint onPhone = PointInRow(list, ListedItem(list, 1), 1, 10);
                std::vector<std::pair<std::string, bool>> menu;
                for (const SShownItem& item : ReadContextMenu(list, onPhone))
                    menu.emplace_back(item.label.utf8_string(), item.enabled);
                EXPECT_EQ(menu, c.menu);
                for (const Choice& choice : c.choices) {
                    // Values other than the defaults, as typed into the value cells.
                    for (const auto& [row, value] :
                         {std::pair{0, "Ann"}, std::pair{1, "555"}, std::pair{2, "7"}})
                        ASSERT_TRUE(list.SetRowValue(row, value));
                    ChooseContextMenuItem(list, onPhone, choice.item);
                    const wxString picture = wxString::Format("values%d.png", ++pictures);
                    EXPECT_EQ(DrawnValues(d, list, m_home.Path(), picture), choice.values)
                        << choice.item;
                    last = choice.values;
                }
            }();
            // A refused OK leaves the dialog open, and it is cancelled: the test fails below.
            PressButton(editor, wxID_OK);
        });
        ASSERT_TRUE(opened);
        // OK keeps the values the menu gave.
        EXPECT_EQ(ObjectValues(c.object()), last);
    }
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

}  // namespace
