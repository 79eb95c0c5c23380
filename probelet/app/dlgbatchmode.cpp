#include "dlgbatchmode.h"

CDlgBatchMode::CDlgBatchMode(wxWindow* parent, CProbeletDoc* doc, const wxString& definition)
    : wxDialog(parent, wxID_ANY, "Batch Mode"), m_doc(doc), m_definition(definition) {
    m_attribute = new wxComboBox(this, 1022);
    m_initial = new wxTextCtrl(this, 1056);
    m_count = new wxTextCtrl(this, 1057);
}

void CDlgBatchMode::OnOK(wxCommandEvent&) {}
