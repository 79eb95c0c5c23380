// Advanced Settings and Global Defaults on the demo relationships, Change Index and the loading
// of a business object by double click.
#include "tesselintest.h"

#include <wx/choice.h>

#include <hostlink.h>

#include "botree.h"
#include "dlgchangeindex.h"
#include "globaldefaults.h"
#include "mainframe.h"
#include "nodetypes.h"
#include "relsettings.h"
#include "roleboattrsettings.h"
#include "rolesettings.h"
#include "roletypes.h"
#include "settingsdialog.h"
#include "tesselinids.h"

using namespace vostrel::test;

namespace {
// Asks the data manager anew at each call, so an expectation placed after a dialog reads the
// definition as that dialog left it.
CJDRelationDef* Def(const wxString& name) {
    return CDataManager::InitInstance()->GetRelationshipDef(name);
}
}  // namespace

// Each handler is queued before the command that opens its dialog, because the command returns
// only once the modal dialog has closed. The first dialog is cancelled with edits pending on two
// nodes, the second writes its edits through Apply.
TEST_F(CTesselinTest, AdvancedSettingsHoldChangesUntilOkAndCancelDropsThem) {
    StartOnDemo();
    CRelTree* tree = Tree();
    // From a participant's menu: that participant and its page.
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CSettingsDialog&>(d);
        EXPECT_EQ(dlg.ShownPage(), dlg.RolePage());
        EXPECT_EQ(dlg.RolePage()->m_table->GetValue(), "CLIENT_CRM");
        EXPECT_EQ(dlg.ObjectName()->GetLabel(), "Crm");
        // One character over the 26 that the message below names. Only this field falls back to
        // its old value: the 30 characters typed into the procedure name are still there when the
        // node is selected again.
        dlg.RolePage()->m_table->SetValue(wxString('T', 27));
        dlg.RolePage()->m_procName->SetValue(wxString('P', 30));
        // Another node and back: the pending values show, not the server's.
        const wxTreeItemId crm = dlg.Tree()->GetSelection();
        dlg.Tree()->SelectItem(dlg.Tree()->GetItemParent(crm));
        EXPECT_EQ(dlg.ShownPage(), dlg.RelPage());
        EXPECT_EQ(dlg.RelPage()->m_password->GetWindowStyle() & wxTE_PASSWORD, wxTE_PASSWORD);
        EXPECT_EQ(dlg.RelPage()->m_type->GetSelection(), 0) << "Oracle";
        dlg.RelPage()->m_url->SetValue("jdbc:new");
        dlg.Tree()->SelectItem(crm);
        EXPECT_EQ(dlg.RolePage()->m_table->GetValue(), "CLIENT_CRM") << "27 characters refused";
        EXPECT_EQ(dlg.RolePage()->m_procName->GetValue(), wxString('P', 30));
        // Sent as a button event and not as a bare EndModal, so that the dialog's own handling of
        // Cancel runs.
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dlg.ProcessWindowEvent(cancel);
    });
    ChooseInNodeMenu(Child(*tree, RelNode("Client"), "Crm"), "Advanced Settings...");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "The table name can not exceed 26 characters.\n So no changes will be made.");
    EXPECT_FALSE(Def("Client")->isModified()) << "Cancel writes nothing";

    // From the Edit menu: the first relationship; OK writes the pending values.
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CSettingsDialog&>(d);
        EXPECT_EQ(dlg.Tree()->GetItemText(dlg.Tree()->GetSelection()), "Client");
        dlg.RelPage()->m_static->SetValue(true);
        // SetValue on a check box sends no event, so the tick is sent by hand. Without it nothing
        // would tell the page to enable the cached box, which is checked next.
        wxCommandEvent tick(wxEVT_CHECKBOX, CRelSettings::IDC_STATIC);
        tick.SetEventObject(dlg.RelPage()->m_static);
        dlg.RelPage()->m_static->ProcessWindowEvent(tick);
        EXPECT_TRUE(dlg.RelPage()->m_cached->IsEnabled());
        dlg.RelPage()->m_cached->SetValue(true);
        // The list on this page begins with Oracle at 0, so index 1 is expected back as an
        // m_nDBType of 1.
        dlg.RelPage()->m_type->SetSelection(1);
        // Called directly so that its result can be checked. EndModal then only closes the dialog.
        EXPECT_TRUE(dlg.Apply());
        dlg.EndModal(wxID_OK);
    });
    Command(ID_ADVANCED_SETTINGS);
    EXPECT_TRUE(Def("Client")->isModified());
    EXPECT_EQ(Def("Client")->m_bStatic, 1);
    EXPECT_EQ(Def("Client")->m_bCached, 1);
    EXPECT_EQ(Def("Client")->m_nDBType, 1) << "SQL Server";
}

