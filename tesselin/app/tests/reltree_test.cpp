// The relationship tree's branches: every node inserted by the fill, what the branches show once
// open, the objects found below branches not opened yet, and changes made to branches not opened
// yet.
#include "tesselintest.h"

#include <hostlink.h>

#include "botree.h"
#include "mainframe.h"
#include "reltree.h"
#include "roletypes.h"
#include "tesselinids.h"

namespace {
// The labels below `item`, one line per node, indented by two blanks per level.
void Outline(const wxTreeCtrl& tree, const wxTreeItemId& item, int depth, std::vector<wxString>& out) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(item, cookie); c.IsOk(); c = tree.GetNextChild(item, cookie)) {
        out.push_back(wxString(' ', 2 * depth) + tree.GetItemText(c));
        Outline(tree, c, depth + 1, out);
    }
}
}  // namespace

TEST_F(CTesselinTest, TheFillInsertsEveryNodeOfEveryDefinitionAtOnce) {
    StartOnDemo();
    CRelTree* tree = Tree();
    // The three relationships of the demo with their participants, types and attributes, none
    // of them opened yet.
    EXPECT_EQ(tree->wxTreeCtrl::GetChildrenCount(tree->GetRootItem(), true), 25u);
    EXPECT_FALSE(tree->IsExpanded(RelNode("SalesOrd")));
}

TEST_F(CTesselinTest, EveryBranchShowsWhatTheDefinitionsHoldOnceOpened) {
    StoreRelationship("Empty", {});
    StartOnDemo();
    CRelTree* tree = Tree();
    const wxTreeItemId root = tree->GetRootItem();
    // Closed, each definition shows its expand button when it has participants.
    struct Case { const char* name; bool button; };
    for (const Case& c : {Case{"Client", true}, Case{"Empty", false}, Case{"Product", true},
                          Case{"SalesOrd", true}}) {
        EXPECT_EQ(tree->ItemHasChildren(RelNode(c.name)), c.button) << c.name;
        EXPECT_FALSE(tree->IsExpanded(RelNode(c.name))) << c.name;
    }

    // An attribute deep in a branch never opened is found, with the nodes above it.
    CJDRole* web = CDataManager::InitInstance()->GetRelationshipDef("SalesOrd")->FindRole("Web");
    ASSERT_TRUE(web);
    auto* order = dynamic_cast<CJDRoleBO*>(web->getRoleType());
    ASSERT_TRUE(order);
    const wxTreeItemId line = tree->FindObject(order->FindAttr("Lines[0].LineNumber"));
    ASSERT_TRUE(line.IsOk());
    std::vector<wxString> path;
    for (wxTreeItemId n = line; n.IsOk() && n != root; n = tree->GetItemParent(n))
        path.insert(path.begin(), tree->GetItemText(n));
    EXPECT_EQ(path, (std::vector<wxString>{"SalesOrd", "Web", "SalesOrder", "Lines[0].LineNumber"}));

    // Expand Tree on the root: every node of every definition, in the order of a full fill.
    tree->SelectItem(root);
    Command(ID_EXPAND_TREE);
    std::vector<wxString> outline;
    Outline(*tree, root, 0, outline);
    EXPECT_EQ(outline, (std::vector<wxString>{
                           "Client", "  Crm", "    Customer", "      CustomerId", "      Name",
                           "  Erp", "    Customer", "      CustomerId", "      Status",
                           "Empty",
                           "Product", "  Catalog", "    Product", "      Description",
                           "      ProductId", "  Sku", "    Data",
                           "SalesOrd", "  Erp", "    SalesOrder", "      CustomerId",
                           "      OrderId", "  Web", "    SalesOrder", "      Lines[0].LineNumber",
                           "      OrderId"}));
    for (const char* name : {"Client", "Product", "SalesOrd"})
        EXPECT_TRUE(tree->IsExpanded(RelNode(name))) << name;
    Command(ID_COLLAPSE_TREE);
    EXPECT_FALSE(tree->IsExpanded(RelNode("Client")));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CTesselinTest, ChangesToBranchesNotOpenedYetShowEachNodeOnce) {
    StartOnDemo();
    CRelTree* tree = Tree();
    // A participant pasted into a definition never opened.
    tree->SelectItem(Child(*tree, RelNode("Client"), "Crm"));
    Command(ID_EDIT_COPY);
    tree->SelectItem(RelNode("Product"));
    Command(ID_EDIT_PASTE);
    EditLabel(tree->GetSelection(), "Shop");
    vostrel::test::WaitUntil([&] { return tree->GetItemText(tree->GetSelection()) == "Shop"; });
    EXPECT_EQ(Labels(*tree, RelNode("Product")), (std::vector<wxString>{"Catalog", "Shop", "Sku"}));

    // Drops onto nodes in sight whose own branches were never opened.
    CBOTree* bo = Frame()->ShowRoleTypes()->Tree();
    const wxTreeItemId customer = Child(*bo, bo->DefinitionsNode(), "Customer");
    const wxTreeItemId client = RelNode("Client");
    tree->Expand(client);
    const wxTreeItemId crm = Child(*tree, client, "Crm");
    EXPECT_EQ(DropOn(crm, bo->DragPayload(customer)), wxDragNone) << "Crm has a type already";
    EXPECT_EQ(Labels(*tree, crm), (std::vector<wxString>{"Customer"}));

    const wxTreeItemId erp = Child(*tree, client, "Erp");
    tree->Expand(erp);
    const wxTreeItemId roleBO = Child(*tree, erp, "Customer");
    EXPECT_FALSE(tree->IsExpanded(roleBO));
    bo->Expand(customer);
    EXPECT_EQ(DropOn(roleBO, bo->DragPayload(Child(*bo, customer, "Name"))), wxDragCopy);
    vostrel::test::WaitUntil([&] { return tree->GetItemText(tree->GetSelection()) == "Name"; });
    EXPECT_EQ(Labels(*tree, roleBO), (std::vector<wxString>{"CustomerId", "Name", "Status"}));
    EXPECT_TRUE(messages->shown.empty());
}
