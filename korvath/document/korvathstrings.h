#pragma once
// Korvath's string table: message and caption texts by their numeric id.

#include <wx/string.h>

class CStringTable;

// The program's one string table.
const CStringTable& KorvathStrings();

// The text of `id`; "" when the table does not hold it.
wxString LoadResString(int id);
// The text of `id` with "%1" and "%2" replaced by the arguments in one pass, so that an argument
// that itself holds "%2" stays as it is.
wxString FormatResString(int id, const wxString& arg1, const wxString& arg2 = wxString());
// The same on a given text.
wxString FormatText(const wxString& text, const wxString& arg1,
                    const wxString& arg2 = wxString());