// Gives two nodes pending edits, of which one cannot be written. Apply has to write the good one,
// return false and lead the user back to the other.
TEST_F(CTesselinTest, OkKeepsTheDialogOnANodeWhoseSettingsCannotBeWritten) {
    StartOnDemo();
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CSettingsDialog&>(d);
        CRelTree* tree = dlg.Tree();
        const wxTreeItemId client = tree->GetSelection();
        dlg.RelPage()->m_login->SetValue("someone");
        const wxTreeItemId erp = Child(*tree, client, "Erp");
        // The selection leaves Client before its pending settings are altered behind the page. It
        // also makes Apply start from Erp, so that finding Client selected afterwards proves that
        // Apply moved there.
        tree->SelectItem(erp);
        // A database type the repository does not know.
        static_cast<CRelNodeProperties*>(tree->Info(client)->m_pSettings.get())->m_nDBType = 7;
        dlg.RolePage()->m_table->SetValue("ERP2");
        EXPECT_FALSE(dlg.Apply());
        EXPECT_EQ(tree->GetSelection(), client);
        // Erp has been written and is no longer listed as changed. Client, which failed, stays
        // pending.
        EXPECT_EQ(dlg.ChangedNodes(), (std::vector<wxTreeItemId>{client}));
        dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_ADVANCED_SETTINGS);
    ASSERT_EQ(messages->shown.size(), 1u);
    wxString table, owner, id, status;
    Def("Client")->FindRole("Erp")->getStorageSpecification(table, owner, id, status);
    EXPECT_EQ(table, "ERP2") << "the other node was applied";
    // The login was pending together with the bad type 7, and a refused node must not be written
    // in part.
    EXPECT_EQ(Def("Client")->getLoginName(), "");
}

