/*
 * Builds the question in its constructor and ends the modal loop with the pressed button's id, so
 * that ShowModal returns the answer and the schema box can still be read afterwards.
 */
#include "reldefsave.h"

#include <wx/button.h>
#include <wx/sizer.h>

CRelDefSave::CRelDefSave(wxWindow* parent, const wxString& prompt, bool withCancel)
    : wxDialog(parent, wxID_ANY, "Save Relationship Definition") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_prompt = new wxStaticText(this, IDC_PROMPT, prompt);
    top->Add(m_prompt, 0, wxALL, 10);
    m_schema = new wxCheckBox(this, IDC_CREATE_SCHEMA, "Create runtime schema");
    top->Add(m_schema, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(this, ANSWER_YES, withCancel ? "&Yes" : "&Save");
    buttons->Add(yes, 0, wxALL, 5);
    // Without Cancel the No button takes Cancel's place and name, and still answers No.
    auto* no = new wxButton(this, ANSWER_NO, withCancel ? "&No" : "&Cancel");
    buttons->Add(no, 0, wxALL, 5);
    if (withCancel) {
        auto* cancel = new wxButton(this, ANSWER_CANCEL, "Cancel");
        buttons->Add(cancel, 0, wxALL, 5);
        SetEscapeId(ANSWER_CANCEL);
    } else {
        SetEscapeId(ANSWER_NO);
    }
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    // The three ids are bound whether or not a Cancel button exists; without one no button sends
    // ANSWER_CANCEL, and Escape answers No through the escape id.
    for (int id : {int(ANSWER_YES), int(ANSWER_NO), int(ANSWER_CANCEL)})
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
    yes->SetDefault();
    SetSizerAndFit(top);
    CentreOnScreen();
}
