// The menu walk: Tesselin on the demo repository, driven as a user drives it. Every menu of the
// menu bar is opened and read as shown in each state a user brings about (connection, the kind
// of node selected, a copy held, a label being edited, a node of the Participant Types window
// chosen), with the tool bar beside it; the context menu of every kind of node is opened by a
// right click and read, and every one of its items is chosen. A toolkit assertion on the way
// fails the test.
#include "tesselintest.h"

#include <set>

#include <wx/toolbar.h>

#include <hostlink.h>
#include <menutable.h>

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

namespace {
// The items of the menu bar in order, with the keys they show and their commands' tool buttons
// (0: none).
struct SMainItem {
    // Menu title and item label joined by a slash, the form ExpectMenuBar builds from what is
    // shown.
    const char* path;
    // The empty default is compared too: an item that shows a key not listed here fails.
    const char* key = "";
    // A command id, turned into the id of the tool button by CMenuTable::MenuIdOf.
    int tool = 0;
};
// ExpectMenuBar pairs shown items with these entries by position, separators left out. A new menu
// item therefore needs an entry at its own place, and its path in the sets below for each state
// that enables it.
const SMainItem kMainMenu[] = {
    {"File/New", "Ctrl+N", ID_FILE_NEW_RELATIONSHIP},
    {"File/Save", "Ctrl+S", ID_FILE_SAVE},
    {"File/Save All"},
    {"File/Add Participant Definition", "", ID_ADD_PARTICIPANT},
    {"File/Exit"},
    {"Edit/Rename"},
    {"Edit/Copy", "Ctrl+C", ID_EDIT_COPY},
    {"Edit/Paste", "Ctrl+V", ID_EDIT_PASTE},
    {"Edit/Delete", "Ctrl+X"},
    {"Edit/Advanced Settings..."},
    {"View/Toolbar"},
    {"View/Status Bar"},
    {"View/Participant Types"},
    {"View/Expand Tree"},
    {"View/Collapse Tree"},
    {"Server/Connect...", "", ID_SERVER_CONNECT},
    {"Server/Disconnect", "", ID_SERVER_DISCONNECT},
    {"Server/Refresh"},
    {"Tools/Vostrel Helmdeck"},
    {"Tools/Flowloom"},
    {"Tools/Korvath"},
    {"Tools/Shapeforge"},
    {"Help/Help Topics", "F1", ID_HELP_TOPICS},
    {"Help/Vostrel Documentation"},
    {"Help/About..."},
};

using Paths = std::set<wxString>;
// The left set is taken by value, so the constants stay as they are, and a path present on both
// sides is kept once.
Paths operator+(Paths a, const Paths& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// What the rules enable, by the conditions they name.
const Paths kAlways = {"View/Toolbar", "View/Status Bar", "Help/Help Topics"};
// These need a connection but, unlike most commands, stay enabled while a label is edited.
const Paths kTools = {"Tools/Vostrel Helmdeck", "Tools/Flowloom", "Tools/Korvath", "Tools/Shapeforge"};
// The reverse of the tools: enabled without a connection, disabled during a label edit.
const Paths kNoLabelEdit = {"File/Exit", "Help/About..."};
// What a connection enables whatever node is selected. The sets it adds up must be defined above
// it, since objects in one source file are initialised in the order they are written.
const Paths kConnected = kAlways + kTools + kNoLabelEdit +
                         Paths{"File/New", "File/Save All", "Edit/Advanced Settings...",
                               "View/Participant Types", "View/Expand Tree", "View/Collapse Tree",
                               "Server/Disconnect", "Server/Refresh"};
// Neither Copy nor Rename is included, because they depend on the relationship: a stored one can
// be copied but not renamed, a new one renamed but not copied. Callers add the one that applies.
const Paths kRelationship = kConnected + Paths{"File/Save", "File/Add Participant Definition",
                                               "Edit/Delete"};

// Reads every menu of the frame's menu bar as shown and checks it against the table: the items
// in order with their keys, the bars' items checked, exactly the items of `enabled` enabled;
// then the tool bar's buttons, which follow their menu items.
void ExpectMenuBar(wxFrame& frame, const wxString& state, const Paths& enabled) {
    // Many states go through this function, so the trace names the one that failed.
    SCOPED_TRACE(state.ToStdString());
    std::vector<wxString> shownPaths, tablePaths;
    std::vector<SShownItem> shownItems;
    wxString shownText;
    // The menus are read once into flat lists; the readable text is gathered alongside to explain
    // a failure.
    for (const auto& [title, menu] : ReadMenuBar(frame)) {
        shownText += "== " + title + "\n" + Describe(menu);
        for (const SShownItem& item : menu)
            if (!item.separator) {
                shownPaths.push_back(title + "/" + item.label);
                shownItems.push_back(item);
            }
    }
    for (const SMainItem& item : kMainMenu)
        tablePaths.push_back(item.path);
    // This must stop the function on a mismatch: the loop below indexes kMainMenu by the position
    // of the shown item and would run past its end if more items were shown than listed. It leaves
    // only this function, and the calling test goes on.
    ASSERT_EQ(shownPaths, tablePaths) << shownText;
    wxToolBar* tools = frame.GetToolBar();
    ASSERT_NE(tools, nullptr);
    for (size_t i = 0; i < shownItems.size(); ++i) {
        const SMainItem& item = kMainMenu[i];
        const SShownItem& shown = shownItems[i];
        const wxString path = item.path;
        // Both directions are checked, so an enabled item missing from the set fails as well. A
        // path misspelt in a set matches no item, and the item it was meant for is then expected
        // to be disabled.
        const bool on = enabled.count(path) > 0;
        EXPECT_EQ(shown.enabled, on) << path << "\n" << shownText;
        EXPECT_EQ(shown.key, item.key) << path;
        // The two bar items are the only checkable ones and are expected checked in every state,
        // so callers must have both bars shown.
        const bool bar = path == "View/Toolbar" || path == "View/Status Bar";
        EXPECT_EQ(shown.checkable, bar) << path;
        EXPECT_EQ(shown.checked, bar) << path;
        if (item.tool) {
            // A button has to agree with its menu item, so the same expectation serves for both.
            EXPECT_EQ(IsToolShownEnabled(*tools, CMenuTable::MenuIdOf(item.tool)), on)
                << "the tool button of " << path;
        }
    }
}
}  // namespace

// One session is carried from state to state: the copy held, the nodes made and the selection all
// pass on to the next check. A step added in between has to leave them as the following state
// expects.
TEST_F(CTesselinTest, MenuWalkTheMenuBarFollowsConnectionSelectionCopyAndLabelEdit) {
    StartOnDemo();
    CRelTree* tree = Tree();
    // An empty path stands for the root.
    auto click = [&](const wxString& path) { Click(*tree, NodePoint(*tree, Node(path))); };
    auto selected = [&] { return tree->GetItemText(tree->GetSelection()); };

    ExpectMenuBar(*Frame(), "logged on, the root selected", kConnected);
    // The bars' items show whether the bars are shown.
    for (const wxString item : {"Toolbar", "Status Bar"}) {
        // The item is chosen twice, to hide the bar and to bring it back, because ExpectMenuBar
        // expects both bars on in the states that follow.
        ChooseMenuItem(*Frame(), "View/" + item);
        const ShownMenu view = ReadMenuBarMenu(*Frame(), "View");
        // Checked first, since the next line reads through the pointer.
        ASSERT_NE(FindShown(view, item), nullptr) << Describe(view);
        EXPECT_FALSE(FindShown(view, item)->checked) << item;
        ChooseMenuItem(*Frame(), "View/" + item);
    }
    // The check marks alone would not prove that the bars themselves came back.
    EXPECT_TRUE(Frame()->GetToolBar()->IsShown() && Frame()->GetStatusBar()->IsShown());

    struct Case { const char* node; Paths enabled; };
    // One node of each kind: relationship, participant, business object, key attribute, plain
    // attribute and data node. The business object and the data node can be neither copied nor
    // deleted, so they add nothing to the connected set.
    for (const Case& c : {
             Case{"Client", kRelationship + Paths{"Edit/Copy"}},
             Case{"Client/Crm", kConnected + Paths{"Edit/Copy", "Edit/Delete"}},
             Case{"Client/Crm/Customer", kConnected},
             Case{"Client/Crm/Customer/CustomerId", kConnected + Paths{"Edit/Delete"}},
             Case{"Client/Crm/Customer/Name", kConnected + Paths{"Edit/Delete"}},
             Case{"Product/Sku/Data", kConnected}}) {
        click(c.node);
        // A click that missed would make the menu check speak of the wrong node.
        ASSERT_EQ(tree->GetSelection(), Node(c.node));
        ExpectMenuBar(*Frame(), c.node, c.enabled);
    }

    // A copy held: Paste where it fits, a participant into a relationship, a relationship into
    // the root.
    click("Client/Crm");
    PressKey('C', wxMOD_CONTROL);
    click("Product");
    // Copy stays enabled beside Paste, because Product is itself a stored relationship.
    ExpectMenuBar(*Frame(), "Product with a participant copied",
                  kRelationship + Paths{"Edit/Copy", "Edit/Paste"});
    click("");
    // The participant is still held, but the root takes relationships only.
    ExpectMenuBar(*Frame(), "the root with a participant copied", kConnected);
    click("Client");
    // This copy replaces the participant held before, which is why the root now offers Paste.
    PressKey('C', wxMOD_CONTROL);
    click("");
    ExpectMenuBar(*Frame(), "the root with a relationship copied", kConnected + Paths{"Edit/Paste"});

    // A relationship made here: its name is edited first, then it can be renamed, not copied.
    PressKey('N', wxMOD_CONTROL);
    ASSERT_TRUE(tree->IsEditingLabel());
    // File/Exit and Help/About go off too, though they need no connection.
    ExpectMenuBar(*Frame(), "a new relationship's name being edited", kAlways + kTools);
    // The typed name needs the edit still open after all the menus have been opened and closed.
    ASSERT_TRUE(tree->IsEditingLabel()) << "reading the menus leaves the edit open";
    TypeText("Fresh");
    PressKey(WXK_RETURN);
    ASSERT_EQ(selected(), "Fresh");
    ExpectMenuBar(*Frame(), "a new relationship", kRelationship + Paths{"Edit/Rename"});
    // The command works on "Fresh", which is still selected after being named.
    ChooseMenuItem(*Frame(), "File/Add Participant Definition");
    ASSERT_TRUE(tree->IsEditingLabel());
    TypeText("Guest");
    PressKey(WXK_RETURN);
    ASSERT_EQ(selected(), "Guest");
    ExpectMenuBar(*Frame(), "a new participant",
                  kConnected + Paths{"Edit/Rename", "Edit/Delete"});

    // A node of the Participant Types window chosen: the main menu still follows the
    // relationship tree's node.
    click("Client");
    CBOTree* bo = OpenParticipantTypes()->Tree();
    Click(*bo, NodePoint(*bo, Child(*bo, bo->DefinitionsNode(), "Customer")));
    ASSERT_EQ(bo->GetItemText(bo->GetSelection()), "Customer");
    // The expected set is that of Client. Had the menu followed the chosen Customer, Save, Copy
    // and Delete would be off, as they are for a business object in the relationship tree.
    ExpectMenuBar(*Frame(), "a definition of the Participant Types window chosen",
                  kRelationship + Paths{"Edit/Copy"});

    // Logged off, nothing is selected: the unsaved relationship is offered for saving first.
    OnNextModal([](wxDialog& d) { d.EndModal(CRelDefSave::ANSWER_NO); });
    ChooseMenuItem(*Frame(), "Server/Disconnect");
    ASSERT_FALSE(app->IsConnected());
    ASSERT_FALSE(tree->GetSelection().IsOk());
    // The tools are off without a connection, and Connect is enabled in this state alone.
    ExpectMenuBar(*Frame(), "logged off", kAlways + kNoLabelEdit + Paths{"Server/Connect..."});
    EXPECT_TRUE(messages->shown.empty());
}

// Menus are compared as text, one item to a line, with the state in brackets and dashes for a
// separator, so wording, order, checks and enabling are all tested at once.
TEST_F(CTesselinTest, MenuWalkEveryKindOfNodeHasItsContextMenu) {
    StartOnDemo();
    CRelTree* tree = Tree();
    // Expand and Collapse end every menu of the relationship tree.
    const wxString ends = "----\nExpand\nCollapse\n";
    struct Case { const char* node; wxString menu; };
    // The data node has no items of its own, so its text leaves out the separator that `ends`
    // begins with. Rename is disabled on the relationship and participants here because they are
    // already stored.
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
        // Lines holds its order lines several times: no index to change.
        {"SalesOrd/Web/SalesOrder/Lines[0].LineNumber",
         "Participant Instance Identifier\nChange Index [disabled]\nAdvanced Settings...\nDelete\n" + ends},
        {"Product/Sku/Data", "Expand\nCollapse\n"},
    };
    for (const Case& c : cases) {
        const ShownMenu shown = ReadContextMenu(*tree, NodePoint(*tree, Node(c.node)));
        EXPECT_EQ(Describe(shown).ToStdString(), c.menu.ToStdString()) << c.node;
        // The commands of a context menu act on the selection, so the right click has to move it
        // to the node first.
        EXPECT_EQ(tree->GetSelection(), Node(c.node)) << "the right click selects " << c.node;
    }

