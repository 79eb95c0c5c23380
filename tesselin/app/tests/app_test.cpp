// Tesselin started as a user starts it: the log-on from the command line and from the Connect
// dialog, Disconnect, the programs it starts from the Tools menu and with Show Tavo, the command
// keys while a label is edited, and the help page.
#include "tesselintest.h"

#include <functional>

#include <wx/filename.h>
#include <wx/textctrl.h>

#include <hostlink.h>
#include <hostlinktest.h>
#include <help.h>
#include <menutable.h>
#include <program.h>
#include <repository.h>

#include "mainframe.h"
#include "nodetypes.h"
#include "reltree.h"
#include "roletypes.h"
#include "tesselinids.h"

using namespace vostrel::test;

// Each case is a whole start and stop of the program. Without -o, or with a name that no
// definition has, the root is selected; of two -o options the first one counts, which is why the
// last case ends on Orders and not on the root.
TEST_F(CTesselinTest, TheCommandLineLogsOnAndOpensTheRelationshipItNames) {
    StoreRelationship("Orders", {{"Buyer", "Customer"}});
    struct Case { std::vector<wxString> extra; const char* selected; bool expanded; };
    for (const Case& c : {Case{{}, "demo : Relationship Definitions", true},
                          Case{{"-oOrders"}, "Orders", true},
                          Case{{"-oMissing"}, "demo : Relationship Definitions", true},
                          Case{{"-oOrders", "-oMissing"}, "Orders", true}}) {
        StartOnDemo(c.extra);
        EXPECT_EQ(Tree()->GetItemText(Tree()->GetSelection()), c.selected);
        EXPECT_EQ(Tree()->IsExpanded(Tree()->GetSelection()), c.expanded);
        EXPECT_EQ(app->GetServer()->m_strUser, "demo");
        EXPECT_EQ(app->GetServer()->m_strPassword, wxString::FromUTF8(password));
        Stop();
    }
    // Asking for a relationship that does not exist is passed over without a message.
    EXPECT_TRUE(messages->shown.empty());
}

// Secured is stored with a sealed password that needs the key file, and each spoiler ruins that
// file in its own way. A start must then show the three other definitions and one message that
// names the file and the fault.
TEST_F(CTesselinTest, DefinitionsWhoseKeyFileCannotBeReadAreToldWhileTheOthersShow) {
    password = MakeDemoRepository();
    wxString error;
    ASSERT_TRUE(hostlinktest::StoreSealedRelationship("demo", "Secured", "db pass", &error))
        << error;
    const wxString keyPath = CRepository::KeyPathFor("demo");
    for (const hostlinktest::SKeyFileSpoiler& c : hostlinktest::KeyFileSpoilers(keyPath)) {
        SCOPED_TRACE(c.what);
        c.spoil();
        // Cleared for each case, so that the count of one below belongs to this start alone.
        messages->shown.clear();
        StartOnDemo({"-oSecured"});
        EXPECT_EQ(Labels(*Tree(), Tree()->GetRootItem()),
                  (std::vector<wxString>{"Client", "Product", "SalesOrd"}));
        // Secured was asked for with -o but is not among the definitions shown, so the root is
        // selected.
        EXPECT_EQ(Tree()->GetItemText(Tree()->GetSelection()), "demo : Relationship Definitions");
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].text.Contains("The key file '" + keyPath + "'"))
            << messages->shown[0].text;
        EXPECT_TRUE(messages->shown[0].text.Contains(c.says)) << messages->shown[0].text;
        Stop();
    }
}

