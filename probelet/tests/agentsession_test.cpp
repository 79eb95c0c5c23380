// Probelet and the stand-in connector agent, end to end: the agent is started through the start
// file under $VOSTREL/bin and talks to Probelet over the ORB on private Unix sockets.

#include <cstring>
#include <fstream>
#include <functional>
#include <regex>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>

#include "agenttestbed.h"
#include "bodkit.h"
#include "duzodido.h"
#include "hostlinktest.h"
#include "namedirectory.h"
#include "orb.h"
#include "probeletdoc.h"
#include "responsecallback.h"
#include "tclcommand.h"
#include "testsupport.h"

using probelettest::WaitFor;
using vostrel::test::ReadFile;

namespace {

using probelettest::kStamp;
using probelettest::WaitForEnd;

class AgentSession : public testing::Test, public probelettest::CAgentTestBed {};

// Splits the process's command line in /proc at its NUL bytes. Linux ends an argument with a NUL
// instead of separating two with one, so an empty argument still gives an entry: "a", NUL, NUL,
// "b", NUL yields "a", "" and "b".
std::vector<std::string> CmdLine(pid_t pid) {
    const std::string raw = ReadFile(wxString::Format("/proc/%d/cmdline", pid));
    std::vector<std::string> args;
    std::string cur;
    for (char c : raw) {
        if (c == '\0') {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    return args;
}

TEST_F(AgentSession, StartsBindsLoadsDefinitionsAndRunsCommands) {
    ASSERT_TRUE(Connect()) << (Shown().empty() ? wxString() : Shown()[0]);
    // regex_match has to cover the whole log, so an extra, missing or reordered entry fails the
    // test as well as a wrong word.
    EXPECT_TRUE(std::regex_match(
        m_doc->GetLogText().utf8_string(),
        std::regex(std::string("\nBinding to the Agent\\.\\.\\.\\.\\.") + kStamp +
                   "\nGetting the supported BOs\\.\\.\\.\\." + kStamp + "\nConnector is Ready" +
                   kStamp)))
        << m_doc->GetLogText();
    ASSERT_EQ(m_doc->Definitions().size(), 2u);
    EXPECT_EQ(m_doc->Definitions()[0].m_name, "Address");
    EXPECT_EQ(m_doc->Definitions()[1].m_name, "Customer");
    EXPECT_TRUE(m_doc->Definitions()[1].m_specText.StartsWith("StartBusObjSpec:Customer>"));
    EXPECT_EQ(m_doc->GetCollabNames(), "OrderSync CustomerSync");
    // Loading a definition also fills the directory of parsed specs; the verbs are read from
    // there, while the document's list is checked for name and text.
    const BusObjSpec* spec = getTheBusObjSpecDirectory().find("Customer");
    ASSERT_NE(spec, nullptr);
    EXPECT_TRUE(spec->hasVerb("Update"));

    // The start file's arguments in order; the password is not among them.
    const std::vector<std::string> args = CmdLine(m_pid);
    // Six entries: the program, server, connector, product folder, an empty argument and the
    // configuration file. The empty one must be passed as an argument of its own, or the
    // configuration path would move up from place 5 to place 4.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[1], "Srv");
    EXPECT_EQ(args[3], Folder().utf8_string());
    EXPECT_EQ(args[4], "");
    EXPECT_EQ(args[5], (Folder() + "/MeshportSystem.cfg").utf8_string());

    CServerEvent& c = m_doc->Connection();
    EXPECT_TRUE(c.Execute("set x 1"));
    EXPECT_TRUE(c.LastCommandOk());
    EXPECT_FALSE(c.Execute("nosuch 1"));
    EXPECT_FALSE(c.LastCommandOk());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], " invalid command name \"nosuch\"");
    // The style holds other bits besides the icon, so the icon's bits are masked out before they
    // are compared.
    EXPECT_EQ(m_messages->shown[0].style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
}

// Takes one object the whole way round: from file text to object text and back, into a Tcl
// variable, out as a request and in again through the callback. The steps build on one another,
// hence ASSERT where a failure would make the rest meaningless.
TEST_F(AgentSession, ObjectsTravelAndRequestsComeBack) {
    ASSERT_TRUE(Connect());
    CServerEvent& c = m_doc->Connection();
    wxString objectText, fileText;
    ASSERT_TRUE(c.GetBOFromFile(wxString::FromUTF8(ReadFile(VOSTREL_TEST_DATA "/customer.bo")),
                                objectText));
    EXPECT_TRUE(objectText.Contains("BusinessObject: Customer"));
    ASSERT_TRUE(c.GetFileFromBO(objectText, fileText));
    EXPECT_TRUE(fileText.Contains("StartBO:Customer>"));

    // A variable name with a blank and a bracket still names one variable.
    const wxString var = "c [1]";
    // SetString has to come first: the command from SetFromObject ends in "[bo createBO]", which
    // names no text and so depends on the one handed over before.
    ASSERT_TRUE(c.SetString(objectText));
    ASSERT_TRUE(c.Execute(ProbeletTcl::SetFromObject(var)));
    ASSERT_TRUE(c.Execute(ProbeletTcl::EventTrigger(var)));
    ASSERT_TRUE(c.Execute("request send " + ProbeletTcl::VarRef(var)));
    // Execute returns once the agent has accepted the command. The request itself arrives
    // separately through the callback, so its text must be waited for.
    ASSERT_TRUE(WaitFor([&] { return !m_doc->GetResponseText().empty(); }));
    EXPECT_EQ(m_doc->GetResponseText(), objectText);
    // Sending stays blocked while the request is open. It is allowed again after the request has
    // been accepted and answered, and that news also comes from the agent, hence the wait.
    EXPECT_FALSE(m_doc->IsSendAllowed());
    ASSERT_TRUE(c.Execute(ProbeletTcl::RequestAccept()));
    ASSERT_TRUE(c.Execute(ProbeletTcl::Response("succeed")));
    EXPECT_TRUE(WaitFor([&] { return m_doc->IsSendAllowed(); }));

    // A collaboration answers with the object; an unknown one is refused.
    m_doc->SetResponseText("");
    // The response text was emptied beforehand because the request left this same text behind;
    // otherwise the wait below would be met at once, without an answer from the collaboration.
    ASSERT_TRUE(c.Execute(ProbeletTcl::CollabCall("OrderSync", var)));
    EXPECT_TRUE(WaitFor([&] { return m_doc->GetResponseText() == objectText; }));
    EXPECT_TRUE(m_messages->shown.empty());

    // Refusals: each shown, nothing else changes.
    EXPECT_FALSE(c.Execute(ProbeletTcl::CollabCall("Nope", var)));
    EXPECT_FALSE(c.Execute(ProbeletTcl::Response("succeed")));  // no request waits
    EXPECT_FALSE(c.SetString("not an object"));
    EXPECT_FALSE(c.GetBOFromFile("junk", objectText));
    ASSERT_TRUE(c.Execute("request error {ERROR: server: no such customer}"));
    // The four refused calls have shown their messages by the time they return. "request error" is
    // accepted as a command and its message follows separately, so the test waits for the fifth.
    ASSERT_TRUE(WaitFor([&] { return Shown().size() == 5; }));
    EXPECT_EQ(Shown()[0], " no collaboration \"Nope\"");
    EXPECT_EQ(Shown()[1], " no request is waiting for a response");
    EXPECT_TRUE(Shown()[2].StartsWith("The text is not a business object"));
    EXPECT_EQ(m_messages->shown[2].style & wxICON_ERROR, wxICON_ERROR);
    EXPECT_TRUE(Shown()[3].StartsWith("The file is not a business object"));
    // What follows the second colon is shown: "ERROR: server: no such customer" leaves " no such
    // customer", with its leading blank.
    EXPECT_EQ(Shown()[4], " no such customer");
    EXPECT_EQ(m_doc->GetResponseText(), objectText);

    // The agent makes new objects of a definition for Batch Send.
    m_messages->shown.clear();
    // The loop runs from 10 up to but not including 15, so the agent makes and triggers five
    // objects.
    EXPECT_TRUE(c.Execute(ProbeletTcl::BatchSend(10, 15, "Customer", "Id")));
    EXPECT_TRUE(m_messages->shown.empty());
}

// An answer over the agent's own message limit is refused with that reason, not as a Probelet
// that cannot be reached; the connector stays up.
TEST_F(AgentSession, AnAnswerOverTheAgentsMessageLimitIsRefusedAsSuch) {
    // Set before Connect because the agent inherits its environment at its start. The limit is
    // 1048576 bytes and the name below has 2000000 characters, but the agent itself expands
    // "string repeat", so the command stays short and the answer alone is too large.
    const vostrel::test::ScopedEnv agentLimit("VOSTREL_ORB_MAX_MESSAGE", "1048576");
    ASSERT_TRUE(Connect());
    CServerEvent& c = m_doc->Connection();
    EXPECT_FALSE(c.Execute("collab call OrderSync [bo create Customer Create Name "
                           "[string repeat n 2000000]]"));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0],
              " the answer is larger than the message limit of 1048576 bytes and was not sent");
    EXPECT_TRUE(m_doc->GetResponseText().empty());
    // The same kind of call with a short name must pass, which shows that the refusal cost neither
    // the connection nor the collaboration.
    EXPECT_TRUE(c.Execute("collab call OrderSync [bo create Customer Create Name Joe]"));
    EXPECT_TRUE(WaitFor([&] { return m_doc->GetResponseText().Contains("Joe"); }));
}

