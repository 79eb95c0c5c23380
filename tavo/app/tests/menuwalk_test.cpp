// The menu walk: Tavo on the demo repository's relationships, every menu of the menu bar and the
// tree's context menu read as they show with each kind of row selected by clicks, the tool bar's
// buttons beside them, the context menus of the participant activity windows, and the menu keys
// pressed. Each state's table row says which items must show enabled: the menu bar's items that
// the commands-enabled flag alone enables are always on once the Retrieve dialog has ended, the
// others follow the selection.
#include "tavotest.h"

#include <algorithm>
#include <set>

#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/toolbar.h>

#include <aboutdlg.h>
#include <hostlink.h>
#include <menutable.h>

#include "datetimefield.h"
#include "dlgdeactiveinsts.h"
#include "dlgfilter.h"
#include "dlgfilteroutput.h"
#include "dlgfindbyid.h"
#include "dlgprintpagesetup.h"
#include "dlgretrieverel.h"
#include "dlgrollback.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoprintout.h"
#include "tavoview.h"

using namespace vostrel::test;

namespace {
using Paths = std::set<std::string>;

// The items of the menu bar that the commands-enabled flag alone enables, and those that are
// always enabled.
const Paths kAlways = {"File/Print...", "File/Print Preview", "File/Page Setup...", "File/Exit",
                       "Help/Help Topics", "Help/About..."};
const Paths kWithFlag = {"File/Retrieve Relationship...", "File/New", "File/Save All",
                         "Edit/Refresh", "View/Go to current Relationship view..."};

// The paths of the menu bar's items that show enabled ("File/Save").
Paths EnabledItems(wxFrame& frame) {
    Paths paths;
    for (const auto& [title, menu] : ReadMenuBar(frame))
        for (const SShownItem& item : menu)
            if (!item.separator && item.enabled)
                paths.insert((title + "/" + item.label).ToStdString());
    return paths;
}

Paths Union(std::initializer_list<Paths> sets) {
    Paths all;
    for (const Paths& s : sets)
        all.insert(s.begin(), s.end());
    return all;
}

// The participant menu as it shows on one participant node; `states` holds one letter per entry
// in order, 'e' enabled and 'd' disabled, and `marks` the Expand and Collapse entries that follow.
std::string ParticipantMenu(const char* states, const char* marks = "") {
    const char* const entries[] = {"Save Participant",
                                   "Delete Participant",
                                   "Clear Non-key Attribute Value",
                                   "Load Participant with Business Object...",
                                   "Copy Participant",
                                   "Paste Participant",
                                   "Deactivate Participant"};
    std::string menu;
    for (size_t i = 0; i < std::size(entries); ++i)
        menu += std::string(entries[i]) + (states[i] == 'e' ? "" : " [disabled]") + "\n";
    if (*marks)
        menu += "----\n" + std::string(marks);
    return menu;
}
}  // namespace

class CTavoMenuWalk : public CTavoTest {
protected:
    // One state of the walk: the rows that clicks select, the menu bar's items beyond `base`
    // that then show enabled, the context menu that a right click on the last row opens (as
    // Describe writes it; empty for none), and whether the Add Participant button shows enabled.
    struct SState {
        const char* what;
        std::vector<CRelInstItem*> rows;  // clicked in order, the later ones with Ctrl
        Paths enabled;
        std::string menu;
        bool addParticipant;
    };

    // Starts on `relationship` with every instance retrieved, the frame shown.
    void StartOnAll(const wxString& relationship) {
        StartOn(relationship, [](wxDialog& dlg) {
            static_cast<CDlgRetrieveRel&>(dlg).m_all->SetValue(true);
            Press(dlg, wxID_OK);
        });
        ShowFrame();
    }

    // Opens a row as a user does: a click on it, then the Right key.
    void Open(CRelInstItem* record) {
        ClickRow(record);
        PressKey(WXK_RIGHT);
        ASSERT_TRUE(record->expanded) << record->text[CRelTreeModel::COL_NAME];
    }

