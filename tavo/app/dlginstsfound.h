#pragma once
// CDlgInstsFound: the modeless window "Relationship IDs". It lists, sorted by text, the instance
// ID of every participant that the view's last find collected (an instance once per participant
// found in it), as the list was when the window opened; a double click on an ID makes that
// instance the view's current row, or tells that no row shows it. Several may be open at once.
// The view is its parent: the window goes with it, and it destroys itself when closed. UI thread
// only.

#include <wx/dialog.h>

class CTavoView;
class wxCommandEvent;
class wxListBox;

class CDlgInstsFound : public wxDialog {
public:
    enum { IDC_IDS = 2006 };

    // `text` names the search (kept, not shown).
    CDlgInstsFound(const wxString& text, CTavoView* view);

    wxListBox* List() const { return m_list; }
    const wxString& Text() const { return m_text; }
    // What a double click on the entry at `index` does.
    void GoToEntry(int index);

private:
    void OnDoubleClick(wxCommandEvent& event);

    wxString m_text;
    CTavoView* m_view;
    wxListBox* m_list;
};
