// Children of business objects in the Participant Types window: a child held under a
// multiplicity text, once or several times, is written with its index in the paths that drags
// carry, so that its attributes reach a participant as Tavo reads them, and it is no participant
// type of its own.
#include "tesselintest.h"

#include <algorithm>

#include "botree.h"
#include "mainframe.h"
#include "reldefsave.h"
#include "reltree.h"
#include "roletypes.h"
#include "tesselinids.h"

using namespace vostrel::test;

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

// Each kind of type and attribute a user gives participants, stored as Tavo reads it (Tavo's
// tests open the same definition, "Accounts", and keep instances of it): a simple attribute, a
// child held once, one held several times, and children nested in both ways.
TEST_F(CTesselinTest, EachKindOfAttributeIsStoredWithItsIndexedPath) {
    StartOnDemo();
    CRelTree* tree = Tree();
    ChooseMenuItem(*Frame(), "File/New");
    TypeText("Accounts");
    PressKey(WXK_RETURN);
    for (const char* name : {"Bill", "Cust", "Ref"}) {
        Click(*tree, NodePoint(*tree, RelNode("Accounts")));
        ChooseMenuItem(*Frame(), "File/Add Participant Definition");
        TypeText(name);
        PressKey(WXK_RETURN);
    }
    CBOTree* bo = OpenParticipantTypes()->Tree();
    // The node at `path` of the Participant Types ("Customer/Contact/Phone"), its branches open.
    auto typeNode = [&](const wxString& path) {
        wxTreeItemId item = bo->DefinitionsNode();
        for (wxString rest = path; item.IsOk() && !rest.empty(); rest = rest.AfterFirst('/')) {
            bo->Expand(item);
            item = Child(*bo, item, rest.BeforeFirst('/'));
        }
        return item;
    };
    ASSERT_EQ(DropOn(Node("Accounts/Cust"), bo->DragPayload(typeNode("Customer"))), wxDragCopy);
    ASSERT_EQ(DropOn(Node("Accounts/Bill"), bo->DragPayload(typeNode("Invoice"))), wxDragCopy);
    ASSERT_EQ(DropOn(Node("Accounts/Ref"), bo->DragPayload(bo->DataNode())), wxDragCopy);
    struct Case { const char* type; const char* label; bool key; };
    const Case cases[] = {
        {"Customer/CustomerId", "Cust/Customer/CustomerId", true},
        {"Customer/Contact/Phone", "Cust/Customer/Contact[0].Phone", false},
        {"Customer/Addresses/Street", "Cust/Customer/Addresses[0].Street", false},
        {"Invoice/InvoiceId", "Bill/Invoice/InvoiceId", true},
        {"Invoice/Billed/Contact/Phone", "Bill/Invoice/Billed[0].Contact[0].Phone", false},
        {"Invoice/Items/Discounts/Code", "Bill/Invoice/Items[0].Discounts[0].Code", false},
    };
    for (const Case& c : cases) {
        const wxString participantBO = wxString(c.label).BeforeLast('/');
        const size_t before = Labels(*tree, Node("Accounts/" + participantBO)).size();
        EXPECT_EQ(DropOn(Node("Accounts/" + participantBO), bo->DragPayload(typeNode(c.type))),
                  wxDragCopy) << c.type;
        WaitUntil([&] { return Labels(*tree, Node("Accounts/" + participantBO)).size() == before + 1; });
        // A dropped attribute identifies the participant; the others are made plain ones.
        if (!c.key)
            ChooseInNodeMenu(Node("Accounts/" + wxString(c.label)), "Participant Instance Identifier");
    }
    OnNextModal([](wxDialog& d) { d.EndModal(CRelDefSave::ANSWER_YES); });
    Click(*tree, NodePoint(*tree, RelNode("Accounts")));
    ChooseMenuItem(*Frame(), "File/Save");
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;

    const CRepoRelDef stored = StoredRelationship("Accounts");
    std::vector<wxString> shown, expected;
    for (const CRepoRole& role : stored.roles) {
        shown.push_back(role.name + ": " + role.boPath);
        for (const CRepoRoleAttr& attr : role.attrs)
            shown.push_back(role.name + "/" + role.boPath + "/" + attr.path + (attr.isKey ? " key" : ""));
    }
    std::sort(shown.begin(), shown.end());
    for (const char* role : {"Bill: Invoice", "Cust: Customer", "Ref: "})
        expected.push_back(role);
    for (const Case& c : cases)
        expected.push_back(wxString(c.label) + (c.key ? " key" : ""));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
}
