#pragma once
// Tavo's command line: -r<relationship> -s<server> -u<user> -p<password>, each value directly
// behind its letter. Options are whole arguments, so a value that holds "-r" or "-s" never chooses
// the relationship or the server, and a value may hold blanks; of a repeated option the first
// stands. The password comes from -p when given, otherwise from VOSTREL_PASSWORD, which is then
// removed from this process's environment. Read once at start on the UI thread; never fails (what
// is missing stays empty).

#include <vector>

#include <wx/string.h>

class CTavoCommandLine {
public:
    // Every argument after the program's name.
    static CTavoCommandLine Read(const std::vector<wxString>& args);

    // Relationship, server, user and password all given: the start-up logs on with them.
    bool HasLogin() const {
        return !m_strRelationship.empty() && !m_strServer.empty() && !m_strUser.empty() &&
               !m_strPassword.empty();
    }

    wxString m_strRelationship;
    wxString m_strServer;
    wxString m_strUser;
    wxString m_strPassword;
};
