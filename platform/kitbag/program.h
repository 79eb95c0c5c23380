#pragma once
// Finding and starting outside programs (the suite's siblings, the old-map converter, tools).

#include <functional>
#include <vector>

#include <wx/string.h>
#include <wx/utils.h>

// The executable file named by a program setting: a name holding '/' is taken as a path (made
// absolute), a plain name is looked up on PATH. "" when there is no such executable file.
wxString FindProgram(const wxString& nameOrPath);

// Starts `argv[0]` with the arguments `argv`, never through a shell. A password reaches the
// program only in the environment variable VOSTREL_PASSWORD, which is removed from the child's
// environment when `password` is empty. `flags` are wxExecute's; the result is wxExecute's
// (a process id for asynchronous starts, the exit code for synchronous ones, -1 on failure).
long ExecuteWithPassword(const std::vector<wxString>& argv, const wxString& password, int flags);

// What ExecuteWithPassword starts a program with: the argument vector, the child's whole
// environment and wxExecute's flags; it answers as wxExecute does. Tests install one that records
// what a program would have been given, so that no child needs to run.
using ProgramStarter =
    std::function<long(const std::vector<wxString>& argv, const wxEnvVariableHashMap& env, int flags)>;
// Replaces the process's starter (an empty one puts wxExecute back); returns the previous one.
ProgramStarter SetProgramStarter(ProgramStarter starter);
