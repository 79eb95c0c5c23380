/*
 * Builds the dialog that edits one profile record: SetValues fills the four text fields, GetValues
 * reads them back, and the browse button replaces only the configuration path. The dialog stores
 * nothing itself, so a caller sets the values before showing it and reads them while it still
 * exists.
 */
#include "profile.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <wx/filedlg.h>

#include "duzodido.h"

CProfile::CProfile(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "New Profile", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 6));
    grid->AddGrowableCol(1);
    // Adds a label and its text control, two of the row's three cells. The caller must fill the
    // third, or the next label would move up into this row.
    auto field = [&](const char* label, int id, long style) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* text = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(260, -1), style);
        grid->Add(text, 1, wxEXPAND);
        return text;
    };
    m_server = field("Server", IDC_SERVER, 0);
    grid->AddSpacer(0);
    m_password = field("Password", IDC_PASSWORD, wxTE_PASSWORD);
    grid->AddSpacer(0);
    m_connector = field("Connector", IDC_CONNECTOR, 0);
    grid->AddSpacer(0);
    m_config = field("Config File", IDC_CONFIG, 0);
    // As narrow as its label lets it be: a width set by hand cuts the label off.
    grid->Add(new wxButton(this, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
}

// ChangeValue, unlike SetValue, sends no text event, so filling the fields does not look like
// typing.
void CProfile::SetValues(const CProfileRecord& values) {
    m_server->ChangeValue(values.m_server);
    m_password->ChangeValue(values.m_password);
    m_connector->ChangeValue(values.m_connector);
    m_config->ChangeValue(values.m_configPath);
}

CProfileRecord CProfile::GetValues() const {
    return {m_server->GetValue(), m_password->GetValue(), m_connector->GetValue(),
            m_config->GetValue()};
}

void CProfile::OnBrowse() {
    // A cancelled file dialog gives an empty list, and the path typed so far stays.
    const std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Open", wxString(), wxString(), wxString(wxFileSelectorDefaultWildcardStr),
        wxFD_OPEN, this);
    if (!chosen.empty())
        m_config->ChangeValue(chosen.front());
}
