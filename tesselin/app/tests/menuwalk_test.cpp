// The menu walk: Tesselin on the demo repository, driven as a user drives it. The context menu
// of every kind of node is opened by a right click and read, and every one of its items is
// chosen. A toolkit assertion on the way fails the test.
#include "tesselintest.h"

#include <hostlink.h>

#include "botree.h"
#include "dlgchangeindex.h"
#include "mainframe.h"
#include "nodetypes.h"
#include "reldefsave.h"
#include "reltree.h"
#include "roletypes.h"
#include "settingsdialog.h"
#include "tesselinids.h"

using namespace vostrel::test;

TEST_F(CTesselinTest, MenuWalkEveryKindOfNodeHasItsContextMenu) {
    StartOnDemo();
    CRelTree* tree = Tree();
    // Expand and Collapse end every menu of the relationship tree.
    const wxString ends = "----\nExpand\nCollapse\n";
    struct Case { const char* node; wxString menu; };
    const Case cases[] = {
        {"", "New Relationship\n" + ends},
        {"Client", "Show Tavo...\n----\nRename [disabled]\nDelete\nSave\n"
                   "Add Participant Definition\nAdvanced Settings...\n" + ends},
        {"Client/Crm", "Rename [disabled]\nDelete\nParticipant Types...\nAdvanced Settings...\n" + ends},
        {"Client/Crm/Customer", "Advanced Settings...\n" + ends},
        {"Client/Crm/Customer/CustomerId", "Participant Instance Identifier [checked]\n"
                                           "Change Index [disabled]\nAdvanced Settings...\nDelete\n" + ends},
        {"Client/Crm/Customer/Name", "Participant Instance Identifier\nChange Index [disabled]\n"
                                     "Advanced Settings...\nDelete\n" + ends},
        {"SalesOrd/Web/SalesOrder/Lines[0].LineNumber",
         "Participant Instance Identifier\nChange Index\nAdvanced Settings...\nDelete\n" + ends},
        {"Product/Sku/Data", "Expand\nCollapse\n"},
    };
    for (const Case& c : cases) {
        const ShownMenu shown = ReadContextMenu(*tree, NodePoint(*tree, Node(c.node)));
        EXPECT_EQ(Describe(shown).ToStdString(), c.menu.ToStdString()) << c.node;
        EXPECT_EQ(tree->GetSelection(), Node(c.node)) << "the right click selects " << c.node;
    }

    // Nodes made here: Rename is offered until they are stored, Show Tavo only once they are.
    PressKey('N', wxMOD_CONTROL);
    ASSERT_TRUE(tree->IsEditingLabel());
    EXPECT_TRUE(ReadContextMenu(*tree, NodePoint(*tree, Node("Client"))).empty())
        << "no menu while a label is edited";
    ASSERT_TRUE(tree->IsEditingLabel()) << "the right click leaves the edit open";
    TypeText("Fresh");
    PressKey(WXK_RETURN);
    EXPECT_EQ(Describe(ReadContextMenu(*tree, NodePoint(*tree, Node("Fresh")))).ToStdString(),
              ("Show Tavo... [disabled]\n----\nRename\nDelete\nSave\n"
               "Add Participant Definition\nAdvanced Settings...\n" + ends).ToStdString());
    ChooseMenuItem(*Frame(), "File/Add Participant Definition");
    TypeText("Guest");
    PressKey(WXK_RETURN);
    EXPECT_EQ(Describe(ReadContextMenu(*tree, NodePoint(*tree, Node("Fresh/Guest")))).ToStdString(),
              ("Rename\nDelete\nParticipant Types...\nAdvanced Settings...\n" + ends).ToStdString());

    // Beside and below the nodes there is nothing to act on.
    const wxPoint last = NodePoint(*tree, Node("SalesOrd"));
    EXPECT_TRUE(ReadContextMenu(*tree, last + wxPoint(tree->GetClientSize().x / 2, 0)).empty());
    EXPECT_TRUE(ReadContextMenu(*tree, wxPoint(last.x, tree->GetClientSize().y - 5)).empty());

    // The trees of the Participant Types window and of Advanced Settings have no context menus.
    CRoleTypes* types = OpenParticipantTypes();
    CBOTree* bo = types->Tree();
    const wxTreeItemId customer = Child(*bo, bo->DefinitionsNode(), "Customer");
    bo->Expand(customer);
    for (const wxTreeItemId& node : {bo->GetRootItem(), bo->DataNode(), bo->DefinitionsNode(), customer,
                                     Child(*bo, customer, "Name")})
        EXPECT_TRUE(ReadContextMenu(*bo, NodePoint(*bo, node)).empty()) << bo->GetItemText(node);
    types->Close();
    OnNextModal([&](wxDialog& d) {
        CRelTree* own = dynamic_cast<CSettingsDialog&>(d).Tree();
        WaitUntil([&] { return own->IsShownOnScreen(); });
        EXPECT_TRUE(ReadContextMenu(*own, NodePoint(*own, own->GetSelection())).empty());
        d.EndModal(wxID_CANCEL);
    });
    ChooseMenuItem(*Frame(), "Edit/Advanced Settings...");
}

