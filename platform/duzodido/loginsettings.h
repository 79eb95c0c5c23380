#pragma once
// What the login dialog remembers between runs: the last server and user name, in the "Login"
// section of the "Common" profile, shared by every program. The password is never stored.

#include <wx/string.h>

class CLoginSettings {
public:
    static wxString GetServer();
    static void SetServer(const wxString& server);
    static wxString GetUser();
    static void SetUser(const wxString& user);

    // Server and user as the dialog hands them on: blanks at both ends removed.
    static wxString Clean(const wxString& text);
    // True when both names are non-empty after cleaning.
    static bool CanLogin(const wxString& server, const wxString& user);
};
