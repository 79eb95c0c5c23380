// How a user reaches Probelet's commands on its real window with the stand-in agent: the menus
// after a call to the agent, the keys of the File and Request menus, the response view's
// commands once a click or Tab has made it the active view, from its menus, keys and tool button,
// a double click on the tree, help by F1 and Help Topics, and Save BO's question about a file
// under the name it completed.

#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/listctrl.h>

#include "bodkit.h"
#include "completedsave.h"
#include "dlgedit.h"
#include "dlgtclquery.h"
#include "duzodido.h"
#include "messageview.h"
#include "probeletwindow.h"

using namespace vostrel::test;

namespace {

using probelettest::As;
using probelettest::PressButton;
using probelettest::ProbeletWindow;

// A call to the agent made from the window, by a key or a menu choice, disables every item while
// it waits; once it has ended every item shows as its rule says: History, Asynchronous and the
// Reply and Mode submenus, which no handler enables, included.
TEST_F(ProbeletWindow, TheMenusComeBackAfterACallToTheAgent) {
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();
    struct Call {
        const char* what;
        std::function<void()> make;
        std::function<bool()> made;
    };
    const Call calls[] = {
        {"Tcl Query by Ctrl+Q: the server sends a request",
         [this] {
             OnNextModal([](wxDialog& d) {
                 As<CDlgTclQuery>(d).GetQueryCtrl()->ChangeValue(
                     "request send [bo create Customer Create Name Joe]");
                 d.EndModal(wxID_OK);
             });
             MoveMouse(Frame(), Middle(Frame()));
             CtrlKey('Q');
             WaitUntil([this] { return Response().HasRow() || !m_messages->shown.empty(); });
         },
         [this] { return Row() == "Customer.Create"; }},
        {"Edit > Create BO",
         [this] {
             CreateInstance("Customer", "c1");
             ClickResponseRow();  // Reply's items are the response view's
         },
         [this] { return Doc().FindInstance("c1") != nullptr; }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_TRUE(Shown().empty()) << Shown()[0];
        ASSERT_TRUE(c.made()) << "the call was not made";
        const ShownMenu request = ReadMenuBarMenu(Frame(), "Request");
        for (const char* path : {"History", "Mode", "Mode/Asynchronous", "Tcl Query", "Accept Request"}) {
            const SShownItem* item = FindShown(request, path);
            ASSERT_NE(item, nullptr) << path << "\n" << Describe(request);
            EXPECT_TRUE(item->enabled) << path << "\n" << Describe(request);
        }
        EXPECT_TRUE(FindShown(request, "Mode/Asynchronous")->checked);
        EXPECT_TRUE(IsToolShownEnabled(Tools(), CMainFrame::MenuIdOf(ID_PROBELET_ACCEPT_REQUEST)));
    }
    // The second call was made with the response view active: Reply shows its items.
    const ShownMenu request = ReadMenuBarMenu(Frame(), "Request");
    ASSERT_NE(FindShown(request, "Reply/Success"), nullptr) << Describe(request);
    EXPECT_TRUE(FindShown(request, "Reply/Success")->enabled) << Describe(request);
}

// File > Exit shows no key: Ctrl+Q is Tcl Query's alone, and pressing it opens the query and
// leaves the window and the connection as they were.
TEST_F(ProbeletWindow, ExitShowsNoKeyAndCtrlQOpensTclQuery) {
    Start();
    ASSERT_TRUE(Connect());
    const ShownMenu file = ReadMenuBarMenu(Frame(), "File");
    ASSERT_NE(FindShown(file, "Exit"), nullptr) << Describe(file);
    EXPECT_EQ(FindShown(file, "Exit")->key.utf8_string(), "") << Describe(file);
    const ShownMenu request = ReadMenuBarMenu(Frame(), "Request");
    ASSERT_NE(FindShown(request, "Tcl Query"), nullptr) << Describe(request);
    EXPECT_EQ(FindShown(request, "Tcl Query")->key.utf8_string(), "Ctrl+Q");

    bool queried = false;
    OnNextModal([&](wxDialog& d) {
        As<CDlgTclQuery>(d);
        queried = true;
        d.EndModal(wxID_CANCEL);
    });
    MoveMouse(Frame(), Middle(Frame()));
    CtrlKey('Q');
    EXPECT_TRUE(queried);
    ASSERT_NE(m_shell->GetFrame(), nullptr);
    EXPECT_TRUE(Frame().IsShown());
    EXPECT_TRUE(Doc().IsConnectorStarted());
}

// A click on the response view's pane makes it the active view: Edit Response, Save BO and the
// replies then work from its menus, keys and tool button, and show enabled there; while the tree
// is the active view they show disabled, and a click on the tree gives the tree its commands back.
TEST_F(ProbeletWindow, AClickOnTheResponseViewGivesItItsCommands) {
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();
    Choose("Request/History");
    RequestFromServer("Joe");
    const int success = CMainFrame::MenuIdOf(ID_PROBELET_REPLY_SUCCESS);
    EXPECT_FALSE(Enabled(ID_PROBELET_EDIT_RESPONSE));
    EXPECT_FALSE(IsToolShownEnabled(Tools(), success));

    // A click beside the row: the view is active, its row not selected.
    wxListCtrl& list = *Response().GetList();
    Click(list, ResponsePaneSpot());
    EXPECT_FALSE(Response().HasSelectedRow());
    EXPECT_TRUE(Enabled(ID_PROBELET_EDIT_RESPONSE));
    EXPECT_TRUE(IsToolShownEnabled(Tools(), success));

    // Edit Response from the menu and by its key.
    struct Edit {
        const char* how;
        std::function<void()> run;
        const char* name;
    };
    const Edit edits[] = {
        {"Request > Edit Response", [this] { Choose("Request/Edit Response"); }, "Ann"},
        {"Ctrl+R", [this] { CtrlKey('R'); }, "Ann Lee"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.how);
        OnNextModal([&](wxDialog& d) {
            auto& editor = As<CDlgEdit>(d);
            EXPECT_EQ(editor.GetMode(), ProbeletRules::EditorMode::ResponseEdit);
            EXPECT_TRUE(editor.GetInstanceEditor()->SetRowValue(EditorRow(editor, "Name"), e.name));
            PressButton(editor, wxID_OK);
        });
        e.run();
        EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), e.name);
    }

