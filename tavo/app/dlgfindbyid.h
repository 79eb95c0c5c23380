#pragma once
// CDlgFindById: the modal dialog "Go to Relationship by ID". It takes the ID of the instance that
// Go to current Relationship view looks for among the top-level rows; the edit starts at "0" and
// its spin button steps it from 0 to 32767, while any text may be typed (the view answers an ID
// it does not show). Lives on the opener's stack for one use. UI thread only.

#include <wx/dialog.h>

class wxSpinButton;
class wxTextCtrl;

class CDlgFindById : public wxDialog {
public:
    enum { IDC_ID = 1007, IDC_ID_SPIN = 1008 };

    explicit CDlgFindById(wxWindow* parent);

    wxString GetText() const;
    wxTextCtrl* Edit() const { return m_id; }
    wxSpinButton* Spin() const { return m_spin; }

private:
    wxTextCtrl* m_id;
    wxSpinButton* m_spin;
};
