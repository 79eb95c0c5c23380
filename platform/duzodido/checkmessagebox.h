#pragma once
// The message box with a check box below its text ("Do not ask again" and the like).

#include <wx/checkbox.h>
#include <wx/dialog.h>

class CCheckMessageBox : public wxDialog {
public:
    // `style` takes the message-box flags: wxOK, wxOK|wxCANCEL, wxYES_NO, wxYES_NO|wxCANCEL and an
    // icon flag.
    CCheckMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style,
                     const wxString& checkText, bool checked);
    // Shows the box modally; returns wxOK, wxYES, wxNO or wxCANCEL.
    int ShowAndAnswer();
    bool IsChecked() const { return m_check->GetValue(); }
    wxCheckBox* CheckBox() { return m_check; }

private:
    wxCheckBox* m_check = nullptr;
};
