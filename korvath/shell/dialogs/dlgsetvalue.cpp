/*
 * Edits a value and its string flag, with both controls feeding UpdateExample so that the example
 * follows every change. The rule is read once in the constructor and written only in Apply.
 */
#include "dlgsetvalue.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgSetValue::CDlgSetValue(COperationSetValue* rule, wxWindow* parent)
    : CRuleDialog(parent, IDD, "Set Value"), m_rule(rule) {
    m_value = new wxTextCtrl(this, IDC_VALUE, wxString(), wxDefaultPosition, wxSize(300, -1));
    m_string = new wxCheckBox(this, IDC_STRING_VALUE, "String Value");
    wxSizer* exampleBox = nullptr;
    m_example = CreateExampleText(IDC_EXAMPLE, exampleBox);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateLabelledRow("&Value :", m_value), 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_string, 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(exampleBox, 0, wxEXPAND | wxALL, 8);
    sizer->Add(CreateRuleButtons(), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    if (m_rule) {
        // ChangeValue raises no text event; the explicit UpdateExample below draws the first
        // example.
        m_value->ChangeValue(m_rule->m_strValue);
        m_string->SetValue(m_rule->m_bIsString);
    }
    UpdateExample();
    m_value->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateExample(); });
    m_string->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateExample(); });
    m_value->SetFocus();
    CentreOnParent();
}

wxString CDlgSetValue::GetExample() const {
    return m_example->GetLabelText();
}

void CDlgSetValue::UpdateExample() {
    wxString text;
    if (m_rule)
        text = m_rule->m_dest.GetAttrName() + " = ";
    const wxString value = m_value->GetValue();
    text += m_string->GetValue() ? "\"" + value + "\"" : value;
    // SetLabelText escapes ampersands, so a value such as A&B shows as typed; GetLabelText in
    // GetExample undoes the escape.
    m_example->SetLabelText(text);
}

bool CDlgSetValue::Apply() {
    // Without a rule there is nowhere to write, so false is returned.
    if (!m_rule)
        return false;
    m_rule->m_strValue = m_value->GetValue();
    m_rule->m_bIsString = m_string->GetValue();
    return true;
}
