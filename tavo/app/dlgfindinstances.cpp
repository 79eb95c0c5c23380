/*
 * Asks for one line of search text and returns it as typed, without trimming or checking, so an
 * empty text can come back after OK.
 */
#include "dlgfindinstances.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgFindInstances::CDlgFindInstances(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Find Instances by data") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* note = new wxStaticText(
        this, wxID_ANY,
        "The data entered here will be used to search against all relationships of the current "
        "relationship definition containing participants associated with the specified data");
    // Breaks the long note at 360 pixels; otherwise the fitted dialog would be as wide as the
    // whole sentence.
    note->Wrap(360);
    top->Add(note, 0, wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Enter the data:"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_data = new wxTextCtrl(this, IDC_DATA);
    row->Add(m_data, 1);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    m_data->SetFocus();
}

// ChangeValue, unlike SetValue, sends no text event, so filling in the start text does not look
// like typing.
void CDlgFindInstances::SetText(const wxString& text) { m_data->ChangeValue(text); }

wxString CDlgFindInstances::GetText() const { return m_data->GetValue(); }
