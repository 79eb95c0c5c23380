/*
 * Compiles Java source by trading single text lines with a helper process. Compile gets a helper
 * that has said it is ready, then Exchange sends one request line and gathers answer lines up to
 * the closing END line, while a watch thread kills the helper at the time limit. A failed start or
 * exchange passes through Fail, which drops the helper, so leftover lines of a broken answer
 * cannot be read as the next one's. The helper pointer has no lock here, so calls on one object
 * must not overlap.
 */
#include "jdmapcompiler.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/base64.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "pipedprogram.h"
#include "program.h"

namespace {

const char* const kJarName = "vostrel-mapc.jar";
const char* const kHelperClass = "vostrel.compiler.MapCompilerHelper";

// The start of an answer line that the protocol does not know, for the report.
wxString Shown(const std::string& line) {
    wxString text = wxString::FromUTF8(line.substr(0, 120));
    return line.size() > 120 ? text + "..." : text;
}

// A time limit as a user reads it: "2 minutes", "90 seconds", "0.25 seconds".
wxString LimitText(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    // The largest unit that divides the limit evenly is used: 90000 ms leaves 30000 over from
    // minutes, so it reads as seconds.
    if (ms % 60000 == 0)
        return wxString::Format(ms == 60000 ? "%lld minute" : "%lld minutes", ms / 60000);
    if (ms % 1000 == 0)
        return wxString::Format(ms == 1000 ? "%lld second" : "%lld seconds", ms / 1000);
    return wxString::Format("%g seconds", static_cast<double>(ms) / 1000.0);
}

// `rest` is written only on a match. A line shorter than the prefix compares unequal. The callers'
// prefixes end in a space, so a bare "DIAG" does not match.
bool StartsWith(const std::string& line, const char* prefix, std::string& rest) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (line.compare(0, n, prefix) != 0)
        return false;
    rest = line.substr(n);
    return true;
}

// Kills a program when it is still at work after a time limit: from its making until its end.
class CKillAfter {
public:
    CKillAfter(CPipedProgram& program, std::chrono::milliseconds limit)
        : m_watch([this, &program, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // False means the time ran out with m_bOver still unset. The predicate also covers
              // stray wake-ups and a destructor that ran before this wait began.
              if (!m_changed.wait_for(lock, limit, [this] { return m_bOver; })) {
                  // Flag and kill happen under one lock, so a caller whose exchange broke off
                  // because of the kill waits in Killed() until the kill is done, and then sees
                  // true.
                  m_bKilled = true;
                  program.Kill();
              }
          }) {}
    ~CKillAfter() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bOver = true;
        }
        m_changed.notify_all();
        // After the join the thread can no longer touch `program`, which the caller may then
        // destroy.
        m_watch.join();
    }
    bool Killed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bKilled;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bOver = false;
    bool m_bKilled = false;
    std::thread m_watch;  // last: it starts once the fields above are made
};

}  // namespace

CJDMapCompiler::CJDMapCompiler(std::vector<wxString> argv) : m_argv(std::move(argv)) {}

CJDMapCompiler::~CJDMapCompiler() { Stop(); }

std::vector<wxString> CJDMapCompiler::DefaultCommand() {
    wxString java, home;
    if (wxGetEnv("JAVA_HOME", &home) && !home.empty())
        java = FindProgram(home + "/bin/java");
    // Reached with an empty path both when JAVA_HOME is unset and when no java was found under it.
    if (java.empty())
        java = FindProgram("java");
    const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    wxFileName jar(exe.GetPath(), kJarName);
    // The second place is not checked for the file; a missing jar shows only when the helper ends
    // before it is ready.
    if (!jar.FileExists())
        jar = wxFileName(exe.GetPath() + "/../bin", kJarName);
    jar.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return {java, "-Xms256m", "-XX:+UseParallelGC", "-XX:TieredStopAtLevel=1", "-Djava.awt.headless=true", "-cp", jar.GetFullPath(),
            kHelperClass};
}

void CJDMapCompiler::Stop() {
    if (m_helper)
        m_helper->Stop();
    m_helper.reset();
}

// Callers build `text` before the call, so a LastError() in it is read while the helper still
// exists; Stop destroys it here.
bool CJDMapCompiler::Fail(const wxString& text, wxString& failure) {
    failure = text;
    Stop();
    return false;
}

