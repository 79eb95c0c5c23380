#pragma once
// The test bed of Probelet with the stand-in connector agent: a home of its own with the start
// file and the agent program under $VOSTREL/bin and the agent's definitions file, a document
// whose profile names a connector of the running test, scripted message boxes, and the start of
// the agent through the start file. The agent this bed started is killed when it goes. For the
// user-interface thread of a test; waiting runs the event loop until what is awaited holds.

#include <functional>
#include <fstream>
#include <memory>
#include <vector>

#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "duzodido.h"
#include "orb.h"
#include "probeletdoc.h"
#include "responsecallback.h"
#include "testsupport.h"

namespace probelettest {

// Short ORB timeouts for tests, and the ORB shut down once they end.
class OrbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        probelet::GetOrbSettings().callTimeoutMs = 5000;
        probelet::GetOrbSettings().connectTimeoutMs = 2000;
    }
    void TearDown() override { probelet::ShutdownOrb(); }
};
inline const auto* g_orbEnvironment = testing::AddGlobalTestEnvironment(new OrbEnvironment);

// Runs the event loop until `done` holds: what the agent tells reaches this process as events.
inline bool WaitFor(const std::function<bool()>& done) {
    vostrel::test::WaitUntil(done);
    return done();
}

inline bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

// Returns once the process has ended, at once when it is gone already.
inline void WaitForEnd(pid_t pid) {
    const int fd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (fd < 0)
        return;
    pollfd ended{fd, POLLIN, 0};
    while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    close(fd);
}

// The time stamp that ends each log entry, as a regular expression.
inline const char kStamp[] = R"(        \d\d/\d\d/\d{4} \d\d:\d\d:\d\d)";

class CAgentTestBed {
public:
    // The connector is named after the running test.
    CAgentTestBed() : CAgentTestBed(testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    // A connector name of its own per bed: servants stay registered for the whole process.
    explicit CAgentTestBed(const wxString& connector) {
        const wxString bin = Folder() + "/bin";
        wxFileName::Mkdir(bin, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxCopyFile(VOSTREL_BINARY_DIR "/bin/ProbeletCmd.bat", bin + "/ProbeletCmd.bat");
        chmod((bin + "/ProbeletCmd.bat").utf8_string().c_str(), 0755);
        EXPECT_EQ(symlink(VOSTREL_BINARY_DIR "/bin/probelet-agent",
                          (bin + "/probelet-agent").utf8_string().c_str()),
                  0);
        wxCopyFile(VOSTREL_SOURCE_DIR "/probelet/tests/data/agent.defs", Folder() + "/MeshportSystem.cfg");
        m_doc = std::make_unique<CProbeletDoc>();
        m_doc->Connection().SetProfile("Srv", "secret pw", connector,
                                       Folder() + "/MeshportSystem.cfg");
    }
    virtual ~CAgentTestBed() {
        m_doc.reset();
        if (Alive(m_pid))
            kill(m_pid, SIGKILL);  // only the agent this bed started
    }
    wxString Folder() const { return m_home.Path() + "/vostrel"; }

    // Chooses the profile and starts the agent; true once it has reported itself.
    bool Connect() {
        if (!m_doc->Connection().CreateCallback())
            return false;
        EXPECT_TRUE(m_doc->Connection().GetServant()->WaitActive(5000));
        return StartAndWait();
    }
    bool StartAndWait() {
        m_doc->Connection().ConnectAgent();
        m_pid = m_doc->Connection().GetAgentPid();
        return WaitFor([&] { return m_doc->IsConnectorStarted() || !m_messages->shown.empty(); }) &&
               m_doc->IsConnectorStarted();
    }
    void ReplaceStartFile(const std::string& script) {
        const wxString path = Folder() + "/bin/ProbeletCmd.bat";
        wxRemoveFile(path);
        std::ofstream(path.utf8_string()) << script;
        chmod(path.utf8_string().c_str(), 0755);
    }
    // The texts of the message boxes shown so far.
    std::vector<wxString> Shown() {
        std::vector<wxString> out;
        for (const auto& s : m_messages->shown)
            out.push_back(s.text);
        return out;
    }

    vostrel::test::IsolatedHome m_home;
    CScopedScriptedMessages m_messages;
    std::unique_ptr<CProbeletDoc> m_doc;
    pid_t m_pid = 0;
};

}  // namespace probelettest
