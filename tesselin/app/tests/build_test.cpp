// A relationship built as a user builds it: named in place, participants typed and given key
// attributes by dragging from the Participant Types window (through the drop handler a real drop
// reaches), attributes reordered, saved, and seen again after a restart.
#include "tesselintest.h"

#include <hostlink.h>
#include <repository.h>

#include "botree.h"
#include "mainframe.h"
#include "nodetypes.h"
#include "reldefsave.h"
#include "reltree.h"
#include "roletypes.h"
#include "tesselinids.h"

using vostrel::test::OnNextModal;
using vostrel::test::WaitUntil;

// One story in two runs: the definition is built and saved in the first, and only what the
// repository kept can appear in the second. The steps build on each other, so moving one changes
// what the later checks find.
TEST_F(CTesselinTest, ARelationshipIsBuiltByDragAndDropSavedAndSeenAgain) {
    StartOnDemo();
    CRelTree* tree = Tree();
    Command(ID_FILE_NEW_RELATIONSHIP);
    EditLabel(tree->GetSelection(), "Orders");
    // The new label is awaited because RelNode and Child find nodes by their text.
    WaitUntil([&] { return tree->GetItemText(tree->GetSelection()) == "Orders"; });
    for (const char* name : {"Buyer", "Note"}) {
        // Adding a participant acts on the selected node, and the previous pass left the selection
        // on "Buyer".
        tree->SelectItem(RelNode("Orders"));
        Command(ID_ADD_PARTICIPANT);
        EditLabel(tree->GetSelection(), name);
        WaitUntil([&] { return tree->GetItemText(tree->GetSelection()) == name; });
    }
    const wxTreeItemId orders = RelNode("Orders");
    const wxTreeItemId buyer = Child(*tree, orders, "Buyer");
    const wxTreeItemId note = Child(*tree, orders, "Note");

    CBOTree* bo = OpenParticipantTypes()->Tree();
    const wxTreeItemId customer = Child(*bo, bo->DefinitionsNode(), "Customer");
    const CRelDragPayload customerDrag = bo->DragPayload(customer);
    EXPECT_EQ(customerDrag.m_strPath, "Customer");
    EXPECT_EQ(customerDrag.m_strVersion, "1.0.0");

    // Only the process id differs from the good payload, so nothing else can explain the refusal.
    CRelDragPayload foreign = customerDrag;
    foreign.m_pid += 1;
    EXPECT_EQ(DropOn(buyer, foreign), wxDragNone) << "dragged from another program";
    EXPECT_EQ(DropOn(orders, customerDrag), wxDragNone) << "a definition onto a relationship";
    // The refused drops come before this one, while "Buyer" still has no type; the same payload is
    // accepted once and then refused.
    EXPECT_EQ(DropOn(buyer, customerDrag), wxDragCopy);
    const wxTreeItemId roleBO = Child(*tree, buyer, "Customer");
    EXPECT_EQ(tree->GetItemImage(roleBO), IMG_BUSINESS_OBJECT);
    EXPECT_EQ(DropOn(buyer, customerDrag), wxDragNone) << "the participant has a type already";

    // A definition held several times under another is no participant type.
    bo->Expand(customer);
    const wxTreeItemId addresses = Child(*bo, customer, "Addresses");
    // A member held several times is addressed by index, from 0, and its own members continue that
    // path.
    EXPECT_EQ(bo->DragPayload(addresses).m_strPath, "Customer.Addresses[0]");
    // "Note" has no type yet, so the refusal comes from the definition and not from the
    // participant being taken.
    EXPECT_EQ(DropOn(note, bo->DragPayload(addresses)), wxDragNone);
    bo->Expand(addresses);
    EXPECT_EQ(bo->DragPayload(Child(*bo, addresses, "Street")).m_strPath, "Customer.Addresses[0].Street");

    // The attributes are dropped in the reverse of the order expected below; a tree that merely
    // appended them would show Status, Name, CustomerId and fail.
    for (const char* attr : {"Status", "Name", "CustomerId"})
        EXPECT_EQ(DropOn(roleBO, bo->DragPayload(Child(*bo, customer, attr))), wxDragCopy) << attr;
    const wxTreeItemId address = Child(*bo, bo->DefinitionsNode(), "Address");
    bo->Expand(address);
    EXPECT_EQ(DropOn(roleBO, bo->DragPayload(Child(*bo, address, "City"))), wxDragNone)
        << "an attribute of another business object";
    WaitUntil([&] { return Labels(*tree, roleBO).size() == 3; });
    EXPECT_EQ(Labels(*tree, roleBO), (std::vector<wxString>{"CustomerId", "Name", "Status"}));
    const wxTreeItemId id = Child(*tree, roleBO, "CustomerId");
    EXPECT_EQ(tree->GetItemImage(id), IMG_KEY_ATTRIBUTE);

    // The third attribute dropped on the first goes first; only the tree's order changes.
    const wxTreeItemId status = Child(*tree, roleBO, "Status");
    // CustomerId, Name, Status becomes Status, CustomerId, Name: the dragged node is put before
    // the one it is dropped on. From here nodes are looked up by label again, so nothing relies on
    // a moved node keeping its id.
    EXPECT_EQ(DropOn(id, tree->DragPayload(status)), wxDragCopy);
    EXPECT_EQ(Labels(*tree, roleBO), (std::vector<wxString>{"Status", "CustomerId", "Name"}));
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Status") << "the move is not undone";
    EXPECT_EQ(DropOn(Child(*tree, roleBO, "Status"), tree->DragPayload(Child(*tree, roleBO, "Status"))),
              wxDragNone) << "onto itself";

    // A dropped attribute identifies the participant's instance; the menu entry turns that off
    // and on again.
    ChooseInNodeMenu(Child(*tree, roleBO, "Name"), "Participant Instance Identifier");
    EXPECT_EQ(tree->GetItemImage(Child(*tree, roleBO, "Name")), IMG_ATTRIBUTE);
    ChooseInNodeMenu(Child(*tree, roleBO, "Name"), "Participant Instance Identifier");
    EXPECT_EQ(tree->GetItemImage(Child(*tree, roleBO, "Name")), IMG_KEY_ATTRIBUTE);
    // Status stays switched off while Name ends switched on, so the restart has both kinds of
    // attribute to bring back.
    ChooseInNodeMenu(Child(*tree, roleBO, "Status"), "Participant Instance Identifier");
    EXPECT_EQ(tree->GetItemImage(Child(*tree, roleBO, "Status")), IMG_ATTRIBUTE);

    // The earlier refusal left "Note" without a type, so it can still take the data node.
    EXPECT_EQ(DropOn(note, bo->DragPayload(bo->DataNode())), wxDragCopy);
    EXPECT_EQ(tree->GetItemImage(Child(*tree, note, "Data")), IMG_DATA);

    tree->SelectItem(RelNode("Orders"));
    wxString prompt;
    // The handler has to be in place before the command, which does not return until its modal
    // dialog has ended. The prompt is copied out because the dialog is finished when it is
    // checked.
    OnNextModal([&](wxDialog& d) {
        auto& save = dynamic_cast<CRelDefSave&>(d);
        prompt = save.PromptText()->GetLabel();
        // A save of one chosen relationship offers no Cancel button.
        EXPECT_EQ(d.FindWindow(CRelDefSave::ANSWER_CANCEL), nullptr);
        // Ticking this box is what the REPO_REL_SCHEMA state below depends on.
        save.SchemaBox()->SetValue(true);
        save.EndModal(CRelDefSave::ANSWER_YES);
    });
    Command(ID_FILE_SAVE);
    EXPECT_EQ(prompt, "Relationship definition :Orders");
    EXPECT_EQ(CDataManager::InitInstance()->IgetRelationshipState("Orders", "1.0.0"), REPO_REL_SCHEMA);
    // The text after << is evaluated only when the check fails, so shown[0] is not read from an
    // empty list.
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;

    // The tree and the item ids of the first run end here; everything below is fetched anew.
    Stop();
    StartOnDemo({"-oOrders"});
    tree = Tree();
    const wxTreeItemId again = RelNode("Orders");
    EXPECT_TRUE(tree->IsExpanded(again));
    const wxTreeItemId customerAgain = Child(*tree, Child(*tree, again, "Buyer"), "Customer");
    // Status was first when the definition was saved, yet the order is back to CustomerId, Name,
    // Status: the move was not stored, while the key marks checked next were.
    EXPECT_EQ(Labels(*tree, customerAgain), (std::vector<wxString>{"CustomerId", "Name", "Status"}));
    EXPECT_EQ(tree->GetItemImage(Child(*tree, customerAgain, "CustomerId")), IMG_KEY_ATTRIBUTE);
    EXPECT_EQ(tree->GetItemImage(Child(*tree, customerAgain, "Name")), IMG_KEY_ATTRIBUTE);
    EXPECT_EQ(tree->GetItemImage(Child(*tree, customerAgain, "Status")), IMG_ATTRIBUTE);
    EXPECT_EQ(tree->GetItemImage(Child(*tree, Child(*tree, again, "Note"), "Data")), IMG_DATA);
}