TEST_F(AgentSession, DisconnectEndsTheAgent) {
    ASSERT_TRUE(Connect());
    m_doc->Connection().Disconnect();
    EXPECT_FALSE(m_doc->IsConnectorStarted());
    EXPECT_TRUE(m_doc->Definitions().empty());
    // The match covers the whole log, so the entries of the session must be gone and this one must
    // stand alone.
    EXPECT_TRUE(std::regex_match(m_doc->GetLogText().utf8_string(),
                                 std::regex(std::string("Disconnected") + kStamp)))
        << m_doc->GetLogText();
    // The agent takes its entry out of the run folder while it ends, so the file may be looked for
    // only after the process has gone.
    WaitForEnd(m_pid);
    EXPECT_FALSE(wxFileExists(Folder() + "/run/TclSrv" + m_doc->Connection().GetConnector() +
                              "Agent.ior"));
    EXPECT_TRUE(m_messages->shown.empty());
}

TEST_F(AgentSession, AgentDeathIsReportedAndProbeletGoesOn) {
    ASSERT_TRUE(Connect());
    // SIGKILL cannot be caught, so the agent has no way to tell Probelet of its end; the next
    // command has to find out.
    kill(m_pid, SIGKILL);
    WaitForEnd(m_pid);
    EXPECT_FALSE(m_doc->Connection().Execute("set x 1"));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "The connector has gone down");
    EXPECT_EQ(m_messages->shown[0].style & wxICON_INFORMATION, wxICON_INFORMATION);
    EXPECT_TRUE(m_doc->IsConnectorStarted());  // until a disconnect finds it gone
    m_doc->Connection().Disconnect();
    EXPECT_FALSE(m_doc->IsConnectorStarted());
}

