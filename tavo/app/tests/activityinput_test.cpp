// The rows of the relationship tree and of a participant activity window opened and closed with a
// click on a row's expander and with the arrow keys, the tree's selection as clicks change it,
// and a value edited in place. Clicks and keys go through the display's input.
#include "tavotest.h"

#include <memory>

#include <wx/dataview.h>

#include <bodkit.h>
#include <hostlink.h>

#include "dlgdeactiveinsts.h"
#include "mainframe.h"
#include "tavoutils.h"
#include "tavoids.h"
#include "tavoview.h"

TEST_F(CTavoTest, TheExpanderAndTheArrowKeysOpenAndCloseRows) {
    StartOn("Pricing", Cancel);
    CJDRelationDef* def = View()->Definition();
    CJDRelService* service = View()->Service();
    auto* inst = new CJDRelInst(def->name(0), def, -1, def->isIdentity(), nullptr);
    service->AddRelInst(inst);
    // A stored instance with an active participant and a deactivated one.
    CJDParticipant* parts[2] = {};
    for (CJDParticipant*& part : parts) {
        part = new CJDParticipant("Code", def->FindRole("Code"), inst);
        part->Populate("Code", inst->getInstanceID(), "x", nullptr,
                       CJDParticipant::kSimpleDataType);
        inst->AddParticipant(part);
        if (part == parts[0])
            service->IcreateRelationshipInstance(inst, part);
        else
            service->IaddParticipantInstance(inst, part);
    }
    service->IdeleteASpecificParticipantInstance(inst, parts[1], 1);
    const wxString label = wxString::Format("[%ld]", inst->getInstanceID());
    vostrel::test::OnNextModal([](wxDialog& dlg) { Press(dlg, wxID_OK); });
    Command(ID_RETRIEVE_RELATIONSHIP);
    CRelInstItem* node = Child(nullptr, label);
    ASSERT_NE(node, nullptr);
    View()->ExpandNode(node);
    View()->Select({Child(node, "Code")});
    Command(ID_DEACTIVATED_PARTICIPANTS);
    CDlgDeactiveInsts* window = View()->DeactivatedWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Roots().size(), 1u);
    EXPECT_EQ(window->Roots()[0]->Text(0), label);
    ShowAt(*window, wxRect(100, 100, 700, 300));
    wxDataViewCtrl* tree = window->Tree();
    // A click at `x` of a row's first cell: its expander takes the first 16 pixels.
    const auto click = [&](CParticipantRow* row, int x) {
        const wxPoint middle = RowPoint(*window, row);
        const wxRect first = tree->GetItemRect(
            static_cast<wxDataViewVirtualListModel*>(tree->GetModel())->GetItem(0),
            tree->GetColumn(0));
        vostrel::test::Click(*tree, wxPoint(first.x + x, middle.y));
    };
    CParticipantRow* top = window->Roots()[0].get();
    click(top, 8);
    EXPECT_EQ(window->VisibleRows().size(), 2u);
    window->Expand(top->children[0].get());
    ASSERT_EQ(window->VisibleRows().size(), 3u);
    // A click on the text beside it toggles nothing; the expander closes everything below.
    click(top, 60);
    EXPECT_EQ(window->VisibleRows().size(), 3u);
    click(top, 8);
    EXPECT_EQ(window->VisibleRows().size(), 1u);
    EXPECT_FALSE(top->expanded);
    EXPECT_TRUE(top->children[0]->expanded) << "kept for the next opening";

    // Right opens the row clicked, Left closes it.
    click(top, 100);
    vostrel::test::PressKey(WXK_RIGHT);
    EXPECT_EQ(window->VisibleRows().size(), 3u);
    vostrel::test::PressKey(WXK_LEFT);
    EXPECT_EQ(window->VisibleRows().size(), 1u);
}

