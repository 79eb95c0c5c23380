// Tavo on a definition such as Tesselin stores it when a user drags each kind of attribute
// (Tesselin's tests check that its drops store these paths): a simple attribute, a child held
// once, one held several times and children nested both ways, and a data participant. New
// instances take values of every row, are saved, read back, edited and saved again.
#include "tavotest.h"

#include <bodkit.h>
#include <hostlink.h>

#include "instancesaver.h"
#include "mainframe.h"
#include "tavoutils.h"
#include "tavoview.h"

using namespace vostrel::test;

namespace {
// One attribute row of the definition. The same table builds the roles, fills the new instance and
// checks what is read back, so a row added here is covered in all three places.
struct SRow {
    const char* role;
    const char* bo;
    const char* path;
    bool key;
    const char* value;
};
// Rows of one role must name the same bo, as only the first row found for a role sets its type.
// Each role has one key row; a path such as Items[0].Discounts[0].Code reaches a child of a child.
const SRow kRows[] = {
    {"Cust", "Customer", "CustomerId", true, "C-9"},
    {"Cust", "Customer", "Contact[0].Phone", false, "555-0199"},
    {"Cust", "Customer", "Addresses[0].Street", false, "Main St 1"},
    {"Bill", "Invoice", "InvoiceId", true, "I-9"},
    {"Bill", "Invoice", "Billed[0].Contact[0].Phone", false, "555-0200"},
    {"Bill", "Invoice", "Items[0].Discounts[0].Code", false, "D10"},
};
}  // namespace

TEST_F(CTavoTest, InstancesOfEveryKindOfAttributeAreKeptAndEdited) {
    password = MakeDemoRepository();
    CDataManager* dm = CDataManager::InitInstance();
    ASSERT_TRUE(dm->LogToServer("demo", "demo", wxString::FromUTF8(password)));
    try {
        CJDRelationDef* def = dm->AddRelationshipDef("Accounts");
        for (const char* role : {"Bill", "Cust"}) {
            CJDRoleBO* bo = nullptr;
            // The role is created at its first matching row and bo is reused after that: for Bill,
            // InvoiceId creates the role as Invoice, and the next two rows only add attributes to
            // it.
            for (const SRow& r : kRows)
                if (wxString(r.role) == role) {
                    if (!bo)
                        bo = def->createRole(role)->setRoleBOType(r.bo, "1.0.0");
                    bo->addBOAttr(r.path, r.key ? 1 : 0);
                }
        }
        // Ref holds plain string data instead of a business object, so it has no entry in kRows
        // and gets its value separately below.
        def->createRole("Ref")->setStringDataType();
        def->Save();
    } catch (const CJDException& e) {
        // FAIL returns from the test body, so the steps below do not run on a definition that
        // could not be saved.
        FAIL() << e.getExceptionStr();
    }
    dm->Disconnect();

    StartOn("Accounts", Cancel);
    ShowFrame();
    ChooseMenuItem(*Frame(), "File/New");
    CRelInstItem* instance = View()->Model()->Roots().back().get();
    for (const char* role : {"Bill", "Cust", "Ref"}) {
        CRelInstItem* roleNode = Child(instance, role);
        ASSERT_NE(roleNode, nullptr);
        ClickRow(roleNode);
        ChooseOnRow(roleNode, "Add Particpant");
    }
    // Gives the first participant of the role, or null when the role is absent or has none.
    auto participant = [&](CRelInstItem* inst, const char* role) -> CRelInstItem* {
        CRelInstItem* roleNode = Child(inst, role);
        return roleNode && !roleNode->children.empty() ? roleNode->children[0].get() : nullptr;
    };
    for (const SRow& r : kRows) {
        CRelInstItem* row = Row(participant(instance, r.role), r.path);
        ASSERT_NE(row, nullptr) << r.path;
        EXPECT_EQ(row->text[CRelTreeModel::COL_TYPE], "String") << r.path;
        EXPECT_TRUE(View()->EditValue(row, r.value)) << r.path;
    }
    // The value of a data participant is edited on the participant's own node, as there is no
    // attribute row beneath it.
    ASSERT_TRUE(View()->EditValue(participant(instance, "Ref"), "R-9"));
    ClickRow(instance);
    ChooseMenuItem(*Frame(), "File/Save");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    EXPECT_FALSE(CInstanceSaver::HasPendingChanges(View()->Service()));
    const wxString label = instance->text[CRelTreeModel::COL_NAME];
    EXPECT_NE(label, "???");

    // Read back: every row shows its type and value; a stored plain value is edited and saved.
    const auto readBack = [&] {
        // The answer to the dialog is set up before the menu item is chosen, since the choice
        // opens the dialog modally and returns only once it is closed.
        OnNextModal(RetrieveAll);
        ChooseMenuItem(*Frame(), "File/Retrieve Relationship...");
        CRelInstItem* again = Child(nullptr, label);
        if (again)
            View()->ExpandNode(again);
        return again;
    };
    CRelInstItem* stored = readBack();
    ASSERT_NE(stored, nullptr);
    for (const SRow& r : kRows) {
        CRelInstItem* row = Row(participant(stored, r.role), r.path);
        ASSERT_NE(row, nullptr) << r.path;
        EXPECT_EQ(row->text[CRelTreeModel::COL_TYPE], "String") << r.path;
        EXPECT_EQ(row->text[CRelTreeModel::COL_VALUE], r.value) << r.path;
        // Once stored, a key is fixed: CustomerId takes no edit, while Contact[0].Phone still
        // does.
        EXPECT_EQ(View()->CanEditValue(*row), !r.key) << r.path;
    }
    EXPECT_EQ(participant(stored, "Ref")->text[CRelTreeModel::COL_VALUE], "R-9");
    // Saved by the participant's Save Participant, and by the role's.
    CRelInstItem* bill = participant(stored, "Bill");
    ASSERT_TRUE(View()->EditValue(Row(bill, "Billed[0].Contact[0].Phone"), "555-0300"));
    // The row must be on display before it can be clicked; EditValue above needs no such step.
    View()->ExpandAncestors(bill);
    ClickRow(bill);
    ChooseOnRow(bill, "Save Participant");
    CRelInstItem* cust = participant(stored, "Cust");
    ASSERT_TRUE(View()->EditValue(Row(cust, "Addresses[0].Street"), "Side St 2"));
    ClickRow(cust->parent);
    ChooseOnRow(cust->parent, "Save Participant");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    EXPECT_FALSE(CInstanceSaver::HasPendingChanges(View()->Service()));

    // A second retrieve shows what was really stored, not what the tree still held. The discount
    // code was not edited, so D10 shows that saving the changed phone kept the rest of the
    // invoice.
    stored = readBack();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Row(participant(stored, "Bill"), "Billed[0].Contact[0].Phone")->text[CRelTreeModel::COL_VALUE],
              "555-0300");
    EXPECT_EQ(Row(participant(stored, "Bill"), "Items[0].Discounts[0].Code")->text[CRelTreeModel::COL_VALUE],
              "D10");
    EXPECT_EQ(Row(participant(stored, "Cust"), "Addresses[0].Street")->text[CRelTreeModel::COL_VALUE],
              "Side St 2");
}
