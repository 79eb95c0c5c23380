// Tesselin started as a user starts it: the log-on from the command line and from the Connect
// dialog, Disconnect, and the programs it starts from the Tools menu and with Show Tavo.
#include "tesselintest.h"

#include <hostlink.h>
#include <login.h>
#include <program.h>

#include "mainframe.h"
#include "nodetypes.h"
#include "reltree.h"
#include "tesselinids.h"

using vostrel::test::OnNextModal;
using vostrel::test::ScopedEnv;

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
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CTesselinTest, AnIncompleteOrRefusedCommandLineStartsQuietlyNotConnected) {
    password = MakeDemoRepository();
    ScopedEnv noEnv("VOSTREL_PASSWORD", wxString());
    wxUnsetEnv("VOSTREL_PASSWORD");
    for (const std::vector<wxString>& args :
         {std::vector<wxString>{"-sdemo", "-pX"}, {"-sdemo", "-udemo", "-pwrong"},
          {"-snosuch", "-udemo", "-p" + wxString::FromUTF8(password)},
          {"-udemo-sdemo", "-p" + wxString::FromUTF8(password)}}) {
        Start(args);
        EXPECT_FALSE(app->IsConnected());
        EXPECT_EQ(app->GetServer(), nullptr) << "a refused log-on leaves no server object";
        EXPECT_EQ(Tree()->GetCount(), 0u);
        EXPECT_TRUE(IsEnabled(ID_SERVER_CONNECT));
        EXPECT_FALSE(IsEnabled(ID_SERVER_REFRESH));
        Stop();
    }
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CTesselinTest, ConnectWritesUserAndPasswordIntoTheServerObject) {
    password = MakeDemoRepository();
    Start({});
    auto answerLogin = [](const wxString& pw) {
        OnNextModal([pw](wxDialog& d) {
            auto& login = dynamic_cast<CLogin&>(d);
            login.ServerCtrl()->SetValue("demo");
            login.UserCtrl()->SetValue("demo");
            login.PasswordCtrl()->SetValue(pw);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(login.OkButton());
            login.OkButton()->ProcessWindowEvent(ok);
        });
    };
    answerLogin("wrong");
    Command(ID_SERVER_CONNECT);
    EXPECT_FALSE(app->IsConnected());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Connection to server \"demo\" failed.");
    EXPECT_EQ(messages->shown[0].caption, "Connect to server");

    answerLogin(wxString::FromUTF8(password));
    Command(ID_SERVER_CONNECT);
    ASSERT_TRUE(app->IsConnected());
    EXPECT_EQ(app->GetServer()->m_strUser, "demo");
    EXPECT_EQ(app->GetServer()->m_strPassword, wxString::FromUTF8(password));
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), "demo : Relationship Definitions");
    EXPECT_FALSE(IsEnabled(ID_SERVER_CONNECT));

    Command(ID_SERVER_DISCONNECT);
    EXPECT_FALSE(app->IsConnected());
    EXPECT_EQ(app->GetServer(), nullptr);
    EXPECT_EQ(Tree()->GetCount(), 0u);
}

TEST_F(CTesselinTest, LaunchesPassServerAndUserAndThePasswordOnlyInTheEnvironment) {
    StoreRelationship("Orders", {{"Buyer", "Customer"}});
    StartOnDemo();
    const wxString pw = wxString::FromUTF8(password);
    struct Case { int command; const char* program; std::vector<wxString> args; };
    for (const Case& c : {Case{ID_TOOLS_KORVATH, "korvath", {"-sdemo", "-udemo", "-o"}},
                          Case{ID_TOOLS_FLOWLOOM, "flowloom", {"-sdemo", "-udemo", "-o"}}}) {
        started.clear();
        ASSERT_TRUE(IsEnabled(c.command));
        Command(c.command);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_TRUE(started[0].argv[0].EndsWith(c.program)) << started[0].argv[0];
        EXPECT_EQ(std::vector<wxString>(started[0].argv.begin() + 1, started[0].argv.end()), c.args);
        EXPECT_EQ(started[0].env["VOSTREL_PASSWORD"], pw);
    }
    // Korvath is ours: it is the one beside the running program.
    started.clear();
    Command(ID_TOOLS_KORVATH);
    EXPECT_EQ(started.at(0).argv[0], wxString(VOSTREL_BINARY_DIR) + "/bin/korvath");

    started.clear();
    Tree()->SelectItem(RelNode("Orders"));
    Tree()->OnContextCommand(ID_SHOW_TAVO);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(std::vector<wxString>(started[0].argv.begin() + 1, started[0].argv.end()),
              (std::vector<wxString>{"-rOrders", "-sdemo", "-udemo"}));
    EXPECT_EQ(started[0].env["VOSTREL_PASSWORD"], pw);
    for (const SStarted& s : started)
        for (const wxString& a : s.argv)
            EXPECT_FALSE(a.Contains(pw)) << a;

    // Without a bound server nothing starts.
    Command(ID_SERVER_DISCONNECT);
    started.clear();
    EXPECT_FALSE(IsEnabled(ID_TOOLS_KORVATH));
    Frame()->LaunchTool(ID_TOOLS_KORVATH);
    EXPECT_TRUE(started.empty());
}

TEST_F(CTesselinTest, WhileALabelIsEditedOnlyHelpTheBarsAndToolsStayEnabled) {
    StartOnDemo();
    Command(ID_FILE_NEW_RELATIONSHIP);
    ASSERT_TRUE(Tree()->IsEditingLabel());
    for (int id : {ID_FILE_NEW_RELATIONSHIP, ID_FILE_SAVE_ALL, ID_EDIT_DELETE, ID_SERVER_REFRESH,
                   ID_SERVER_DISCONNECT, ID_ADVANCED_SETTINGS, ID_APP_ABOUT, ID_EXPAND_TREE})
        EXPECT_FALSE(IsEnabled(id)) << id;
    for (int id : {ID_HELP_TOPICS, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_TOOLS_KORVATH})
        EXPECT_TRUE(IsEnabled(id)) << id;
    Tree()->EndEditLabel(Tree()->GetSelection(), true);
    vostrel::test::PumpEvents();
}

TEST_F(CTesselinTest, ShowTavoSaysSoWhenTavoCannotBeStarted) {
    StoreRelationship("Orders", {});
    StartOnDemo();
    // The start fails, as it does when no program tavo is beside Tesselin or on the search path.
    SetProgramStarter([this](const std::vector<wxString>& argv, const wxEnvVariableHashMap& env, int) {
        started.push_back({argv, env});
        return 0L;
    });
    Tree()->SelectItem(RelNode("Orders"));
    Tree()->OnContextCommand(ID_SHOW_TAVO);
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.StartsWith("Tavo cannot be started: the program "))
        << messages->shown[0].text;
    EXPECT_TRUE(messages->shown[0].text.Contains("tavo")) << messages->shown[0].text;
    EXPECT_TRUE(app->IsConnected());
}
