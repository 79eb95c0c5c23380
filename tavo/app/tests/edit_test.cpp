// The editing commands on Tavo's working copy: new participants, values edited in place,
// deletion with renumbering, deactivation with its key check, clearing, copy and paste.
#include "tavotest.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dataview.h>

#include <bodkit.h>
#include <hostlink.h>

#include "instancesaver.h"
#include "tavoutils.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoview.h"

TEST_F(CTavoTest, ANewParticipantShowsItsRowsAndTakesValuesOfItsTypes) {
    StartOn("Pricing", Cancel);
    CRelInstItem* node = NewInstanceWithParticipant("Item");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text[CRelTreeModel::COL_NAME], "[0]");
    EXPECT_EQ(node->participant->m_nState, PART_NEW);
    // Name and type are collected in tree order, so the comparison also fails when the rows come
    // in another order.
    std::vector<std::array<wxString, 2>> rows;
    for (const auto& row : node->children)
        rows.push_back({row->text[0], row->text[1]});
    EXPECT_EQ(rows, (std::vector<std::array<wxString, 2>>{{"ProductId", "String"},
                                                           {"Description", "String"},
                                                           {"InStock", "Integer"},
                                                           {"Price", "Double"}}));
    // The cases run in order on one participant: Price refuses abc and then takes 9.5, and
    // InStock, an Integer, refuses 2.5 and then takes 12.
    struct Case { const char* row; const char* text; bool taken; };
    for (const Case& c : {Case{"ProductId", "P-1", true}, Case{"Price", "abc", false},
                          Case{"Price", "9.5", true}, Case{"InStock", "2.5", false},
                          Case{"InStock", "12", true}, Case{"Description", "a b", true}}) {
        // Cleared for each case so that the count belongs to this edit alone: one message when the
        // text is refused, none when it is taken.
        messages->shown.clear();
        EXPECT_EQ(View()->EditValue(Row(node, c.row), c.text), c.taken) << c.row << " " << c.text;
        EXPECT_EQ(messages->shown.size(), c.taken ? 0u : 1u) << c.row << " " << c.text;
    }
    const BusinessObject* object = node->participant->getPartDataObj();
    EXPECT_EQ(object->getAttrText("ProductId"), "P-1");
    EXPECT_EQ(object->getAttrText("Price"), "9.5");
    EXPECT_EQ(object->getAttrText("InStock"), "12");
    EXPECT_EQ(Row(node, "Price")->text[CRelTreeModel::COL_VALUE], "9.5");
    // An edit moves only a stored participant to PART_CHANGED; one that was never saved must
    // remain PART_NEW.
    EXPECT_EQ(node->participant->m_nState, PART_NEW) << "a new participant stays new";
    // Only the Value column of a row holding a participant is edited.
    for (const CRelInstItem* refused : {node->parent, node->parent->parent})
        EXPECT_FALSE(View()->CanEditValue(*refused));
}

TEST_F(CTavoTest, DeletingParticipantsRenumbersTheRestAndDropsNewOnesAtOnce) {
    StartOn("Pricing", Cancel);
    CRelInstItem* first = NewInstanceWithParticipant("Code");
    ASSERT_NE(first, nullptr);
    CRelInstItem* role = first->parent;
    // With the participant made above, these two additions give the three labels [0], [1] and [2].
    CommandOn({role}, ID_ADD_PARTICIPANT);
    CommandOn({role}, ID_ADD_PARTICIPANT);
    EXPECT_EQ(Labels(role), (std::vector<wxString>{"[0]", "[1]", "[2]"}));
    CJDRelInst* instance = role->instance;
    // The participant is remembered by pointer because its label changes: deleting the middle one
    // turns [2] into [1], and the pointer proves that the right one was removed.
    CJDParticipant* last = role->children[2]->participant;
    CommandOn({role->children[1].get()}, ID_DELETE_PARTICIPANT);
    EXPECT_EQ(Labels(role), (std::vector<wxString>{"[0]", "[1]"}));
    EXPECT_EQ(role->children[1]->participant, last);
    // A new participant leaves the instance's set as well as the tree, so three become two.
    EXPECT_EQ(instance->GetSetOfParts().size(), 2u);
    // A stored one is only marked.
    last->m_nState = PART_STORED;
    CommandOn({role->children[1].get()}, ID_DELETE_PARTICIPANT);
    // The set still holds two although the tree shows one row: the stored participant loses its
    // node but stays in the instance, marked PART_DELETED.
    EXPECT_EQ(instance->GetSetOfParts().size(), 2u);
    EXPECT_EQ(last->m_nState, PART_DELETED);
    EXPECT_EQ(Labels(role), std::vector<wxString>{"[0]"});
}

