/*
 * Builds the shared About box in its constructor: an optional icon beside a column of name,
 * product line and version, with an OK button below.
 */
#include "aboutdlg.h"

#include "version.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CAboutDlgBase::CAboutDlgBase(wxWindow* parent, const wxString& programName, const wxIcon& icon,
                             int versionCtrlId)
    : wxDialog(parent, wxID_ANY, "About " + programName) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The default wxNullIcon is not OK, so a program that passes no icon gets the text column
    // alone.
    if (icon.IsOk())
        row->Add(new wxStaticBitmap(this, wxID_ANY, icon), 0, wxALL, 10);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxStaticText(this, wxID_ANY, programName);
    name->SetFont(name->GetFont().Bold().Larger());
    lines->Add(name, 0, wxBOTTOM, 6);
    lines->Add(new wxStaticText(this, wxID_ANY, "Vostrel Meshport integration tools"), 0,
               wxBOTTOM, 6);
    // A text control rather than a label lets the user select and copy the version; without a
    // border and with the dialog's background it still looks like a label.
    m_version = new wxTextCtrl(this, versionCtrlId, duzodido::VersionText(), wxDefaultPosition,
                               wxDefaultSize, wxTE_READONLY | wxBORDER_NONE);
    m_version->SetBackgroundColour(GetBackgroundColour());
    lines->Add(m_version, 0, wxEXPAND | wxBOTTOM, 6);
    lines->Add(new wxStaticText(this, wxID_ANY, "Part of the Vostrel product family."));
    row->Add(lines, 1, wxALL, 10);
    top->Add(row, 1, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}
