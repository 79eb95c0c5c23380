/*
 * Collects a time span and a flag for its opener. The controls are read just once, in OnOK, so
 * after Cancel the results still have their initial values, with the flag at 0.
 */
#include "dlgfilter.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "datetimefield.h"
#include "datetimeformat.h"

CDlgFilter::CDlgFilter(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Filter", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE) {
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // Both fields are made before the checkbox and the buttons, as the tab order follows the order
    // of creation.
    m_fromField = new CDateTimeField(this, IDC_FROM);
    m_toField = new CDateTimeField(this, IDC_TO);
    grid->Add(new wxStaticText(this, wxID_ANY, "from:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_fromField, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "to:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_toField, 1, wxEXPAND);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    m_inactive = new wxCheckBox(this, IDC_INCLUDE_INACTIVE, "Include inactive participant as well");
    top->Add(m_inactive, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    // Asked once, so both fields write their tooltips in the same format.
    const wxString format = CDateTimeFormat::ForUserClock();
    for (CDateTimeField* field : {m_fromField, m_toField})
        field->SetFormat(format);
    Bind(wxEVT_BUTTON, &CDlgFilter::OnOK, this, wxID_OK);
}

// Takes the place of the dialog's own OK handling, so it must end the modal loop itself, after the
// results are stored.
void CDlgFilter::OnOK(wxCommandEvent&) {
    m_from = CDateTimeFormat::ToDateDef(m_fromField->GetValue());
    m_to = CDateTimeFormat::ToDateDef(m_toField->GetValue());
    m_includeInactive = m_inactive->GetValue() ? 1 : 0;
    EndModal(wxID_OK);
}
