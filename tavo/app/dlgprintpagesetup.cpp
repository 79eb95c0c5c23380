/*
 * Carries a page-setup record into the controls and back, with each choice expressed as a state: 0
 * for off, 1 for on and 2 for the third state of a check box. TransferDataToWindow gets the states
 * from LoadFromRecord, applies them with SetState, writes the margins and enables the dependent
 * controls. OnClick keeps that enabling up to date while the user works. OnOK reads the controls
 * into a separate output record, so the input record is only read. SetRecord has to be called
 * before the dialog is shown.
 */
#include "dlgprintpagesetup.h"

#include <cmath>
#include <locale>
#include <sstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// LoadFromRecord fills its array by position, so this order must match it: 0 to 9 follow its list
// of values, and 10 to 12 are the grid box and its two radio buttons.
const int CDlgPrintPageSetup::StateIds[StateCount] = {
    IDC_COLUMN_HEADERS, IDC_RESIZE_COLUMNS, IDC_SMALLER_FONT, IDC_CONFIRM_FONT, IDC_ADJUST_WIDTHS,
    IDC_HEADER, IDC_FOOTER, IDC_SYNC_PREVIEW, IDC_MAXIMUM_AREA, IDC_USE_MARGINS,
    IDC_GRID, IDC_HORIZONTAL_ONLY, IDC_VERTICAL_ONLY};

