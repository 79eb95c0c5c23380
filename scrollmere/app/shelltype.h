#pragma once
// Registration of the log file type with the desktop, for the current user: a desktop entry
// (applications/vostrel-scrollmere.desktop under $XDG_DATA_HOME, ~/.local/share by default) that
// opens .log files (text/x-log) in Scrollmere and has a Print action running "scrollmere /p FILE".
// The file is written through a temporary file and a rename, and only when its text changes.

#include <vector>

#include <wx/string.h>

// The path of the desktop entry.
wxString LogFileTypeEntryPath();

// The text of the desktop entry for the program at `programPath`; "" when the path can't be
// written into an Exec line (it holds a line break).
wxString LogFileTypeEntryText(const wxString& programPath);

// Writes the desktop entry when it is missing or differs. False, with the reason in `error`, when
// it can't be written; the program goes on without it.
bool RegisterLogFileType(const wxString& programPath, wxString* error = nullptr);

// The framework's print command: "/p FILE" or "-p FILE" (letter case-blind) as the first two
// arguments. True with the file in `path` when the command line asks for printing.
bool IsPrintCommand(const std::vector<wxString>& args, wxString* path);
