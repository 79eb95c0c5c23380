#pragma once
// CDlgNumber: a modal dialog that asks for one whole number within a range (the code windows' Goto
// Line and Tab Size). OK with a text that is not a number in the range keeps the dialog open
// after a message saying the range. The caller owns it; UI thread only.

#include <wx/dialog.h>

class wxTextCtrl;

class CDlgNumber : public wxDialog {
public:
    // `label` names the edit field; `value` is shown first, whole and selected.
    CDlgNumber(wxWindow* parent, const wxString& title, const wxString& label, int value,
               int minimum, int maximum);

    // The number entered (after OK).
    int GetValue() const { return m_nValue; }
    wxTextCtrl* GetEdit() const { return m_edit; }

    // The message for a value outside [minimum, maximum].
    static wxString RangeMessage(int minimum, int maximum);

private:
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* m_edit = nullptr;
    int m_nValue;
    int m_nMin, m_nMax;
};
