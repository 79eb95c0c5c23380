#pragma once
// The failure that Hostlink raises where a caller asked for exceptions (the "throw" argument of
// GetBO, GetBODefs and CJDBusObjDef::GetAttrs). Everywhere else failures come back as null, false
// or 0 and the text is kept by CDataManager::GetLastError.

#include <wx/string.h>

class CJDException {
public:
    explicit CJDException(const wxString& text) : m_text(text) {}
    virtual ~CJDException() = default;
    // The text of the failure, fit to show to the user.
    const wxString& getExceptionStr() const { return m_text; }

private:
    wxString m_text;
};
