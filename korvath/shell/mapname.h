#pragma once
// The check of a map name typed in the shell's dialogs: the map storage's own rule (1 to 128
// characters; letters, digits, "_", "-", ".", blanks; not beginning with ".", "-" or a blank).

#include <wx/string.h>

class wxWindow;

// True when `name` is acceptable; otherwise false and `why` says what is wrong.
bool ValidateMapName(const wxString& name, wxString& why);
// The same, reporting a rejected name in a message box over `owner`.
bool ValidateMapNameReport(const wxString& name, wxWindow* owner);
