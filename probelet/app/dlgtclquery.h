#pragma once
// The "Tcl Query" dialog: a multi-line edit in which Enter starts a new line. The caller sends
// its whole text after OK. UI thread only; it cannot fail.

#include <wx/dialog.h>
#include <wx/textctrl.h>

class CDlgTclQuery : public wxDialog {
public:
    enum { IDC_QUERY = 1054 };
    explicit CDlgTclQuery(wxWindow* parent);
    wxTextCtrl* GetQueryCtrl() const { return m_query; }
    wxString GetQuery() const { return m_query->GetValue(); }

private:
    wxTextCtrl* m_query;
};
