#pragma once
// CJDMapCompiler: the server's Java compiler, a long-lived helper JVM (vostrel.compiler.
// MapCompilerHelper in the jar vostrel-mapc.jar beside the programs) that compiles a class's
// source in memory and answers over its pipes. The helper is started on the first compile and
// ended with the object; the data manager owns one per session.
//
// Compile may run on any one thread at a time (the map objects run it off the UI thread). A helper
// that cannot be started, answers what the protocol does not know, ends during a compile or does
// not finish a compile within the time limit makes Compile fail with a clear text; it is ended,
// and the next compile starts a new one.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

class CPipedProgram;

// One error of a compile: the line of the source (from 1; 0 when the compiler gave none) and the
// compiler's text, which may span lines.
struct CJDCompileError {
    int m_nLine = 0;
    wxString m_strText;
};

// A class file made by a compile: its binary name and bytes.
struct CJDClassFile {
    wxString m_strName;
    std::string m_bytes;
};

// What a compile gave: the errors (none when it compiled) and, without errors, the class files.
struct CJDCompileOutput {
    std::vector<CJDCompileError> m_errors;
    std::vector<CJDClassFile> m_classes;
};

class CJDMapCompiler {
public:
    // `argv` starts the helper; it must speak the helper's protocol.
    explicit CJDMapCompiler(std::vector<wxString> argv);
    ~CJDMapCompiler();
    CJDMapCompiler(const CJDMapCompiler&) = delete;
    CJDMapCompiler& operator=(const CJDMapCompiler&) = delete;

    // The JDK's java (from JAVA_HOME, else PATH) running the helper of the jar beside this
    // program (or in the build's bin folder beside the benchmarks' one). The program path is
    // empty when no java is found; starting then fails with a clear text.
    static std::vector<wxString> DefaultCommand();

    // Compiles `source` as the class `className`. True when the helper answered (`output` then
    // holds the errors or the classes); false with the reason in `failure` when the helper could
    // not be started or failed during the compile.
    bool Compile(const wxString& className, const wxString& source, CJDCompileOutput& output,
                 wxString& failure);

    // Ends the helper; the next compile starts a new one.
    void Stop();

    // How long one compile may take once the helper runs (default two minutes); a compile that
    // takes longer is ended with the helper.
    void SetTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // The helper's escaping of texts in its lines: "\\", line end and carriage return.
    static std::string Escape(const wxString& text);
    static wxString Unescape(const std::string& text);

private:
    bool EnsureStarted(wxString& failure);
    // One compile's lines with the running helper; false with the reason in `why`.
    bool Exchange(const wxString& className, const wxString& source, CJDCompileOutput& output,
                  wxString& why);
    bool Fail(const wxString& text, wxString& failure);

    std::vector<wxString> m_argv;
    std::unique_ptr<CPipedProgram> m_helper;
    std::chrono::milliseconds m_limit{std::chrono::minutes(2)};
};
