/*
 * Supplies the rule dialogs with their button row, example group and labelled rows, and with one
 * way to end. OK and Edit Code both go through EndWith, which closes the dialog once the derived
 * class's Apply has accepted the fields, while Cancel is left to wxDialog. DoModal then reduces
 * whatever ended the modal loop to one of three results.
 */
#include "ruledialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "shellservices.h"

CRuleDialog::CRuleDialog(wxWindow* parent, int id, const wxString& caption)
    : wxDialog(parent, id, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {}

wxSizer* CRuleDialog::CreateRuleButtons() {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* editCode = new wxButton(this, IDC_EDIT_CODE, "&Edit Code...");
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
    ok->SetDefault();
    row->Add(editCode, 0, wxRIGHT, 12);
    row->Add(ok, 0, wxRIGHT, 6);
    row->Add(cancel);
    editCode->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(RULEDLG_EDITCODE); });
    // The handler does not skip the event, so wxDialog's own OK handling cannot close the dialog
    // past Apply.
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndWith(RULEDLG_OK); });
    return row;
}

wxStaticText* CRuleDialog::CreateExampleText(int id, wxSizer*& group) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Example");
    // With no automatic resizing the control keeps the width the sizer gave it when its text is
    // set later.
    auto* text = new wxStaticText(box->GetStaticBox(), id, wxString(), wxDefaultPosition,
                                  wxDefaultSize, wxST_NO_AUTORESIZE);
    box->Add(text, 0, wxEXPAND | wxALL, 4);
    group = box;
    return text;
}

wxSizer* CRuleDialog::CreateLabelledRow(const wxString& label, wxWindow* field) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(this, wxID_ANY, label);
    // The label's mnemonic leads to the window after it in the tab order.
    field->MoveAfterInTabOrder(text);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(field, 1);
    return row;
}

void CRuleDialog::EndWith(int result) {
    if (Apply())
        EndModal(result);
}

int CRuleDialog::DoModal() {
    const int result = ShowModal();
    // Esc and the close box end the loop with another code, which becomes RULEDLG_CANCEL here.
    return result == RULEDLG_OK || result == RULEDLG_EDITCODE ? result : RULEDLG_CANCEL;
}