    // Opens an instance and its roles `a` and `b` with clicks and keys; the roles' rows, null
    // after a failure.
    std::pair<CRelInstItem*, CRelInstItem*> OpenRoles(CRelInstItem* instance, const char* a,
                                                      const char* b) {
        Open(instance);
        CRelInstItem* roles[] = {Child(instance, a), Child(instance, b)};
        for (CRelInstItem* role : roles)
            if (role)
                Open(role);
        if (HasFailure())
            return {nullptr, nullptr};
        return {roles[0], roles[1]};
    }

    // What the tool bar's button of `command` shows after the frame's update pass.
    bool Tool(int command) {
        Frame()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return IsToolShownEnabled(*Frame()->GetToolBar(), CMenuTable::MenuIdOf(command));
    }

    // Selects the state's rows by clicks and checks the menu bar, the tool bar and the context
    // menu against it.
    void Walk(const SState& s, const Paths& base) {
        ClickRows(s.rows);
        ASSERT_EQ(View()->Selection(), s.rows) << s.what;
        const Paths enabled = EnabledItems(*Frame());
        EXPECT_EQ(enabled, Union({base, s.enabled})) << s.what;
        EXPECT_EQ(Tool(ID_ADD_PARTICIPANT), s.addParticipant) << s.what;
        // The other buttons show what their menu items show.
        for (auto [command, path] : {std::pair{ID_NEW_RELATIONSHIP, "File/New"},
                                     std::pair{ID_SAVE_ALL, "File/Save All"},
                                     std::pair{ID_COPY_PARTICIPANT, "Edit/Copy Participant"},
                                     std::pair{ID_PASTE_PARTICIPANT, "Edit/Paste Participant"},
                                     std::pair{ID_HELP_TOPICS, "Help/Help Topics"},
                                     std::pair{ID_FILE_PRINT_DIRECT, "File/Print..."},
                                     std::pair{ID_FILE_PRINT_PREVIEW, "File/Print Preview"}})
            EXPECT_EQ(Tool(command), enabled.count(path) == 1) << s.what << ": " << path;
        const ShownMenu menu = RowMenu(s.rows.back());
        EXPECT_EQ(Describe(menu).ToStdString(), s.menu) << s.what;
        EXPECT_FALSE(IsMenuOpen());
        EXPECT_EQ(View()->Selection(), s.rows) << s.what << ": the right click keeps the selection";
    }

    // A right click on the tree below its last row: no row, so no menu.
    ShownMenu MenuBelowTheRows() {
        wxDataViewCtrl* tree = View()->Tree();
        const wxSize size = tree->GetClientSize();
        return ReadContextMenu(*tree, wxPoint(size.x / 2, size.y - 8));
    }

    // Shows an activity window over the frame and opens every row of it with clicks and the
    // Right key, from the top.
    static void ShowAndOpenAll(CParticipantsWindow& window) {
        ShowAt(window, wxRect(80, 80, 900, 900));
        for (size_t i = 0; i < window.VisibleRows().size(); ++i) {
            CParticipantRow* row = window.VisibleRows()[i];
            if (!row->CanExpand() || row->expanded)
                continue;
            Click(*window.Tree(), RowPoint(window, row));
            PressKey(WXK_RIGHT);
            EXPECT_TRUE(row->expanded);
        }
    }
};