CDlgPrintPageSetup::CDlgPrintPageSetup(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Print Page Setup") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto box = [this](wxSizer* sizer, int id, const char* label, bool threeState) {
        auto* check = new wxCheckBox(this, id, label, wxDefaultPosition, wxDefaultSize,
                                     threeState ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER
                                                : wxCHK_2STATE);
        sizer->Add(check, 0, wxALL, 3);
    };

    auto* columns = new wxStaticBoxSizer(wxVERTICAL, this, "Columns");
    box(columns, IDC_COLUMN_HEADERS, "Column &headers on every page", false);
    box(columns, IDC_RESIZE_COLUMNS, "Resize columns to fit &all data", true);
    box(columns, IDC_SMALLER_FONT, "Use &smaller font if necessary", true);
    box(columns, IDC_CONFIRM_FONT, "Confirm &new font size", false);
    box(columns, IDC_ADJUST_WIDTHS, "If altered during print/preview, adjust column &widths", true);
    top->Add(columns, 0, wxEXPAND | wxALL, 6);

    auto* page = new wxStaticBoxSizer(wxVERTICAL, this, "Page");
    box(page, IDC_HEADER, "Print page &header on every page", false);
    box(page, IDC_FOOTER, "Print page &footer", false);
    box(page, IDC_SYNC_PREVIEW, "&Synchronize document with print preview", false);
    top->Add(page, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    auto* area = new wxStaticBoxSizer(wxVERTICAL, this, "Page area");
    area->Add(new wxRadioButton(this, IDC_MAXIMUM_AREA, "Use &maximum page area",
                                wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
              0, wxALL, 3);
    area->Add(new wxRadioButton(this, IDC_USE_MARGINS, "Use these margins (&inches)"), 0, wxALL, 3);
    auto* edits = new wxFlexGridSizer(4, 4, 4);
    const char* const labels[] = {"Left:", "Right:", "Top:", "Bottom:"};
    // TransferDataToWindow and SaveToRecord walk m_margins by index and rely on this order.
    const int ids[] = {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM};
    for (int i = 0; i < 4; ++i) {
        edits->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL);
        m_margins[i] = new wxTextCtrl(this, ids[i], "", wxDefaultPosition, wxSize(70, -1));
        edits->Add(m_margins[i]);
    }
    area->Add(edits, 0, wxLEFT, 20);
    top->Add(area, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    auto* grid = new wxStaticBoxSizer(wxVERTICAL, this, "Grid");
    box(grid, IDC_GRID, "Print &grid (uncheck to reset)", false);
    // The two kinds of line are one group with a hidden third choice, so that neither may be
    // chosen (both kinds of line).
    grid->Add(new wxRadioButton(this, IDC_HORIZONTAL_ONLY, "Hori&zontal grid only",
                                wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
              0, wxLEFT | wxALL, 3);
    grid->Add(new wxRadioButton(this, IDC_VERTICAL_ONLY, "&Vertical grid only"), 0,
              wxLEFT | wxALL, 3);
    // Created right after the two visible buttons and without wxRB_GROUP, so it joins their group,
    // and choosing it clears both.
    m_noGridKind = new wxRadioButton(this, wxID_ANY, "");
    m_noGridKind->Hide();
    m_noGridKind->SetValue(true);
    top->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, IDC_OK, "&OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_CANCEL, "&Cancel"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(top);
    // The buttons have ids of their own, so wxWidgets must be told which one answers Escape.
    SetEscapeId(IDC_CANCEL);
    SetAffirmativeId(IDC_OK);

    Bind(wxEVT_CHECKBOX, &CDlgPrintPageSetup::OnClick, this);
    Bind(wxEVT_RADIOBUTTON, &CDlgPrintPageSetup::OnClick, this);
    Bind(wxEVT_BUTTON, &CDlgPrintPageSetup::OnOK, this, IDC_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, IDC_CANCEL);
    // F1 inside the dialog does nothing.
    Bind(wxEVT_HELP, [](wxHelpEvent&) {});
}

// Keeps the pointer without copying the record, which must therefore live until the controls have
// been filled.
const CPageSetupRecord* CDlgPrintPageSetup::SetRecord(const CPageSetupRecord* record) {
    const CPageSetupRecord* previous = m_input;
    m_input = record;
    return previous;
}

// Without an input record the array stays as the caller set it, all zeros in the case of
// TransferDataToWindow.
void CDlgPrintPageSetup::LoadFromRecord(int* states) const {
    if (!m_input)
        return;
    const CPageSetupRecord& r = *m_input;
    const int values[] = {r.columnHeadersEveryPage, r.resizeColumns, r.smallerFont,
                          r.confirmFontSize, r.adjustColumnWidths, r.headerEveryPage, r.footer,
                          r.syncPreview, r.maximumPageArea, 1 - r.maximumPageArea};
    for (int i = 0; i < 10; ++i)
        states[i] = values[i];
    // Packs the two line flags into one number: 0 is no grid, 1 horizontal only, 2 vertical only
    // and 3 both. For 3 the grid box is ticked and neither radio button is chosen.
    const long lines = static_cast<long>(r.horizontalLines) + 2L * r.verticalLines;
    states[10] = lines >= 1 && lines <= 3;
    states[11] = lines == 1;
    states[12] = lines == 2;
}

// Called by wxWidgets when the dialog is initialised for showing. Setting check boxes and radio
// buttons from code sends no click events, so the three Enable methods are called here directly.
bool CDlgPrintPageSetup::TransferDataToWindow() {
    int states[StateCount] = {};
    LoadFromRecord(states);
    for (int i = 0; i < StateCount; ++i)
        SetState(StateIds[i], states[i]);
    if (m_input) {
        const double margins[] = {m_input->leftMargin, m_input->rightMargin, m_input->topMargin,
                                  m_input->bottomMargin};
        // FromCDouble writes a decimal point whatever the locale, which is the form that
        // ReadMargin reads.
        for (int i = 0; i < 4; ++i)
            m_margins[i]->ChangeValue(wxString::FromCDouble(margins[i]));
    }
    EnableForResize();
    EnableForMargins();
    EnableForGrid(false);
    return true;
}

// State 2 becomes unchecked on a two-state box. Clearing a chosen grid kind selects the hidden
// button of its group instead; 0 for a page-area button is ignored, since choosing its partner
// clears it.
void CDlgPrintPageSetup::SetState(int id, int state) {
    wxWindow* control = Control(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        const bool threeState = check->Is3State();
        check->Set3StateValue(state == 1                   ? wxCHK_CHECKED
                              : state == 2 && threeState ? wxCHK_UNDETERMINED
                                                         : wxCHK_UNCHECKED);
    } else if (auto* radio = dynamic_cast<wxRadioButton*>(control)) {
        if (state == 1)
            radio->SetValue(true);
        else if (radio->GetValue() && (id == IDC_HORIZONTAL_ONLY || id == IDC_VERTICAL_ONLY))
            m_noGridKind->SetValue(true);
    }
}

int CDlgPrintPageSetup::State(int id) const {
    wxWindow* control = Control(id);
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        switch (check->Get3StateValue()) {
        case wxCHK_CHECKED: return 1;
        case wxCHK_UNDETERMINED: return 2;
        default: return 0;
        }
    }
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        return radio->GetValue() ? 1 : 0;
    return 0;
}

// The third state of the resize box reads as 2, not 1, so it disables these controls just as an
// unticked box does. Confirming the font size also needs the smaller-font box to be fully ticked.
void CDlgPrintPageSetup::EnableForResize() {
    const bool resize = State(IDC_RESIZE_COLUMNS) == 1;
    Control(IDC_SMALLER_FONT)->Enable(resize);
    Control(IDC_CONFIRM_FONT)->Enable(resize && State(IDC_SMALLER_FONT) == 1);
    Control(IDC_ADJUST_WIDTHS)->Enable(resize);
}

void CDlgPrintPageSetup::EnableForMargins() {
    const bool margins = State(IDC_USE_MARGINS) == 1;
    for (wxTextCtrl* edit : m_margins)
        edit->Enable(margins);
}

// With untickRadios, unticking the grid box also drops the chosen kind, so SaveToRecord reads 0
// for both kinds of line. Filling the dialog passes false and leaves the radio buttons as the
// record set them.
void CDlgPrintPageSetup::EnableForGrid(bool untickRadios) {
    const bool grid = State(IDC_GRID) == 1;
    for (int id : {IDC_HORIZONTAL_ONLY, IDC_VERTICAL_ONLY}) {
        Control(id)->Enable(grid);
        if (!grid && untickRadios)
            SetState(id, 0);
    }
}

void CDlgPrintPageSetup::OnClick(wxCommandEvent& event) {
    switch (event.GetId()) {
    case IDC_RESIZE_COLUMNS:
    case IDC_SMALLER_FONT: EnableForResize(); break;
    case IDC_MAXIMUM_AREA:
    case IDC_USE_MARGINS: EnableForMargins(); break;
    case IDC_GRID: EnableForGrid(true); break;
    default: break;
    }
    event.Skip();
}

// The classic locale accepts only a point as decimal sign: 1.25 in gives 1.25, while 1,5 stops at
// the comma and gives 1. Text such as abc, or a number too large for a double, gives 0.
double CDlgPrintPageSetup::ReadMargin(const wxString& text) {
    std::istringstream in(text.ToStdString());
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value) || !std::isfinite(value))
        return 0;
    return value;
}

