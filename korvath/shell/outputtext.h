#pragma once
// The line rule of the Output bar's text: every appended text ends in exactly one line break.

#include <wx/string.h>

// Appends `line` to `text` as one line: an empty line for "", nothing more when `line` already
// ends in a line feed, a line feed in place of a final carriage return, else a line feed. Lines
// end with "\n" (a "\r\n" inside `line` is kept as given).
void AppendOutputLine(wxString& text, const wxString& line);