TEST_F(CTesselinTest, MenuWalkEveryContextMenuItemRunsItsCommand) {
    StartOnDemo();
    CRelTree* tree = Tree();
    auto selected = [&] { return tree->GetItemText(tree->GetSelection()); };
    // Names the node whose label edit the item opened.
    auto name = [&](const wxString& edited, const wxString& text) {
        ASSERT_TRUE(tree->IsEditingLabel());
        EXPECT_EQ(selected(), edited);
        TypeText(text);
        PressKey(WXK_RETURN);
        EXPECT_EQ(selected(), text);
    };
    // Cancels Advanced Settings when it opens, after checking the node it starts on.
    auto settingsOn = [&](const wxString& node) {
        OnNextModal([node](wxDialog& d) {
            auto& dlg = dynamic_cast<CSettingsDialog&>(d);
            EXPECT_EQ(dlg.Tree()->GetItemText(dlg.Tree()->GetSelection()), node);
            EXPECT_EQ(dlg.ObjectName()->GetLabel(), node);
            dlg.EndModal(wxID_CANCEL);
        });
    };
    wxString prompt;
    const wxString line = "SalesOrd/Web/SalesOrder/Lines[0].LineNumber";
    struct Step { wxString node; const char* item; std::function<void()> before, after; };
    const Step steps[] = {
        {"", "New Relationship", {}, [&] { name("NewRlt", "Fresh"); }},
        {"Fresh", "Rename", {}, [&] { name("Fresh", "Fresher"); }},
        {"Fresher", "Add Participant Definition", {}, [&] { name("NewPrt", "Guest"); }},
        {"Fresher/Guest", "Rename", {}, [&] { name("Guest", "Host"); }},
        {"Fresher/Host", "Participant Types...", {}, [&] {
             ASSERT_NE(Frame()->GetRoleTypes(), nullptr);
             EXPECT_TRUE(Frame()->GetRoleTypes()->IsShown());
             Frame()->GetRoleTypes()->Close();
         }},
        {"Fresher/Host", "Advanced Settings...", [&] { settingsOn("Host"); }, {}},
        {"Fresher/Host", "Delete", {}, [&] { EXPECT_TRUE(Labels(*tree, Node("Fresher")).empty()); }},
        {"Fresher", "Save",
         [&] {
             OnNextModal([&](wxDialog& d) {
                 prompt = dynamic_cast<CRelDefSave&>(d).PromptText()->GetLabel();
                 d.EndModal(CRelDefSave::ANSWER_NO);
             });
         },
         [&] { EXPECT_EQ(prompt, "Relationship definition :Fresher"); }},
        {"Fresher", "Delete", [&] { messages->answers.push_back(wxYES); },
         [&] {
             EXPECT_EQ(messages->shown.back().text, " Are you sure you want to delete Fresher");
             EXPECT_EQ(Labels(*tree, tree->GetRootItem()),
                       (std::vector<wxString>{"Client", "Product", "SalesOrd"}));
         }},
        {"Client", "Show Tavo...", {}, [&] {
             ASSERT_EQ(started.size(), 1u);
             EXPECT_EQ(std::vector<wxString>(started[0].argv.begin() + 1, started[0].argv.end()),
                       (std::vector<wxString>{"-rClient", "-sdemo", "-udemo"}));
         }},
        {"Client", "Advanced Settings...", [&] { settingsOn("Client"); }, {}},
        {"Client/Crm/Customer", "Advanced Settings...", [&] { settingsOn("Customer"); }, {}},
        {"Client/Crm/Customer/Name", "Advanced Settings...", [&] { settingsOn("Name"); }, {}},
        {"Client/Crm/Customer/Name", "Participant Instance Identifier", {}, [&] {
             EXPECT_EQ(tree->GetItemImage(Node("Client/Crm/Customer/Name")), IMG_KEY_ATTRIBUTE);
         }},
        {"Client/Crm/Customer/Name", "Participant Instance Identifier", {}, [&] {
             EXPECT_EQ(tree->GetItemImage(Node("Client/Crm/Customer/Name")), IMG_ATTRIBUTE);
         }},
        {"Client/Crm/Customer/Name", "Delete", {}, [&] {
             EXPECT_EQ(Labels(*tree, Node("Client/Crm/Customer")), std::vector<wxString>{"CustomerId"});
         }},
        {line, "Change Index",
         [&] {
             OnNextModal([](wxDialog& d) {
                 dynamic_cast<CDlgChangeIndex&>(d).IndexCtrl()->SetValue("2");
                 d.EndModal(wxID_OK);
             });
         },
         [&] { EXPECT_EQ(selected(), "Lines[2].LineNumber"); }},
        {"Client", "Expand", {}, [&] {
             for (const char* node : {"Client", "Client/Crm", "Client/Erp", "Client/Erp/Customer"})
                 EXPECT_TRUE(tree->IsExpanded(Node(node))) << node;
         }},
        {"Client", "Collapse", {}, [&] {
             for (const char* node : {"Client", "Client/Crm", "Client/Erp/Customer"})
                 EXPECT_FALSE(tree->IsExpanded(Node(node))) << node;
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE((s.node + ": " + s.item).ToStdString());
        if (s.before)
            s.before();
        ChooseInNodeMenu(Node(s.node), s.item);
        if (s.after)
            s.after();
    }
    EXPECT_EQ(messages->shown.size(), 1u) << "only the question before deleting a relationship";
}
