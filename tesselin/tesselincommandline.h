#pragma once
// Tesselin's command line: -s<server> -u<user> -p<password> -o<relationship>, each value directly
// behind its letter. Options are whole arguments, so a value that holds "-s" or "-o" never chooses
// the server or the relationship; of a repeated option the first stands. The password comes from
// -p when given, otherwise from the environment variable VOSTREL_PASSWORD; the variable is removed
// from this process's environment once read, so programs started later do not inherit it.
// Read once at start on the UI thread; never fails (what is missing stays empty).

#include <vector>

#include <wx/string.h>

class CTesselinCommandLine {
public:
    // Every argument after the program's name.
    static CTesselinCommandLine Read(const std::vector<wxString>& args);

    // Server, user and password all given: the start-up logs on with them.
    bool HasLogin() const {
        return !m_strServer.empty() && !m_strUser.empty() && !m_strPassword.empty();
    }
    // True when no argument at all was given (the splash screen shows then).
    bool IsEmpty() const { return m_bEmpty; }

    wxString m_strServer;
    wxString m_strUser;
    wxString m_strPassword;
    wxString m_strRelationship;

private:
    bool m_bEmpty = true;
};
