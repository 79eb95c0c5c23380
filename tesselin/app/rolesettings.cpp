/*
 * Lays out the visible fields in two titled boxes and keeps the remaining values in hidden
 * controls. Set copies a whole record into the controls and Get builds a new one from them. Get
 * has no earlier record to start from, so a value without a control would be lost between the two;
 * that is what the hidden fields are for.
 */
#include "rolesettings.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {
wxTextCtrl* Field(wxWindow* parent, wxSizer* sizer, int id, const char* label) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    auto* ctrl = new wxTextCtrl(parent, id);
    // Proportion 1 gives the text box all the width that the label leaves.
    row->Add(ctrl, 1);
    sizer->Add(row, 0, wxEXPAND | wxALL, 4);
    return ctrl;
}

// A field kept but never shown: created hidden and disabled.
wxTextCtrl* HiddenField(wxWindow* parent, int id) {
    auto* ctrl = new wxTextCtrl(parent, id);
    ctrl->Hide();
    ctrl->Disable();
    return ctrl;
}
}  // namespace

CRoleSettings::CRoleSettings(wxWindow* parent) : wxPanel(parent) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* storage = new wxStaticBoxSizer(wxVERTICAL, this, "Storage settings");
    // The field's parent is the static box, so its controls are children of the box that surrounds
    // them.
    m_table = Field(storage->GetStaticBox(), storage, IDC_TABLE, "Table &name:");
    top->Add(storage, 0, wxEXPAND | wxALL, 5);
    auto* proc = new wxStaticBoxSizer(wxVERTICAL, this, "Stored procedure settings");
    m_procName = Field(proc->GetStaticBox(), proc, IDC_PROC_NAME, "Nam&e:");
    top->Add(proc, 0, wxEXPAND | wxALL, 5);
    m_managed = new wxCheckBox(this, IDC_MANAGED, "Vostrel managed");
    top->Add(m_managed, 0, wxALL, 5);
    // In no sizer, so they take no room on the page.
    m_tableOwner = HiddenField(this, IDC_TABLE_OWNER);
    m_idColumn = HiddenField(this, IDC_ID_COLUMN);
    m_statusColumn = HiddenField(this, IDC_STATUS_COLUMN);
    m_procOwner = HiddenField(this, IDC_PROC_OWNER);
    SetSizer(top);
}

void CRoleSettings::Set(const CRoleNodeProperties& v) {
    // ChangeValue sends no text event, so filling the page does not pass for typing.
    m_table->ChangeValue(v.m_strTableName);
    m_tableOwner->ChangeValue(v.m_strTableOwner);
    m_idColumn->ChangeValue(v.m_strIdColumn);
    m_statusColumn->ChangeValue(v.m_strStatusColumn);
    m_procName->ChangeValue(v.m_strProcName);
    m_procOwner->ChangeValue(v.m_strProcOwner);
    m_managed->SetValue(v.m_nManaged != 0);
}

CRoleNodeProperties CRoleSettings::Get() const {
    CRoleNodeProperties v;
    v.m_strTableName = m_table->GetValue();
    v.m_strTableOwner = m_tableOwner->GetValue();
    v.m_strIdColumn = m_idColumn->GetValue();
    v.m_strStatusColumn = m_statusColumn->GetValue();
    v.m_strProcName = m_procName->GetValue();
    v.m_strProcOwner = m_procOwner->GetValue();
    v.m_nManaged = m_managed->GetValue();
    return v;
}
