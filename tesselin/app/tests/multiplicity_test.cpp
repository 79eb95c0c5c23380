// Children of business objects in the Participant Types window: a child held under a
// multiplicity text, once or several times, is written with its index in the paths that drags
// carry, so that its attributes reach a participant as Tavo reads them, and it is no participant
// type of its own.
#include "tesselintest.h"

#include "botree.h"
#include "reltree.h"
#include "roletypes.h"
#include "tesselinids.h"

using vostrel::test::WaitUntil;

TEST_F(CTesselinTest, AChildTakesItsIndexInPathsAndIsNoParticipantType) {
    StartOnDemo();
    CRelTree* tree = Tree();
    tree->SelectItem(RelNode("Client"));
    Command(ID_ADD_PARTICIPANT);
    EditLabel(tree->GetSelection(), "Spare");
    WaitUntil([&] { return tree->GetItemText(tree->GetSelection()) == "Spare"; });
    const wxTreeItemId spare = Child(*tree, RelNode("Client"), "Spare");

    CBOTree* bo = OpenParticipantTypes()->Tree();
    const wxTreeItemId customer = Child(*bo, bo->DefinitionsNode(), "Customer");
    bo->Expand(customer);
    struct Case { const char* child; const char* path; };
    for (const Case& c : {Case{"Contact", "Customer.Contact[0]"},
                          Case{"Addresses", "Customer.Addresses[0]"}}) {
        const CRelDragPayload drag = bo->DragPayload(Child(*bo, customer, c.child));
        EXPECT_EQ(drag.m_strPath, c.path);
        EXPECT_EQ(DropOn(spare, drag), wxDragNone) << c.child << " is no participant type";
    }
    const wxTreeItemId contact = Child(*bo, customer, "Contact");
    bo->Expand(contact);
    const wxTreeItemId crm = Node("Client/Crm/Customer");
    EXPECT_EQ(DropOn(crm, bo->DragPayload(Child(*bo, contact, "Phone"))), wxDragCopy);
    WaitUntil([&] { return Labels(*tree, crm).size() == 3; });
    EXPECT_EQ(Labels(*tree, crm), (std::vector<wxString>{"Contact[0].Phone", "CustomerId", "Name"}));
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
}
