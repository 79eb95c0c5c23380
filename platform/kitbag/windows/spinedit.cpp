#include "spinedit.h"

#include <algorithm>

#include <wx/spinbutt.h>
#include <wx/textctrl.h>

bool ReadEditNumber(const wxTextCtrl* edit, long& value) {
    wxString text = edit->GetValue();
    text.Trim().Trim(false);
    return !text.empty() && text.ToLong(&value);
}

void TieSpinToEdit(wxSpinButton* spin, wxTextCtrl* edit) {
    auto follow = [spin, edit] {
        long value = 0;
        if (ReadEditNumber(edit, value))
            spin->SetValue(static_cast<int>(std::clamp<long>(value, spin->GetMin(),
                                                             spin->GetMax())));
    };
    follow();
    edit->Bind(wxEVT_TEXT, [follow](wxCommandEvent& e) {
        e.Skip();
        follow();
    });
    spin->Bind(wxEVT_SPIN, [edit](wxSpinEvent& e) {
        edit->SetValue(wxString::Format("%d", e.GetPosition()));
        edit->SetInsertionPointEnd();
    });
}
