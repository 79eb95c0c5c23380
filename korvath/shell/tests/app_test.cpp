// Korvath started as a user starts it: with and without a command line (map files, its help
// text), logging on to a repository made by the repository tool, the Connect and Disconnect
// commands, the Tools programs, and the settings written at exit.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <duzodido.h>
#include <hostilefiles.h>
#include <hostlink.h>
#include <kitbag.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "repository.h"
#include "shelltest.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;
using vostrel::test::ReadFile;
using vostrel::test::ScopedEnv;
using vostrel::test::TempDir;
using vostrel::test::WaitUntil;

namespace {

bool HasLine(const std::string& text, const std::string& line) {
    // The added line feeds let the first and last lines match too and make the match cover a whole
    // line: "TabSize=6" is not found in "TabSize=60".
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

// Watches a file's folder from its construction; Wait returns once a process has opened the file.
class CFileOpenWatch {
public:
    explicit CFileOpenWatch(const wxString& path)
        : m_name(wxFileName(path).GetFullName().utf8_string()),
          m_fd(inotify_init1(IN_CLOEXEC)) {
        // The folder is watched, so each event carries the name of the file that was opened, which
        // Wait compares. The watch has to exist before the process starts, or an early open would
        // be missed.
        EXPECT_GE(inotify_add_watch(m_fd, wxFileName(path).GetPath().fn_str(), IN_OPEN), 0)
            << path;
    }
    ~CFileOpenWatch() { close(m_fd); }
    void Wait() {
        // Aligned because the bytes are read as inotify_event records; one read can bring several
        // of them.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            // A failed or ended read is reported and leaves the loop, which would otherwise spin
            // without end.
            if (got <= 0) {
                ADD_FAILURE() << "the watch of " << m_name << " ended";
                return;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event about the folder itself has no name and a length of 0.
                if (event->len && m_name == event->name)
                    return;
                // The length counts the name with its padding, so the next record follows
                // directly: a 16-byte header and a length of 16 put it 32 bytes on.
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
private:
    std::string m_name;
    int m_fd;
};

// A started program that tells when it has ended.
struct CProgramEnd : wxProcess {
    bool ended = false;
    // The base class deletes the object here when nobody handles the event; this override keeps an
    // object on the stack from being deleted. Waking the event loop lets a waiting caller see the
    // flag soon.
    void OnTerminate(int, int) override {
        ended = true;
        wxWakeUpIdle();
    }
};

}  // namespace

TEST_F(CShellTest, StartWithoutArgumentsShowsSplashAndAnEmptyFrameThenStoresSettings) {
    // The splash is looked at before any event is handled: its own timer closes it.
    app = std::make_unique<CKorvathApp>();
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_TRUE(app->m_bSplashShown);
    EXPECT_NE(QvSplash::GetSplashScreen(), nullptr);
    PumpEvents();
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Korvath");
    EXPECT_TRUE(frame->GetPlaceholderWindow()->IsShown());
    EXPECT_FALSE(frame->AreMapTabsShown());
    EXPECT_EQ(frame->GetActiveTab(), -1);
    EXPECT_EQ(frame->GetStatusMessage(), "Ready");
    EXPECT_FALSE(app->IsConnected());
    // Without a session the menus offer Connect and none of the server's commands.
    struct Case { const char* item; bool enabled; };
    // Connect and the Tools programs need no session, while the other three commands listed do.
    for (const Case& c : {Case{"Server/Connect...", true}, Case{"Server/Disconnect", false},
                          Case{"File/Delete...", false}, Case{"Server/Refresh", false},
                          Case{"Tools/Tesselin", true}})
        EXPECT_EQ(Shown(c.item).enabled, c.enabled) << c.item;
    EXPECT_EQ(Shown("Tools/Tesselin").key, "Ctrl+5");
    EXPECT_EQ(app->m_strHelpDir, app->m_strProgramDir + "help");
    EXPECT_FALSE(app->m_bHelpAuthor);
    EXPECT_TRUE(frame->IsMaximized()) << "an empty profile opens maximized";
    // Changed in memory only; the value reaches the profile when the application closes, which is
    // why the file is read after that.
    app->m_prefs.m_nTabSize = 6;
    Close();
    std::string conf = ReadFile(CZMUtilWinRegistry::ProfilePath("Korvath"));
    EXPECT_TRUE(HasLine(conf, "[Preferences]")) << conf;
    EXPECT_TRUE(HasLine(conf, "TabSize=6")) << conf;
    EXPECT_TRUE(HasLine(conf, "Copy_Key=8")) << conf;
    EXPECT_TRUE(HasLine(conf, "[Settings]")) << conf;
    EXPECT_TRUE(HasLine(conf, "mPos=1")) << conf;
}

TEST_F(CShellTest, WindowPlacementComesBackAtTheNextStart) {
    // An empty profile would open the frame maximized, so the stored flag is cleared before the
    // start to let the frame take a size of its own.
    CZMUtilWinRegistry("Korvath", "Settings").SetInt("mPos", 0);
    Start({"-x"});
    EXPECT_FALSE(app->GetMainFrame()->IsMaximized());
    app->GetMainFrame()->SetSize(wxRect(40, 60, 700, 500));
    // Lets the new size take effect before closing stores it.
    PumpEvents();
    Close();
    std::string conf = ReadFile(CZMUtilWinRegistry::ProfilePath("Korvath"));
    EXPECT_TRUE(HasLine(conf, "wPos=700")) << conf;
    EXPECT_TRUE(HasLine(conf, "hPos=500")) << conf;
    EXPECT_TRUE(HasLine(conf, "mPos=0")) << conf;

    Start({"-x"});
    // The second start reads what the first one wrote; the size is compared, the position is not.
    EXPECT_EQ(app->GetMainFrame()->GetSize(), wxSize(700, 500));
}

TEST_F(CShellTest, HiddenToolbarStaysHiddenAtTheNextStart) {
    Start({"-x"});
    EXPECT_TRUE(Shown("View/Toolbars/Programs").checked);
    Choose("View/Toolbars/Programs");
    EXPECT_FALSE(Shown("View/Toolbars/Programs").checked);
    EXPECT_FALSE(app->GetMainFrame()->GetToolBar(2)->IsShown());
    // Puts text into the Output bar just before closing, to show that its state, unlike the
    // toolbars', is not carried into the next start.
    app->GetMainFrame()->AddOutput("shown at close");
    Close();
    Start({"-x"});
    EXPECT_FALSE(Shown("View/Toolbars/Programs").checked);
    EXPECT_TRUE(Shown("View/Toolbars/Designer").checked);
    EXPECT_FALSE(app->GetMainFrame()->IsOutputWindowShown()) << "the Output bar starts hidden";
}

TEST_F(CShellTest, HelpAuthorModeFollowsTheCommonUserNameCaseBlind) {
    CZMUtilWinRegistry common("Common");
    // The user has to be in the common profile before the application starts, as the mode is
    // checked right after.
    common.SetUserInfo("admin", {"", "", "dodeza"});
    Start({"-x"});
    EXPECT_TRUE(app->m_bHelpAuthor);
    EXPECT_TRUE(app->GetHelp()->IsAuthorMode());
    EXPECT_FALSE(app->m_bSplashShown) << "any argument: no splash screen";
}

TEST_F(CShellTest, CommandLineLogsOnWithThePasswordFromTheEnvironment) {
    std::string password = MakeDemoRepository();
    ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    // Switches are taken with "-" or "/" and in either case, and with no -p among them the
    // password comes from the environment, which is therefore set first.
    Start({"-Sdemo", "/udemo"});
    ASSERT_TRUE(app->IsConnected()) << (messages->shown.empty() ? wxString() : messages->shown[0].text);
    EXPECT_EQ(app->GetServer()->GetServerName(), "demo");
    EXPECT_TRUE(messages->shown.empty());
    for (const auto& [item, enabled] : {std::pair{"Server/Connect...", false},
                                        std::pair{"Server/Disconnect", true},
                                        std::pair{"Server/Refresh", true}})
        EXPECT_EQ(Shown(item).enabled, enabled) << item;

    // A server-down notice: the message, then the Disconnect command.
    CJDNoticeEvent down(wxEVT_JD_SERVER_DOWN, 0, wxString(), 0);
    // The event is handled before this call returns, so the checks below need no pumping of
    // events.
    app->GetMainFrame()->ProcessWindowEvent(down);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Server is disconnected. This will close connection to server.");
    EXPECT_FALSE(app->IsConnected());
    EXPECT_FALSE(app->GetMainFrame()->IsServerTabsEnabled());
}

TEST_F(CShellTest, RefusedLogOnAtStartShowsTheFailureAndRunsOn) {
    MakeDemoRepository();
    // A wrong password gives one message and no exit: the frame is still shown and ready
    // afterwards.
    Start({"-sdemo", "-udemo", "-pwrong"});
    EXPECT_FALSE(app->IsConnected());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Connection to server 'demo' failed!");
    EXPECT_EQ(app->GetMainFrame()->GetStatusMessage(), "Ready");
    EXPECT_TRUE(app->GetMainFrame()->IsShown());
}

TEST_F(CShellTest, ConnectAndDisconnectCommands) {
    std::string password = MakeDemoRepository();
    Start({"-x"});
    // The answer is set up before the command, because the command stays inside the modal login
    // dialog until that is answered.
    AnswerLogin("demo", "demo", "not-it");
    Choose("Server/Connect...");
    EXPECT_FALSE(app->IsConnected());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Connection to server 'demo' failed!");
    EXPECT_FALSE(app->GetMainFrame()->IsServerTabsEnabled());

    // Ctrl+K is Connect too.
    AnswerLogin(" demo ", "demo", password);
    // The key goes to the window with the focus, so a window of the frame has to hold it for the
    // shortcut to be found.
    vostrel::test::FocusForTyping(*app->GetMainFrame()->GetPlaceholderWindow());
    vostrel::test::PressKey('K', wxMOD_CONTROL);
    EXPECT_TRUE(app->IsConnected());
    // The blanks typed around the server name are gone from the stored login.
    EXPECT_EQ(app->m_cmdInfo.m_strServer, "demo") << "the dialog's login is the current login";
    EXPECT_TRUE(app->GetMainFrame()->IsServerTabsEnabled());
    Choose("Server/Disconnect");
    EXPECT_FALSE(app->IsConnected());
    EXPECT_FALSE(app->GetMainFrame()->IsServerTabsEnabled());
}

TEST_F(CShellTest, ToolsStartTheProgramsWithTheLoginAndReportAMissingOne) {
    std::string password = MakeDemoRepository();
    TempDir dir;
    // The program writes what it got into a pipe; reading it waits for the program.
    wxString out = dir.Pipe("args");
    // The brackets show where each argument begins and ends. The shell writes "unset" only when
    // the variable is missing, so an empty password would show as "env=" and could be told apart.
    wxString script = dir.Write(
        "tesselin.sh", "#!/bin/sh\n{ for a in \"$@\"; do echo \"[$a]\"; done; "
                       "echo \"env=${VOSTREL_PASSWORD-unset}\"; } > \"" + out.utf8_string() + "\"\n");
    // The script must be executable by its owner, or the program could not be started.
    chmod(script.utf8_string().c_str(), 0700);
    CKorvathSettings::SetToolPath("Tesselin", script);
    // A path in the fresh folder where no file was made, so this program is missing for certain.
    CKorvathSettings::SetToolPath("Shapeforge", dir.File("no-such-program"));

    ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    Start({"-sdemo", "-udemo"});
    ASSERT_TRUE(app->IsConnected());
    // Ctrl+5 is Tesselin's key.
    vostrel::test::FocusForTyping(*app->GetMainFrame()->GetPlaceholderWindow());
    vostrel::test::PressKey('5', wxMOD_CONTROL);
    // The login's server and user arrive as arguments and the password only through the
    // environment.
    EXPECT_EQ(ReadFile(out), "[-sdemo]\n[-udemo]\nenv=" + password + "\n");

    Choose("Tools/Shapeforge");
    // A count of one also shows that the start of Tesselin brought no message.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.Find("Shapeforge cannot be found"), wxNOT_FOUND);
}

TEST_F(CShellTest, AboutBoxShowsTheVersion) {
    Start({"-x"});
    wxString version;
    // Set up before the command, which returns only after the dialog has ended; the text is copied
    // out because the dialog's controls may not be used after that.
    OnNextModal([&](wxDialog& d) {
        auto* about = dynamic_cast<CAboutDlg*>(&d);
        ASSERT_NE(about, nullptr);
        version = about->VersionCtrl()->GetValue();
        d.EndModal(wxID_OK);
    });
    Choose("Help/About Korvath...");
    EXPECT_EQ(version, "Version 4.0.0.0 (Build 199)");
}

TEST_F(CShellTest, TheProgramBlanksAPasswordGivenOnItsCommandLine) {
    std::string password = MakeDemoRepository();
    wxString exe = wxString(VOSTREL_BINARY_DIR) + "/bin/korvath";
    wxString pw = "-p" + wxString::FromUTF8(password);
    // The array ends in a null pointer, as wxExecute expects, and points into `exe` and `pw`,
    // which must therefore live until the call has been made.
    const wchar_t* argv[] = {exe.wc_str(), L"-sdemo", L"-udemo", pw.wc_str(), nullptr};
    // The program logs on after it has read its arguments: once it opens the repository, its
    // arguments are as they stay.
    CFileOpenWatch logon(CRepository::PathFor("demo"));
    // Lives on the stack, so the test must not end before the program does; the wait after the
    // kill sees to that.
    CProgramEnd program;
    // As a group leader the program can be ended together with its children by the kill below.
    long pid = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER,
                         &program);
    ASSERT_GT(pid, 0);
    logon.Wait();
    // The program's own arguments once it has read them: the password's argument blanked in place.
    const std::string cmdline = ReadFile(wxString::Format("/proc/%ld/cmdline", pid));
    wxKill(pid, wxSIGTERM, nullptr, wxKILL_CHILDREN);
    WaitUntil([&] { return program.ended; });  // no window of it stays on the display
    // The argument keeps its length: a password of six characters leaves "-p" and six spaces
    // between two zero bytes.
    const std::string blanked = std::string(1, '\0') + "-p" + std::string(password.size(), ' ') +
                                std::string(1, '\0');
    std::string shown = cmdline;  // for the messages: separators seen, the password not
    std::replace(shown.begin(), shown.end(), '\0', '|');
    for (size_t at; (at = shown.find(password)) != std::string::npos;)
        shown.replace(at, password.size(), "<password>");
    EXPECT_NE(cmdline.find(blanked), std::string::npos) << "the arguments: " << shown;
    // The neighbouring argument must come through whole, so the blanking may not reach beyond the
    // password.
    EXPECT_NE(cmdline.find(std::string(1, '\0') + "-sdemo" + '\0'), std::string::npos) << shown;
    EXPECT_EQ(cmdline.find(password), std::string::npos) << "the password stays in the arguments";
}

TEST_F(CShellTest, MapFilesOnTheCommandLineOpenTheFirstAndSayWhatTheyDidNot) {
    const wxString data = wxString(VOSTREL_SOURCE_DIR) + "/korvath/document/tests/data";
    const wxString map = data + "/order-to-invoice.zmm";
    // The switch between the file names is not taken for a map file and is missing from the
    // message below.
    Start({map, "second.zmm", "-x", "third.zmm"});
    CKorvathDoc* doc = app->GetDocument();
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(doc->m_mapProps.m_strMapName, "OrderToInvoice");
    EXPECT_EQ(doc->m_strLocalPath, map);
    EXPECT_TRUE(app->GetMainFrame()->AreMapTabsShown());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "Korvath holds one map at a time; these map files were not opened:\n"
              "second.zmm\nthird.zmm");
    Close();

    // A map file that is no regular file: the message says what it is and no map opens.
    TempDir dir;
    for (const vostrel::test::SHostileFile& f :
         vostrel::test::HostileFiles(dir, data + "/hostile", "map.zmm")) {
        // Messages are counted per file, so those of the round before have to go.
        messages->shown.clear();
        Start({f.path});
        EXPECT_FALSE(app->GetDocument()->m_bMapOpen) << f.kind;
        EXPECT_FALSE(app->GetMainFrame()->AreMapTabsShown()) << f.kind;
        ASSERT_EQ(messages->shown.size(), 1u) << f.kind;
        // The message begins with the path it was given and then says what kind of file it found.
        EXPECT_TRUE(messages->shown[0].text.StartsWith("The file '" + f.path + "' "))
            << messages->shown[0].text;
        EXPECT_TRUE(messages->shown[0].text.Contains(f.says)) << messages->shown[0].text;
        Close();
    }
}

TEST(KorvathProgram, HelpTextTellsTheSafeWayToGiveThePassword) {
    const wxString command = "\"" + wxString(VOSTREL_BINARY_DIR) + "/bin/korvath\" --help";
    wxArrayString out, err;
    // A synchronous run returns the program's exit code, so 0 means that asking for help counts as
    // success.
    EXPECT_EQ(wxExecute(command, out, err, wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    const wxString text = wxJoin(out, '\n');
    // Only these phrases are required, so the rest of the help text can be reworded freely.
    for (const char* words : {"Usage: korvath", "-p<password>", "list of processes",
                              "environment variable VOSTREL_PASSWORD", "map file"})
        EXPECT_TRUE(text.Contains(words)) << words << " not in:\n" << text;
    // The help belongs on standard output, with nothing written to the error stream.
    EXPECT_TRUE(err.empty());
}