TEST_F(CTesselinTest, AnIncompleteOrRefusedCommandLineStartsQuietlyNotConnected) {
    password = MakeDemoRepository();
    ScopedEnv noEnv("VOSTREL_PASSWORD", wxString());
    // An empty variable is not the same as none, so it is removed as well; the cases are to depend
    // on their arguments alone.
    wxUnsetEnv("VOSTREL_PASSWORD");
    // In turn: no user, a wrong password, a server that does not exist, and two options run
    // together in one argument, which leaves no -s of its own.
    for (const std::vector<wxString>& args :
         {std::vector<wxString>{"-sdemo", "-pX"}, {"-sdemo", "-udemo", "-pwrong"},
          {"-snosuch", "-udemo", "-p" + wxString::FromUTF8(password)},
          {"-udemo-sdemo", "-p" + wxString::FromUTF8(password)}}) {
        Start(args);
        EXPECT_FALSE(app->IsConnected());
        EXPECT_EQ(app->GetServer(), nullptr) << "a refused log-on leaves no server object";
        EXPECT_EQ(Tree()->GetCount(), 0u);
        // Connect stays available as the way on from a refused start, while Refresh needs a
        // connection.
        EXPECT_TRUE(IsEnabled(ID_SERVER_CONNECT));
        EXPECT_FALSE(IsEnabled(ID_SERVER_REFRESH));
        Stop();
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CTesselinTest, ConnectWritesUserAndPasswordIntoTheServerObject) {
    password = MakeDemoRepository();
    Start({});
    // The answer is set up beforehand, because the login dialog is modal and the menu choice does
    // not return until it has closed.
    AnswerNextLogin("wrong");
    ChooseMenuItem(*Frame(), "Server/Connect...");
    EXPECT_FALSE(app->IsConnected());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Connection to server \"demo\" failed.");
    EXPECT_EQ(messages->shown[0].caption, "Connect to server");

    // The same run connects at the second try, so a refusal leaves nothing behind that hinders it.
    AnswerNextLogin(wxString::FromUTF8(password));
    ChooseMenuItem(*Frame(), "Server/Connect...");
    ASSERT_TRUE(app->IsConnected());
    EXPECT_EQ(app->GetServer()->m_strUser, "demo");
    EXPECT_EQ(app->GetServer()->m_strPassword, wxString::FromUTF8(password));
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), "demo : Relationship Definitions");
    EXPECT_FALSE(IsEnabled(ID_SERVER_CONNECT));

    ChooseMenuItem(*Frame(), "Server/Disconnect");
    EXPECT_FALSE(app->IsConnected());
    EXPECT_EQ(app->GetServer(), nullptr);
    EXPECT_EQ(Tree()->GetCount(), 0u);
}

TEST_F(CTesselinTest, LaunchesPassServerAndUserAndThePasswordOnlyInTheEnvironment) {
    StoreRelationship("Orders", {{"Buyer", "Customer"}});
    StartOnDemo();
    const wxString pw = wxString::FromUTF8(password);
    struct Case { const char* item; const char* program; std::vector<wxString> args; };
    for (const Case& c : {Case{"Tools/Korvath", "korvath", {"-sdemo", "-udemo", "-o"}},
                          Case{"Tools/Flowloom", "flowloom", {"-sdemo", "-udemo", "-o"}}}) {
        started.clear();
        ChooseMenuItem(*Frame(), c.item);
        ASSERT_EQ(started.size(), 1u);
        // Only the end of the program's path is checked here. The arguments are compared in full
        // and in order, from argv[1] on, since argv[0] is that path.
        EXPECT_TRUE(started[0].argv[0].EndsWith(c.program)) << started[0].argv[0];
        EXPECT_EQ(std::vector<wxString>(started[0].argv.begin() + 1, started[0].argv.end()), c.args);
        EXPECT_EQ(started[0].env["VOSTREL_PASSWORD"], pw);
    }
    // Korvath is ours: it is the one beside the running program.
    started.clear();
    ChooseMenuItem(*Frame(), "Tools/Korvath");
    EXPECT_EQ(started.at(0).argv[0], wxString(VOSTREL_BINARY_DIR) + "/bin/korvath");

    started.clear();
    ChooseInNodeMenu(RelNode("Orders"), "Show Tavo...");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(std::vector<wxString>(started[0].argv.begin() + 1, started[0].argv.end()),
              (std::vector<wxString>{"-rOrders", "-sdemo", "-udemo"}));
    EXPECT_EQ(started[0].env["VOSTREL_PASSWORD"], pw);
    // By now started holds just the Tavo launch; the arguments of the two in the loop were
    // compared in full above.
    for (const SStarted& s : started)
        for (const wxString& a : s.argv)
            EXPECT_FALSE(a.Contains(pw)) << a;

    // Without a bound server nothing can be started.
    ChooseMenuItem(*Frame(), "Server/Disconnect");
    const ShownMenu tools = ReadMenuBarMenu(*Frame(), "Tools");
    EXPECT_EQ(tools.size(), 4u);
    for (const SShownItem& item : tools)
        EXPECT_FALSE(item.enabled) << item.label;
}