// The demo's identity relationship "Client": two managed business-object roles, each with its
// fixed participant "[0]" and the stored "[1]".
TEST_F(CTavoMenuWalk, ClientMenusFollowTheSelection) {
    StartOnAll("Client");
    const Paths base = Union({kAlways, kWithFlag});
    // The menus and their keys as the frame shows them, nothing selected.
    const auto bar = ReadMenuBar(*Frame());
    wxString shown;
    for (const auto& [title, menu] : bar)
        shown += "# " + title + "\n" + Describe(menu);
    EXPECT_EQ(shown.ToStdString(),
              "# File\n"
              "Retrieve Relationship...\nNew\tCtrl+N\nSave\nSave All\nDelete\n----\n"
              "Print...\tCtrl+P\nPrint Preview\tCtrl+Alt+P\nPage Setup...\tShift+Alt+P\n----\n"
              "Exit\tAlt+F4\n"
              "# Edit\n"
              "Copy Participant [disabled]\nPaste Participant [disabled]\n----\n"
              "Find Instances by Business Object... [disabled]\n"
              "Find Instances by Data... [disabled]\n----\nRefresh\n"
              "# View\n"
              "Filter... [disabled]\nClean Up Participants... [disabled]\n"
              "Go to current Relationship view...\tCtrl+G\nDeactivated Participants [disabled]\n"
              "# Help\n"
              "Help Topics\tF1\nVostrel Documentation [disabled]\n----\nAbout...\n");
    EXPECT_TRUE(MenuBelowTheRows().empty());
    EXPECT_FALSE(Tool(ID_ADD_PARTICIPANT)) << "an identity relationship needs a role";

    CRelTreeModel* model = View()->Model();
    ASSERT_GE(model->Roots().size(), 2u);
    CRelInstItem* first = model->Roots()[0].get();
    CRelInstItem* second = model->Roots()[1].get();
    const auto [crm, erp] = OpenRoles(first, "Crm", "Erp");
    ASSERT_TRUE(crm && erp);
    CRelInstItem* fixed = Child(crm, "[0]");
    CRelInstItem* part = Child(crm, "[1]");
    CRelInstItem* erpPart = Child(erp, "[1]");
    ASSERT_TRUE(fixed && part && erpPart);
    Open(fixed);
    Open(part);
    CRelInstItem* id = fixed->children[0].get();
    CRelInstItem* name = Row(part, "Name");
    ASSERT_NE(name, nullptr);

    const SState states[] = {
        {"an instance", {first}, {"File/Save", "File/Delete"},
         "New Relationship\nSave Relationship\nDelete Relationship\n----\nCollapse\n", false},
        {"two instances", {first, second}, {"File/Save", "File/Delete"},
         "New Relationship\nSave Relationship\nDelete Relationship\n----\nExpand\nCollapse\n",
         false},
        // The role takes no further participant beside its fixed one; its deactivated ones are
        // the server's.
        {"a managed role", {crm}, {"View/Filter...", "View/Clean Up Participants..."},
         "Add Particpant [disabled]\nSave Participant\nPaste Participant [disabled]\n----\n"
         "Collapse\n",
         false},
        // The fixed "[0]" holds no participant: no participant command takes it.
        {"the fixed participant", {fixed}, {}, ParticipantMenu("ddddddd", "Collapse\n"), false},
        {"its identifier row", {id}, {}, "", false},
        // A managed participant is not copied.
        {"a managed participant", {part}, {"Edit/Find Instances by Business Object..."},
         ParticipantMenu("eeeedde", "Collapse\n"), false},
        {"an attribute row", {name}, {}, "", false},
        // Participants of two managed roles share no menu: only the marks are left.
        {"participants of two managed roles", {part, erpPart}, {}, "Expand\nCollapse\n", false},
        {"an instance and its role", {first, crm}, {}, "Collapse\n", false},
    };
    for (const SState& s : states)
        Walk(s, base);
}

