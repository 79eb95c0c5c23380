/*
 * One table, kFlagBoxes, drives the whole page: the constructor makes a check box for each entry,
 * OnInitDialog copies the flags into the boxes and OnApply copies them back. No pointers to the
 * boxes are kept; CheckBox finds them again by id.
 */
#include "ppoptiongeneral.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "korvathapp.h"

namespace {

// The page's check boxes in the order they show, each in its group box.
struct SFlagBox {
    const char* group;
    int id;
    const char* text;
    // A pointer to member, so one loop can read and write a different preferences flag for each
    // entry.
    bool CKorvathAppPreferences::*flag;
};

// Entries of one group must stand next to each other: the constructor compares only with the entry
// before, so a divided group would get two boxes of the same title.
const SFlagBox kFlagBoxes[] = {
    {"Open Map", CPPOptionGeneral::IDC_VALIDATE_ON_OPEN, "validate map when open",
     &CKorvathAppPreferences::m_bOpenMapValidation},
    {"Delete Map", CPPOptionGeneral::IDC_CLOSE_BEFORE_DELETE, "close map before delete",
     &CKorvathAppPreferences::m_bCloseMapBeforeDelete},
    {"Delete Map", CPPOptionGeneral::IDC_WARN_ON_DELETE, "always display warning message",
     &CKorvathAppPreferences::m_bDisplayDeleteMapWarning},
    {"Compile Map", CPPOptionGeneral::IDC_SAVE_BEFORE_COMPILE, "save map before compile",
     &CKorvathAppPreferences::m_bSaveMapBeforeCompile},
    {"Defining map", CPPOptionGeneral::IDC_ADJUST_EXEC_ORDER,
     "automatically adjust execution order", &CKorvathAppPreferences::m_bAutoAdjustExecOrder},
    {"Defining map", CPPOptionGeneral::IDC_SHOW_FULL_PATH, "show full attribute path",
     &CKorvathAppPreferences::m_bShowFullAttrPath},
    {"Defining map", CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME, "show business object instance name",
     &CKorvathAppPreferences::m_bShowBoVarName},
};

}  // namespace

CPPOptionGeneral::CPPOptionGeneral(wxWindow* book) : CPropertyPageEx(book, "General") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group = nullptr;
    wxString groupText;
    for (const SFlagBox& box : kFlagBoxes) {
        if (!group || groupText != box.group) {
            groupText = box.group;
            group = new wxStaticBoxSizer(wxVERTICAL, this, groupText);
            sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
        }
        group->Add(new wxCheckBox(group->GetStaticBox(), box.id, box.text), 0, wxALL, 4);
    }
    sizer->AddSpacer(8);
    SetSizerAndFit(sizer);
    // Check box events travel up to the page, so one handler serves them all. SetValue sends none,
    // so OnInitDialog leaves the page unmarked.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetModified(); });
}

// Searches below this page only, so ids that CPPOptionCode uses too, such as 1061, do not clash.
// OnInitDialog and OnApply use the result untested, so each id in the table needs its check box.
wxCheckBox* CPPOptionGeneral::CheckBox(int id) const {
    return dynamic_cast<wxCheckBox*>(FindWindow(id));
}

void CPPOptionGeneral::OnInitDialog() {
    const CKorvathApp* app = CKorvathApp::Get();
    if (!app)
        return;
    for (const SFlagBox& box : kFlagBoxes)
        CheckBox(box.id)->SetValue(app->m_prefs.*box.flag);
}

bool CPPOptionGeneral::OnApply() {
    if (CKorvathApp* app = CKorvathApp::Get())
        app->ChangePreferences([this](CKorvathAppPreferences& prefs) {
            for (const SFlagBox& box : kFlagBoxes)
                prefs.*box.flag = CheckBox(box.id)->GetValue();
        });
    return true;
}
