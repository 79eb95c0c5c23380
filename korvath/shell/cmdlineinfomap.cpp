#include "cmdlineinfomap.h"

#include <wx/utils.h>

void CCmdLineInfoMap::ParseArgument(const wxString& arg) {
    if (!arg.empty() && (arg[0] == '-' || arg[0] == '/'))
        ParseParam(arg.Mid(1), true);
    else
        ParseParam(arg, false);
}

void CCmdLineInfoMap::ParseParam(const wxString& param, bool isFlag) {
    if (!isFlag) {
        if (!param.empty())
            m_files.push_back(param);
        return;
    }
    if (param.empty())
        return;
    const wxString value = param.Mid(1);
    switch (static_cast<wxChar>(wxTolower(static_cast<wxChar>(param[0])))) {
    case 's': m_strServer = value; break;
    case 'u': m_strUser = value; break;
    case 'p':
        m_strPassword = value;
        m_bPasswordGiven = true;
        break;
    case 'm': m_strMapName = value; break;
    case 'n': m_bNewMap = true; break;
    default: break;
    }
}

void CCmdLineInfoMap::Parse(const std::vector<wxString>& args) {
    for (const wxString& arg : args)
        ParseArgument(arg);
    wxString fromEnv;
    if (wxGetEnv("VOSTREL_PASSWORD", &fromEnv)) {
        if (!m_bPasswordGiven || m_strPassword.empty())
            m_strPassword = fromEnv;
        wxUnsetEnv("VOSTREL_PASSWORD");
    }
}