// The demo's relationship "Product", no identity: the business-object role "Catalog" and the
// data role "Sku"; then a copied participant that the roles of its type take.
TEST_F(CTavoMenuWalk, ProductMenusFollowTheSelectionAndTheCopiedParticipant) {
    StartOnAll("Product");
    const Paths base = Union({kAlways, kWithFlag});
    // Save and Delete take every selected instance: with nothing selected, none.
    EXPECT_EQ(EnabledItems(*Frame()), Union({base, {"File/Save", "File/Delete"}}));
    EXPECT_TRUE(MenuBelowTheRows().empty());
    EXPECT_TRUE(Tool(ID_ADD_PARTICIPANT)) << "a relationship without identity takes one anywhere";

    CRelTreeModel* model = View()->Model();
    ASSERT_FALSE(model->Roots().empty());
    CRelInstItem* first = model->Roots()[0].get();
    const auto [catalog, sku] = OpenRoles(first, "Catalog", "Sku");
    ASSERT_TRUE(catalog && sku);
    CRelInstItem* item = Child(catalog, "[0]");
    CRelInstItem* code = Child(sku, "[0]");
    ASSERT_TRUE(item && code);
    const auto roleMenu = [](bool paste) {
        return std::string("Add Particpant\nSave Participant\nPaste Participant") +
               (paste ? "" : " [disabled]") + "\n----\nCollapse\n";
    };
    const std::string notPasted = roleMenu(false);
    const Paths roleItems = {"View/Filter...", "View/Clean Up Participants...",
                             "View/Deactivated Participants"};
    std::vector<SState> states = {
        {"an instance", {first}, {"File/Save", "File/Delete"},
         "New Relationship\nSave Relationship\nDelete Relationship\n----\nCollapse\n", true},
        {"a business-object role", {catalog}, roleItems, notPasted, true},
        {"a data role", {sku}, roleItems, notPasted, true},
        {"a business-object participant", {item},
         {"Edit/Copy Participant", "Edit/Find Instances by Business Object..."},
         ParticipantMenu("eeeeede", "Expand\n"), true},
        // A data participant has no attributes to clear or load.
        {"a data participant", {code}, {"Edit/Copy Participant", "Edit/Find Instances by Data..."},
         ParticipantMenu("eeddede"), true},
        {"both participants", {item, code}, {}, ParticipantMenu("eedddde", "Expand\n"), true},
        {"a role and its participant", {catalog, item}, {"View/Clean Up Participants..."},
         "Expand\nCollapse\n", true},
    };
    for (const SState& s : states)
        Walk(s, base);
    ASSERT_FALSE(HasFailure());
    Open(item);
    CRelInstItem* description = Row(item, "Description");
    ASSERT_NE(description, nullptr);
    Walk({"an attribute row", {description}, {}, "", true}, base);

    // Copied from the participant's menu: its role and the participants of its type take it.
    ChooseOnRow(item, "Copy Participant");
    ASSERT_NE(View()->CopiedParticipant(), nullptr);
    const Paths pasting = {"Edit/Paste Participant"};
    const SState pasted[] = {
        {"its role", {catalog}, Union({roleItems, pasting}), roleMenu(true), true},
        {"a role of another type", {sku}, roleItems, notPasted, true},
        {"a participant of its type",
         {item},
         {"Edit/Copy Participant", "Edit/Paste Participant",
          "Edit/Find Instances by Business Object..."},
         ParticipantMenu("eeeeeee", "Collapse\n"), true},
        {"a participant of another type", {code},
         {"Edit/Copy Participant", "Edit/Find Instances by Data..."}, ParticipantMenu("eeddede"),
         true},
    };
    for (const SState& s : pasted)
        Walk(s, base);

    // The tool bar's buttons and the marks of the context menu reach their commands too.
    ClickRow(sku);
    ClickTool(*Frame()->GetToolBar(), CMenuTable::MenuIdOf(ID_ADD_PARTICIPANT));
    EXPECT_EQ(Labels(sku).back(), wxString::Format("[%zu]", sku->children.size() - 1));
    EXPECT_EQ(sku->children.back()->participant->m_nState, PART_NEW) << "added by the button";
    ClickRow(catalog);
    ClickTool(*Frame()->GetToolBar(), CMenuTable::MenuIdOf(ID_PASTE_PARTICIPANT));
    EXPECT_EQ(catalog->children.back()->participant->m_nState, PART_NEW) << "pasted by the button";
    CRelInstItem* second = model->Roots()[1].get();
    ASSERT_FALSE(second->expanded);
    ChooseOnRow(second, "Expand");
    EXPECT_TRUE(second->expanded);
    ChooseOnRow(second, "Collapse");
    EXPECT_FALSE(second->expanded);
}

