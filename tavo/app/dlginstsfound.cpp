/*
 * Copies the instance IDs of the view's found participants as text, sorts them and shows them in a
 * virtual list. Dialog and list share one vector, which stays unchanged after the constructor, so
 * a row's index is also its index in the vector. Activating a row passes its ID to the view, which
 * selects the instance.
 */
#include "dlginstsfound.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <hostlink.h>

#include "tavoview.h"

namespace {
// A list of one column that shows the entries of a vector.
class CIdList : public wxListCtrl {
public:
    CIdList(wxWindow* parent, int id, std::shared_ptr<const std::vector<wxString>> entries)
        : wxListCtrl(parent, id, wxDefaultPosition, wxSize(200, 240),
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxLC_NO_HEADER),
          m_entries(std::move(entries)) {
        AppendColumn("ID");
        // A virtual list stores no rows: it is told the count and asks OnGetItemText for the text
        // of a row when it needs it.
        SetItemCount(static_cast<long>(m_entries->size()));
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            SetColumnWidth(0, std::max(GetClientSize().x, 20));
            // Without Skip the list's own handling of the new size would not run.
            event.Skip();
        });
    }

private:
    wxString OnGetItemText(long item, long) const override {
        return item >= 0 && item < static_cast<long>(m_entries->size()) ? (*m_entries)[item]
                                                                         : wxString();
    }

    // Shared because the dialog's members are destroyed before its child windows; the list keeps
    // the entries alive until it goes itself.
    std::shared_ptr<const std::vector<wxString>> m_entries;
};
}  // namespace

CDlgInstsFound::CDlgInstsFound(const wxString& text, CTavoView* view)
    : wxDialog(view, wxID_ANY, "Relationship IDs", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_text(text), m_view(view), m_ids(std::make_shared<std::vector<wxString>>()) {
    m_ids->reserve(view->FoundParticipants().size());
    for (const CJDParticipant* participant : view->FoundParticipants())
        m_ids->push_back(wxString::Format("%ld", participant->getInstanceId()));
    // Sorts as text, so "10" comes before "9". FindEntry's binary search needs this same order. An
    // instance with two found participants is listed twice.
    std::sort(m_ids->begin(), m_ids->end());
    m_list = new CIdList(this, IDC_IDS, m_ids);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    if (wxWindow* close = FindWindow(wxID_CANCEL))
        close->SetLabel("Close");
    SetSizerAndFit(top);

    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CDlgInstsFound::OnActivated, this);
    // The dialog is closed by Destroy, not EndModal, so it must be created with new and shown
    // modeless.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

// Gives the first of equal entries, or -1. In "10", "9", "9" the text "9" gives 1, while "5" also
// stops at 1 but does not match.
int CDlgInstsFound::FindEntry(const wxString& id) const {
    const auto it = std::lower_bound(m_ids->begin(), m_ids->end(), id);
    return it != m_ids->end() && *it == id ? static_cast<int>(it - m_ids->begin()) : -1;
}

void CDlgInstsFound::GoToEntry(int index) {
    // Accepts the -1 of FindEntry and then does nothing.
    if (index < 0 || index >= static_cast<int>(m_ids->size()))
        return;
    m_list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_view->SelectInstanceById((*m_ids)[index]);
}

void CDlgInstsFound::OnActivated(wxListEvent& event) { GoToEntry(static_cast<int>(event.GetIndex())); }