TEST_F(AgentSession, AgentThatNeverReportsTimesOut) {
    // exec puts sleep in the shell's place under the same process id. The started process thus
    // lives for 30 seconds, well past the timeout of 1.5 seconds, without ever reporting.
    ReplaceStartFile("#!/bin/sh\nexec sleep 30\n");
    m_doc->Connection().SetStartTimeout(1500);
    ASSERT_TRUE(m_doc->Connection().CreateCallback());
    m_doc->Connection().ConnectAgent();
    m_pid = m_doc->Connection().GetAgentPid();
    ASSERT_TRUE(WaitFor([&] { return !Shown().empty(); }));
    // The timeout of 1500 ms is told as 2 seconds: the message gives whole seconds, rounded and
    // not cut off to 1.
    EXPECT_EQ(Shown()[0], "The agent did not report itself within 2 seconds\n cannot start the agent");
    EXPECT_TRUE(m_doc->GetLogText().Contains("\nCan't Locate Connector"));
    EXPECT_FALSE(m_doc->IsConnectorStarted());
}

TEST_F(AgentSession, StartFileFailuresAreReported) {
    const wxString startFile = Folder() + "/bin/ProbeletCmd.bat";
    struct Case {
        std::function<void()> prepare;
        wxString message;
    };
    // The order matters, as the cases change one folder in turn: taking the execute permission
    // needs the file, removing the file needs it still there, and the last case removes the folder
    // around it. The second case splits its string after \x7f because a hex escape takes in the
    // hex digits that follow, and E is one.
    const Case cases[] = {
        {[&] { ReplaceStartFile("#!/bin/sh\nexit 3\n"); },
         "The agent ended before it reported itself\n cannot start the agent"},
        {[&] { ReplaceStartFile("\x7f" "ELF not really"); },
         "The agent bat file has a bad format\n cannot start the agent"},
        {[&] { chmod(startFile.utf8_string().c_str(), 0644); },
         "The agent bat file is not executable\n cannot start the agent"},
        {[&] { wxRemoveFile(startFile); },
         "The agent bat file was not found\n cannot start the agent"},
        {[&] { wxFileName::Rmdir(Folder() + "/bin", wxPATH_RMDIR_RECURSIVE); },
         "The agent bat file path was not found\n cannot start the agent"},
    };
    // One servant serves the five starts; a failed start does not use it up.
    ASSERT_TRUE(m_doc->Connection().CreateCallback());
    for (const Case& c : cases) {
        c.prepare();
        m_messages->shown.clear();
        m_doc->AddLogText("\nearlier entry");
        m_doc->Connection().ConnectAgent();
        ASSERT_TRUE(WaitFor([&] { return !Shown().empty(); })) << c.message;
        EXPECT_EQ(Shown()[0], c.message);
        EXPECT_EQ(m_messages->shown[0].style & wxICON_ERROR, wxICON_ERROR);
        // ConnectAgent logs its binding entry before the start, so an empty log shows that the
        // failed start cleared it. In the first case the start file did run and ended by itself,
        // which is not a failed start, so the log is left unchecked there.
        if (!c.message.Contains("ended")) {
            EXPECT_EQ(m_doc->GetLogText(), "");  // a start that failed empties the log
        }
    }
}

