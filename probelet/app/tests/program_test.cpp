// Probelet's own program, started by the test on the test's display with a profile and the
// stand-in agent: File > Exit and closing its window as a window manager closes it end the
// process, and it leaves no entry of its own in the run folder. (That the agent is told to exit
// is checked on the window tests' own shell, where the test knows when it has reported.)

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/timer.h>

#include "agentfolder.h"
#include "testsupport.h"
#include "userinput.h"

extern char** environ;

using namespace vostrel::test;

namespace {

// A program the test started. The event loop hears of its end (its process descriptor turns
// readable), so that a wait for it, or for a window of it, ends when it does; it is ended and
// reaped when the object goes.
class CStartedProgram {
public:
    // Starts `argv` with the test's environment and `env` added ("NAME=value").
    CStartedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        std::vector<char*> args, vars;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (char** e = environ; *e; ++e)
            vars.push_back(*e);
        for (const std::string& e : env)
            vars.push_back(const_cast<char*>(e.c_str()));
        vars.push_back(nullptr);
        if (posix_spawn(&m_pid, args[0], nullptr, nullptr, args.data(), vars.data()) != 0) {
            m_pid = 0;
            return;
        }
        m_watch = std::make_unique<probelettest::CEndWatch>(m_pid);
        m_started = !m_watch->Ended();
    }
    ~CStartedProgram() {
        if (m_pid > 0 && !Ended())
            kill(m_pid, SIGKILL);
        m_watch.reset();
        if (m_pid > 0 && !m_reaped)
            while (waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
            }
    }

    bool Started() const { return m_started; }
    pid_t Pid() const { return m_pid; }
    bool Ended() const { return m_killed || (m_watch && m_watch->Ended()); }
    // Waits for the end and gives the exit code (-1 when the program did not exit by itself);
    // a program still running `giveUpMs` after the wait began fails the test and is killed.
    int WaitForEnd(int giveUpMs) {
        bool gaveUp = false;
        wxTimer giveUp;
        giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { gaveUp = true; });
        giveUp.StartOnce(giveUpMs);
        WaitUntil([&] { return Ended() || gaveUp; });
        if (!Ended()) {
            ADD_FAILURE() << "the program did not end within " << giveUpMs << " ms";
            kill(m_pid, SIGKILL);
            m_killed = true;
        }
        if (!m_reaped) {
            while (waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
            }
            m_reaped = true;
        }
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    pid_t m_pid = 0;
    std::unique_ptr<probelettest::CEndWatch> m_watch;
    bool m_started = false;
    bool m_killed = false;
    bool m_reaped = false;
    int m_status = 0;
};

class ProbeletProgram : public testing::Test {
protected:
    ProbeletProgram() : m_config(probelettest::PrepareAgentFolder(Folder())) {}
    ~ProbeletProgram() override {
        m_program.reset();
        probelettest::EndTidily(m_agent);
    }

    wxString Folder() const { return m_home.Path() + "/vostrel"; }

    // Starts build/bin/probelet on the profile "Srv" / `connector` with the agent of the product
    // folder, as make run does, and returns its main window once it is shown; 0 when the program
    // ended first.
    DisplayWindow Start(const wxString& connector) {
        m_program = std::make_unique<CStartedProgram>(
            std::vector<std::string>{VOSTREL_BINARY_DIR "/bin/probelet", "-sSrv",
                                     ("-n" + connector).utf8_string(),
                                     ("-f" + m_config).utf8_string()},
            std::vector<std::string>{"VOSTREL_PASSWORD="});
        EXPECT_TRUE(m_program->Started()) << "cannot start the program";
        if (!m_program->Started())
            return 0;
        const DisplayWindow window = WaitForWindowTitled(
            "Probelet - [Srv] - [" + connector + "]", [&] { return m_program->Ended(); });
        // The program started its agent before it showed its window.
        m_agent = AgentOf(m_program->Pid());
        return window;
    }
    bool Ended() const { return m_program && m_program->Ended(); }

    // The agent process that `pid` started (its child); 0 when there is none.
    static pid_t AgentOf(pid_t pid) {
        std::ifstream children(wxString::Format("/proc/%d/task/%d/children", pid, pid).ToStdString());
        pid_t child = 0;
        children >> child;
        return child;
    }
    // The entries of the run folder, where the program and the agent publish their objects.
    std::vector<wxString> RunEntries() const {
        std::vector<wxString> entries;
        wxDir dir(Folder() + "/run");
        wxString name;
        for (bool more = dir.IsOpened() && dir.GetFirst(&name); more; more = dir.GetNext(&name))
            entries.push_back(name);
        return entries;
    }

    IsolatedHome m_home;
    wxString m_config;
    std::unique_ptr<CStartedProgram> m_program;
    pid_t m_agent = 0;
};

TEST_F(ProbeletProgram, ExitAndClosingTheWindowEndTheProgramAndClearItsEntry) {
    struct Case {
        const char* connector;
        std::function<void(DisplayWindow)> close;
    };
    const Case cases[] = {
        // File > Exit: a click on the first title of the menu bar, at the top left of the
        // window, then on the last item of the menu it opens.
        {"ExitChosen",
         [&](DisplayWindow window) {
             const wxRect frame = ScreenRectOf(window);
             const DisplayWindow menu =
                 ClickForPopup(frame.GetPosition() + wxPoint(16, 12), [&] { return Ended(); });
             ASSERT_NE(menu, 0u) << "the click on File opened no menu";
             const wxRect items = ScreenRectOf(menu);
             ClickScreenPoint(wxPoint(items.x + items.width / 2, items.GetBottom() - 12));
         }},
        {"WindowClosed", [](DisplayWindow window) { AskToClose(window); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connector);
        const DisplayWindow window = Start(c.connector);
        ASSERT_NE(window, 0u) << "the program ended before it showed its window";
        ASSERT_NE(m_agent, 0) << "the program started no agent";
        c.close(window);
        // A few seconds are what a user waits for; the rest is room for a busy machine.
        EXPECT_EQ(m_program->WaitForEnd(20000), 0);
        const std::vector<wxString> left = RunEntries();
        EXPECT_EQ(std::count(left.begin(), left.end(), wxString("Srv") + c.connector), 0)
            << "the program's callback is still published";
        m_program.reset();
        // An agent that had not reported itself yet looks for the program a while longer.
        probelettest::EndTidily(m_agent);
    }
}

}  // namespace
