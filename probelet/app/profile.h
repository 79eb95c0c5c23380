#pragma once
// The "New Profile" dialog: the four values of one connection profile (server, password shown
// masked, connector, configuration file) and "..." to choose the configuration file. The caller
// sets the values, runs the dialog and reads them back after OK. UI thread only; it cannot fail.

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "probeletdoc.h"

class CProfile : public wxDialog {
public:
    enum { IDC_SERVER = 1048, IDC_CONNECTOR = 1049, IDC_PASSWORD = 1050, IDC_CONFIG = 1068,
           IDC_BROWSE = 1077 };

    explicit CProfile(wxWindow* parent);

    // The fields' values in and out.
    void SetValues(const CProfileRecord& values);
    CProfileRecord GetValues() const;

    // "...": an open-file dialog whose choice goes into the Config File field.
    void OnBrowse();

private:
    wxTextCtrl* m_server;
    wxTextCtrl* m_password;
    wxTextCtrl* m_connector;
    wxTextCtrl* m_config;
};