TEST_F(CTesselinTest, WhileALabelIsEditedTheCommandKeysEditTheLabel) {
    StartOnDemo();
    CRelTree* tree = Tree();
    Click(*tree, NodePoint(*tree, RelNode("Client")));
    PressKey('N', wxMOD_CONTROL);
    ASSERT_TRUE(tree->IsEditingLabel());
    wxTextCtrl* edit = tree->GetEditControl();
    // Counted once the label is open, so that whatever the first Ctrl+N added is included and a
    // second New would show as a difference.
    const size_t relationships = tree->GetChildrenCount(tree->GetRootItem(), false);
    // New, Save and Delete are off: their keys start nothing, ask nothing and delete nothing.
    PressKey('N', wxMOD_CONTROL);
    PressKey('S', wxMOD_CONTROL);
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), relationships);
    TypeText("Abc");
    // Home and then Shift+End selects the whole label, so the cut must leave it empty whatever it
    // held before Abc.
    PressKey(WXK_HOME);
    PressKey(WXK_END, wxMOD_SHIFT);
    PressKey('X', wxMOD_CONTROL);
    ASSERT_TRUE(tree->IsEditingLabel());
    EXPECT_EQ(edit->GetValue(), "") << "Ctrl+X cuts the edited text";
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), relationships);
    TypeText("Orders");
    PressKey(WXK_RETURN);
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Orders");
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CTesselinTest, ShowTavoSaysSoWhenTavoCannotBeStarted) {
    StoreRelationship("Orders", {});
    StartOnDemo();
    // The start fails, as it does when no program tavo is beside Tesselin or on the search path.
    SetProgramStarter([this](const std::vector<wxString>& argv, const wxEnvVariableHashMap& env, int) {
        // The attempt is recorded before it fails, so the test can tell a start that was tried
        // from one that was not; 0 stands for no process.
        started.push_back({argv, env});
        return 0L;
    });
    ChooseInNodeMenu(RelNode("Orders"), "Show Tavo...");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.StartsWith("Tavo cannot be started: the program "))
        << messages->shown[0].text;
    EXPECT_TRUE(messages->shown[0].text.Contains("tavo")) << messages->shown[0].text;
    EXPECT_TRUE(app->IsConnected());
}

namespace {
// Stands in for the browser and the help page editor while it lives: records the pages the help
// opens and edits.
struct SRecordedHelp {
    // Writes into the owner's vectors through a reference, so it may serve as launcher only while
    // the owner lives; the destructor below takes it out before they go.
    struct CRecorder : CHelpLauncher {
        explicit CRecorder(SRecordedHelp& owner) : m_owner(owner) {}
        bool OpenInBrowser(const wxString& url) override {
            m_owner.pages.push_back(url);
            return true;
        }
        bool OpenForEditing(const wxString& path) override {
            m_owner.edited.push_back(path);
            return true;
        }
        SRecordedHelp& m_owner;
    };
    // SetLauncher hands back the launcher it replaces; it is kept in previous and put back by the
    // destructor, so a test leaves the help as it found it.
    SRecordedHelp() : previous(QvHelp::SetLauncher(std::make_unique<CRecorder>(*this))) {}
    ~SRecordedHelp() { QvHelp::SetLauncher(std::move(previous)); }

    std::vector<wxString> pages;
    std::vector<wxString> edited;
    std::unique_ptr<CHelpLauncher> previous;
};
}  // namespace

TEST_F(CTesselinTest, HelpTopicsOpensTheHelpPageOnceByKeyMenuAndToolButton) {
    SRecordedHelp browser;
    StartOnDemo();
    // The browser is given a file URL, so the path is converted before the comparison.
    const wxString page = wxFileName::FileNameToURL(
        wxFileName(wxString(VOSTREL_BINARY_DIR) + "/bin/help/Tesselin.html"));
    FocusForTyping(*Tree());
    PressKey(WXK_F1);
    EXPECT_EQ(browser.pages, std::vector<wxString>{page});
    ChooseMenuItem(*Frame(), "Help/Help Topics");
    // The count alone is checked in between; the last check compares all three entries with the
    // page, so each action opens it exactly once.
    EXPECT_EQ(browser.pages.size(), 2u);
    ClickTool(*Frame()->GetToolBar(), CMenuTable::MenuIdOf(ID_HELP_TOPICS));
    EXPECT_EQ(browser.pages, std::vector<wxString>(3, page));
    EXPECT_TRUE(messages->shown.empty());
}