TEST_F(AgentSession, BindFailureIsReportedAndTheFlagStillSet) {
    ASSERT_TRUE(m_doc->Connection().CreateCallback());
    // The callback must be active under its name before the test can look that name up in the run
    // folder.
    ASSERT_TRUE(m_doc->Connection().GetServant()->WaitActive(5000));
    // Someone reports for the connector while no agent has published its objects.
    const wxString connector = m_doc->Connection().GetConnector();
    CORBA::Object_var obj = probelet::CNameDirectory((Folder() + "/run").utf8_string())
                                .Resolve(("Srv" + connector).utf8_string(), probelet::GetOrb(),
                                         5000);
    // _narrow returns a reference of its own, and auto makes cb a plain pointer type that releases
    // nothing. It therefore needs the release below, while obj, a _var, releases itself.
    auto cb = IdlProbeletStubs::IResponseCallback::_narrow(obj);
    cb->IConnectorStarted();
    CORBA::release(cb);
    // The report alone sets the flag: the connector counts as started although neither of its
    // objects could be bound.
    ASSERT_TRUE(WaitFor([&] { return m_doc->IsConnectorStarted(); }));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "OBJECT_NOT_EXISTCan't locate the connector " + connector + "'.\r\n\r\n");
    EXPECT_TRUE(std::regex_match(m_doc->GetLogText().utf8_string(),
                                 std::regex(std::string("\nCan't Locate Connector") + kStamp)));
}

TEST_F(AgentSession, SameProfileTwiceKeepsTheFirstServant) {
    ASSERT_TRUE(m_doc->Connection().CreateCallback());
    CResponseCallback* first = m_doc->Connection().GetServant();
    ASSERT_TRUE(first->WaitActive(5000));
    // The second servant gets the same name, built from server and connector. CreateCallback still
    // returns true; the clash shows when the servant does not become active, because the first one
    // holds the name.
    ASSERT_TRUE(m_doc->Connection().CreateCallback());
    EXPECT_FALSE(m_doc->Connection().GetServant()->WaitActive(5000));
    EXPECT_TRUE(StartAndWait());  // the agent reaches the first servant
}

TEST_F(AgentSession, NamesThatCannotNameAnObjectAreRefused) {
    // The connector becomes part of a published name, and with files in the run folder "../x"
    // would lead out of that folder.
    m_doc->Connection().SetProfile("Srv", "", "../x", "");
    EXPECT_FALSE(m_doc->Connection().CreateCallback());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(m_doc->Connection().GetServant(), nullptr);
}

// A run folder that another user could take over: Probelet refuses it before it publishes its
// callback, and so does an agent started on it.
TEST_F(AgentSession, RunFoldersOthersCouldTakeOverAreRefused) {
    const wxString run = Folder() + "/run";
    const std::string elsewhere = (m_home.Path() + "/elsewhere").utf8_string();
    struct Case { const char* what; std::function<void()> make; const char* says; };
    const Case cases[] = {
        {"a link to a private folder",
         [&] {
             // The link's target is private (0700), so its permissions give no reason for a
             // refusal; what is refused is the link itself.
             mkdir(elsewhere.c_str(), 0700);
             symlink(elsewhere.c_str(), run.utf8_string().c_str());
         },
         "is a link; it must be a folder of its own."},
        {"writable by everyone",
         [&] {
             // mkdir's mode is cut down by the umask, so chmod sets it afterwards. This gives
             // exactly the 0777 that the expected message quotes.
             mkdir(run.utf8_string().c_str(), 0700);
             chmod(run.utf8_string().c_str(), 0777);
         },
         "can be written by other users (mode 0777); make it writable by its owner only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the round before left: unlink removes a link but fails on a folder, rmdir
        // removes an empty folder but fails on a link. One of the two failing is expected, so
        // their results are not looked at.
        unlink(run.utf8_string().c_str());
        rmdir(run.utf8_string().c_str());
        c.make();
        m_messages->shown.clear();
        EXPECT_FALSE(m_doc->Connection().CreateCallback());
        EXPECT_EQ(m_doc->Connection().GetServant(), nullptr);
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0], "The folder " + run +
                                  ", where Probelet and the agent publish their objects, " +
                                  c.says);
        EXPECT_EQ(m_messages->shown[0].style & wxICON_ERROR, wxICON_ERROR);
        // The agent is run directly, without Probelet, to show that it makes the same check by
        // itself: it ends with code 1 and gives the same reason on its error output.
        const hostlinktest::RunResult agent = hostlinktest::RunProgram(
            "probelet-agent", {"Srv", "Refused", Folder().utf8_string(), "", ""});
        EXPECT_EQ(agent.exitCode, 1);
        EXPECT_NE(agent.err.find(c.says), std::string::npos) << agent.err;
        // Had the agent followed the link, its entry would have turned up in the link's target.
        EXPECT_FALSE(wxFileExists(wxString::FromUTF8(elsewhere) + "/TclSrvRefusedAgent.ior"));
    }
}

