#pragma once
// Helpers shared by Korvath's document, views and dialogs: message boxes captioned with the
// application's name, text helpers, the compiler report line parser and sort comparators. The
// attribute-path and rule-kind helpers of the model are in mappaths.h.

#include <wx/arrstr.h>
#include <wx/string.h>

#include "compilereport.h"  // ParseCompileErrorLine, the split of a compiler report line
#include "korvathstrings.h"
#include "mappaths.h"

class wxWindow;
class CBusObjBase;
class COperationBase;

// The wait cursor for the life of the object; nothing when no GUI runs (headless tests, tools).
class CAppBusyCursor {
public:
    CAppBusyCursor();
    ~CAppBusyCursor();
    CAppBusyCursor(const CAppBusyCursor&) = delete;
    CAppBusyCursor& operator=(const CAppBusyCursor&) = delete;
private:
    bool m_bShown = false;
};

// Caption of Korvath's message boxes.
inline constexpr const char* KORVATH_APP_NAME = "Korvath";

// Message boxes through the message service; `flags` are wx style flags (wxOK, wxYES_NO,
// wxICON_...). Each returns the button pressed: wxOK, wxCANCEL, wxYES or wxNO.
int AppMessageBox(wxWindow* owner, int stringId, long flags = wxOK);
int AppMessageBoxText(wxWindow* owner, const wxString& text, long flags = wxOK);
// The string-table text with %1 replaced by `arg`.
int AppMessageBoxFormat(wxWindow* owner, int stringId, const wxString& arg, long flags = wxOK);

// The text a rule cell shows for a rule: its kind's name (GetOperationTypeName), for a Set Value
// rule string 513 with its value (between double quotes when the value is text) and, with
// `submapText`, for a Submap rule string 512 with the submap's name; "" for an incomplete rule or
// null.
wxString RuleCellText(const COperationBase* rule, bool submapText);

// An attribute path as a cell shows it: with `shorten` and the preference ShowFullAttrPath off,
// string 414 "...%1" with the part after the last "." (the whole path without one); otherwise, and
// for an empty path, the path itself.
wxString AttrDisplayText(const wxString& path, bool shorten);

// Decimal text of n.
wxString IntToString(int n);

// Splits a text at any of the delimiter characters, skipping empty tokens, one token ahead.
class CTokenReader {
public:
    // A non-empty `text` starts a new split and gives its first token; an empty one gives the next
    // token of the current split. True while a further token follows the one given.
    bool Next(const wxString& text, const wxString& delimiters, wxString& token);

private:
    wxString Read(const wxString& delimiters);
    wxString m_text;
    size_t m_pos = 0;
    wxString m_next;
};
// CTokenReader::Next on one reader kept for the calling thread (UI code splits one text at a time).
bool NextToken(const wxString& text, const wxString& delimiters, wxString& token);

// Sort comparators ("less than"): names compared case-blind, ints ascending, business objects by
// their index within their kind.
bool LessNoCase(const wxString& a, const wxString& b);
bool LessInt(int a, int b);
bool LessBusObjIndex(const CBusObjBase* a, const CBusObjBase* b);
// Sorts names case-blind (stable).
void SortNoCase(wxArrayString& names);
