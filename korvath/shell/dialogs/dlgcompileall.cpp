/*
 * Puts the map grid into a modal dialog and guards its OK button. SetMaps must pass the caller's
 * arrays to the grid first; OnOK then asks the grid for two counts and ends the dialog only after
 * a Yes.
 */
#include "dlgcompileall.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gridcompileall.h"
#include "maputils.h"

CDlgCompileAll::CDlgCompileAll(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Compile All Maps", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Select the maps to compile:"), 0,
             wxLEFT | wxRIGHT | wxTOP, 10);
    m_grid = new CGridCompileAll(this, IDC_GRID);
    // The minimum size is what the sizer's fit below starts from; FromDIP scales it to the
    // display.
    m_grid->SetMinSize(FromDIP(wxSize(420, 320)));
    m_grid->SetSize(m_grid->GetMinSize());
    top->Add(m_grid, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxRIGHT, 10);
    buttons->Add(new wxButton(this, wxID_CANCEL, "C&ancel"));
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // The handler does not skip the event, so wxDialog's own OK handling stays out and OnOK
    // decides whether to close.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void CDlgCompileAll::SetMaps(const wxArrayString* names, std::vector<int>* compile,
                             std::vector<int>* convert) {
    m_grid->SetMaps(names, compile, convert);
    m_grid->SetupGrid();
}

void CDlgCompileAll::OnOK() {
    int convertCount = 0, compileCount = 0;
    m_grid->GetSelection(convertCount, compileCount);
    // One kind is enough: 0 to compile and 2 to convert still leads to the question.
    if (convertCount == 0 && compileCount == 0) {
        AppMessageBoxText(this, "All check boxes are cleared. Cannot continue!",
                          wxOK | wxICON_EXCLAMATION);
        return;
    }
    if (AppMessageBoxText(this, CCompileAllChoice::Question(compileCount, convertCount),
                          wxYES_NO | wxICON_QUESTION) == wxYES)
        EndModal(wxID_OK);
}
