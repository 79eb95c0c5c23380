/*
 * Lets the user type an index or step it with the arrows; the text field holds the result, and the
 * arrows merely write into it.
 */
#include "dlgchangeindex.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/valtext.h>

CDlgChangeIndex::CDlgChangeIndex(wxWindow* parent, const wxString& index)
    : wxDialog(parent, wxID_ANY, "Change index") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_index = new wxTextCtrl(this, IDC_INDEX, index, wxDefaultPosition, wxDefaultSize, 0,
                             wxTextValidator(wxFILTER_DIGITS));
    m_spin = new wxSpinButton(this, IDC_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_spin->SetRange(0, 25);
    long start = 0;
    // An empty, non-numeric or larger text, such as "40", stays in the field but does not move the
    // arrows' position.
    if (index.ToLong(&start) && start >= 0 && start <= 25)
        m_spin->SetValue(static_cast<int>(start));
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
        // ChangeValue sets the text without sending a text event, unlike SetValue.
        m_index->ChangeValue(wxString::Format("%d", e.GetPosition()));
    });
    row->Add(m_index, 1, wxEXPAND);
    row->Add(m_spin, 0, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxALL, 10);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 5);
    SetEscapeId(wxID_CANCEL);
    SetSizerAndFit(top);
    CentreOnParent();
}