    // Save BO from the menu with no row selected leaves the file empty; by its key, with the
    // row clicked, it holds the object.
    const wxString empty = m_home.Path() + "/none.bo", saved = m_home.Path() + "/joe.bo";
    m_messages->files.push_back({empty});
    Choose("Edit/Save BO");
    EXPECT_TRUE(wxFileExists(empty));
    EXPECT_EQ(ReadFile(empty), "");
    ClickResponseRow();
    m_messages->files.push_back({saved});
    CtrlKey('S');
    EXPECT_NE(ReadFile(saved).find("Name = Ann Lee"), std::string::npos) << ReadFile(saved);

    // Success from the tool bar.
    ClickTool(ID_PROBELET_REPLY_SUCCESS);
    ASSERT_NO_FATAL_FAILURE(WaitForTheReplyToGo());
    EXPECT_EQ(Row(), "");
    EXPECT_TRUE(wxString(ReadFile(Doc().HistoryPath())).EndsWith("response succeed\n"))
        << ReadFile(Doc().HistoryPath());

    // A click on the tree: its commands come back, the response view's show disabled.
    RequestFromServer("Bob");
    ClickTreeItem("Customer");
    EXPECT_TRUE(Enabled(ID_PROBELET_CREATE_BO));
    EXPECT_FALSE(Enabled(ID_PROBELET_EDIT_RESPONSE));
    EXPECT_FALSE(IsToolShownEnabled(Tools(), success));
    const ShownMenu request = ReadMenuBarMenu(Frame(), "Request");
    ASSERT_NE(FindShown(request, "Reply"), nullptr) << Describe(request);
    EXPECT_FALSE(FindShown(request, "Reply")->enabled) << Describe(request);
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

}  // namespace

