#pragma once
// Helpers of the Hostlink tests and of the programs' tests that reach a repository: repositories
// made in the test's isolated home, definitions with a sealed password and what can spoil the key
// file that seals it, running the repository tool or the peer program as a second process, the
// file read directly, and a backup put back over it. Windowless.

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

namespace hostlinktest {

// Makes the repository of `server` with one user.
void MakeRepository(const wxString& server, const wxString& user, const wxString& password);
// Imports the business-object definitions of a definition file into the repository of `server`;
// the reason of a failure, "" on success.
wxString ImportDefinitions(const wxString& server, const wxString& file);

// Stores a new relationship definition `name` with the database password `password`, which the
// repository seals under its key file, through a connection of its own to the repository of
// `server`; false with the reason in `error` when the save is refused. A repository that does not
// open fails the test.
bool StoreSealedRelationship(const wxString& server, const wxString& name,
                             const wxString& password, wxString* error = nullptr);

// One thing that takes the place of a repository's key file, and the words that the refusal to
// read the sealed passwords through it holds.
struct SKeyFileSpoiler {
    const char* what;  // for the test's messages
    std::function<void()> spoil;  // removes the key file and puts this in its place
    const char* says;
};
// What can take the place of the key file `keyPath`: nothing, another key of the right size and
// mode, a named pipe.
std::vector<SKeyFileSpoiler> KeyFileSpoilers(const wxString& keyPath);

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};
// Runs a program of the build (bin/<name>) with `args`, feeding `input` to its standard input and
// adding `env` ("NAME=value") to its environment.
RunResult RunProgram(const std::string& name, const std::vector<std::string>& args,
              const std::string& input = "", const std::vector<std::string>& env = {});

// A program of the build (bin/<name>) running beside the test, its standard input and output
// piped to the test: the test reads the lines it writes and ends it by closing its input.
class CRunningProgram {
public:
    CRunningProgram(const std::string& name, const std::vector<std::string>& args);
    // Ends it as End() does while it runs.
    ~CRunningProgram();
    CRunningProgram(const CRunningProgram&) = delete;
    CRunningProgram& operator=(const CRunningProgram&) = delete;
    // The next line it writes, without the line end; empty once it ended without one.
    std::string ReadLine();
    // Closes its input and waits for it to end; its exit code, -1 when it did not exit.
    int End();

private:
    int m_pid = 0;
    int m_in = -1, m_out = -1;
    std::string m_pending;
    int m_exitCode = -1;
};

// The command of a stand-in for the map compiler's helper: `script` run by /bin/sh, with `file`
// as its $0 (a file it waits for or leaves behind).
std::vector<wxString> ShellHelper(const char* script, const wxString& file = "helper");

// Runs one SQL script on the file directly (setting up damaged or foreign repositories).
bool RawSql(const wxString& path, const std::string& sql);
// The first column of the first row of `sql`, read from the file directly ("NULL" for null).
std::string Single(const wxString& path, const char* sql);
// Every row of every table of the file, read directly, as text.
std::string Contents(const wxString& path);

// How a user puts a backup back over a repository file: moved there (`mv`: another file at the
// path) or copied into the file that is there (`cp`: the same file, rewritten).
enum class PutBackBy { Move, Copy };
// Puts the bytes of `backup` at `path` as `how` says; `backup` itself stays.
void PutBack(const wxString& backup, const wxString& path, PutBackBy how);

}  // namespace hostlinktest
