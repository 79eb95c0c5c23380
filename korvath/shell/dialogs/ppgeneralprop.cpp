/*
 * Moves the open map's general properties between the document and a page of controls. Create
 * copies them into the controls and, for the two levels, into members as well. CheckLevels parses
 * the level fields into those members, and OnOK writes the members and the other controls' values
 * back, so a typed level reaches the document only if CheckLevels has accepted it first.
 * InsertExpression serves both declaration blocks, putting built code in place of the selected
 * text.
 */
#include "ppgeneralprop.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dlgexpbuilder.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "spinedit.h"

namespace {

// These limits serve both levels, as the range of the spin buttons and as the test in ReadLevel
// for numbers typed by hand.
constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 5;

wxString LevelText(int level) {
    return wxString::Format("%d", level);
}

}  // namespace

bool CPPGeneralProp::Create(wxWindow* parent) {
    if (!CPropertyPageEx::Create(parent, "General", IDD))
        return false;
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();

    auto* mapName = new wxTextCtrl(this, IDC_MAP_NAME, wxString(), wxDefaultPosition,
                                   wxSize(260, -1), wxTE_READONLY);
    m_traceEdit = new wxTextCtrl(this, IDC_TRACE_LEVEL, wxString(), wxDefaultPosition,
                                 wxSize(50, -1));
    m_traceSpin = new wxSpinButton(this, IDC_TRACE_SPIN, wxDefaultPosition, wxDefaultSize,
                                   wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_validationEdit = new wxTextCtrl(this, IDC_VALIDATION_LEVEL, wxString(), wxDefaultPosition,
                                      wxSize(50, -1));
    m_validationSpin = new wxSpinButton(this, IDC_VALIDATION_SPIN, wxDefaultPosition,
                                        wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_implicitTransaction =
        new wxCheckBox(this, IDC_IMPLICIT_TRANSACTION, "&Implicit Database Transaction");
    m_failOnInvalid = new wxCheckBox(this, IDC_FAIL_ON_INVALID, "&Fail on invalid data");
    const long blockStyle = wxTE_MULTILINE | wxHSCROLL;
    m_fileDeclaration = new wxTextCtrl(this, IDC_FILE_DECLARATION, wxString(), wxDefaultPosition,
                                       wxSize(420, 80), blockStyle);
    m_localDeclaration = new wxTextCtrl(this, IDC_LOCAL_DECLARATION, wxString(),
                                        wxDefaultPosition, wxSize(420, 80), blockStyle);
    auto* fileExpression = new wxButton(this, IDC_FILE_EXPRESSION, "&Expression Builder...");
    auto* localExpression = new wxButton(this, IDC_LOCAL_EXPRESSION, "Expression Builder...");

    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->Add(new wxStaticText(this, wxID_ANY, "Map &name:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(mapName, 1, wxEXPAND);
    // Adds two cells to the two-column grid, the label and a nested row with edit and spin button,
    // so that each level takes exactly one grid row.
    auto levelRow = [this, fields](const wxString& label, wxTextCtrl* edit, wxSpinButton* spin) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
        row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(row);
    };
    levelRow("&Trace level:", m_traceEdit, m_traceSpin);
    levelRow("&Data validation level:", m_validationEdit, m_validationSpin);
    auto blockRow = [this](const wxString& label, wxButton* button) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, label), 1, wxALIGN_CENTER_VERTICAL);
        row->Add(button);
        return row;
    };
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_implicitTransaction, 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(m_failOnInvalid, 0, wxALL, 8);
    sizer->Add(blockRow("Map file declaration block:", fileExpression), 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_fileDeclaration, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(blockRow("Map local declaration block:", localExpression), 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_localDeclaration, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    m_traceSpin->SetRange(kMinLevel, kMaxLevel);
    m_validationSpin->SetRange(kMinLevel, kMaxLevel);
    // Without an open document the fields stay blank and the members keep their initial values;
    // OnOK makes the same test before it writes.
    if (doc) {
        const CMapProperties& props = doc->m_mapProps;
        m_nTraceLevel = props.m_nTraceLevel;
        m_nDataValidationLevel = props.m_nDataValidationLevel;
        mapName->ChangeValue(props.m_strMapName);
        m_traceEdit->ChangeValue(LevelText(m_nTraceLevel));
        m_validationEdit->ChangeValue(LevelText(m_nDataValidationLevel));
        m_implicitTransaction->SetValue(props.m_bImplicitDBTransaction);
        m_failOnInvalid->SetValue(props.m_bFailOnInvalidData);
        m_fileDeclaration->ChangeValue(props.m_strFileDeclaration);
        m_localDeclaration->ChangeValue(props.m_strLocalDeclaration);
    }
    TieSpinToEdit(m_traceSpin, m_traceEdit);
    TieSpinToEdit(m_validationSpin, m_validationEdit);

    fileExpression->Bind(wxEVT_BUTTON,
                         [this](wxCommandEvent&) { InsertExpression(m_fileDeclaration); });
    localExpression->Bind(wxEVT_BUTTON,
                          [this](wxCommandEvent&) { InsertExpression(m_localDeclaration); });
    return true;
}

// Accepts whole numbers from 0 to 5 and writes "value" only then. 5 passes, 6 brings the message
// with the limits, and text that is no number the plain one. After a refusal the text is selected,
// so that typing replaces it.
bool CPPGeneralProp::ReadLevel(wxTextCtrl* edit, int& value) {
    long number = 0;
    const bool isNumber = ReadEditNumber(edit, number);
    if (isNumber && number >= kMinLevel && number <= kMaxLevel) {
        value = static_cast<int>(number);
        return true;
    }
    AppMessageBoxText(this,
                      isNumber ? wxString::Format("Please enter an integer between %d and %d.",
                                                  kMinLevel, kMaxLevel)
                               : wxString("Please enter an integer."),
                      wxOK | wxICON_EXCLAMATION);
    edit->SetFocus();
    edit->SelectAll();
    return false;
}

// Stops at the first bad field, so the user gets one message at a time and the focus goes to that
// field. If only the second fails, m_nTraceLevel has already taken its new value, which reaches
// the document only through OnOK.
bool CPPGeneralProp::CheckLevels() {
    return ReadLevel(m_traceEdit, m_nTraceLevel) &&
           ReadLevel(m_validationEdit, m_nDataValidationLevel);
}

void CPPGeneralProp::OnOK() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return;
    CMapProperties& props = doc->m_mapProps;
    bool changed = false;
    // Generic so that it serves the number, bool and string fields alike. It sets "changed" only
    // for a real difference, so OK without edits does not mark the document as modified.
    auto replace = [&changed](auto& field, const auto& value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    // The levels come from the members, not the edits, and are the values CheckLevels last
    // accepted or Create loaded.
    replace(props.m_nTraceLevel, m_nTraceLevel);
    replace(props.m_nDataValidationLevel, m_nDataValidationLevel);
    replace(props.m_bImplicitDBTransaction, m_implicitTransaction->GetValue());
    replace(props.m_bFailOnInvalidData, m_failOnInvalid->GetValue());
    replace(props.m_strFileDeclaration, m_fileDeclaration->GetValue());
    replace(props.m_strLocalDeclaration, m_localDeclaration->GetValue());
    if (changed)
        doc->SetModifiedFlag(true);
}

void CPPGeneralProp::InsertExpression(wxTextCtrl* edit) {
    // The selection is taken before the builder runs: the builder's own edits may take the
    // display's selection from this one meanwhile.
    long from = 0, to = 0;
    // Without selected text both ends are the insertion point, so Replace below only inserts.
    edit->GetSelection(&from, &to);
    // An unusable range falls back to position 0, so the code goes in at the start of the text.
    if (from < 0 || to < from)
        from = to = 0;
    wxString code;
    if (!RunExpressionBuilder(nullptr, code))
        return;
    edit->Replace(from, to, code);
    // Puts the insertion point behind the new code: 10 characters on one line replacing positions
    // 4 to 7 leave it at 14.
    edit->SetInsertionPoint(from + static_cast<long>(code.length()));
}
