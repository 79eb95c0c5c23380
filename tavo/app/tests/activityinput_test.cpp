// The rows of a participant activity window opened and closed with a click on a row's expander
// and with the arrow keys. Clicks and keys go through the display's input, so these tests run
// alone.
#include "tavotest.h"

#include <wx/dataview.h>
#include <wx/uiaction.h>

#include <bodkit.h>
#include <hostlink.h>

#include "dlgdeactiveinsts.h"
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