// While it lives, the signals this process ignores (as under nohup) are caught by a handler that
// does nothing instead: the process goes on ignoring them, and a program it starts gets them with
// their default action (an ignored signal is inherited, a caught one is not).
class CScopedDefaultForChildren {
public:
    explicit CScopedDefaultForChildren(std::initializer_list<int> signals) {
        for (int signal : signals) {
            struct sigaction old {};
            // Leaves alone a signal that cannot be read, has a handler or has its default action.
            // SA_SIGINFO is tested before sa_handler because with that flag the handler is kept in
            // sa_sigaction, which may share its storage.
            if (sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) ||
                old.sa_handler != SIG_IGN)
                continue;
            struct sigaction nothing {};
            nothing.sa_handler = [](int) {};
            sigemptyset(&nothing.sa_mask);
            sigaction(signal, &nothing, nullptr);
            m_ignored.push_back(signal);
        }
    }
    // m_ignored lists just the signals found ignored, so SIG_IGN is the right state to put back
    // and no old settings need to be kept.
    ~CScopedDefaultForChildren() {
        for (int signal : m_ignored)
            ::signal(signal, SIG_IGN);
    }

private:
    std::vector<int> m_ignored;
};

// An agent ended by a signal takes its entries out of the run folder, also when the tests run
// with the signal ignored.
TEST_F(AgentSession, AnAgentEndedByASignalRemovesItsEntries) {
    // Must be in place before Connect, since a program takes over ignored signals at the moment it
    // starts, and must last through the loop, whose second round starts another agent.
    const CScopedDefaultForChildren agentDefaults{SIGTERM, SIGHUP};
    const wxString connector = m_doc->Connection().GetConnector();
    // The agent publishes two objects, so there are two entries to remove: TclSrv... for the one
    // that runs commands and SubSrv... for the list service.
    const wxString entries[] = {Folder() + "/run/TclSrv" + connector + "Agent.ior",
                                Folder() + "/run/SubSrv" + connector + "Agent.ior"};
    ASSERT_TRUE(Connect());
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // The first round uses the agent that Connect started. The second finds the flag cleared
        // by the Disconnect at the loop's end and starts a new one.
        if (!m_doc->IsConnectorStarted()) {
            ASSERT_TRUE(StartAndWait());
        }
        for (const wxString& entry : entries)
            ASSERT_TRUE(wxFileExists(entry)) << entry;
        kill(m_pid, signal);
        WaitForEnd(m_pid);
        for (const wxString& entry : entries)
            EXPECT_FALSE(wxFileExists(entry)) << entry;
        // Finds the agent gone and clears the started flag, on which the check at the top of the
        // loop relies.
        m_doc->Connection().Disconnect();
    }
}