    // Nodes made here: Rename is offered until they are stored, Show Tavo only once they are.
    PressKey('N', wxMOD_CONTROL);
    ASSERT_TRUE(tree->IsEditingLabel());
    // An empty result means that no menu opened.
    EXPECT_TRUE(ReadContextMenu(*tree, NodePoint(*tree, Node("Client"))).empty())
        << "no menu while a label is edited";
    ASSERT_TRUE(tree->IsEditingLabel()) << "the right click leaves the edit open";
    TypeText("Fresh");
    PressKey(WXK_RETURN);
    // The same menu as Client's with two states swapped: Show Tavo is disabled and Rename enabled
    // until the relationship is stored.
    EXPECT_EQ(Describe(ReadContextMenu(*tree, NodePoint(*tree, Node("Fresh")))).ToStdString(),
              ("Show Tavo... [disabled]\n----\nRename\nDelete\nSave\n"
               "Add Participant Definition\nAdvanced Settings...\n" + ends).ToStdString());
    // The right click above left "Fresh" selected, so the participant is added to it.
    ChooseMenuItem(*Frame(), "File/Add Participant Definition");
    TypeText("Guest");
    PressKey(WXK_RETURN);
    EXPECT_EQ(Describe(ReadContextMenu(*tree, NodePoint(*tree, Node("Fresh/Guest")))).ToStdString(),
              ("Rename\nDelete\nParticipant Types...\nAdvanced Settings...\n" + ends).ToStdString());