// Before a relationship is bound the commands that need one stay disabled.
TEST_F(CTavoMenuWalk, WithoutARelationshipOnlyPrintingHelpAndExitAreEnabled) {
    password = MakeDemoRepository();
    ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    Start({"-sdemo", "-udemo"});
    ShowFrame();
    EXPECT_EQ(EnabledItems(*Frame()), kAlways);
    for (int command : {ID_NEW_RELATIONSHIP, ID_SAVE_ALL, ID_ADD_PARTICIPANT, ID_COPY_PARTICIPANT,
                        ID_PASTE_PARTICIPANT})
        EXPECT_FALSE(Tool(command)) << command;
    EXPECT_TRUE(MenuBelowTheRows().empty());
}

// The participant activity windows of "Product": the filter results have no context menu; the
// deactivated participants' window offers Activate on participant rows only, and Activate makes
// the participant active again. The modal dialogs of the activity commands open from the View
// menu.
TEST_F(CTavoMenuWalk, ActivityWindowsOfferActivateOnParticipantRowsOnly) {
    StartOnAll("Product");
    CRelInstItem* first = View()->Model()->Roots()[0].get();
    const long firstId = first->instance->getInstanceID();
    Open(first);
    CRelInstItem* sku = Child(first, "Sku");
    ASSERT_NE(sku, nullptr);
    Open(sku);
    ASSERT_EQ(Labels(sku).size(), 2u) << "the first product has two codes";

    // A code deactivated from its menu and saved.
    ChooseOnRow(sku->children[1].get(), "Deactivate Participant");
    ASSERT_EQ(Labels(sku).size(), 1u);
    ChooseMenuItem(*Frame(), "File/Save All");
    EXPECT_TRUE(Shown().empty());

    // Filter over the last day: the window lists the codes' creation.
    first = Child(nullptr, wxString::Format("[%ld]", firstId));
    ASSERT_NE(first, nullptr);
    Open(first);
    sku = Child(first, "Sku");
    ClickRow(sku);
    const wxDateTime now = wxDateTime::Now();
    OnNextModal([&](wxDialog& dlg) {
        auto& filter = dynamic_cast<CDlgFilter&>(dlg);
        filter.m_fromField->SetValue(now - wxTimeSpan::Day());
        filter.m_toField->SetValue(now + wxTimeSpan::Day());
        filter.m_inactive->SetValue(true);
        Press(dlg, wxID_OK);
    });
    ChooseMenuItem(*Frame(), "View/Filter...");
    ASSERT_EQ(Windows<CDlgFIlterOutput>().size(), 1u);
    CDlgFIlterOutput* results = Windows<CDlgFIlterOutput>()[0];
    ShowAndOpenAll(*results);
    ASSERT_GE(results->VisibleRows().size(), 3u);
    for (CParticipantRow* row : results->VisibleRows())
        EXPECT_TRUE(RowMenu(*results, row).empty()) << "kind " << row->kind;
    results->Close();
    WaitUntil([] { return Windows<CDlgFIlterOutput>().empty(); });

    // Clean Up opens its dialog; Cancel leaves all as it was.
    ClickRow(sku);
    bool asked = false;
    OnNextModal([&](wxDialog& dlg) {
        asked = dynamic_cast<CDlgRollback*>(&dlg) != nullptr;
        Press(dlg, wxID_CANCEL);
    });
    ChooseMenuItem(*Frame(), "View/Clean Up Participants...");
    EXPECT_TRUE(asked);

    ChooseMenuItem(*Frame(), "View/Deactivated Participants");
    CDlgDeactiveInsts* window = View()->DeactivatedWindow();
    ASSERT_NE(window, nullptr);
    ShowAndOpenAll(*window);
    ASSERT_EQ(window->VisibleRows().size(), 3u);
    CParticipantRow* top = window->VisibleRows()[0];
    CParticipantRow* role = window->VisibleRows()[1];
    CParticipantRow* gone = window->VisibleRows()[2];
    ASSERT_EQ(gone->kind, CParticipantRow::PARTICIPANT);
    wxDataViewCtrl* tree = window->Tree();
    struct Case {
        const char* what;
        std::vector<CParticipantRow*> rows;
        const char* menu;
    };
    for (const Case& c : {Case{"the instance row", {top}, ""}, Case{"the role row", {role}, ""},
                          Case{"the participant row", {gone}, "Activate\n"},
                          Case{"the role and the participant", {role, gone}, ""}}) {
        ClickRows(*window, c.rows);
        ASSERT_EQ(window->Selection(), c.rows) << c.what;
        EXPECT_EQ(Describe(RowMenu(*window, c.rows.back())).ToStdString(), c.menu) << c.what;
    }
    // Ctrl and a click take the role row out of the selection.
    Click(*tree, RowPoint(*window, role), wxMOUSE_BTN_LEFT, wxMOD_CONTROL);
    ASSERT_EQ(window->Selection(), std::vector<CParticipantRow*>{gone});
    ChooseContextMenuItem(*tree, RowPoint(*window, gone), "Activate");
    EXPECT_EQ(window->VisibleRows().size(), 2u) << "the activated row goes";
    EXPECT_TRUE(Shown().empty());
    window->Close();
    WaitUntil([&] { return View()->DeactivatedWindow() == nullptr; });
    // The server holds it active again.
    ChooseMenuItem(*Frame(), "Edit/Refresh");
    first = Child(nullptr, wxString::Format("[%ld]", firstId));
    ASSERT_NE(first, nullptr);
    Open(first);
    EXPECT_EQ(Labels(Child(first, "Sku")).size(), 2u);
}

