#pragma once
// "Open Action": asked when a file is opened while records are shown. Replace ends the dialog
// with wxID_OK, Add with wxID_CANCEL.

#include <wx/dialog.h>

class COpenActionDlg : public wxDialog {
public:
    explicit COpenActionDlg(wxWindow* parent);
};