// F1, and F11 in help-author mode, where the focus is in the program's other windows, whose keys
// never pass to the main window: the Participant Types window, Advanced Settings, the save
// question and the Connect dialog.
TEST_F(CTesselinTest, TheHelpKeysWorkInEveryWindow) {
    SRecordedHelp browser;
    StartOnDemo();
    // A plain path, as the editor gets it; for the browser it is turned into a URL in the check
    // below.
    const wxString page = wxString(VOSTREL_BINARY_DIR) + "/bin/help/Tesselin.html";
    // Presses `key` where the focus goes first in `window` and tells whether it stayed open.
    auto pressIn = [&](wxWindow& window, int key) {
        const bool pressed = PressKeyInFirstFocusable(window, key);
        EXPECT_TRUE(pressed) << window.GetLabel() << " has no control to focus";
        return pressed && window.IsShown();
    };
    // Opens a modal dialog with `open`, presses `key` in it and closes it with Cancel.
    auto pressInModal = [&](const std::function<void()>& open, int key) {
        bool shown = false, stillOpen = false;
        // Registered before open is called, because open does not return until the modal dialog
        // ends. The locals captured by reference are still alive then, and shown catches the case
        // where no dialog came.
        OnNextModal([&](wxDialog& dlg) {
            shown = true;
            stillOpen = pressIn(dlg, key);
            dlg.EndModal(wxID_CANCEL);
        });
        open();
        EXPECT_TRUE(shown);
        return stillOpen;
    };
    CRoleTypes* types = OpenParticipantTypes();
    ASSERT_NE(types, nullptr);
    // F1 opens the page with author mode off, F11 edits it with author mode on; the last case
    // presses F11 with the mode off, where neither may happen.
    struct Case { const char* window; int key; bool author; };
    for (const Case& c : {Case{"Participant Types", WXK_F1, false},
                          Case{"Advanced Settings", WXK_F1, false},
                          Case{"save question", WXK_F1, false},
                          Case{"Connect", WXK_F1, false},
                          Case{"Participant Types", WXK_F11, true},
                          Case{"Advanced Settings", WXK_F11, true},
                          Case{"Connect", WXK_F11, false}}) {
        app->GetHelp()->SetAuthorMode(c.author);
        browser.pages.clear();
        browser.edited.clear();
        const wxString where = c.window;
        bool stayed = false;
        if (where == "Participant Types") {
            stayed = pressIn(*types, c.key);
        } else if (where == "Advanced Settings") {
            stayed = pressInModal([&] { ChooseMenuItem(*Frame(), "Edit/Advanced Settings..."); },
                                  c.key);
        } else if (where == "save question") {
            // Client is selected first, so that Save has a definition to ask about.
            Click(*Tree(), NodePoint(*Tree(), RelNode("Client")));
            stayed = pressInModal([&] { ChooseMenuItem(*Frame(), "File/Save"); }, c.key);
        } else {
            // Connect is disabled while connected, so the program disconnects first. Disconnect
            // destroys the Participant Types window as well, so after the new log-on types must be
            // fetched again: the old pointer is no longer valid.
            ChooseMenuItem(*Frame(), "Server/Disconnect");
            stayed = pressInModal([&] { ChooseMenuItem(*Frame(), "Server/Connect..."); }, c.key);
            AnswerNextLogin(wxString::FromUTF8(password));
            ChooseMenuItem(*Frame(), "Server/Connect...");
            ASSERT_TRUE(app->IsConnected());
            types = OpenParticipantTypes();
        }
        EXPECT_TRUE(stayed) << c.window << ": the key leaves the window open";
        const std::vector<wxString> none;
        EXPECT_EQ(browser.pages, c.key == WXK_F1
                                     ? std::vector<wxString>{wxFileName::FileNameToURL(wxFileName(page))}
                                     : none)
            << c.window;
        EXPECT_EQ(browser.edited, c.author ? std::vector<wxString>{page} : none) << c.window;
    }
    // The text after << is evaluated only when the check fails, so shown[0] is not read while the
    // list is empty.
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
}
