#pragma once
// CDlgChangeIndex: "Change index" asks for the index inside an attribute's path, digits only,
// with an up-down control from 0 to 25. Only OK is offered; Esc and the close box cancel.
// Modal, UI thread only.

#include <wx/dialog.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

class CDlgChangeIndex : public wxDialog {
public:
    enum { IDC_SPIN = 1044, IDC_INDEX = 1045 };

    CDlgChangeIndex(wxWindow* parent, const wxString& index);

    // The index as the user left it.
    wxString Index() const { return m_index->GetValue(); }
    wxTextCtrl* IndexCtrl() const { return m_index; }

private:
    wxTextCtrl* m_index = nullptr;
    wxSpinButton* m_spin = nullptr;
};
