/*
 * Copies the Code Editor settings from the application's preferences into the controls in
 * OnInitDialog and back in OnApply. The tab size lives in the edit's text and the spin button only
 * steps it, so GetTabSize reads the edit. OnApply stores that number without a range test of its
 * own, so the range rests on OnKillActive having passed.
 */
#include "ppoptioncode.h"

#include <algorithm>
#include <climits>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "korvathapp.h"
#include "shellstrings.h"
#include "spinedit.h"

CPPOptionCode::CPPOptionCode(wxWindow* book) : CPropertyPageEx(book, "Code Editor") {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Code editor");
    wxWindow* box = group->GetStaticBox();
    m_shared = new wxCheckBox(box, IDC_SHARED, "&Shared");
    m_tabSize = new wxTextCtrl(box, IDC_TAB_SIZE, wxString(), wxDefaultPosition, wxSize(60, -1));
    m_spin = new wxSpinButton(box, IDC_TAB_SPIN, wxDefaultPosition, wxDefaultSize,
                              wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spin->SetRange(0, kMaxTabSize);
    auto* tab = new wxBoxSizer(wxHORIZONTAL);
    tab->Add(new wxStaticText(box, wxID_ANY, "Tab Size:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             6);
    tab->Add(m_tabSize, 0, wxALIGN_CENTER_VERTICAL);
    tab->Add(m_spin, 0, wxEXPAND);
    group->Add(m_shared, 0, wxALL, 4);
    group->Add(tab, 0, wxALL, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);

    m_shared->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetModified(); });
    // The spin button steps from the edit's number; a text that is no number puts it at 0.
    TieSpinToEdit(m_spin, m_tabSize);
    // wxWidgets calls the handler bound last first, so without Skip an earlier one on this edit
    // would not see the event.
    m_tabSize->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        event.Skip();
        long number = 0;
        if (!ReadEditNumber(m_tabSize, number))
            m_spin->SetValue(0);
        SetModified();
    });
}

int CPPOptionCode::GetTabSize() const {
    long number = 0;
    // The bounds are tested before the cast because long can be wider than int; a number beyond
    // them counts as 0.
    if (!ReadEditNumber(m_tabSize, number) || number < INT_MIN || number > INT_MAX)
        return 0;
    return static_cast<int>(number);
}

void CPPOptionCode::OnInitDialog() {
    const CKorvathApp* app = CKorvathApp::Get();
    if (!app)
        return;
    m_shared->SetValue(app->m_prefs.m_bShareCodeWnd);
    // ChangeValue sends no text event, so showing the stored size does not mark the page changed.
    // The spin button is set separately and clamped: a stored 50 shows as 50 in the edit, with the
    // button at 20.
    m_tabSize->ChangeValue(wxString::Format("%d", app->m_prefs.m_nTabSize));
    m_spin->SetValue(std::clamp(app->m_prefs.m_nTabSize, 0, kMaxTabSize));
}

bool CPPOptionCode::OnKillActive() {
    const int size = GetTabSize();
    if (size >= 0 && size <= kMaxTabSize)
        return true;
    ShellMessageBoxFormat(IDS_TAB_SIZE_RANGE, wxString::Format("%d", kMaxTabSize),
                          wxOK | wxICON_EXCLAMATION, this);
    m_tabSize->SetFocus();
    m_tabSize->SelectAll();
    return false;
}

bool CPPOptionCode::OnApply() {
    if (CKorvathApp* app = CKorvathApp::Get())
        app->ChangePreferences([this](CKorvathAppPreferences& prefs) {
            prefs.m_bShareCodeWnd = m_shared->GetValue();
            prefs.m_nTabSize = GetTabSize();
        });
    return true;
}