    // Beside and below the nodes there is nothing to act on.
    const wxPoint last = NodePoint(*tree, Node("SalesOrd"));
    // SalesOrd is the last relationship. Half the width to the right is still its row but beyond
    // its label; the next check takes a point five pixels above the lower edge, which needs the
    // tree short enough to leave that space empty.
    EXPECT_TRUE(ReadContextMenu(*tree, last + wxPoint(tree->GetClientSize().x / 2, 0)).empty());
    EXPECT_TRUE(ReadContextMenu(*tree, wxPoint(last.x, tree->GetClientSize().y - 5)).empty());

    // The trees of the Participant Types window and of Advanced Settings have no context menus.
    CRoleTypes* types = OpenParticipantTypes();
    CBOTree* bo = types->Tree();
    const wxTreeItemId customer = Child(*bo, bo->DefinitionsNode(), "Customer");
    // Opened so that the attribute "Name" has a place on screen to be clicked.
    bo->Expand(customer);
    for (const wxTreeItemId& node : {bo->GetRootItem(), bo->DataNode(), bo->DefinitionsNode(), customer,
                                     Child(*bo, customer, "Name")})
        EXPECT_TRUE(ReadContextMenu(*bo, NodePoint(*bo, node)).empty()) << bo->GetItemText(node);
    CloseWithTitleBar(*types);
    // Queued before the menu item is chosen, because it runs while the dialog is up and has to end
    // it; otherwise the choice below would not return.
    OnNextModal([&](wxDialog& d) {
        // The dialog has a relationship tree of its own, separate from the frame's. The cast to a
        // reference throws if another dialog opens instead.
        CRelTree* own = dynamic_cast<CSettingsDialog&>(d).Tree();
        // The right click needs a tree that is really on the screen.
        WaitUntil([&] { return own->IsShownOnScreen(); });
        EXPECT_TRUE(ReadContextMenu(*own, NodePoint(*own, own->GetSelection())).empty());
        d.EndModal(wxID_CANCEL);
    });
    ChooseMenuItem(*Frame(), "Edit/Advanced Settings...");
}