namespace {

// Whether `window` is `pane` or lies inside it.
bool IsWithin(const wxWindow* window, const wxWindow& pane) {
    for (; window; window = window->GetParent())
        if (window == &pane)
            return true;
    return false;
}

// Tab from the tree moves the keyboard focus into the response list and Shift+Tab back: the
// active view follows the focus each way, so the keys and the menus act for the pane that has
// it. In the list: Request > Edit Response and Reply show enabled, Ctrl+R edits the response,
// Ctrl+S saves it (no row selected: an empty file). In the tree: Edit BO shows enabled, Ctrl+E
// edits the instance selected, Ctrl+S saves it.
TEST_F(ProbeletWindow, TheActiveViewFollowsTheKeyboardFocusBetweenTreeAndResponseList) {
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();
    CreateInstance("Customer", "c1");
    RequestFromServer("Joe");
    ClickTreeItem("c1.Create");
    struct Step {
        const char* keys;
        int modifiers;
        bool inList;
    };
    const Step steps[] = {
        {"Tab", wxMOD_NONE, true},
        {"Shift+Tab", wxMOD_SHIFT, false},
        {"Tab again", wxMOD_NONE, true},
    };
    int saved = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.keys);
        PressKey(WXK_TAB, s.modifiers);
        ASSERT_EQ(IsWithin(wxWindow::FindFocus(), *Response().GetList()), s.inList);
        ASSERT_EQ(IsWithin(wxWindow::FindFocus(), *Tree().GetTree()), !s.inList);

        const ShownMenu request = ReadMenuBarMenu(Frame(), "Request");
        for (const char* path : {"Edit Response", "Reply", "Reply/Success"}) {
            const SShownItem* item = FindShown(request, path);
            if (s.inList) {
                ASSERT_NE(item, nullptr) << path << "\n" << Describe(request);
            }
            if (item) {
                EXPECT_EQ(item->enabled, s.inList) << path << "\n" << Describe(request);
            }
        }
        const ShownMenu edit = ReadMenuBarMenu(Frame(), "Edit");
        ASSERT_NE(FindShown(edit, "Edit BO"), nullptr) << Describe(edit);
        EXPECT_EQ(FindShown(edit, "Edit BO")->enabled, !s.inList) << Describe(edit);

        ProbeletRules::EditorMode mode = ProbeletRules::EditorMode::Create;
        wxString name;
        OnNextModal([&](wxDialog& d) {
            auto& editor = As<CDlgEdit>(d);
            mode = editor.GetMode();
            name = editor.GetNameField()->GetValue();
            PressButton(editor, wxID_CANCEL);
        });
        CtrlKey(s.inList ? 'R' : 'E');
        EXPECT_EQ(mode, s.inList ? ProbeletRules::EditorMode::ResponseEdit
                                 : ProbeletRules::EditorMode::Edit);
        EXPECT_EQ(name, s.inList ? "" : "c1");

        const wxString path = m_home.Path() + wxString::Format("/saved%d.bo", saved++);
        m_messages->files.push_back({path});
        CtrlKey('S');
        ASSERT_TRUE(wxFileExists(path));
        if (s.inList) {
            EXPECT_EQ(ReadFile(path), "");
        } else {
            EXPECT_NE(ReadFile(path).find("StartBO:Customer>"), std::string::npos) << ReadFile(path);
        }
    }
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// Edit > Save BO of an instance with a name typed without ".bo" asks before it replaces a file
// under the completed name.
TEST_F(ProbeletWindow, SaveBOAsksBeforeReplacingAFileUnderTheCompletedName) {
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();
    CreateInstance("Customer", "c1");
    ClickTreeItem("c1.Create");
    TempDir dir;
    for (const SCompletedSave& c : SCompletedSave::Cases()) {
        SCOPED_TRACE(c.Describe("bo"));
        c.Prepare(*m_messages, dir, "bo");
        Choose("Edit/Save BO");
        c.Check(*m_messages, dir, "bo", "Probelet", "StartBO:Customer>");
    }
}

}  // namespace

