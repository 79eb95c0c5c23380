// The rows of the relationship tree and of a participant activity window opened and closed with a
// click on a row's expander and with the arrow keys, and the tree's selection as clicks change it.
// Clicks and keys go through the display's input, so these tests run alone.
#include "tavotest.h"

#include <memory>

#include <wx/dataview.h>
#include <wx/uiaction.h>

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
    window->SetSize(wxRect(100, 100, 700, 300));
    window->Raise();
    vostrel::test::WaitUntil([&] { return window->IsShownOnScreen(); });
    wxDataViewCtrl* tree = window->Tree();
    vostrel::test::FocusForTyping(*tree);

    auto* model = static_cast<wxDataViewVirtualListModel*>(tree->GetModel());
    const auto rowRect = [&](unsigned row) {
        wxRect rect = tree->GetItemRect(model->GetItem(row), tree->GetColumn(0));
        return wxRect(tree->ClientToScreen(rect.GetPosition()), rect.GetSize());
    };
    wxUIActionSimulator mouse;
    // The expander of the top row: the first 16 pixels of its cell.
    wxRect top = rowRect(0);
    mouse.MouseMove(top.x + 8, top.y + top.height / 2);
    mouse.MouseClick();
    vostrel::test::WaitUntil([&] { return window->VisibleRows().size() == 2; });
    window->Expand(window->Roots()[0]->children[0].get());
    ASSERT_EQ(window->VisibleRows().size(), 3u);
    // A click on the text beside it toggles nothing; the expander closes everything below.
    mouse.MouseMove(top.x + top.width / 2, top.y + top.height / 2);
    mouse.MouseClick();
    mouse.MouseMove(top.x + 8, top.y + top.height / 2);
    mouse.MouseClick();
    vostrel::test::WaitUntil([&] { return window->VisibleRows().size() == 1; });
    EXPECT_FALSE(window->Roots()[0]->expanded);
    EXPECT_TRUE(window->Roots()[0]->children[0]->expanded) << "kept for the next opening";

    // Right opens the current row, Left closes it.
    window->Select({window->Roots()[0].get()});
    tree->SetCurrentItem(model->GetItem(0));
    vostrel::test::PressKeyIn(*tree, WXK_RIGHT);
    EXPECT_EQ(window->VisibleRows().size(), 3u);
    vostrel::test::PressKeyIn(*tree, WXK_LEFT);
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
    Frame()->SetSize(wxRect(100, 100, 700, 400));
    Frame()->Raise();
    vostrel::test::WaitUntil([&] { return Frame()->IsShownOnScreen(); });
    wxDataViewCtrl* tree = View()->Tree();
    vostrel::test::FocusForTyping(*tree);
    const auto rowRect = [&](unsigned row) {
        wxRect rect = tree->GetItemRect(model->GetItem(row), tree->GetColumn(0));
        return wxRect(tree->ClientToScreen(rect.GetPosition()), rect.GetSize());
    };
    wxUIActionSimulator mouse;
    const auto click = [&](unsigned row, int x) {
        const wxRect rect = rowRect(row);
        mouse.MouseMove(rect.x + x, rect.y + rect.height / 2);
        mouse.MouseClick();
    };

    // The expander of the first row opens it: its roles come between the two instances.
    EXPECT_TRUE(View()->Selection().empty());
    click(0, 8);
    vostrel::test::WaitUntil([&] { return model->Rows().size() == 4; });
    EXPECT_EQ(model->Rows()[1], Child(first, "Code"));
    EXPECT_EQ(model->Rows()[3], second);

    // A click on a row's text selects it, and the commands follow the selection.
    using Records = std::vector<CRelInstItem*>;
    click(2, 60);
    vostrel::test::WaitUntil([&] { return View()->Selection() == Records{Child(first, "Item")}; });
    EXPECT_EQ(View()->Selection(), Records{Child(first, "Item")});
    EXPECT_FALSE(IsEnabled(ID_SAVE_RELATIONSHIP));
    click(3, 60);
    vostrel::test::WaitUntil([&] { return View()->Selection() == Records{second}; });
    EXPECT_EQ(View()->Selection(), Records{second});
    EXPECT_TRUE(IsEnabled(ID_SAVE_RELATIONSHIP));

    // Right opens the current row and Left closes it; Left on a closed row goes to its parent.
    vostrel::test::PressKeyIn(*tree, WXK_RIGHT);
    EXPECT_TRUE(second->expanded);
    EXPECT_EQ(model->Rows().size(), 6u);
    vostrel::test::PressKeyIn(*tree, WXK_LEFT);
    EXPECT_EQ(model->Rows().size(), 4u);
    View()->Select({Child(first, "Code")});
    tree->SetCurrentItem(model->ItemFor(Child(first, "Code")));
    vostrel::test::PressKeyIn(*tree, WXK_LEFT);
    EXPECT_EQ(View()->Selection(), Records{first});
    EXPECT_EQ(model->ItemOf(tree->GetCurrentItem()), first);
}

TEST_F(CTavoTest, TheValueColumnIsEditedInPlaceWhereTheRowAllows) {
    StartOn("Pricing", Cancel);
    CRelInstItem* node = NewInstanceWithParticipant("Item");
    ASSERT_NE(node, nullptr);
    CRelInstItem* price = Row(node, "Price");
    Frame()->SetSize(wxRect(100, 100, 700, 400));
    Frame()->Raise();
    vostrel::test::WaitUntil([&] { return Frame()->IsShownOnScreen(); });
    wxDataViewCtrl* tree = View()->Tree();
    vostrel::test::FocusForTyping(*tree);
    CRelTreeModel* model = View()->Model();
    wxDataViewColumn* value = tree->GetColumn(CRelTreeModel::COL_VALUE);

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

    // The role's row is not edited: no editor opens on it.
    tree->EditItem(model->ItemFor(node->parent), value);
    vostrel::test::PumpEvents();
    EXPECT_EQ(*started, 0);

    // The price is typed into the editor and taken when Enter ends it.
    View()->Select({price});
    tree->EditItem(model->ItemFor(price), value);
    vostrel::test::WaitUntil([&] { return *started == 1; });
    vostrel::test::TypeInto(*tree, "12.5");
    vostrel::test::PressKeyIn(*tree, WXK_RETURN);
    vostrel::test::WaitUntil([&] { return *done == 1; });
    EXPECT_EQ(price->text[CRelTreeModel::COL_VALUE], "12.5");
    EXPECT_EQ(CTavoUtils::GetAttrValueText(price->path, node->participant->getPartDataObj()),
              "12.5");
}