// A naming service of our own on 127.0.0.1, ended with the test. It listens on a port the system
// gives it (no port is chosen beforehand that another program could take meanwhile); its address
// is the reference to its root context that its log tells once it has started.
class NamingService {
public:
    explicit NamingService(const wxString& dataDir) {
        wxFileName::Mkdir(dataDir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        std::vector<std::string> args = {"omniNames", "-start", "-datadir", dataDir.utf8_string(),
                                         "-ORBendPoint", "giop:tcp:127.0.0.1:"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay unchanged until the spawn is
        // done. The null pointer marks the end of the list.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int log[2];
        // O_CLOEXEC keeps both ends out of programs started later. The copy that becomes the
        // service's descriptor 2 does not carry the flag, so the service itself can write its log
        // to the pipe.
        if (pipe2(log, O_CLOEXEC) != 0)
            return;
        m_log = log[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, log[1], 2);
        // posix_spawnp returns an error number and leaves the process id unspecified on failure; 0
        // then marks that there is nothing to signal or wait for.
        if (posix_spawnp(&m_pid, "omniNames", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // The write end must be closed here: while this process held it, read in Ready would not
        // see the end of the log when the service ends, and would block.
        close(log[1]);
    }
    ~NamingService() {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);  // the naming service this test started
        if (m_log >= 0)
            close(m_log);
    }
    // Returns once the service has started and answers, with its address; false when it ended
    // instead.
    bool Ready() {
        if (m_pid <= 0 || m_log < 0)
            return false;
        std::string told;
        char buffer[512];
        // A read may stop in the middle of a line, so the pieces are gathered and the marker is
        // looked for in the whole text.
        while (told.find("Checkpointing completed") == std::string::npos) {
            const ssize_t got = read(m_log, buffer, sizeof buffer);
            // 0 means that the service has closed its log by ending, a negative value that reading
            // failed; in both cases no address will follow.
            if (got <= 0)
                return false;
            told.append(buffer, static_cast<size_t>(got));
        }
        const std::regex root("Root context is (IOR:[0-9a-f]+)");
        std::smatch found;
        if (!std::regex_search(told, found, root))
            return false;
        m_address = found[1];
        try {
            // Parsing the reference says nothing about the service. _non_existent makes a call to
            // the object, so a false answer shows that it is there, and a service out of reach
            // raises an exception.
            CORBA::Object_var obj = probelet::GetOrb()->string_to_object(m_address.c_str());
            return !obj->_non_existent();
        } catch (const CORBA::Exception&) {
            return false;
        }
    }
    std::string m_address;
    // 0 when the service could not be started.
    pid_t m_pid = 0;
    // The read end of the pipe that carries the service's error output; -1 when no pipe could be
    // made.
    int m_log = -1;
};

TEST_F(AgentSession, NamesGoToTheNamingServiceWhenOneIsConfigured) {
    NamingService service(m_home.Path() + "/names");
    ASSERT_TRUE(service.Ready());
    // Set before Connect so that the agent inherits it too and both sides use the same naming
    // service. As env is made after service, it is undone before the service is ended.
    vostrel::test::ScopedEnv env("VOSTREL_NAMESERVICE", service.m_address);
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(wxDirExists(Folder() + "/run"));  // no reference went to a file
    EXPECT_TRUE(m_doc->Connection().Execute("set x 1"));
    m_doc->Connection().Disconnect();
    EXPECT_FALSE(m_doc->IsConnectorStarted());
}

// An agent inside the test process whose answers the test chooses.
class FakeTcl : public POA_IdlProbeletStubs::TclImpl {
public:
    // Notes the command before it answers, so refused commands are listed too. A text in m_error
    // refuses commands with an ITclException, except "mode sync 0", which the binding sends and
    // which must pass for the connector to come up.
    void IExecute(const char* command) override {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
        if (!m_error.empty() && std::string(command) != "mode sync 0")
            throw IdlProbeletStubs::ITclException(m_error.c_str(), 1);
        // _raise throws the exception as its own type, although just the base class is known here.
        if (m_failure)
            m_failure->_raise();
    }
    std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::string m_error;
    const CORBA::SystemException* m_failure = nullptr;  // raised by every command when set
};

class FakeList : public POA_IdlProbeletStubs::TclListImpl {
public:
    // The ORB frees a returned string once it has been sent, so the answer must be a fresh copy
    // from string_dup. An index outside the list, a negative one included, makes at() throw.
    char* I_getItem(CORBA::Long index) override {
        return CORBA::string_dup(m_items.at(static_cast<std::size_t>(index)).c_str());
    }
    CORBA::Long I_getCount() override { return static_cast<CORBA::Long>(m_items.size()); }
    void I_setString(const char*) override {}
    char* I_getCollabNames() override { return CORBA::string_dup("A B "); }
    char* I_getBOFromFile(const char*) override { return CORBA::string_dup(""); }
    char* I_getFileFromBO(const char*) override { return CORBA::string_dup(""); }
    std::vector<std::string> m_items;
};

// A definition with one attribute and one verb. Two texts with the same name and different verbs
// let a test see whether a definition was replaced.
std::string Spec(const std::string& name, const std::string& verb) {
    return "StartBusObjSpec:" + name + ">\nBusObjSpec: " + name + "\nVersion: 3.0.0\nVerb = " +
           verb + "\nStartAttr:X>\nType = String\nEndAttr:X>\nEndBusObjSpec:" + name + ">\n";
}

// Takes the place of a started agent: it publishes the two fakes under the names the binding looks
// up and then calls Probelet's callback itself. A test sets the fakes' answers and calls Report to
// begin the session.
class FakeAgentSession : public AgentSession {
protected:
    // The fakes live in a POA of this test's own, destroyed with the test once every call on
    // them has ended: no servant of one test is still active while the next one runs.
    FakeAgentSession() {
        CORBA::Object_var obj = probelet::GetOrb()->resolve_initial_references("RootPOA");
        PortableServer::POA_var root = PortableServer::POA::_narrow(obj);
        PortableServer::POAManager_var manager = root->the_POAManager();
        const CORBA::PolicyList none;
        // The children of one POA need different names, and the connector's name serves for that.
        // With the root's manager passed in, this POA takes calls whenever the root does.
        m_poa = root->create_POA(m_doc->Connection().GetConnector().utf8_string().c_str(), manager,
                                 none);
        // The fakes are activated here explicitly and their references made from the ids. Calling
        // _this() on them instead would activate them in the root POA, which is not destroyed with
        // the test.
        m_tclId = m_poa->activate_object(&m_tcl);
        m_listId = m_poa->activate_object(&m_list);
        const wxString connector = m_doc->Connection().GetConnector();
        const probelet::CNameDirectory directory((Folder() + "/run").utf8_string());
        CORBA::Object_var tcl = m_poa->id_to_reference(m_tclId);
        CORBA::Object_var list = m_poa->id_to_reference(m_listId);
        // Both names must be published before Report is called, because the report is what makes
        // Probelet look them up.
        directory.Publish(("TclSrv" + connector + "Agent").utf8_string(), tcl, probelet::GetOrb());
        directory.Publish(("SubSrv" + connector + "Agent").utf8_string(), list, probelet::GetOrb());
        // Names and definition texts take turns. The five items are two whole pairs and a last
        // name without a text.
        m_list.m_items = {"Fk1", Spec("Fk1", "Create"), "Fk2", Spec("Fk2", "Create"), "odd"};
        EXPECT_TRUE(m_doc->Connection().CreateCallback());
        EXPECT_TRUE(m_doc->Connection().GetServant()->WaitActive(5000));
        CORBA::Object_var cb = directory.Resolve(("Srv" + connector).utf8_string(),
                                                 probelet::GetOrb(), 5000);
        m_callback = IdlProbeletStubs::IResponseCallback::_narrow(cb);
    }
    // The true makes destroy wait for running calls. The destructor's body runs before the members
    // go, so m_tcl and m_list outlive the last call on them.
    ~FakeAgentSession() override { m_poa->destroy(false, true); }
    // Once the flag is set, a further report finds the wait met at once. A test that looks for
    // what a second report changed has to wait for that change itself.
    bool Report() {
        m_callback->IConnectorStarted();
        return WaitFor([&] { return m_doc->IsConnectorStarted(); });
    }

    FakeTcl m_tcl;
    FakeList m_list;
    PortableServer::POA_var m_poa;
    PortableServer::ObjectId_var m_tclId, m_listId;
    IdlProbeletStubs::IResponseCallback_var m_callback;
};

TEST_F(FakeAgentSession, OddCountLoadsWholePairsAndASecondReportRebuilds) {
    ASSERT_TRUE(Report());
    ASSERT_EQ(m_doc->Definitions().size(), 2u);  // count 5: two definitions
    EXPECT_EQ(m_doc->GetCollabNames(), "A B ");
    EXPECT_EQ(m_tcl.m_commands, std::vector<std::string>{"mode sync 0"});

    // The new list has one pair, for a name that is already known, with another verb: Fk1 must
    // leave the document's list and Fk2 must change.
    m_list.m_items = {"Fk2", Spec("Fk2", "Delete")};
    ASSERT_TRUE(Report());
    ASSERT_TRUE(WaitFor([&] { return m_doc->Definitions().size() == 1; }));
    BusObjSpec* spec = getTheBusObjSpecDirectory().find("Fk2");
    ASSERT_NE(spec, nullptr);
    EXPECT_TRUE(spec->hasVerb("Delete"));  // updated in place, not added twice
    EXPECT_FALSE(spec->hasVerb("Create"));
}

TEST_F(FakeAgentSession, RefusedCommandsShowTheTextAfterError) {
    ASSERT_TRUE(Report());
    // What follows "ERROR:" is shown, leading blank included, if some text stands before it. A
    // text that begins with the marker is shown whole, and so are one without it and one that ends
    // in ERROR with no colon.
    const std::pair<std::string, wxString> cases[] = {
        {"Tcl ERROR: can't read \"x\"", " can't read \"x\""},
        {"ERROR: at the start", "ERROR: at the start"},
        {"no marker at all", "no marker at all"},
        {"ends in ERROR", "ends in ERROR"},
    };
    for (const auto& [error, shown] : cases) {
        m_tcl.m_error = error;
        m_messages->shown.clear();
        EXPECT_FALSE(m_doc->Connection().Execute("set a 1"));
        EXPECT_FALSE(m_doc->Connection().LastCommandOk());
        ASSERT_EQ(m_messages->shown.size(), 1u);
        EXPECT_EQ(m_messages->shown[0].text, shown);
    }
}

// Only an agent that is gone or does not answer is reported gone; every other failure of a call
// says what it was, and the connector stays up.
TEST_F(FakeAgentSession, FailedCallsSayWhyAndOnlyALostAgentIsGone) {
    ASSERT_TRUE(Report());
    const wxString gone = "The connector has gone down";
    const wxString closed = "The call did not complete: the connector closed the connection, as "
                            "it does for a message over its size limit. The connector is still up.";
    // The table owns the exceptions through their base class, which lets one array hold different
    // types; the fake just points at the one in use.
    struct Case { std::unique_ptr<CORBA::SystemException> failure; wxString shown; long icon; };
    // The failure is raised inside IExecute while the object itself stays active, so after a lost
    // connection the agent is still found to answer. The minor code decides between the two
    // TRANSIENT cases: ConnectFailed is a lost connection and leads to that check, CallTimedout is
    // an agent that does not answer.
    Case cases[] = {
        {std::make_unique<CORBA::MARSHAL>(omni::MARSHAL_MessageSizeExceedLimitOnServer,
                                          CORBA::COMPLETED_NO),
         "The call did not complete: a message to or from the connector was larger than the "
         "message limit (Probelet's is " +
             CServerEvent::SizeText(probelet::GetOrbSettings().maxMessageBytes) +
             "). The connector is still up.",
         wxICON_ERROR},
        // A lost connection while the agent still answers: it refused the call.
        {std::make_unique<CORBA::COMM_FAILURE>(0, CORBA::COMPLETED_MAYBE), closed, wxICON_ERROR},
        {std::make_unique<CORBA::TRANSIENT>(omni::TRANSIENT_ConnectFailed, CORBA::COMPLETED_NO),
         closed, wxICON_ERROR},
        {std::make_unique<CORBA::TIMEOUT>(0, CORBA::COMPLETED_MAYBE), gone, wxICON_INFORMATION},
        {std::make_unique<CORBA::TRANSIENT>(omni::TRANSIENT_CallTimedout, CORBA::COMPLETED_MAYBE),
         gone, wxICON_INFORMATION},
        {std::make_unique<CORBA::OBJECT_NOT_EXIST>(0, CORBA::COMPLETED_NO), gone,
         wxICON_INFORMATION},
        {std::make_unique<CORBA::BAD_PARAM>(0, CORBA::COMPLETED_NO),
         "The call did not complete (BAD_PARAM). The connector is still up.", wxICON_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure->_name());
        m_tcl.m_failure = c.failure.get();
        m_messages->shown.clear();
        EXPECT_FALSE(m_doc->Connection().Execute("set a 1"));
        EXPECT_FALSE(m_doc->Connection().LastCommandOk());
        ASSERT_EQ(m_messages->shown.size(), 1u);
        EXPECT_EQ(m_messages->shown[0].text, c.shown);
        EXPECT_EQ(m_messages->shown[0].style & c.icon, c.icon);
        // The flag stays set even after the failures reported as "gone": a failed call tells the
        // user but does not end the session.
        EXPECT_TRUE(m_doc->IsConnectorStarted());
    }
    // Lets commands pass again, and also drops the pointer into cases, which goes at the end of
    // the test while the fake lives on until the fixture is destroyed.
    m_tcl.m_failure = nullptr;
    EXPECT_TRUE(m_doc->Connection().Execute("set a 1"));
}

TEST_F(FakeAgentSession, DisconnectWithAnAgentThatStaysUpKeepsTheFlag) {
    ASSERT_TRUE(Report());
    // The fake notes "exit" and stays active, so Disconnect finds an agent that is still up and
    // keeps the flag.
    m_doc->Connection().Disconnect();
    EXPECT_TRUE(m_doc->IsConnectorStarted());
    EXPECT_EQ(m_tcl.m_commands.back(), "exit");
    // regex_search allows earlier entries of the session before this one, and the "$" asks for it
    // to be the last.
    EXPECT_TRUE(std::regex_search(m_doc->GetLogText().utf8_string(),
                                  std::regex(std::string("\nDisconnecting \\.{6}") + kStamp + "$")))
        << m_doc->GetLogText();
}

TEST_F(FakeAgentSession, StateAndResponsesFromTheAgent) {
    // 0 allows sending, while 1 and -7 both block it. The return to 0 between and after them shows
    // that a block can be lifted again. No Report comes first, so these calls take effect before
    // the connector counts as started.
    for (const CORBA::Long state : {1, 0, -7, 0}) {
        m_callback->ISetState(state);
        ASSERT_TRUE(WaitFor([&] { return m_doc->IsSendAllowed() == (state == 0); }));
    }
    // The first text is cut after its second colon, the one behind "srv". The second has no colon
    // and is shown whole, with its "#". Neither ends up as the response text.
    m_callback->IResponseRecvd("#ERROR:srv: no such object");
    m_callback->IResponseRecvd("#no colon");
    ASSERT_TRUE(WaitFor([&] { return m_messages->shown.size() == 2; }));
    EXPECT_EQ(m_messages->shown[0].text, " no such object");
    EXPECT_EQ(m_messages->shown[1].text, "#no colon");
    EXPECT_EQ(m_doc->GetResponseText(), "");
}

}  // namespace
