#pragma once
// The verb-setting code of a destination business object: the Java block the verb view writes
// into a verb-code entry when the verb comes from a constant verb or from a business object of
// the map, made from fixed templates, and the texts the verb view shows for each setting. Plain
// functions on values: no document, no window, any thread.
//
// The values are inserted into Java string literals as they are. A value that would break out of
// such a literal (one holding a double quote, a backslash, a carriage return or a line feed) is
// refused: the generator then writes nothing and answers false.

#include <wx/string.h>

// Where a verb comes from.
enum EVerbSource {
    VERB_FROM_CONSTANT = 0,  // a constant verb of the destination's definition
    VERB_FROM_BUSOBJ = 1,    // the verb of a business object of the map, or of one of its children
};

// What the code is made from: the source (a verb, or a business object and its child attribute
// path, empty for the object itself) and the destination business object with, for a child
// business object, its attribute path and type.
struct SVerbCodeRequest {
    int m_nSourceKind = VERB_FROM_CONSTANT;
    wxString m_strSrcBo;
    wxString m_strSrcAttr;
    wxString m_strDestBo;
    wxString m_strDestAttr;
    wxString m_strDestType;
    wxString m_strVerb;
};

// Writes the verb-setting code of the request into `code`. A source kind other than the two
// gives empty code (and true). False, `code` untouched, when a value is refused.
bool GenerateVerbCode(const SVerbCodeRequest& request, wxString& code);

// The cell texts of the three settings: "Verb = [ %s ]", "Get From [ %s ]" and "Custom".
wxString VerbSettingText(const wxString& verb);
wxString GetFromSettingText(const wxString& sourcePath);
wxString CustomSettingText();