TEST_F(CTavoTest, DeactivationChecksTheKeyAndMarksNewAndStoredParticipants) {
    StartOn("Pricing", Cancel);
    CRelInstItem* node = NewInstanceWithParticipant("Item");
    ASSERT_NE(node, nullptr);
    CRelInstItem* role = node->parent;
    CommandOn({node}, ID_DEACTIVATE_PARTICIPANT);
    EXPECT_EQ(Shown(), std::vector<wxString>{"The participant being saved does not have a key value"});
    EXPECT_EQ(role->children.size(), 1u) << "the node stays";
    // The participant is taken from the node beforehand, because a successful deactivation removes
    // the node from the role and node must not be used after it.
    CJDParticipant* part = node->participant;
    ASSERT_TRUE(View()->EditValue(Row(node, "ProductId"), "P-9"));
    CommandOn({node}, ID_DEACTIVATE_PARTICIPANT);
    // A participant not yet stored gets a state of its own, distinct from the PART_DEACTIVATED
    // that a stored one gets below.
    EXPECT_EQ(part->m_nState, PART_NEW_DEACTIVATED);
    EXPECT_TRUE(role->children.empty());

    CommandOn({role}, ID_ADD_PARTICIPANT);
    CJDParticipant* stored = role->children[0]->participant;
    stored->m_nState = PART_STORED;
    // The refusal for a stored participant names this id, which is why the message expected below
    // contains 41.
    stored->setInstanceId(41);
    messages->shown.clear();
    CommandOn({role->children[0].get()}, ID_DEACTIVATE_PARTICIPANT);
    EXPECT_EQ(Shown(), std::vector<wxString>{"Participant of Relationship 41 does not have a key value"});
    // The key is written straight into the object, since the view does not let the key of a stored
    // participant be edited.
    CTavoUtils::SetAttrValueText("ProductId", "P-10", BOTYPE_STRING, stored->getPartDataObj());
    CommandOn({role->children[0].get()}, ID_DEACTIVATE_PARTICIPANT);
    EXPECT_EQ(stored->m_nState, PART_DEACTIVATED);
}

TEST_F(CTavoTest, ClearNonKeyEmptiesTheOtherValuesOnly) {
    StartOn("Pricing", Cancel);
    CRelInstItem* node = NewInstanceWithParticipant("Item");
    ASSERT_NE(node, nullptr);
    // The text 7 is valid for String and Double alike, so one value serves all three rows.
    for (const char* row : {"ProductId", "Description", "Price"})
        ASSERT_TRUE(View()->EditValue(Row(node, row), "7"));
    // Set only after the edits: the key could not be typed into a stored participant, and the
    // change to PART_CHANGED checked below has to start from PART_STORED.
    node->participant->m_nState = PART_STORED;
    ShowFrame();
    ClickRow(node);
    ChooseOnRow(node, "Clear Non-key Attribute Value");
    const BusinessObject* object = node->participant->getPartDataObj();
    EXPECT_EQ(object->getAttrText("ProductId"), "7");
    EXPECT_EQ(object->getAttrText("Description"), "");
    EXPECT_EQ(object->getAttrText("Price"), "");
    EXPECT_EQ(Row(node, "Price")->text[CRelTreeModel::COL_VALUE], "");
    EXPECT_EQ(node->participant->m_nState, PART_CHANGED);
    // A data participant takes no Clear Non-key, alone or beside another.
    CRelInstItem* code = NewInstanceWithParticipant("Code");
    // Opens the row's menu and tells whether the command is enabled. A missing item fails the test
    // and counts as disabled, so the null pointer is not followed.
    const auto clearShown = [&](CRelInstItem* row) {
        const vostrel::test::ShownMenu menu = RowMenu(row);
        const vostrel::test::SShownItem* clear =
            vostrel::test::FindShown(menu, "Clear Non-key Attribute Value");
        EXPECT_NE(clear, nullptr) << vostrel::test::Describe(menu);
        return clear && clear->enabled;
    };
    ClickRow(code);
    EXPECT_FALSE(clearShown(code));
    // The Control click adds node to the selection beside code. The command worked on node alone
    // above, so it is the data participant that disables it here.
    ClickRow(node, wxMOD_CONTROL);
    EXPECT_FALSE(clearShown(node));
}