// The keys the menus show reach their commands from the tree.
TEST_F(CTavoMenuWalk, TheMenuKeysReachTheirCommands) {
    StartOnAll("Product");
    CRelInstItem* first = View()->Model()->Roots()[0].get();
    ClickRow(first);
    const size_t instances = View()->Model()->Roots().size();

    PressKey('N', wxMOD_CONTROL);
    EXPECT_EQ(View()->Model()->Roots().size(), instances + 1) << "Ctrl+N: New";

    wxString opened;
    OnNextModal([&](wxDialog& dlg) {
        opened = dynamic_cast<CDlgFindById*>(&dlg) ? "go to" : "another";
        Press(dlg, wxID_CANCEL);
    });
    PressKey('G', wxMOD_CONTROL);
    EXPECT_EQ(opened, "go to") << "Ctrl+G";

    opened.clear();
    OnNextModal([&](wxDialog& dlg) {
        opened = dynamic_cast<CDlgPrintPageSetup*>(&dlg) ? "page setup" : "another";
        Press(dlg, CDlgPrintPageSetup::IDC_CANCEL);
    });
    PressKey('P', wxMOD_ALT | wxMOD_SHIFT);
    EXPECT_EQ(opened, "page setup") << "Alt+Shift+P";

    PressKey('P', wxMOD_CONTROL | wxMOD_ALT);
    const auto previews = Windows<CTavoPreviewFrame>();
    ASSERT_EQ(previews.size(), 1u) << "Ctrl+Alt+P: Print Preview";
    previews[0]->Close(true);
    WaitUntil([] { return Windows<CTavoPreviewFrame>().empty(); });

    bool about = false;
    OnNextModal([&](wxDialog& dlg) {
        about = dynamic_cast<CAboutDlgBase*>(&dlg) != nullptr;
        dlg.EndModal(wxID_OK);
    });
    ChooseMenuItem(*Frame(), "Help/About...");
    EXPECT_TRUE(about);

    // F1 opens Tavo's help page.
    {
        CRecordedHelp help;
        messages->shown.clear();
        FocusForTyping(*View()->Tree());
        PressKey(WXK_F1);
        EXPECT_EQ(help.pages, std::vector<wxString>{CRecordedHelp::TavoPage()}) << "F1: Help Topics";
        EXPECT_EQ(Shown(), std::vector<wxString>{});
    }

    // Alt+F4 closes the program; the new instance is dropped.
    messages->shown.clear();
    messages->answers = {wxNO};
    FocusForTyping(*View()->Tree());
    PressKey(WXK_F4, wxMOD_ALT);
    WaitUntil([&] { return app->GetMainFrame() == nullptr; });
    EXPECT_EQ(Shown(), std::vector<wxString>{"Save Changes?"});
}
