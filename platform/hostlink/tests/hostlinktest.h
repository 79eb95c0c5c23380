#pragma once
// Helpers of the Hostlink tests: repositories made in the test's isolated home, and running the
// repository tool or the peer program as a second process.

#include <string>
#include <vector>

#include <wx/string.h>

namespace hostlinktest {

// Makes the repository of `server` with one user.
void MakeRepository(const wxString& server, const wxString& user, const wxString& password);
// Stores the business-object definitions of the definition file `path` in the repository of
// `server`.
void ImportDefinitionFile(const wxString& server, const wxString& path);

struct RunResult {
    int exitCode = -1;
    std::string out, err;
};
// Runs a program of the build (bin/<name>) with `args`, feeding `input` to its standard input and
// adding `env` ("NAME=value") to its environment.
RunResult RunProgram(const std::string& name, const std::vector<std::string>& args,
              const std::string& input = "", const std::vector<std::string>& env = {});

// The command of a stand-in for the map compiler's helper: `script` run by /bin/sh, with `file`
// as its $0 (a file it waits for or leaves behind).
std::vector<wxString> ShellHelper(const char* script, const wxString& file = "helper");

// Runs one SQL script on the file directly (setting up damaged or foreign repositories).
bool RawSql(const wxString& path, const std::string& sql);

}  // namespace hostlinktest
