#pragma once
// What Probelet's tests with the stand-in agent share: the product folder that starts it (the
// start file and the agent program under bin/, its definitions as the configuration file), the
// ORB's timeouts for tests, and waiting for a process to end. Header-only; UI thread of a test.

#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>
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

}  // namespace probelettest
