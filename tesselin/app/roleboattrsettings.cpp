/*
 * Builds the page from a label above one text box, m_column, which stretches to the width of the
 * page.
 */
#include "roleboattrsettings.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CRoleBOAttrSettings::CRoleBOAttrSettings(wxWindow* parent) : wxPanel(parent) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Attribute column name:"), 0, wxALL, 5);
    m_column = new wxTextCtrl(this, IDC_COLUMN);
    top->Add(m_column, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    SetSizer(top);
}
