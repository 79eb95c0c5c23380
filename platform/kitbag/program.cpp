/*
 * Resolves a program name to an executable file, and starts programs with the password placed in
 * the child's environment. A start goes through the process-wide starter when one is set,
 * otherwise to wxExecute.
 */
#include "program.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace {
bool IsRunnable(const wxFileName& fn) { return fn.FileExists() && fn.IsFileExecutable(); }

ProgramStarter& Starter() {
    static ProgramStarter starter;
    return starter;
}
}  // namespace

ProgramStarter SetProgramStarter(ProgramStarter starter) {
    ProgramStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    return previous;
}

wxString FindProgram(const wxString& nameOrPath) {
    if (nameOrPath.empty())
        return wxString();
    if (nameOrPath.Find('/') != wxNOT_FOUND) {
        wxFileName fn(nameOrPath);
        fn.MakeAbsolute();
        return IsRunnable(fn) ? fn.GetFullPath() : wxString();
    }
    wxString path;
    if (!wxGetEnv("PATH", &path))
        return wxString();
    // The '\0' turns off wxSplit's escape character, so a backslash in a directory name is kept.
    // The first match in PATH order wins.
    for (const wxString& dir : wxSplit(path, ':', '\0')) {
        if (dir.empty())
            continue;
        wxFileName fn(dir, nameOrPath);
        if (IsRunnable(fn))
            return fn.GetFullPath();
    }
    return wxString();
}

long ExecuteWithPassword(const std::vector<wxString>& argv, const wxString& password, int flags) {
    if (argv.empty())
        return -1;
    wxExecuteEnv env;
    // The child gets this map as its whole environment, so it begins as a copy of ours. The
    // password goes into the copy alone.
    wxGetEnvMap(&env.env);
    if (password.empty())
        env.env.erase("VOSTREL_PASSWORD");
    else
        env.env["VOSTREL_PASSWORD"] = password;
    if (Starter())
        return Starter()(argv, env.env, flags);
    std::vector<const wxChar*> raw;
    for (const wxString& a : argv)
        raw.push_back(a.wc_str());
    raw.push_back(nullptr);
    return wxExecute(raw.data(), flags, nullptr, &env);
}
