#pragma once
// CDlgInstsFound: the modeless window "Relationship IDs". It lists, sorted by text, the instance
// ID of every participant that the view's last find collected (an instance once per participant
// found in it), as the list was when the window opened; a double click on an ID makes that
// instance the view's current row, or tells that no row shows it. The list is virtual: a find of
// every loaded instance opens at once. Several may be open at once. The view is its parent: the
// window goes with it, and it destroys itself when closed. UI thread only.

#include <memory>
#include <vector>

#include <wx/dialog.h>

class CTavoView;
class wxListCtrl;
class wxListEvent;

class CDlgInstsFound : public wxDialog {
public:
    enum { IDC_IDS = 2006 };

    // `text` names the search (kept, not shown).
    CDlgInstsFound(const wxString& text, CTavoView* view);

    const wxString& Text() const { return m_text; }
    wxListCtrl* List() const { return m_list; }
    // The entries in the order shown, and the index of the first that reads `id` (-1 for none).
    const std::vector<wxString>& Entries() const { return *m_ids; }
    int FindEntry(const wxString& id) const;
    // What a double click on the entry at `index` does.
    void GoToEntry(int index);

private:
    void OnActivated(wxListEvent& event);

    wxString m_text;
    CTavoView* m_view;
    // Shared with the list, which may outlive the dialog's members while it is destroyed.
    std::shared_ptr<std::vector<wxString>> m_ids;
    wxListCtrl* m_list;
};
