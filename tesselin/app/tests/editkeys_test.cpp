// The Edit menu's further keys in the relationship tree, pressed as a user presses them: Ctrl+Ins
// copies, Shift+Ins pastes (a relationship onto the root), Shift+Del deletes (an attribute, with
// no question); then Save All stores every definition without asking.
#include "tesselintest.h"

#include <hostlink.h>

#include "mainframe.h"
#include "reltree.h"

using namespace vostrel::test;

TEST_F(CTesselinTest, TheFurtherEditKeysCopyPasteAndDeleteAndSaveAllStoresThem) {
    StartOnDemo();
    CRelTree* tree = Tree();
    auto selected = [&] { return tree->GetItemText(tree->GetSelection()); };
    Click(*tree, NodePoint(*tree, RelNode("Client")));
    PressKey(WXK_INSERT, wxMOD_CONTROL);
    Click(*tree, NodePoint(*tree, tree->GetRootItem()));
    PressKey(WXK_INSERT, wxMOD_SHIFT);
    ASSERT_TRUE(tree->IsEditingLabel()) << "the pasted relationship is named at once";
    EXPECT_EQ(selected(), "Copy");
    TypeText("Clone");
    PressKey(WXK_RETURN);
    EXPECT_EQ(selected(), "Clone");
    EXPECT_EQ(Labels(*tree, RelNode("Clone")), (std::vector<wxString>{"Crm", "Erp"}));

    Click(*tree, NodePoint(*tree, Node("Clone/Crm/Customer/Name")));
    PressKey(WXK_DELETE, wxMOD_SHIFT);
    EXPECT_EQ(Labels(*tree, Node("Clone/Crm/Customer")), std::vector<wxString>{"CustomerId"});
    EXPECT_EQ(Labels(*tree, Node("Client/Crm/Customer")),
              (std::vector<wxString>{"CustomerId", "Name"})) << "the copied definition keeps it";
    // Shift+Del on the root deletes nothing.
    Click(*tree, NodePoint(*tree, tree->GetRootItem()));
    PressKey(WXK_DELETE, wxMOD_SHIFT);
    EXPECT_EQ(Labels(*tree, tree->GetRootItem()),
              (std::vector<wxString>{"Client", "Clone", "Product", "SalesOrd"}));
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;

    ChooseMenuItem(*Frame(), "File/Save All");
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
    const CRepoRelDef stored = StoredRelationship("Clone");
    ASSERT_EQ(stored.roles.size(), 2u);
    std::vector<wxString> crm;
    for (const CRepoRole& role : stored.roles)
        if (role.name == "Crm")
            for (const CRepoRoleAttr& attr : role.attrs)
                crm.push_back(attr.path);
    EXPECT_EQ(crm, std::vector<wxString>{"CustomerId"});
}
