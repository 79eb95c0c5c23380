#pragma once
// Korvath's command line: -s<server> -u<user> -p<password> -m<map> -n, the letters in either case
// and "/" in place of "-", and map files. The value is the rest of the argument, taken as written.
// The password may also come from the environment variable VOSTREL_PASSWORD (a -p on the command
// line wins).

#include <vector>

#include <wx/string.h>

class CCmdLineInfoMap {
public:
    // One argument as the program received it (with its "-" or "/"). An argument that begins with
    // "/" and names something that exists is the absolute path of a map file, not a flag.
    void ParseArgument(const wxString& arg);
    // One argument without its flag character; `isFlag` says whether it had one. A later
    // occurrence of a letter replaces an earlier one; unknown flags are ignored and plain
    // arguments are kept in m_files.
    void ParseParam(const wxString& param, bool isFlag);
    // Every argument (the program's name not included), then the password from VOSTREL_PASSWORD
    // when no -p carried one. The variable is removed from this process's environment once read,
    // so that programs started later do not inherit it by accident.
    void Parse(const std::vector<wxString>& args);

    // True when the arguments ask for the help text ("--help"): the program prints Usage() and
    // ends without starting.
    static bool AsksForHelp(const std::vector<wxString>& args);
    // The help text of the command line.
    static wxString Usage();

    // Server, user and password all non-empty: the start-up logs on with them.
    bool HasLogin() const {
        return !m_strServer.empty() && !m_strUser.empty() && !m_strPassword.empty();
    }

    wxString m_strServer;
    wxString m_strUser;
    wxString m_strPassword;
    wxString m_strMapName;
    bool m_bNewMap = false;
    std::vector<wxString> m_files;

private:
    bool m_bPasswordGiven = false;
};
