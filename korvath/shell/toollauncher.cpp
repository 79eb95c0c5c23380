/*
 * Carries a Tools menu command to a running program: FindToolEntry looks up its row in the fixed
 * table, ToolLogin picks the login, ToolArguments and ResolveToolProgram supply the argument list
 * and program file, and StartTool launches them.
 */
#include "toollauncher.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "korvathcmds.h"
#include "korvathsettings.h"
#include "program.h"

const std::vector<CToolEntry>& ToolEntries() {
    // Built on the first call and constant afterwards, so the pointers FindToolEntry hands out
    // stay valid until exit.
    static const std::vector<CToolEntry> entries = {
        {ID_TOOLS_HELMDECK, "Helmdeck", "helmdeck", false},
        {ID_TOOLS_FLOWLOOM, "Flowloom", "flowloom", false},
        {ID_TOOLS_KORVATH, "Korvath", "korvath", true},
        {ID_TOOLS_SHAPEFORGE, "Shapeforge", "shapeforge", false},
        {ID_TOOLS_TESSELIN, "Tesselin", "tesselin", true},
    };
    return entries;
}

const CToolEntry* FindToolEntry(int command) {
    for (const CToolEntry& e : ToolEntries())
        if (e.m_nCommand == command)
            return &e;
    return nullptr;
}

CToolLogin ToolLogin(bool connected, const CToolLogin& session, const CToolLogin& current) {
    if (connected)
        return session;
    // A user or password without a server is dropped too, so ToolArguments then yields only the
    // extra arguments.
    if (current.m_strServer.empty())
        return CToolLogin();
    return current;
}

std::vector<wxString> ToolArguments(const CToolLogin& login, const std::vector<wxString>& extra) {
    std::vector<wxString> args;
    if (!login.m_strServer.empty())
        args.push_back("-s" + login.m_strServer);
    if (!login.m_strUser.empty())
        args.push_back("-u" + login.m_strUser);
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

wxString ResolveToolProgram(const CToolEntry& entry, const wxString& programDir) {
    wxString configured = CKorvathSettings::GetToolPath(entry.m_name, wxString());
    // A configured path is final: when FindProgram does not find it, the default program is not
    // tried.
    if (!configured.empty())
        return FindProgram(configured);
    if (entry.m_bSuite) {
        // A suite program that is missing or not executable here still falls through to the search
        // path.
        wxFileName beside(programDir, entry.m_program);
        if (beside.FileExists() && beside.IsFileExecutable())
            return beside.GetFullPath();
    }
    return FindProgram(entry.m_program);
}

long StartTool(const wxString& program, const std::vector<wxString>& args,
               const wxString& password) {
    std::vector<wxString> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return ExecuteWithPassword(argv, password, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER);
}
