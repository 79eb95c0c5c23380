#include "dlgedit.h"

#include "bodkit.h"
#include "tlboinst.h"

CDlgEdit::CDlgEdit(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Business Object") {
    m_editor = new CTLBOInst(this, 1061);
    m_definitionField = new wxTextCtrl(this, wxID_ANY);
    m_nameField = new wxTextCtrl(this, wxID_ANY);
    m_verbField = new wxComboBox(this, wxID_ANY);
}

int CDlgEdit::ShowModal() { return wxDialog::ShowModal(); }
void CDlgEdit::OnOK(wxCommandEvent&) { EndModal(wxID_OK); }
void CDlgEdit::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }
void CDlgEdit::OnLoadBO(wxCommandEvent&) {}
void CDlgEdit::OnSaveBO(wxCommandEvent&) {}
void CDlgEdit::OnDefaultValues(wxCommandEvent&) {}
void CDlgEdit::OnClearValues(wxCommandEvent&) {}
void CDlgEdit::OnUpdateClearValues(wxUpdateUIEvent&) {}
void CDlgEdit::OnClose(wxCloseEvent&) {}
void CDlgEdit::SendObject(const wxString&) {}
