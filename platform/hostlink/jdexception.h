#pragma once
// The failure that Hostlink raises where a caller asked for exceptions (the "throw" argument of
// GetBO, GetBODefs and CJDBusObjDef::GetAttrs) and from the editing calls of relationship
// definitions, which always throw. Everywhere else failures come back as null, false or 0 and the
// text is kept by CDataManager::GetLastError. CJDDuplicateEntityException is the kind raised when
// a name is already taken.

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

// A name is already taken (compared case-blind) by another object of the same kind and owner.
class CJDDuplicateEntityException : public CJDException {
public:
    using CJDException::CJDException;
};