// The copy is pasted while its source exists, then the source is deleted to show that the held
// copy depends on it.
TEST_F(CTesselinTest, APastedParticipantIsNamedAtOnceAndACopyGoesWithItsNode) {
    StartOnDemo();
    CRelTree* tree = Tree();
    const wxTreeItemId crm = Child(*tree, RelNode("Client"), "Crm");
    tree->SelectItem(crm);
    ASSERT_TRUE(IsEnabled(ID_EDIT_COPY));
    Command(ID_EDIT_COPY);
    tree->SelectItem(tree->GetRootItem());
    // Whether Paste is enabled depends on both the kind of node copied and the node selected.
    EXPECT_FALSE(IsEnabled(ID_EDIT_PASTE)) << "a participant onto the root";
    tree->SelectItem(RelNode("Product"));
    ASSERT_TRUE(IsEnabled(ID_EDIT_PASTE));
    Command(ID_EDIT_PASTE);
    ASSERT_TRUE(tree->IsEditingLabel());
    EditLabel(tree->GetSelection(), "Shop");
    WaitUntil([&] { return tree->GetItemText(tree->GetSelection()) == "Shop"; });
    const wxTreeItemId shop = Child(*tree, RelNode("Product"), "Shop");
    // The participant brings its business object along under the new name.
    EXPECT_EQ(Labels(*tree, shop), (std::vector<wxString>{"Customer"}));
    // The definition in memory is looked at, not the tree: it knows the participant by the typed
    // name and counts it as new, since nothing has been saved.
    CJDRole* pasted = CDataManager::InitInstance()->GetRelationshipDef("Product")->FindRole("Shop");
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(pasted->isNew());

    // The copied node deleted: nothing is left to paste.
    tree->SelectItem(Child(*tree, RelNode("Client"), "Crm"));
    Command(ID_EDIT_DELETE);
    EXPECT_TRUE(messages->shown.empty()) << "a participant goes without a question";
    tree->SelectItem(RelNode("SalesOrd"));
    // SalesOrd is a relationship and could take a participant, as Product did, so a disabled Paste
    // means the copy is gone.
    EXPECT_FALSE(IsEnabled(ID_EDIT_PASTE));
}
