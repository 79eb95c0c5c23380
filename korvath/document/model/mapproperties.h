#pragma once
// The properties of one map: its name, version and run-time options.

#include <wx/string.h>

class CMapProperties {
public:
    // Version given to a map created in the editor.
    static constexpr const char* NewMapVersion = "2.0.0";

    CMapProperties() = default;
    virtual ~CMapProperties() = default;
    CMapProperties(const CMapProperties&) = default;
    CMapProperties& operator=(const CMapProperties&) = default;

    int m_nTraceLevel = 0;
    bool m_bImplicitDBTransaction = false;
    wxString m_strMapName;
    wxString m_strVersion;
    int m_nDataValidationLevel = 0;
    bool m_bFailOnInvalidData = false;
    wxString m_strFileDeclaration;   // the map's file declaration block
    wxString m_strLocalDeclaration;  // the map's local declaration block
};
