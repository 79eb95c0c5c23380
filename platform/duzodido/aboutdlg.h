#pragma once
// The About box every program shows: the program's icon and name, the product line and the
// version text "Version 4.0.0.0 (Build 199)" in a read-only text control. Each program derives its
// own CAboutDlg from this base with its name, icon and the id of the version control.

#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/textctrl.h>

class CAboutDlgBase : public wxDialog {
public:
    CAboutDlgBase(wxWindow* parent, const wxString& programName, const wxIcon& icon = wxNullIcon,
                  int versionCtrlId = wxID_ANY);
    wxTextCtrl* VersionCtrl() const { return m_version; }

private:
    wxTextCtrl* m_version = nullptr;
};