// Writes again into an output record that has not been taken yet; after TakeNewRecord a fresh one
// is made.
void CDlgPrintPageSetup::SaveToRecord() {
    if (!m_output)
        m_output = std::make_unique<CPageSetupRecord>();
    CPageSetupRecord& r = *m_output;
    r.columnHeadersEveryPage = State(IDC_COLUMN_HEADERS);
    r.resizeColumns = State(IDC_RESIZE_COLUMNS);
    r.smallerFont = State(IDC_SMALLER_FONT);
    r.confirmFontSize = State(IDC_CONFIRM_FONT);
    r.adjustColumnWidths = State(IDC_ADJUST_WIDTHS);
    r.headerEveryPage = State(IDC_HEADER);
    r.footer = State(IDC_FOOTER);
    r.syncPreview = State(IDC_SYNC_PREVIEW);
    r.maximumPageArea = State(IDC_MAXIMUM_AREA);
    r.horizontalLines = State(IDC_HORIZONTAL_ONLY);
    r.verticalLines = State(IDC_VERTICAL_ONLY);
    // Equal flags under a ticked grid box mean that neither single kind is chosen, so both kinds
    // are stored. LoadFromRecord later computes 1 + 2 * 1 = 3 from them and shows the same choice
    // again.
    if (State(IDC_GRID) == 1 && r.horizontalLines == r.verticalLines)
        r.horizontalLines = r.verticalLines = 1;
    double* margins[] = {&r.leftMargin, &r.rightMargin, &r.topMargin, &r.bottomMargin};
    for (int i = 0; i < 4; ++i)
        *margins[i] = ReadMargin(m_margins[i]->GetValue());
}

// The record must be made before the dialog ends, while the controls still hold the input.
// ShowModal returns wxID_OK here, not the button's own id IDC_OK.
void CDlgPrintPageSetup::OnOK(wxCommandEvent&) {
    SaveToRecord();
    EndModal(wxID_OK);
}
