/*
 * Keeps the preference in one file-local variable, which the constructor copies into the check box
 * and Run copies back.
 */
#include "dlgpreferences.h"

#include <wx/sizer.h>

namespace {
bool g_removeResponseOnSend = true;
}

CDlgPreferences::CDlgPreferences(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Preferences") {
    m_remove = new wxCheckBox(this, IDC_REMOVE_RESPONSE, "Remove response on sending event");
    m_remove->SetValue(g_removeResponseOnSend);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_remove, 0, wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
}

void CDlgPreferences::Run(wxWindow* parent) {
    CDlgPreferences dlg(parent);
    // Any result but OK leaves the flag untouched. The box is read here because the dialog is
    // destroyed when Run returns.
    if (dlg.ShowModal() == wxID_OK)
        g_removeResponseOnSend = dlg.m_remove->GetValue();
}

bool CDlgPreferences::RemoveResponseOnSend() { return g_removeResponseOnSend; }
void CDlgPreferences::SetRemoveResponseOnSend(bool on) { g_removeResponseOnSend = on; }
