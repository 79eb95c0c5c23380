/*
 * Text events mark the pane as modified; loading uses ChangeValue, which sends no such event, so a
 * load ends unmodified.
 */
#include "vwcomment.h"

CVwComment::CVwComment(wxWindow* parent)
    : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_NOHIDESEL | wxVSCROLL) {
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        m_bModified = true;
        event.Skip();
    });
}

void CVwComment::LoadText(const wxString& text) {
    ChangeValue(text);
    m_bModified = false;
}
