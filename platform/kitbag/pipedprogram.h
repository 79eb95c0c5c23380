#pragma once
// CPipedProgram: a helper program started with its standard input and output on pipes, spoken to
// in lines of UTF-8 text. Started from an argument vector, never through a shell; its error output
// is discarded. Whoever starts it owns it: the destructor closes the pipes and ends the program.
//
// One thread at a time may use an object (it may be another thread than the one that made it),
// except that one thread may write lines while another one reads them, and Kill may come from any.
// Failures answer false with their reason in LastError(): a program that cannot be started, and
// one that ended or closed its output while a line was awaited.

#include <atomic>
#include <string>
#include <sys/types.h>
#include <vector>

#include <wx/string.h>

class CPipedProgram {
public:
    CPipedProgram() = default;
    ~CPipedProgram();
    CPipedProgram(const CPipedProgram&) = delete;
    CPipedProgram& operator=(const CPipedProgram&) = delete;

    // Starts `argv[0]` (a path) with the arguments `argv`. False when it cannot be started.
    bool Start(const std::vector<wxString>& argv);
    bool IsRunning() const { return m_pid > 0; }

    // Writes `line` and a line end. False when the program no longer reads.
    bool WriteLine(const std::string& line);
    // Waits for the next whole line of output (without its line end). False at the end of the
    // output: the program ended or closed it. Takes time and memory in proportion to the line:
    // a long line is handed over without a copy.
    bool ReadLine(std::string& line);

    // Closes the pipes and ends the program: it is asked to end by the end of its input, then
    // killed when it has not ended after `graceMs` milliseconds. Nothing when it is not running.
    void Stop(int graceMs = 2000);

    // Kills the program at once, touching neither pipe, so that another thread waiting in
    // ReadLine sees the end of the output; Stop still closes the pipes and reaps it afterwards.
    void Kill();
    // The program's process id while it runs, else -1.
    pid_t Pid() const { return m_pid; }

    // The reason of the last failure; a failed write keeps its own, so that a reader and a
    // writer on two threads never change one text.
    const wxString& LastError() const {
        return m_lastFailure == kWriteFailed ? m_writeError : m_error;
    }

private:
    // Hands the line ending at `end` of the buffer to `line` and drops it from the buffer.
    void TakeLine(std::string& line, size_t end);
    void ClearBuffer();

    pid_t m_pid = -1;
    int m_in = -1;   // the program's standard input (we write)
    int m_out = -1;  // the program's standard output (we read)
    std::string m_buffer;  // output read and not yet taken: from m_start on
    size_t m_start = 0;
    size_t m_scanned = 0;  // from m_start to here the buffer holds no line end
    enum { kOtherFailed, kWriteFailed };
    std::atomic<int> m_lastFailure{kOtherFailed};
    wxString m_error;       // of a start or a read
    wxString m_writeError;  // of a write
};
