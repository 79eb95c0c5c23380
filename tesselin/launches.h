#pragma once
// The programs Tesselin starts: the Tools menu's four entries and Tavo on a relationship. Server
// and user go on the argument vector, the password only in the environment (kitbag's
// ExecuteWithPassword), and an empty field is left out rather than passed as a bare flag.
// Pure functions over constant tables; any thread.

#include <vector>

#include <wx/string.h>

// One entry of the Tools menu.
struct STesselinTool {
    int m_nCommand;           // the menu command
    const char* m_label;      // the menu entry
    const char* m_program;    // the program file
    bool m_bSuite;            // one of ours, found beside the running program
};

class CTesselinLaunches {
public:
    // The Tools entries in menu order.
    static const std::vector<STesselinTool>& Tools();
    // The entry of a command, or null.
    static const STesselinTool* FindTool(int command);

    // A Tools program's arguments: "-s<server>", "-u<user>" and a trailing "-o" without a value.
    static std::vector<wxString> ToolArguments(const wxString& server, const wxString& user);
    // Tavo's arguments: "-r<relationship>", "-s<server>", "-u<user>".
    static std::vector<wxString> TavoArguments(const wxString& relationship, const wxString& server,
                                               const wxString& user);

    // The program file of an entry: beside the running program (in `programDir`) for ours, else
    // on the search path. "" when not found.
    static wxString Resolve(const wxString& program, bool suite, const wxString& programDir);
};
