#pragma once
// CRelSettings: the Advanced Settings page of a relationship: its version, the relationship type
// (Identity, Static, Cached; Cached only with Static) and the database connection (URL, login,
// masked password, type "Oracle" or "SQL Server"). It shows and reads pending values; the dialog
// decides what they apply to. A child of the dialog; UI thread only.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "nodeproperties.h"

class CRelSettings : public wxPanel {
public:
    enum {
        IDC_VERSION = 1002, IDC_URL = 1024, IDC_LOGIN = 1025, IDC_PASSWORD = 1027,
        IDC_TYPE = 1028, IDC_IDENTITY = 1029, IDC_STATIC = 1042, IDC_CACHED = 1043,
    };
    explicit CRelSettings(wxWindow* parent);

    void Set(const CRelNodeProperties& values, const wxString& version);
    CRelNodeProperties Get() const;

    wxTextCtrl *m_version, *m_url, *m_login, *m_password;
    wxChoice* m_type;
    wxCheckBox *m_identity, *m_static, *m_cached;

private:
    void OnStatic(wxCommandEvent& event);
};