TEST_F(CTavoTest, TheTreesExpanderClicksAndArrowKeysOpenRowsAndClicksSelect) {
    StartOn("Pricing", Cancel);
    Command(ID_NEW_RELATIONSHIP);
    Command(ID_NEW_RELATIONSHIP);
    CRelTreeModel* model = View()->Model();
    CRelInstItem* first = model->Roots()[0].get();
    CRelInstItem* second = model->Roots()[1].get();
    View()->CollapseNode(first);
    View()->CollapseNode(second);
    ASSERT_EQ(model->Rows(), (std::vector<CRelInstItem*>{first, second}));
    ShowFrame();
    wxDataViewCtrl* tree = View()->Tree();
    // A click at `x` of a row's first cell: its expander takes the first 16 pixels.
    const auto click = [&](CRelInstItem* record, int x) {
        const wxRect first = tree->GetItemRect(model->GetItem(0), tree->GetColumn(0));
        vostrel::test::Click(*tree, wxPoint(first.x + x, RowPoint(record).y));
    };

    // The expander of the first row opens it: its roles come between the two instances.
    EXPECT_TRUE(View()->Selection().empty());
    click(first, 8);
    ASSERT_EQ(model->Rows().size(), 4u);
    EXPECT_EQ(model->Rows()[1], Child(first, "Code"));
    EXPECT_EQ(model->Rows()[3], second);

    // A click on a row's text selects it, and the commands follow the selection.
    using Records = std::vector<CRelInstItem*>;
    click(Child(first, "Item"), 60);
    EXPECT_EQ(View()->Selection(), Records{Child(first, "Item")});
    EXPECT_FALSE(IsEnabled(ID_SAVE_RELATIONSHIP));
    click(second, 60);
    EXPECT_EQ(View()->Selection(), Records{second});
    EXPECT_TRUE(IsEnabled(ID_SAVE_RELATIONSHIP));

    // Right opens the row clicked and Left closes it; Left on a closed row goes to its parent.
    vostrel::test::PressKey(WXK_RIGHT);
    EXPECT_TRUE(second->expanded);
    EXPECT_EQ(model->Rows().size(), 6u);
    vostrel::test::PressKey(WXK_LEFT);
    EXPECT_EQ(model->Rows().size(), 4u);
    click(Child(first, "Code"), 60);
    vostrel::test::PressKey(WXK_LEFT);
    EXPECT_EQ(View()->Selection(), Records{first});
    EXPECT_EQ(model->ItemOf(tree->GetCurrentItem()), first);
}

TEST_F(CTavoTest, TheValueColumnIsEditedInPlaceWhereTheRowAllows) {
    StartOn("Pricing", Cancel);
    CRelInstItem* node = NewInstanceWithParticipant("Item");
    ASSERT_NE(node, nullptr);
    CRelInstItem* price = Row(node, "Price");
    ShowFrame();
    wxDataViewCtrl* tree = View()->Tree();
    CRelTreeModel* model = View()->Model();

    // The counts live as long as the tree: it reports an editing done as it goes, too.
    auto started = std::make_shared<int>(0);
    auto done = std::make_shared<int>(0);
    tree->Bind(wxEVT_DATAVIEW_ITEM_EDITING_STARTED, [started](wxDataViewEvent& e) {
        ++*started;
        e.Skip();
    });
    tree->Bind(wxEVT_DATAVIEW_ITEM_EDITING_DONE, [done](wxDataViewEvent& e) {
        ++*done;
        e.Skip();
    });
    // A click on the Value cell of the row clicked before opens its editor where it may.
    const auto clickValue = [&](CRelInstItem* record) {
        ClickRow(record);
        vostrel::test::Click(*tree, RowCellPoint(*tree, model->ItemFor(record),
                                                  CRelTreeModel::COL_VALUE));
    };

    // The role's row is not edited: no editor opens on it.
    clickValue(node->parent);
    EXPECT_EQ(*started, 0);

    // The price is typed into the editor and taken when Enter ends it.
    clickValue(price);
    vostrel::test::WaitUntil([&] { return *started == 1; });
    vostrel::test::TypeText("12.5");
    vostrel::test::PressKey(WXK_RETURN);
    vostrel::test::WaitUntil([&] { return *done == 1; });
    EXPECT_EQ(price->text[CRelTreeModel::COL_VALUE], "12.5");
    EXPECT_EQ(CTavoUtils::GetAttrValueText(price->path, node->participant->getPartDataObj()),
              "12.5");
}
