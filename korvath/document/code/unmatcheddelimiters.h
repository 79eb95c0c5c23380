#pragma once
// CheckUnmatchedDelimiters: the check of one code text (a rule's code or a verb code) for
// brackets, braces, parentheses and quotes that are not closed or not opened, behind the code
// windows' Unmatched Delimiters command. Windowless, no state: any thread may call it. Any text,
// of any length and characters, is checked without failing.

#include <wx/arrstr.h>
#include <wx/string.h>

// Scans `code` and appends to `report` one line "line : %d - Unbalanced token %c" per unbalanced
// token, ordered by line. Lines are numbered among the non-empty lines only, from 1. A block
// comment hides every token up to its "*/", across lines; a "//" ends its line's scan, also inside
// a string. A double-quoted string must close on its line. Between single quotes a double quote
// starts no string, while brackets still count. True when `report` is empty afterwards.
bool CheckUnmatchedDelimiters(const wxString& code, wxArrayString& report);
