/*
 * Builds a message box from wxWidgets style flags and turns the button that closed it back into
 * such a flag.
 */
#include "checkmessagebox.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CCheckMessageBox::CCheckMessageBox(wxWindow* parent, const wxString& text,
                                   const wxString& caption, long style, const wxString& checkText,
                                   bool checked)
    : wxDialog(parent, wxID_ANY, caption) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // One icon shows: error wins over warning, warning over question, and a style with none of
    // them gets the information icon.
    wxArtID icon = wxART_INFORMATION;
    if (style & wxICON_ERROR) icon = wxART_ERROR;
    else if (style & wxICON_WARNING) icon = wxART_WARNING;
    else if (style & wxICON_QUESTION) icon = wxART_QUESTION;
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)),
             0, wxALL, 10);
    row->Add(new wxStaticText(this, wxID_ANY, text), 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(row, 1, wxEXPAND);
    m_check = new wxCheckBox(this, wxID_ANY, checkText);
    m_check->SetValue(checked);
    top->Add(m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // The mask also drops wxNO_DEFAULT, which is why the No button is made the default by hand
    // further down.
    long buttons = style & (wxOK | wxCANCEL | wxYES_NO);
    if (!buttons)
        buttons = wxOK;
    top->Add(CreateStdDialogButtonSizer(buttons), 0, wxEXPAND | wxALL, 10);
    if (style & wxYES_NO) {
        SetAffirmativeId(wxID_YES);
        SetEscapeId((style & wxCANCEL) ? wxID_CANCEL : wxID_NO);
        // Without this handler wxDialog would end with wxID_CANCEL when No is the escape button,
        // and would leave the box open on No when Cancel is.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); }, wxID_NO);
    }
    if ((style & wxNO_DEFAULT) && (style & wxYES_NO)) {
        if (auto* no = dynamic_cast<wxButton*>(FindWindow(wxID_NO))) {
            no->SetDefault();
            no->SetFocus();
        }
    }
    SetSizerAndFit(top);
    CentreOnParent();
}

int CCheckMessageBox::ShowAndAnswer() {
    switch (ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    default: return wxOK;
    }
}
