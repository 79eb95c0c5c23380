#pragma once
// CJDRTEDebugContextInfo: the stop record of a debug session: the context text that names the
// stop (Continue, Step Over and variable reads pass it back), the code-position number of the
// rule the run stopped before, and the session it belongs to. A plain value: stops reach the
// user-interface thread as copies of it inside the stop event; any thread may use its own.

#include <wx/event.h>
#include <wx/string.h>

class CJDRTEDebugContextInfo {
public:
    wxString m_strContext;
    int m_nNumber = 0;
    long m_nSession = 0;

    // Writes the record into a stop event: its text the context, its int the number, its extra
    // long the session.
    void Into(wxThreadEvent& event) const;
    // The record a stop event carries.
    static CJDRTEDebugContextInfo Of(const wxThreadEvent& event);
};
