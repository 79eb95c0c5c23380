#pragma once
// The login dialog: server, user and password. OK is offered only while server and user are
// filled in; after OK the three public strings hold what the user entered (server and user with
// blanks at the ends removed) and server and user are remembered for the next time. The password
// is masked, and is never logged or stored.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class CLogin : public wxDialog {
public:
    // `initialText`, when not empty, is shown above the fields (why a login is asked for).
    explicit CLogin(const wxString& initialText = wxString(), wxWindow* parent = nullptr);

    // Runs the dialog; wxID_OK or wxID_CANCEL.
    int DoModal() { return ShowModal(); }

    wxString m_strServer;
    wxString m_strUser;
    wxString m_strPassword;

    wxTextCtrl* ServerCtrl() const { return m_server; }
    wxTextCtrl* UserCtrl() const { return m_user; }
    wxTextCtrl* PasswordCtrl() const { return m_password; }
    wxButton* OkButton() const { return m_ok; }

private:
    void UpdateOk();
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_server = nullptr;
    wxTextCtrl* m_user = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxButton* m_ok = nullptr;
};
