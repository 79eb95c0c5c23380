#pragma once
// Starting the suite's other programs from the Tools menu: the server and user go on the command
// line, the password only in the environment variable VOSTREL_PASSWORD, and the program is started
// from an argument vector, never through a shell.

#include <vector>

#include <wx/string.h>

struct CToolLogin {
    wxString m_strServer, m_strUser, m_strPassword;
};

// One entry of the Tools menu.
struct CToolEntry {
    int m_nCommand;           // the menu command
    const char* m_name;       // the settings name ("Tool<name>") and the text of messages
    const char* m_program;    // the default program file
    bool m_bSuite;            // one of ours, found beside the running program
};

// The five entries in menu order (commands ID_TOOLS_HELMDECK to ID_TOOLS_TESSELIN).
const std::vector<CToolEntry>& ToolEntries();
// The entry of a command, or null.
const CToolEntry* FindToolEntry(int command);

// The login to hand on: the session's while connected; otherwise the current login, and only when
// its server is known (an empty server hands on nothing at all).
CToolLogin ToolLogin(bool connected, const CToolLogin& session, const CToolLogin& current);

// The arguments after the program: "-s<server>" and "-u<user>" for the non-empty ones, then the
// extra arguments. The password never appears here, and an empty value never becomes a bare flag.
std::vector<wxString> ToolArguments(const CToolLogin& login, const std::vector<wxString>& extra);

// The program file of an entry: the setting when there is one, else the default program beside
// the running program (ours) or on the search path (outside tools). "" when not found.
wxString ResolveToolProgram(const CToolEntry& entry, const wxString& programDir);

// Starts `program` with `args` and the password in VOSTREL_PASSWORD (removed from the child's
// environment when empty). Does not wait. Returns the process id, 0 when it could not start.
long StartTool(const wxString& program, const std::vector<wxString>& args,
               const wxString& password);
