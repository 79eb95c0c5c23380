/*
 * Moves a temporary object's attributes between the grid and the open map, with m_pTmp choosing
 * the path. When it is set, Load shows that object and OnApply writes the rows back into it; when
 * it is null, Load prepares a free name and an empty grid, and AddTmpBusObj builds a new object.
 * Create calls Load, so SetBusObj has to come before it. Both paths run ValidateRows before they
 * read the rows.
 */
#include "pptmpbo.h"

#include <memory>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "busobjs.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "pptmpbogrid.h"
#include "tmpattredit.h"

namespace {

enum {
    IDS_TMP_NOT_ADDED = 763,
    IDS_TMP_ADDED = 764,
    IDS_TMP_NO_ATTRIBUTES = 765,
    IDS_TMP_CHANGE_RULES = 780,
};

}  // namespace

bool CPPTmpBo::Create(wxWindow* parent) {
    if (!CPropertyPageEx::Create(parent, "Temporary", IDD))
        return false;
    m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY);
    m_grid = new CPPTmpBoGrid(this, IDC_GRID);
    auto* add = new wxButton(this, IDC_ADD_TMP, "Add Temporary Business Object");
    // Hidden before the sizer is fitted, because a hidden window takes up no room there.
    add->Show(m_bAdd);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 6);
    nameRow->Add(m_name, 1);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Temporary Attributes"), 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 8);
    sizer->Add(add, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddTmpBusObj(); });
    Load();
    return true;
}

void CPPTmpBo::Load() {
    if (m_pTmp) {
        m_strName = m_pTmp->m_strVarName;
    } else {
        m_strName = "ObjTemporary";
        if (CKorvathDoc* doc = CKorvathDoc::GetOpenDoc())
            doc->MakeUniqueBusObjName(m_strName);
    }
    m_grid->Load(m_pTmp);
    m_name->ChangeValue(m_strName);
}

bool CPPTmpBo::AddTmpBusObj() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !m_grid->ValidateRows())
        return false;
    // Counted after ValidateRows, which may have removed rows: a grid whose only row had no name
    // can be empty by now.
    if (m_grid->GetAttrRowCount() == 0 &&
        AppMessageBoxFormat(this, IDS_TMP_NO_ATTRIBUTES, m_strName, wxYES_NO | wxICON_QUESTION) !=
            wxYES)
        return false;
    auto tmp = std::make_unique<CBusObjTmp>();
    tmp->m_strVarName = m_strName;
    CTmpAttrEdit::Write(m_grid->GetRows(), *tmp);
    wxString name;
    // The object moves to the map here, so tmp must not be used afterwards. An empty name counts
    // as a refusal even when the call returns true.
    if (!doc->AddTmpBusObj(std::move(tmp), name) || name.empty()) {
        AppMessageBox(this, IDS_TMP_NOT_ADDED, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    doc->SetModifiedFlag(true);
    AppMessageBoxFormat(this, IDS_TMP_ADDED, name, wxOK | wxICON_INFORMATION);
    m_pTmp = nullptr;
    // Load replaces m_strName with the next free name, so the views are told the added object's
    // name from the local variable.
    Load();
    doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
    return true;
}

bool CPPTmpBo::OnApply() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    // Without an object, as in the add form, nothing is written, even if the grid holds rows.
    if (!m_pTmp || !doc)
        return true;
    if (!m_grid->ValidateRows())
        return false;
    const std::vector<CTmpAttrRow> rows = m_grid->GetRows();
    // Worked out before Write, while the object still has its old attributes to compare with the
    // rows.
    const std::vector<CTmpAttrEffect> effects = CTmpAttrEdit::Effects(
        *m_pTmp, rows, [doc](const wxString& path) { return doc->IsAttrUsed(path); });
    if (!effects.empty() &&
        AppMessageBox(this, IDS_TMP_CHANGE_RULES, wxOK | wxCANCEL | wxICON_EXCLAMATION) != wxOK)
        return true;
    // The rules take the new types from the written attributes.
    CTmpAttrEdit::Write(rows, *m_pTmp);
    for (const CTmpAttrEffect& effect : effects) {
        if (effect.m_action == CTmpAttrEffect::RETYPE)
            doc->RetypeTmpAttr(effect.m_strPath, false);
        else
            doc->DeleteOperationsUsingAttr(effect.m_strPath);
    }
    doc->NotifyViews(NOTIFY_BUSOBJ, HINT_CHANGED, m_pTmp->m_strVarName);
    doc->SetModifiedFlag(true);
    return true;
}
