#include "privatedisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vostrel::test {

namespace {
// An authority file of one MIT-MAGIC-COOKIE-1 entry for any host and display number: the server
// reads it at its start, before its number is known, and the clients find it for that number.
bool WriteCookieFile(const std::string& path) {
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i)
        cookie.push_back(static_cast<char>(random() & 0xff));
    auto field = [](std::string& out, const std::string& bytes) {
        out.push_back(static_cast<char>(bytes.size() >> 8));
        out.push_back(static_cast<char>(bytes.size() & 0xff));
        out += bytes;
    };
    std::string entry = "\xff\xff";  // family: any
    field(entry, "");                // address
    field(entry, "");                // display number
    field(entry, "MIT-MAGIC-COOKIE-1");
    field(entry, cookie);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const bool written = write(fd, entry.data(), entry.size()) == ssize_t(entry.size());
    return close(fd) == 0 && written;
}
}  // namespace

CPrivateDisplay::CPrivateDisplay() {
    const char* mode = std::getenv("VOSTREL_TEST_DISPLAY");
    if (mode && std::strcmp(mode, "inherit") == 0) {
        m_ready = std::getenv("DISPLAY") != nullptr;
        if (!m_ready)
            m_error = "VOSTREL_TEST_DISPLAY=inherit, but DISPLAY is not set";
    } else {
        m_ready = Start();
    }
    if (m_ready) {
        setenv("GDK_BACKEND", "x11", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GDK_GL", "disable", 0);
    }
}

bool CPrivateDisplay::Start() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vostrel-display.XXXXXX";
    if (!mkdtemp(folder.data())) {
        m_error = "cannot make a folder for the display's cookie: " + std::string(strerror(errno));
        return false;
    }
    m_folder = folder;
    const std::string auth = m_folder + "/auth";
    if (!WriteCookieFile(auth)) {
        m_error = "cannot write the display's cookie file";
        return false;
    }
    // The server writes its display number to the pipe once it accepts clients; nothing when it
    // fails to start. It never resets (it would refuse clients for a moment whenever the last one
    // leaves) and takes a free number itself, so that servers started side by side never race.
    // Nothing in the tests draws with OpenGL: without its extension the server starts in half
    // the time.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_error = "cannot make a pipe: " + std::string(strerror(errno));
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        m_error = "cannot start Xvfb: " + std::string(strerror(errno));
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (child == 0) {
        // Ends with the test process, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        dup2(ready[1], 3);  // not close-on-exec
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten",
               "tcp", "-noreset", "-extension", "GLX", "-auth", auth.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    m_server = child;
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    close(ready[0]);
    if (number.empty()) {
        m_error = "the virtual display did not start (is Xvfb installed? make deps installs it)";
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("XAUTHORITY", auth.c_str(), 1);
    return true;
}

CPrivateDisplay::~CPrivateDisplay() {
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        int status = 0;
        while (waitpid(m_server, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (!m_folder.empty()) {
        unlink((m_folder + "/auth").c_str());
        rmdir(m_folder.c_str());
    }
}

}  // namespace vostrel::test
