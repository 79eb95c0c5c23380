/*
 * Lays out the settings controls and copies values between them and a CRelNodeProperties. Set
 * fills the controls and Get reads them back without checking them; the version only goes in,
 * since its box is disabled and Get leaves it out. Cached depends on Static, a rule kept both in
 * Set and in OnStatic.
 */
#include "relsettings.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "tesselinstrings.h"

CRelSettings::CRelSettings(wxWindow* parent) : wxPanel(parent) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    m_version = new wxTextCtrl(this, IDC_VERSION);
    m_version->Disable();
    versionRow->Add(new wxStaticText(this, wxID_ANY, "Version:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    versionRow->Add(m_version, 1);
    top->Add(versionRow, 0, wxEXPAND | wxALL, 5);

    auto* typeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Relationship type");
    m_identity = new wxCheckBox(typeBox->GetStaticBox(), IDC_IDENTITY, "Identity");
    m_static = new wxCheckBox(typeBox->GetStaticBox(), IDC_STATIC, "Static");
    m_cached = new wxCheckBox(typeBox->GetStaticBox(), IDC_CACHED, "Cached");
    for (wxCheckBox* box : {m_identity, m_static, m_cached})
        typeBox->Add(box, 0, wxALL, 5);
    top->Add(typeBox, 0, wxEXPAND | wxALL, 5);

    auto* dbms = new wxStaticBoxSizer(wxVERTICAL, this, "DBMS Settings");
    wxWindow* box = dbms->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    grid->AddGrowableCol(1);
    m_url = new wxTextCtrl(box, IDC_URL);
    m_login = new wxTextCtrl(box, IDC_LOGIN);
    m_password = new wxTextCtrl(box, IDC_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD);
    m_type = new wxChoice(box, IDC_TYPE);
    // The order matters: the position in the list is the stored m_nDBType, so IDS_ORACLE must stay
    // 0 and IDS_SQL_SERVER 1.
    m_type->Append(TesselinString(IDS_ORACLE));
    m_type->Append(TesselinString(IDS_SQL_SERVER));
    const std::pair<const char*, wxWindow*> rows[] = {
        {"URL:", m_url}, {"Login:", m_login}, {"Password:", m_password}, {"Type:", m_type}};
    for (const auto& [label, ctrl] : rows) {
        grid->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(ctrl, 1, wxEXPAND);
    }
    dbms->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(dbms, 1, wxEXPAND | wxALL, 5);
    SetSizer(top);
    m_static->Bind(wxEVT_CHECKBOX, &CRelSettings::OnStatic, this);
}

// Unticking Static also unticks Cached before greying it, so Get does not report a Cached the user
// can no longer change.
void CRelSettings::OnStatic(wxCommandEvent&) {
    if (!m_static->GetValue())
        m_cached->SetValue(false);
    m_cached->Enable(m_static->GetValue());
}

void CRelSettings::Set(const CRelNodeProperties& values, const wxString& version) {
    // ChangeValue, unlike SetValue, sends no text event, so filling the page does not look like
    // typing.
    m_url->ChangeValue(values.m_strURL);
    m_login->ChangeValue(values.m_strLogin);
    m_password->ChangeValue(values.m_strPassword);
    m_identity->SetValue(values.m_nIdentity != 0);
    m_static->SetValue(values.m_nStatic != 0);
    // SetValue on a check box sends no event, so OnStatic does not run here and its rule is
    // repeated: Static 0 with Cached 1 shows Cached unticked and greyed.
    m_cached->SetValue(values.m_nStatic != 0 && values.m_nCached != 0);
    m_cached->Enable(values.m_nStatic != 0);
    // Only 0 and 1 have an entry; a stored 2, for example, leaves the list without a choice, and
    // Get then returns -1.
    m_type->SetSelection(values.m_nDBType >= 0 && values.m_nDBType < 2 ? values.m_nDBType
                                                                         : wxNOT_FOUND);
    m_version->ChangeValue(version);
}

CRelNodeProperties CRelSettings::Get() const {
    CRelNodeProperties v;
    v.m_strURL = m_url->GetValue();
    v.m_strLogin = m_login->GetValue();
    v.m_strPassword = m_password->GetValue();
    v.m_nDBType = m_type->GetSelection();  // -1 while none is chosen
    v.m_nIdentity = m_identity->GetValue();
    v.m_nStatic = m_static->GetValue();
    v.m_nCached = m_cached->GetValue();
    return v;
}