// Two modal dialogs are nested here. The handler for the inner one is queued inside the outer
// handler, just before the call that opens it.
TEST_F(CTesselinTest, GlobalDefaultsOfferDefaultFirstAndStoreTheIndex) {
    StartOnDemo();
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CSettingsDialog&>(d);
        OnNextModal([](wxDialog& g) {
            auto& defaults = dynamic_cast<CGlobalDefaults&>(g);
            EXPECT_EQ(defaults.TypeCtrl()->GetString(0), "Default");
            EXPECT_EQ(defaults.TypeCtrl()->GetCount(), 3u);
            defaults.URLCtrl()->SetValue("jdbc:global");
            defaults.PasswordCtrl()->SetValue("db secret");
            // The last of the three entries. With "Default" at 0, the index itself is what
            // getGlobals is expected to give back as the type, here 2.
            defaults.TypeCtrl()->SetSelection(2);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(defaults.FindWindow(wxID_OK));
            defaults.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
        dlg.OnGlobalDefaults();
        // The settings dialog ends as cancelled, yet the defaults are expected to be stored: their
        // own OK has already done that.
        dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_ADVANCED_SETTINGS);
    wxString url, login, pw;
    int type = -1;
    CDataManager::InitInstance()->GetRelGlobalDefs(1)->getGlobals(url, login, pw, type);
    EXPECT_EQ(url, "jdbc:global");
    EXPECT_EQ(pw, "db secret");
    EXPECT_EQ(type, 2);
}

// The ways out of both dialogs as a user takes them: text typed into the fields, then a click
// on "Global defaults...", on the defaults' OK or Cancel and on the settings' OK or Cancel.
TEST_F(CTesselinTest, TheSettingsButtonsClickedKeepOrDropWhatWasTyped) {
    StartOnDemo();
    auto click = [](wxWindow* button) {
        // A failed assertion leaves only this lambda, so a missing button is reported and not
        // dereferenced, while the caller goes on.
        ASSERT_NE(button, nullptr);
        Click(*button, Middle(*button));
    };
    struct Case { int settings; int defaults; const char* url; const char* globalUrl; };
    // All four pairs of OK and Cancel run in one session. Each round types URLs of its own, so a
    // value left by an earlier round cannot pass for the one just typed.
    for (const Case& c : {Case{wxID_OK, wxID_OK, "jdbc:one", "jdbc:global-one"},
                          Case{wxID_CANCEL, wxID_OK, "jdbc:two", "jdbc:global-two"},
                          Case{wxID_OK, wxID_CANCEL, "jdbc:three", "jdbc:global-three"},
                          Case{wxID_CANCEL, wxID_CANCEL, "jdbc:four", "jdbc:global-four"}}) {
        // The state before the round is what Cancel must preserve, and it changes from round to
        // round: in the second, urlBefore is "jdbc:one", which the first round's OK wrote.
        const wxString urlBefore = Def("Client")->getDBMSUrl();
        const bool modifiedBefore = Def("Client")->isModified();
        wxString globalBefore, login, pw;
        int type = 0;
        CDataManager::InitInstance()->GetRelGlobalDefs(0)->getGlobals(globalBefore, login, pw, type);
        // An assertion that fails inside a handler ends only that handler. These flags tell the
        // test body whether both dialogs were really reached.
        bool settingsShown = false, defaultsShown = false;
        OnNextModal([&](wxDialog& d) {
            settingsShown = true;
            auto& dlg = dynamic_cast<CSettingsDialog&>(d);
            WaitUntilOnDisplay(dlg);
            ASSERT_EQ(dlg.ShownPage(), dlg.RelPage());
            TypeOver(*dlg.RelPage()->m_url, c.url);
            OnNextModal([&](wxDialog& g) {
                defaultsShown = true;
                auto& defaults = dynamic_cast<CGlobalDefaults&>(g);
                WaitUntilOnDisplay(defaults);
                TypeOver(*defaults.URLCtrl(), c.globalUrl);
                click(defaults.FindWindow(c.defaults));
                EXPECT_FALSE(defaults.IsModal());
            });
            // Returns only when the defaults dialog has closed, so the next click finds the
            // settings dialog active again.
            click(dlg.FindWindow(CSettingsDialog::IDC_GLOBAL_DEFAULTS));
            click(dlg.FindWindow(c.settings));
            EXPECT_FALSE(dlg.IsModal());
        });
        ChooseMenuItem(*Frame(), "Edit/Advanced Settings...");
        ASSERT_TRUE(settingsShown && defaultsShown) << c.url;
        EXPECT_EQ(Def("Client")->getDBMSUrl(), c.settings == wxID_OK ? wxString(c.url) : urlBefore);
        // Cancel does not clear an earlier change. The first round's OK marks Client as modified,
        // so in the second round modifiedBefore is true and the flag must still be set after
        // Cancel.
        EXPECT_EQ(Def("Client")->isModified(), c.settings == wxID_OK || modifiedBefore) << c.url;
        wxString global;
        CDataManager::InitInstance()->GetRelGlobalDefs(0)->getGlobals(global, login, pw, type);
        EXPECT_EQ(global, c.defaults == wxID_OK ? wxString(c.globalUrl) : globalBefore)
            << "the defaults are stored at once, whatever the settings' button";
    }
    // The streamed text is evaluated only if the expectation fails, so shown[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
}

// A new index means adding an attribute under the new name and removing the old one. The test
// checks first where the command is enabled, then a change in which both steps succeed, then one
// whose removal fails.
TEST_F(CTesselinTest, ChangeIndexRenamesOnlyWhenBothCallsSucceed) {
    StartOnDemo();
    CRelTree* tree = Tree();
    // The customer's contact, held once, given to the participant from the Participant Types.
    CBOTree* types = OpenParticipantTypes()->Tree();
    const wxTreeItemId customer = Child(*types, types->DefinitionsNode(), "Customer");
    // Child finds only items that are already in the tree, so Customer and Contact are each
    // expanded before their children are looked up.
    types->Expand(customer);
    const wxTreeItemId contact = Child(*types, customer, "Contact");
    types->Expand(contact);
    const wxTreeItemId bo = Child(*tree, Child(*tree, RelNode("Client"), "Crm"), "Customer");
    ASSERT_EQ(DropOn(bo, types->DragPayload(Child(*types, contact, "Phone"))), wxDragCopy);
    // The dropped attribute is the third child of Customer. Its line is looked up only once it is
    // there, and it arrives with index 0.
    WaitUntil([&] { return Labels(*tree, bo).size() == 3; });
    const wxTreeItemId line = Child(*tree, bo, "Contact[0].Phone");
    ASSERT_TRUE(line.IsOk());
    // Offered where the attribute holding the child has the multiplicity text "1".
    auto offered = [&](const wxTreeItemId& item) {
        const ShownMenu menu = ReadContextMenu(*tree, NodePoint(*tree, item));
        const SShownItem* change = FindShown(menu, "Change Index");
        EXPECT_NE(change, nullptr) << Describe(menu);
        // The entry is expected in each menu that is read, enabled or not. EXPECT_NE lets the
        // lambda go on, so the pointer is tested again before use.
        return change && change->enabled;
    };
    EXPECT_TRUE(offered(line));
    EXPECT_FALSE(offered(Child(*tree, bo, "Name")));
    const wxTreeItemId orders = Child(*tree, Child(*tree, RelNode("SalesOrd"), "Web"), "SalesOrder");
    EXPECT_FALSE(offered(Child(*tree, orders, "Lines[0].LineNumber"))) << "held several times";
    auto answer = [](const wxString& index) {
        // The index is captured by value because the handler runs later, during ChooseInNodeMenu,
        // when the argument of `answer` is gone.
        OnNextModal([index](wxDialog& d) {
            dynamic_cast<CDlgChangeIndex&>(d).IndexCtrl()->SetValue(index);
            d.EndModal(wxID_OK);
        });
    };
    answer("3");
    ChooseInNodeMenu(line, "Change Index");
    EXPECT_EQ(tree->GetItemText(line), "Contact[3].Phone");
    auto* roleBO = static_cast<CJDRoleBO*>(tree->Info(bo)->m_pObject);
    // The label alone would not show that the object changed too: the attribute must be found
    // under the new name and no longer under the old.
    EXPECT_TRUE(roleBO->FindAttr("Contact[3].Phone"));
    EXPECT_FALSE(roleBO->FindAttr("Contact[0].Phone"));

    // The old attribute went meanwhile: the removal fails, the addition is undone, the label stays.
    roleBO->removeBOAttr(static_cast<CJDRoleBOAttr*>(tree->Info(line)->m_pObject));
    answer("4");
    ChooseInNodeMenu(line, "Change Index");
    EXPECT_EQ(tree->GetItemText(line), "Contact[3].Phone");
    // Index 4 was added before the removal failed, so its absence shows that the addition was
    // taken back.
    EXPECT_FALSE(roleBO->FindAttr("Contact[4].Phone"));
    // The one message belongs to the failed change. The successful one before it showed none.
    EXPECT_EQ(messages->shown.size(), 1u);
}

TEST_F(CTesselinTest, ADoubleClickedDefinitionLoadsByTypeNotByName) {
    StartOnDemo();
    CBOTree* bo = Frame()->ShowRoleTypes()->Tree();
    const wxTreeItemId customer = Child(*bo, bo->DefinitionsNode(), "Customer");
    // Clears whatever children Customer has, so that the nodes checked below come from this call
    // of LoadLeafDefinition.
    bo->DeleteChildren(customer);
    bo->LoadLeafDefinition(customer);
    const wxTreeItemId contact = Child(*bo, customer, "Contact");
    ASSERT_TRUE(bo->Info(contact));
    EXPECT_EQ(bo->Info(contact)->m_nType, BO_NODE_DEFINITION);
    ASSERT_TRUE(bo->Info(contact)->m_pObject);
    // The node is labelled "Contact" after the attribute, while the object behind it is named
    // "ContactInfo". A lookup by the label would not lead to that definition.
    EXPECT_EQ(bo->Info(contact)->m_pObject->name(0), "ContactInfo");
    EXPECT_EQ(bo->Info(Child(*bo, customer, "CreditLimit"))->m_nType, BO_NODE_ATTRIBUTE)
        << "a simple type that is not text";
}
