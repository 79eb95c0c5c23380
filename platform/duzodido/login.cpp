/*
 * Asks for server, user and password, starting from the names CLoginSettings remembers. Each edit
 * of the two names runs UpdateOk, which keeps the OK button in step; OnOK checks once more, then
 * copies the fields to the public strings, stores the names and closes. After a cancel the strings
 * stay as they were and nothing is stored.
 */
#include "login.h"

#include "loginsettings.h"
#include "messageservice.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CLogin::CLogin(const wxString& initialText, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Login") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (!initialText.empty())
        top->Add(new wxStaticText(this, wxID_ANY, initialText), 0, wxALL, 10);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    const wxSize fieldSize(FromDIP(220), -1);
    m_server = new wxTextCtrl(this, wxID_ANY, CLoginSettings::GetServer(), wxDefaultPosition,
                              fieldSize);
    m_user = new wxTextCtrl(this, wxID_ANY, CLoginSettings::GetUser(), wxDefaultPosition,
                            fieldSize);
    m_password = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, fieldSize,
                                wxTE_PASSWORD);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Server:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_server, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&User:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_user, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Password:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_password, 1, wxEXPAND);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    m_ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    SetSizerAndFit(top);
    CentreOnParent();

    m_server->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    m_user->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOk(); });
    Bind(wxEVT_BUTTON, &CLogin::OnOK, this, wxID_OK);
    // No text event has come for the remembered names, so the button's first state is set here.
    UpdateOk();

    // Focus goes to the first field still to fill: with server "srv1" remembered and no user, the
    // user field; with both, the password.
    if (m_server->IsEmpty())
        m_server->SetFocus();
    else if (m_user->IsEmpty())
        m_user->SetFocus();
    else
        m_password->SetFocus();
}

void CLogin::UpdateOk() {
    if (m_ok)
        m_ok->Enable(CLoginSettings::CanLogin(m_server->GetValue(), m_user->GetValue()));
}

void CLogin::OnOK(wxCommandEvent&) {
    if (!CLoginSettings::CanLogin(m_server->GetValue(), m_user->GetValue())) {
        CMessageService::Get().MessageBox("Please enter the server name and the user name.",
                                          GetTitle(), wxOK | wxICON_EXCLAMATION, this);
        // Returning without EndModal keeps the dialog open with what was typed.
        return;
    }
    m_strServer = CLoginSettings::Clean(m_server->GetValue());
    m_strUser = CLoginSettings::Clean(m_user->GetValue());
    // The password is taken as typed, since blanks at its ends may belong to it.
    m_strPassword = m_password->GetValue();
    CLoginSettings::SetServer(m_strServer);
    CLoginSettings::SetUser(m_strUser);
    EndModal(wxID_OK);
}