namespace {

// A double click on an item of the tree: on a definition it runs Create BO, on an instance Edit
// BO, each with the editor on that item; the editor's OK then shows in the tree.
TEST_F(ProbeletWindow, ADoubleClickOnTheTreeCreatesOrEditsAnInstance) {
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();
    CreateInstance("Customer", "c1");
    struct Case {
        const char* item;
        ProbeletRules::EditorMode mode;
        const char* nameShown;
        const char* nameTyped;
        const char* verbChosen;
        const char* itemAfter;
    };
    const Case cases[] = {
        {"Customer", ProbeletRules::EditorMode::Create, "", "c2", "Create", "c2.Create"},
        {"c1.Create", ProbeletRules::EditorMode::Edit, "c1", "c1", "Update", "c1.Update"},
        {"Address", ProbeletRules::EditorMode::Create, "", "a1", "Create", "a1.Create"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        bool opened = false;
        OnNextModal([&](wxDialog& d) {
            auto& editor = As<CDlgEdit>(d);
            opened = true;
            EXPECT_EQ(editor.GetMode(), c.mode);
            EXPECT_EQ(editor.GetNameField()->GetValue(), c.nameShown);
            editor.GetNameField()->ChangeValue(c.nameTyped);
            editor.GetVerbField()->SetStringSelection(c.verbChosen);
            PressButton(editor, wxID_OK);
            if (editor.IsModal())
                editor.EndModal(wxID_CANCEL);  // refused: the test fails below
        });
        wxPoint at;
        ASSERT_NO_FATAL_FAILURE(TreeItemPoint(c.item, at));
        DoubleClick(*Tree().GetTree(), at);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(TreeItem(c.itemAfter).IsOk());
    }
    EXPECT_FALSE(TreeItem("c1.Create").IsOk());
    EXPECT_EQ(Doc().Instances().size(), 3u);
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// Stands in for the browser while it lives: records the pages the help opens.
struct SProbeletHelpPages {
    struct CRecorder : CHelpLauncher {
        explicit CRecorder(std::vector<wxString>& pages) : m_pages(pages) {}
        bool OpenInBrowser(const wxString& url) override {
            m_pages.push_back(url);
            return true;
        }
        std::vector<wxString>& m_pages;
    };
    SProbeletHelpPages() : previous(QvHelp::SetLauncher(std::make_unique<CRecorder>(pages))) {}
    ~SProbeletHelpPages() { QvHelp::SetLauncher(std::move(previous)); }

    std::vector<wxString> pages;
    std::unique_ptr<CHelpLauncher> previous;
};

// F1 wherever the focus is in the window, and Help > Help Topics, open Probelet's help page.
TEST_F(ProbeletWindow, F1AndHelpTopicsOpenTheHelpPage) {
    SProbeletHelpPages browser;
    Start();
    const wxString page = wxFileName::FileNameToURL(
        wxFileName(wxString(VOSTREL_BINARY_DIR) + "/bin/help/Probelet.html"));
    ASSERT_TRUE(wxFileExists(wxString(VOSTREL_BINARY_DIR) + "/bin/help/Probelet.html"));
    struct Case {
        const char* how;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"F1 in the tree",
         [this] {
             FocusForTyping(*Tree().GetTree());
             PressKey(WXK_F1);
         }},
        {"F1 in the response list",
         [this] {
             FocusForTyping(*Response().GetList());
             PressKey(WXK_F1);
         }},
        {"F1 in the message view",
         [this] {
             FocusForTyping(*Frame().GetMessageView()->GetTextCtrl());
             PressKey(WXK_F1);
         }},
        {"Help > Help Topics", [this] { Choose("Help/Help Topics"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        browser.pages.clear();
        c.ask();
        EXPECT_EQ(browser.pages, std::vector<wxString>{page});
    }
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

}  // namespace