// A table of steps run in order in one session. The first ones make, rename and remove a
// relationship, so that the later ones work on the demo's Client alone; few of them could run by
// themselves.
TEST_F(CTesselinTest, MenuWalkEveryContextMenuItemRunsItsCommand) {
    StartOnDemo();
    CRelTree* tree = Tree();
    auto selected = [&] { return tree->GetItemText(tree->GetSelection()); };
    // Names the node whose label edit the item opened.
    auto name = [&](const wxString& edited, const wxString& text) {
        // A failure here leaves only this lambda; the step loop goes on.
        ASSERT_TRUE(tree->IsEditingLabel());
        EXPECT_EQ(selected(), edited);
        TypeText(text);
        PressKey(WXK_RETURN);
        EXPECT_EQ(selected(), text);
    };
    // Cancels Advanced Settings when it opens, after checking the node it starts on.
    auto settingsOn = [&](const wxString& node) {
        // The label is captured by value, because the handler runs after settingsOn has returned
        // and its argument is gone.
        OnNextModal([node](wxDialog& d) {
            auto& dlg = dynamic_cast<CSettingsDialog&>(d);
            EXPECT_EQ(dlg.Tree()->GetItemText(dlg.Tree()->GetSelection()), node);
            EXPECT_EQ(dlg.ObjectName()->GetLabel(), node);
            dlg.EndModal(wxID_CANCEL);
        });
    };
    // Declared outside the steps since one lambda fills it and another, run after the dialog,
    // compares it.
    wxString prompt;
    // The customer's contact, held once, reaches the participant from the Participant Types.
    const wxString phone = "Client/Crm/Customer/Contact[0].Phone";
    auto dropPhone = [&] {
        CBOTree* types = OpenParticipantTypes()->Tree();
        const wxTreeItemId customer = Child(*types, types->DefinitionsNode(), "Customer");
        types->Expand(customer);
        const wxTreeItemId contact = Child(*types, customer, "Contact");
        types->Expand(contact);
        // Counted before the drop to know when it has arrived. Here only CustomerId is left, Name
        // having been deleted by an earlier step, so the wait is for two.
        const size_t attributes = Labels(*tree, Node("Client/Crm/Customer")).size();
        EXPECT_EQ(DropOn(Node("Client/Crm/Customer"), types->DragPayload(Child(*types, contact, "Phone"))),
                  wxDragCopy);
        WaitUntil([&] { return Labels(*tree, Node("Client/Crm/Customer")).size() == attributes + 1; });
        CloseWithTitleBar(*Frame()->GetRoleTypes());
    };
    // The node is kept as a path and looked up when its step runs, since many of the nodes do not
    // exist when the table is built. Either function may be empty.
    struct Step { wxString node; const char* item; std::function<void()> before, after; };
    // The labels follow one another: NewRlt is named Fresh, then Fresher; its participant NewPrt
    // is named Guest, then Host. Each step has to use the name the one before it left.
    const Step steps[] = {
        {"", "New Relationship", {}, [&] { name("NewRlt", "Fresh"); }},
        {"Fresh", "Rename", {}, [&] { name("Fresh", "Fresher"); }},
        {"Fresher", "Add Participant Definition", {}, [&] { name("NewPrt", "Guest"); }},
        {"Fresher/Guest", "Rename", {}, [&] { name("Guest", "Host"); }},
        {"Fresher/Host", "Participant Types...", {}, [&] {
             ASSERT_NE(Frame()->GetRoleTypes(), nullptr);
             EXPECT_TRUE(Frame()->GetRoleTypes()->IsShown());
             CloseWithTitleBar(*Frame()->GetRoleTypes());
         }},
        {"Fresher/Host", "Advanced Settings...", [&] { settingsOn("Host"); }, {}},
        {"Fresher/Host", "Delete", {}, [&] { EXPECT_TRUE(Labels(*tree, Node("Fresher")).empty()); }},
        {"Fresher", "Save",
         [&] {
             // Answering No leaves "Fresher" unsaved; only the prompt is of interest here.
             OnNextModal([&](wxDialog& d) {
                 prompt = dynamic_cast<CRelDefSave&>(d).PromptText()->GetLabel();
                 d.EndModal(CRelDefSave::ANSWER_NO);
             });
         },
         [&] { EXPECT_EQ(prompt, "Relationship definition :Fresher"); }},
        {"Fresher", "Delete", [&] { messages->answers.push_back(wxYES); },
         [&] {
             // The question goes through `messages`, not through a modal handler, and its text
             // starts with a blank.
             EXPECT_EQ(messages->shown.back().text, " Are you sure you want to delete Fresher");
             EXPECT_EQ(Labels(*tree, tree->GetRootItem()),
                       (std::vector<wxString>{"Client", "Product", "SalesOrd"}));
         }},
        {"Client", "Show Tavo...", {}, [&] {
             // The program is recorded in `started`. Its first argument, the program itself, is
             // skipped, and the relationship's name is expected straight after -r.
             ASSERT_EQ(started.size(), 1u);
             EXPECT_EQ(std::vector<wxString>(started[0].argv.begin() + 1, started[0].argv.end()),
                       (std::vector<wxString>{"-rClient", "-sdemo", "-udemo"}));
         }},
        {"Client", "Advanced Settings...", [&] { settingsOn("Client"); }, {}},
        {"Client/Crm/Customer", "Advanced Settings...", [&] { settingsOn("Customer"); }, {}},
        {"Client/Crm/Customer/Name", "Advanced Settings...", [&] { settingsOn("Name"); }, {}},
        {"Client/Crm/Customer/Name", "Participant Instance Identifier", {}, [&] {
             // Name starts as a plain attribute; this step makes it a key and the identical next
             // one turns it back, so both directions are covered.
             EXPECT_EQ(tree->GetItemImage(Node("Client/Crm/Customer/Name")), IMG_KEY_ATTRIBUTE);
         }},
        {"Client/Crm/Customer/Name", "Participant Instance Identifier", {}, [&] {
             EXPECT_EQ(tree->GetItemImage(Node("Client/Crm/Customer/Name")), IMG_ATTRIBUTE);
         }},
        {"Client/Crm/Customer/Name", "Delete", {}, [&] {
             EXPECT_EQ(Labels(*tree, Node("Client/Crm/Customer")), std::vector<wxString>{"CustomerId"});
         }},
        {phone, "Change Index",
         [&] {
             dropPhone();
             // Queued only after the drop, which needs no dialog. The typed 2 replaces the 0 in
             // the path, giving Contact[2].Phone.
             OnNextModal([](wxDialog& d) {
                 dynamic_cast<CDlgChangeIndex&>(d).IndexCtrl()->SetValue("2");
                 d.EndModal(wxID_OK);
             });
         },
         [&] { EXPECT_EQ(selected(), "Contact[2].Phone"); }},
        {"Client", "Expand", {}, [&] {
             // Expand opens the whole branch, not just the chosen node: Client/Erp/Customer lies
             // two levels below it.
             for (const char* node : {"Client", "Client/Crm", "Client/Erp", "Client/Erp/Customer"})
                 EXPECT_TRUE(tree->IsExpanded(Node(node))) << node;
         }},
        {"Client", "Collapse", {}, [&] {
             // Collapse closes the inner nodes as well; closing Client alone would leave them
             // marked as expanded.
             for (const char* node : {"Client", "Client/Crm", "Client/Erp/Customer"})
                 EXPECT_FALSE(tree->IsExpanded(Node(node))) << node;
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE((s.node + ": " + s.item).ToStdString());
        // Answers to dialogs and questions are queued here, before the command that asks for them.
        if (s.before)
            s.before();
        ChooseInNodeMenu(Node(s.node), s.item);
        if (s.after)
            s.after();
    }
    // A total over all steps: deleting the participant and the attribute must have shown no
    // message.
    EXPECT_EQ(messages->shown.size(), 1u) << "only the question before deleting a relationship";
}

// The buttons are clicked on the screen, and the changes made on the way, a pasted participant and
// a new relationship, are the two definitions that Disconnect later asks about.
TEST_F(CTesselinTest, MenuWalkEveryToolButtonRunsItsCommand) {
    StartOnDemo();
    CRelTree* tree = Tree();
    wxToolBar& tools = *Frame()->GetToolBar();
    // Buttons carry menu ids, so the command id is translated first.
    auto click = [&](int command) { ClickTool(tools, CMenuTable::MenuIdOf(command)); };
    auto name = [&](const wxString& edited, const wxString& text) {
        ASSERT_TRUE(tree->IsEditingLabel());
        EXPECT_EQ(tree->GetItemText(tree->GetSelection()), edited);
        TypeText(text);
        PressKey(WXK_RETURN);
    };
    Click(*tree, NodePoint(*tree, Node("Client/Crm")));
    click(ID_EDIT_COPY);
    Click(*tree, NodePoint(*tree, Node("Product")));
    click(ID_EDIT_PASTE);
    // A pasted node is called "Copy" until it is named.
    name("Copy", "Shop");
    // The new participant stands between Catalog and Sku, in its alphabetical place and not at the
    // end.
    EXPECT_EQ(Labels(*tree, Node("Product")), (std::vector<wxString>{"Catalog", "Shop", "Sku"}));
    click(ID_FILE_NEW_RELATIONSHIP);
    name("NewRlt", "Fresh");
    click(ID_ADD_PARTICIPANT);
    name("NewPrt", "Guest");
    EXPECT_EQ(Labels(*tree, Node("Fresh")), std::vector<wxString>{"Guest"});

    std::vector<wxString> prompts;
    // Each call queues the answer for one dialog and appends its prompt, so the list shows how
    // many were opened and in which order.
    auto answerNo = [&] {
        OnNextModal([&](wxDialog& d) {
            prompts.push_back(dynamic_cast<CRelDefSave&>(d).PromptText()->GetLabel());
            d.EndModal(CRelDefSave::ANSWER_NO);
        });
    };
    // Save needs a relationship selected, and the selection is still on "Guest".
    Click(*tree, NodePoint(*tree, Node("Fresh")));
    answerNo();
    click(ID_FILE_SAVE);
    EXPECT_EQ(prompts, std::vector<wxString>{"Relationship definition :Fresh"});

    // Disconnect offers the two changed definitions first.
    answerNo();
    answerNo();
    click(ID_SERVER_DISCONNECT);
    // The first entry is from the save above. That was answered No, so "Fresh" is still changed
    // and is offered again, now in the wording used on disconnecting; Product follows because of
    // the pasted "Shop".
    EXPECT_EQ(prompts, (std::vector<wxString>{"Relationship definition :Fresh", "Save Fresh?",
                                              "Save Product?"}));
    EXPECT_FALSE(app->IsConnected());
    // The login dialog is modal too, so its answer is prepared before the click.
    AnswerNextLogin(wxString::FromUTF8(password));
    click(ID_SERVER_CONNECT);
    EXPECT_TRUE(app->IsConnected());
    EXPECT_TRUE(messages->shown.empty());
}