TEST_F(CTavoTest, PasteTakesOnlyTheOwnCopyAndKeepsStoredKeys) {
    StartOn("Pricing", Cancel);
    CRelInstItem* source = NewInstanceWithParticipant("Item");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(source, "ProductId"), "P-1"));
    ASSERT_TRUE(View()->EditValue(Row(source, "Price"), "2.5"));
    ShowFrame();
    ClickRow(source);
    ChooseOnRow(source, "Copy Participant");

    CRelInstItem* role = source->parent;
    CRelInstItem* codeRole = Child(role->parent, "Code");
    ClickRow(codeRole);
    const vostrel::test::ShownMenu codeMenu = RowMenu(codeRole);
    const vostrel::test::SShownItem* refused =
        vostrel::test::FindShown(codeMenu, "Paste Participant");
    ASSERT_NE(refused, nullptr) << vostrel::test::Describe(codeMenu);
    EXPECT_FALSE(refused->enabled) << "another type";
    // Pasting on the role adds a participant, and as that one is new it takes the key P-1 along
    // with the other values.
    ClickRow(role);
    ChooseOnRow(role, "Paste Participant");
    ASSERT_EQ(role->children.size(), 2u);
    CRelInstItem* pasted = role->children[1].get();
    EXPECT_EQ(pasted->participant->m_nState, PART_NEW);
    EXPECT_EQ(Row(pasted, "ProductId")->text[CRelTreeModel::COL_VALUE], "P-1");
    EXPECT_EQ(pasted->participant->getPartDataObj()->getAttrText("Price"), "2.5");

    // Onto a stored participant: the non-key values only.
    CRelInstItem* target = NewInstanceWithParticipant("Item");
    ASSERT_TRUE(View()->EditValue(Row(target, "ProductId"), "P-2"));
    // Marked as stored only after its key is typed. The paste then keeps P-2, brings in the Price
    // 2.5 and moves the state to PART_CHANGED.
    target->participant->m_nState = PART_STORED;
    ClickRow(target);
    ChooseOnRow(target, "Paste Participant");
    EXPECT_EQ(target->participant->getPartDataObj()->getAttrText("ProductId"), "P-2");
    EXPECT_EQ(target->participant->getPartDataObj()->getAttrText("Price"), "2.5");
    EXPECT_EQ(target->participant->m_nState, PART_CHANGED);

    // Korvath's record under the same format name is refused.
    {
        // The locker holds the clipboard open until the end of this block, so it is closed again
        // before the paste command needs it.
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        // The format name matches Tavo's own, so a refusal has to come from the content of the
        // record.
        std::vector<unsigned char> korvath(340, 0);
        korvath[0] = 3;
        korvath[328] = 17;
        auto* data = new wxCustomDataObject(wxDataFormat("CF_JDOBJ"));
        data->SetData(korvath.size(), korvath.data());
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(data);
    }
    // The menu command is run all the same, and an unchanged count of participants shows that
    // nothing was pasted.
    const size_t before = role->children.size();
    ClickRow(role);
    vostrel::test::ChooseMenuItem(*Frame(), "Edit/Paste Participant");
    EXPECT_EQ(role->children.size(), before);
    // Several targets take no paste.
    ClickRow(target, wxMOD_CONTROL);
    // The role is still selected from the click above, so adding target makes two, and the paste
    // is disabled for the pair.
    EXPECT_EQ(View()->Selection().size(), 2u);
    EXPECT_FALSE(IsEnabled(ID_PASTE_PARTICIPANT));
}
