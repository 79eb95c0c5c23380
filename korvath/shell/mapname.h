#pragma once
// The rule for map names that the server accepts: 1 to 80 characters, a letter first, then
// letters, digits, "_" and "-".

#include <wx/string.h>

class wxWindow;

// True when `name` is acceptable; otherwise false and `why` says what is wrong.
bool ValidateMapName(const wxString& name, wxString& why);
// The same, reporting a rejected name in a message box over `owner`.
bool ValidateMapNameReport(const wxString& name, wxWindow* owner);
