/*
 * Lays out the prompt, the date field and the buttons, and converts the field's value to a DateDef
 * when OK is pressed. The date is stored before the modal loop ends, so the opener can read m_date
 * as soon as ShowModal returns wxID_OK. Cancel leaves m_date unset by this code.
 */
#include "dlgrollback.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "datetimefield.h"
#include "datetimeformat.h"

CDlgRollback::CDlgRollback(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Clean Up Participants", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "All participants of the relationship changed after this date and "
                              "time\nreturn to the values they had then."),
             0, wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_dateField = new CDateTimeField(this, IDC_DATE);
    row->Add(new wxStaticText(this, wxID_ANY, "Clean up from:"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_dateField, 1, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    m_dateField->SetFormat(CDateTimeFormat::ForUserClock());
    // OnOK does not skip the event, so wxDialog's own OK handling does not run after it.
    Bind(wxEVT_BUTTON, &CDlgRollback::OnOK, this, wxID_OK);
}

void CDlgRollback::OnOK(wxCommandEvent&) {
    m_date = CDateTimeFormat::ToDateDef(m_dateField->GetValue());
    EndModal(wxID_OK);
}
