/*
 * Lays out the question above its two centred buttons and fits the dialog to them.
 */
#include "openactiondlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

COpenActionDlg::COpenActionDlg(wxWindow* parent) : wxDialog(parent, 136, "Open Action") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "You may add new messages to already opened ones, or replace messages with the new ones."),
             0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* replace = new wxButton(this, wxID_OK, "Replace");
    buttons->Add(replace, 0, wxRIGHT, 8);
    // The stock identifiers let wxDialog close itself without handlers here. Escape answers
    // wxID_CANCEL too, so it means Add, while Enter presses Replace.
    buttons->Add(new wxButton(this, wxID_CANCEL, "Add"));
    top->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 10);
    replace->SetDefault();
    SetSizerAndFit(top);
    CentreOnParent();
}
