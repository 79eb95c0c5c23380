/*
 * Lays out one text box above OK and Cancel; the caller reads the text afterwards.
 */
#include "dlgtclquery.h"

#include <wx/sizer.h>

CDlgTclQuery::CDlgTclQuery(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Tcl Query", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_query = new wxTextCtrl(this, IDC_QUERY, wxString(), wxDefaultPosition, wxSize(380, 160),
                             wxTE_MULTILINE | wxVSCROLL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The proportion of 1 gives the box the extra height when the dialog is enlarged.
    top->Add(m_query, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    m_query->SetFocus();
}
