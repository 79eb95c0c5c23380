/*
 * Asks for an ID and hands it back as plain text. Nothing here checks or converts it, so the
 * caller must cope with empty or non-numeric input.
 */
#include "dlgfindbyid.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <spinedit.h>

CDlgFindById::CDlgFindById(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Go to Relationship by ID") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* note = new wxStaticText(
        this, wxID_ANY,
        "Enter the relationship ID to locate in the current relationship view. If found, the "
        "tree cursor will highlight the relationship.");
    // Wrapped before the sizer is fitted, so that the dialog's height allows for the extra lines.
    note->Wrap(320);
    top->Add(note, 0, wxALL, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Relationship ID:"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_id = new wxTextCtrl(this, IDC_ID, "0");
    row->Add(m_id, 1, wxALIGN_CENTER_VERTICAL);
    m_spin = new wxSpinButton(this, IDC_ID_SPIN, wxDefaultPosition, wxDefaultSize,
                              wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // Limits the arrows, not the edit: 40000 can still be typed and GetText returns it.
    m_spin->SetRange(0, 32767);
    row->Add(m_spin, 0, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    TieSpinToEdit(m_spin, m_id);
    m_id->SetFocus();
    // With the "0" selected, the first key typed replaces it.
    m_id->SelectAll();
}

wxString CDlgFindById::GetText() const { return m_id->GetValue(); }
