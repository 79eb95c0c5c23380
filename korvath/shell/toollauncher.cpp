#include "toollauncher.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include "korvathsettings.h"

const std::vector<CToolEntry>& ToolEntries() {
    static const std::vector<CToolEntry> entries = {
        {32804, "Helmdeck", "helmdeck", false},
        {32805, "Flowloom", "flowloom", false},
        {32806, "Korvath", "korvath", true},
        {32807, "Shapeforge", "shapeforge", false},
        {32808, "Tesselin", "tesselin", true},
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

namespace {

bool IsRunnable(const wxString& path) {
    return wxFileName::FileExists(path) && wxFileName::IsFileExecutable(path);
}

}  // namespace

wxString ResolveToolProgram(const CToolEntry& entry, const wxString& programDir) {
    wxString configured = CKorvathSettings::GetToolPath(entry.m_name, wxString());
    if (!configured.empty())
        return IsRunnable(configured) ? configured : wxString();
    if (entry.m_bSuite) {
        wxFileName beside(programDir, entry.m_program);
        if (IsRunnable(beside.GetFullPath()))
            return beside.GetFullPath();
    }
    wxString path;
    if (!wxGetEnv("PATH", &path))
        return wxString();
    for (const wxString& dir : wxSplit(path, ':', '\0')) {
        if (dir.empty())
            continue;
        wxFileName candidate(dir, entry.m_program);
        if (IsRunnable(candidate.GetFullPath()))
            return candidate.GetFullPath();
    }
    return wxString();
}

long StartTool(const wxString& program, const std::vector<wxString>& args,
               const wxString& password) {
    std::vector<wxString> all;
    all.push_back(program);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<const wchar_t*> argv;
    for (const wxString& a : all)
        argv.push_back(a.wc_str());
    argv.push_back(nullptr);

    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    if (password.empty())
        env.env.erase("VOSTREL_PASSWORD");
    else
        env.env["VOSTREL_PASSWORD"] = password;
    return wxExecute(argv.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, nullptr, &env);
}
