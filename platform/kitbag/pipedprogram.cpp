#include "pipedprogram.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void CloseFd(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

wxString ErrorText(int code) { return wxString::FromUTF8(std::strerror(code)); }

}  // namespace

CPipedProgram::~CPipedProgram() { Stop(); }

bool CPipedProgram::Start(const std::vector<wxString>& argv) {
    Stop();
    m_error.clear();
    if (argv.empty() || argv[0].empty()) {
        m_error = "no program given";
        m_lastFailure = kOtherFailed;
        return false;
    }
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) {
        m_error = ErrorText(errno);
        m_lastFailure = kOtherFailed;
        return false;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        m_error = ErrorText(errno);
        m_lastFailure = kOtherFailed;
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args;
    for (const wxString& a : argv)
        args.push_back(a.utf8_string());
    std::vector<char*> raw;
    for (std::string& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        m_error = ErrorText(rc);
        m_lastFailure = kOtherFailed;
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    m_pid = pid;
    m_in = toChild[1];
    m_out = fromChild[0];
    // A larger pipe (where the system allows it) takes a large answer in fewer, larger reads.
    fcntl(m_out, F_SETPIPE_SZ, 1 << 20);
    ClearBuffer();
    return true;
}

bool CPipedProgram::WriteLine(const std::string& line) {
    if (m_in < 0) {
        m_writeError = "the program is not running";
        m_lastFailure = kWriteFailed;
        return false;
    }
    std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL is for sockets only: a closed pipe is told by EPIPE once SIGPIPE is
        // ignored for the write.
        sigset_t pipeSignal, old;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
        const ssize_t n = write(m_in, data.data() + done, data.size() - done);
        const int error = errno;
        // A reader that goes away raises SIGPIPE, also when the write got some bytes through
        // first: the pending signal is dropped in both cases.
        sigset_t pending;
        if (!sigismember(&old, SIGPIPE) && sigpending(&pending) == 0 &&
            sigismember(&pending, SIGPIPE)) {
            const timespec none{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (n < 0) {
            if (error == EINTR)
                continue;
            m_writeError = error == EPIPE ? wxString("the program no longer reads its input")
                                          : ErrorText(error);
            m_lastFailure = kWriteFailed;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CPipedProgram::ReadLine(std::string& line) {
    for (;;) {
        // Only the bytes not searched before: a long line costs its length once.
        const size_t end = m_buffer.find('\n', m_scanned);
        if (end != std::string::npos) {
            TakeLine(line, end);
            return true;
        }
        m_scanned = m_buffer.size();
        if (m_out < 0) {
            m_error = "the program is not running";
            m_lastFailure = kOtherFailed;
            return false;
        }
        char chunk[1 << 17];
        const ssize_t n = read(m_out, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n == 0 ? wxString("the program ended") : ErrorText(errno);
            m_lastFailure = kOtherFailed;
            return false;
        }
        m_buffer.append(chunk, static_cast<size_t>(n));
    }
}

void CPipedProgram::TakeLine(std::string& line, size_t end) {
    const size_t length = end - m_start;
    if (length >= m_buffer.size() - end) {
        // A line at least as long as what follows it: the buffer itself becomes the line, and
        // only the shorter rest is copied.
        std::string rest(m_buffer, end + 1);
        m_buffer.resize(end);
        m_buffer.erase(0, m_start);
        line.swap(m_buffer);
        m_buffer.swap(rest);
        m_start = 0;
    } else {
        line.assign(m_buffer, m_start, length);
        m_start = end + 1;
        // The lines taken are dropped from the front once they make half the buffer.
        if (m_start * 2 >= m_buffer.size()) {
            m_buffer.erase(0, m_start);
            m_start = 0;
        }
    }
    m_scanned = m_start;
}

void CPipedProgram::ClearBuffer() {
    std::string().swap(m_buffer);
    m_start = m_scanned = 0;
}

void CPipedProgram::Kill() {
    if (m_pid > 0)
        kill(m_pid, SIGKILL);
}

void CPipedProgram::Stop(int graceMs) {
    CloseFd(m_in);
    CloseFd(m_out);
    ClearBuffer();
    if (m_pid <= 0)
        return;
    // The end of its input asks the program to end; poll its exit in short steps until the grace
    // time is over, then kill it.
    int status = 0;
    for (int waited = 0;; waited += 10) {
        const pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid || (r < 0 && errno != EINTR))
            break;
        if (waited >= graceMs) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        poll(nullptr, 0, 10);
    }
    m_pid = -1;
}
