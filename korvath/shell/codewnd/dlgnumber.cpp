/*
 * Asks for a number and lets OK end the dialog only when the text passes the range test in OnOK.
 * Until then m_nValue keeps the value given at the start, also after Cancel.
 */
#include "dlgnumber.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "maputils.h"

CDlgNumber::CDlgNumber(wxWindow* parent, const wxString& title, const wxString& label,
                       int value, int minimum, int maximum)
    : wxDialog(parent, wxID_ANY, title), m_nValue(value), m_nMin(minimum), m_nMax(maximum) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_edit = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", value));
    row->Add(m_edit, 1, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &CDlgNumber::OnOK, this, wxID_OK);
    m_edit->SetFocus();
    m_edit->SelectAll();
}

wxString CDlgNumber::RangeMessage(int minimum, int maximum) {
    return wxString::Format("Please enter an integer between %d and %d.", minimum, maximum);
}

// The event is not skipped, so the dialog's default handling of OK cannot close it on a bad
// number.
void CDlgNumber::OnOK(wxCommandEvent&) {
    long value = 0;
    // Blanks on both sides are cut first. In a range of 1 to 8, " 4 " gives 4, while "9", "4a" and
    // an empty text are refused; both limits are allowed.
    if (!m_edit->GetValue().Trim().Trim(false).ToLong(&value) || value < m_nMin ||
        value > m_nMax) {
        AppMessageBoxText(this, RangeMessage(m_nMin, m_nMax), wxOK | wxICON_EXCLAMATION);
        m_edit->SetFocus();
        m_edit->SelectAll();
        return;
    }
    // The value lies between two ints here, so the cast loses nothing.
    m_nValue = static_cast<int>(value);
    EndModal(wxID_OK);
}
