/*
 * Edits a database connection in a modal dialog: the constructor copies the given values into
 * members and controls, and TransferDataFromWindow copies the controls back when OK is pressed.
 */
#include "globaldefaults.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "tesselinstrings.h"

CGlobalDefaults::CGlobalDefaults(wxWindow* parent, const wxString& url, const wxString& login,
                                 const wxString& password, int type)
    : wxDialog(parent, wxID_ANY, "Global Default Settings"),
      m_strURL(url), m_strLogin(login), m_strPassword(password), m_nType(type) {
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    m_url = new wxTextCtrl(this, IDC_URL, url);
    m_login = new wxTextCtrl(this, IDC_LOGIN, login);
    m_password = new wxTextCtrl(this, IDC_PASSWORD, password, wxDefaultPosition, wxDefaultSize,
                                wxTE_PASSWORD);
    m_type = new wxChoice(this, IDC_TYPE);
    // The order fixes the meaning of m_nType, which is the plain list index: 0 is the default, 1
    // Oracle, 2 SQL Server.
    for (int id : {IDS_DEFAULT, IDS_ORACLE, IDS_SQL_SERVER})
        m_type->Append(TesselinString(id));
    // A type outside the list leaves nothing selected; OK then stores wxNOT_FOUND (-1) in m_nType
    // unless the user picks an entry.
    if (type >= 0 && type < static_cast<int>(m_type->GetCount()))
        m_type->SetSelection(type);
    const std::pair<const char*, wxWindow*> rows[] = {
        {"URL:", m_url}, {"Login:", m_login}, {"Password:", m_password}, {"Type:", m_type}};
    for (const auto& [label, ctrl] : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(ctrl, 1, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    m_url->SetMinSize(wxSize(260, -1));
    SetSizerAndFit(top);
    CentreOnParent();
}

// wxDialog calls this on OK once validation has passed. Cancel does not come here, so the members
// keep the values the dialog was opened with.
bool CGlobalDefaults::TransferDataFromWindow() {
    m_strURL = m_url->GetValue();
    m_strLogin = m_login->GetValue();
    m_strPassword = m_password->GetValue();
    m_nType = m_type->GetSelection();
    return true;
}
