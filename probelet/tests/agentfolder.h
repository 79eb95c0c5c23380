#pragma once
// What Probelet's tests with the stand-in agent share: the product folder that starts it (the
// start file and the agent program under bin/, its definitions as the configuration file), the
// ORB's timeouts for tests, and waiting for a process to end. Header-only; UI thread of a test.

#include <cerrno>
#include <memory>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orb.h"

namespace probelettest {

// Makes `folder` a product folder: bin/ProbeletCmd.bat, bin/probelet-agent (a link to the built
// agent) and MeshportSystem.cfg holding the test definitions. Returns the configuration file.
inline wxString PrepareAgentFolder(const wxString& folder) {
    const wxString bin = folder + "/bin";
    wxFileName::Mkdir(bin, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxCopyFile(VOSTREL_BINARY_DIR "/bin/ProbeletCmd.bat", bin + "/ProbeletCmd.bat");
    chmod((bin + "/ProbeletCmd.bat").utf8_string().c_str(), 0755);
    EXPECT_EQ(symlink(VOSTREL_BINARY_DIR "/bin/probelet-agent",
                      (bin + "/probelet-agent").utf8_string().c_str()),
              0);
    const wxString config = folder + "/MeshportSystem.cfg";
    wxCopyFile(VOSTREL_SOURCE_DIR "/probelet/tests/data/agent.defs", config);
    return config;
}

// The ORB's timeouts for tests: an agent that does not answer is given up after 5 seconds.
class OrbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        probelet::GetOrbSettings().callTimeoutMs = 5000;
        probelet::GetOrbSettings().connectTimeoutMs = 2000;
    }
    void TearDown() override { probelet::ShutdownOrb(); }
};

inline bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

// Hears in the event loop of the end of a process: its process descriptor turns readable. A
// process that is gone already counts as ended at once. For waits that must end with the process.
class CEndWatch : public wxEventLoopSourceHandler {
public:
    explicit CEndWatch(pid_t pid) {
        m_fd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
        if (m_fd >= 0)
            m_source.reset(wxEventLoopBase::AddSourceForFD(m_fd, this, wxEVENT_SOURCE_INPUT));
        m_ended = m_source == nullptr;
    }
    ~CEndWatch() override {
        m_source.reset();
        if (m_fd >= 0)
            close(m_fd);
    }
    CEndWatch(const CEndWatch&) = delete;
    CEndWatch& operator=(const CEndWatch&) = delete;

    bool Ended() const { return m_ended; }

    void OnReadWaiting() override {
        m_ended = true;
        m_source.reset();  // a descriptor of an ended process stays readable
        wxWakeUpIdle();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    int m_fd = -1;
    std::unique_ptr<wxEventLoopSource> m_source;
    bool m_ended = false;
};

// Returns once the process has ended, at once when it is gone already. A process still running
// 20 seconds later fails the test instead of hanging it.
inline void WaitForEnd(pid_t pid) {
    const int fd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (fd < 0)
        return;
    pollfd ended{fd, POLLIN, 0};
    int rc;
    while ((rc = poll(&ended, 1, 20000)) < 0 && errno == EINTR) {
    }
    close(fd);
    if (rc == 0)
        ADD_FAILURE() << "process " << pid << " did not end within 20 seconds";
}

// Ends a process of Probelet or of the agent that a test started as a session's end would
// (SIGTERM, after SIGCONT for one that was stopped), so that it removes its published entries and
// its ORB's socket folder; one still running 5 seconds later (it ignores SIGTERM) is killed.
// Returns once it has ended.
inline void EndTidily(pid_t pid) {
    if (!Alive(pid))
        return;
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    if (fd < 0)
        return;
    pollfd ended{fd, POLLIN, 0};
    int rc;
    while ((rc = poll(&ended, 1, 5000)) < 0 && errno == EINTR) {
    }
    if (rc == 0) {
        kill(pid, SIGKILL);
        while (poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
    }
    close(fd);
}

// The time stamp that ends each log entry, as a regular expression.
inline const char kStamp[] = R"(        \d\d/\d\d/\d{4} \d\d:\d\d:\d\d)";

}  // namespace probelettest
