#pragma once
// CGlobalDefaults: "Global Default Settings", the default database connection of relationship
// definitions: URL, login, masked password and database type ("Default", "Oracle", "SQL Server",
// indexes 0 to 2). The members are shown when it opens and hold the fields after OK.
// Modal, UI thread only.

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class CGlobalDefaults : public wxDialog {
public:
    enum { IDC_URL = 1024, IDC_LOGIN = 1025, IDC_PASSWORD = 1027, IDC_TYPE = 1028 };

    CGlobalDefaults(wxWindow* parent, const wxString& url, const wxString& login,
                    const wxString& password, int type);

    wxString m_strURL, m_strLogin, m_strPassword;
    int m_nType = 0;

    wxTextCtrl* URLCtrl() const { return m_url; }
    wxTextCtrl* LoginCtrl() const { return m_login; }
    wxTextCtrl* PasswordCtrl() const { return m_password; }
    wxChoice* TypeCtrl() const { return m_type; }

private:
    bool TransferDataFromWindow() override;

    wxTextCtrl *m_url = nullptr, *m_login = nullptr, *m_password = nullptr;
    wxChoice* m_type = nullptr;
};