bool CJDMapCompiler::EnsureStarted(wxString& failure) {
    // A running helper has already had its READY line read, so only a new one goes through the
    // greeting below.
    if (m_helper && m_helper->IsRunning())
        return true;
    m_helper = std::make_unique<CPipedProgram>();
    if (m_argv.empty() || m_argv[0].empty())
        return Fail("The map compiler cannot start: no Java runtime (java) was found.", failure);
    if (!m_helper->Start(m_argv))
        return Fail(wxString::Format("The map compiler cannot start: %s: %s.", m_argv[0],
                                     m_helper->LastError()),
                    failure);
    std::string line;
    // This wait is outside the time limit, which Compile starts only after the helper is ready.
    if (!m_helper->ReadLine(line))
        return Fail(wxString::Format("The map compiler did not start: %s ended before it was "
                                     "ready (is %s there and a JDK installed?).",
                                     m_argv[0], kJarName),
                    failure);
    std::string rest;
    if (StartsWith(line, "NOCOMPILER ", rest))
        return Fail("The map compiler cannot start: " + wxString::FromUTF8(rest) + ".", failure);
    if (line != "READY 1")
        return Fail("The map compiler did not start: it answered '" + Shown(line) + "'.", failure);
    return true;
}

// Compile errors in the source still give true, with the errors in `output`. After false, `output`
// may hold part of an answer and is not to be used.
bool CJDMapCompiler::Compile(const wxString& className, const wxString& source,
                             CJDCompileOutput& output, wxString& failure) {
    output = CJDCompileOutput();
    failure.clear();
    if (!EnsureStarted(failure))
        return false;
    wxString why;
    bool answered = false, killed = false;
    {
        // The inner block ends the watch thread before Fail can destroy the helper that the thread
        // refers to.
        CKillAfter limit(*m_helper, m_limit);
        answered = Exchange(className, source, output, why);
        killed = limit.Killed();
    }
    // Tested before `answered`: a kill also breaks the exchange, and the limit is the reason to
    // report. An answer that came just as the limit struck is dropped too, as its helper is gone.
    if (killed)
        return Fail(wxString::Format(
                        "The map compiler did not finish within %s; the compile was stopped.",
                        LimitText(m_limit)),
                    failure);
    return answered || Fail(why, failure);
}

bool CJDMapCompiler::Exchange(const wxString& className, const wxString& source,
                              CJDCompileOutput& output, wxString& why) {
    // Escaping keeps the whole source on one line, which is what ends a request.
    if (!m_helper->WriteLine("COMPILE " + className.utf8_string() + " " + Escape(source))) {
        why = "The map compiler stopped before the compile: " + m_helper->LastError() + ".";
        return false;
    }
    std::string line, rest;
    for (;;) {
        if (!m_helper->ReadLine(line)) {
            why = "The map compiler stopped during the compile: " + m_helper->LastError() + ".";
            return false;
        }
        if (StartsWith(line, "DIAG ", rest)) {
            const size_t space = rest.find(' ');
            long number = 0;
            if (space == std::string::npos ||
                !wxString::FromUTF8(rest.substr(0, space)).ToLong(&number) || number < 0)
                break;
            output.m_errors.push_back({static_cast<int>(number), Unescape(rest.substr(space + 1))});
        } else if (StartsWith(line, "CLASS ", rest)) {
            const size_t space = rest.find(' ');
            if (space == std::string::npos)
                break;
            size_t bad = 0;
            const wxMemoryBuffer bytes =
                wxBase64Decode(rest.data() + space + 1, rest.size() - space - 1,
                               wxBase64DecodeMode_Strict, &bad);
            // Position 0 alone cannot tell success from an error at the very start, so an empty
            // result from non-empty text is refused as well.
            if (bad != 0 || (bytes.IsEmpty() && space + 1 < rest.size()))
                break;
            output.m_classes.push_back(
                {wxString::FromUTF8(rest.substr(0, space)),
                 std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen())});
        } else if (line == "END OK" || line == "END FAILED") {
            // The verdict must fit what came before: OK needs no errors and at least one class,
            // FAILED at least one error.
            if ((line == "END OK") != output.m_errors.empty() ||
                (line == "END OK" && output.m_classes.empty()))
                break;
            return true;
        } else {
            break;
        }
    }
    why = "The map compiler answered what it should not: '" + Shown(line) + "'.";
    return false;
}

std::string CJDMapCompiler::Escape(const wxString& text) {
    const std::string utf8 = text.utf8_string();
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 16);
    // Working by bytes is sound because every byte of a multi-byte UTF-8 character is above 127
    // and so never equals one of these three.
    for (char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

wxString CJDMapCompiler::Unescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no partner and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char n = text[++i];
        // Pairs are consumed from the left, so an escaped backslash followed by n comes back as
        // backslash and n, not as a line end.
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return wxString::FromUTF8(out);
}
