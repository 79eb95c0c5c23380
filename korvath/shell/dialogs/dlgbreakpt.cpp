/*
 * Shows the breakpoint paths in the active document's index and gathers the removals the user asks
 * for. The rows are the working state: a deletion reads the paths from the selected rows, records
 * them, and only then drops the rows. Clearing everything replaces the single deletions recorded
 * earlier with one flag.
 */
#include "dlgbreakpt.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "korvathdoc.h"
#include "listfindlink.h"

namespace {

enum { IDC_FIND_EDIT = 1006 };

}  // namespace

CDlgBreakpt::CDlgBreakpt(wxWindow* parent)
    : wxDialog(parent, IDD, "Breakpoints", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(380, 240),
                            wxLC_REPORT | wxBORDER_SUNKEN);
    m_findBox = CreateListFindBox(this, m_list, 0, IDC_FIND_EDIT);
    m_list->InsertColumn(0, "Breakpoints");
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    if (doc)
        m_list->SetImageList(doc->GetImageList(), wxIMAGE_LIST_SMALL);

    auto* side = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, "&OK");
    ok->SetDefault();
    side->Add(ok, 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(new wxButton(this, wxID_CANCEL, "C&ancel"), 0, wxEXPAND | wxBOTTOM, 18);
    side->Add(new wxButton(this, IDC_DELETE, "&Delete"), 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(new wxButton(this, IDC_CLEAR_ALL, "Clear &All"), 0, wxEXPAND);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_findBox, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(m_list, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(left, 1, wxEXPAND | wxALL, 8);
    sizer->Add(side, 0, wxTOP | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);
    // The width is read after the fit, when the list has its laid-out size; 200 is the floor.
    m_list->SetColumnWidth(0, std::max(m_list->GetClientSize().x, 200));

    if (doc) {
        wxArrayString paths;
        doc->Indexes().GetBreakpointPaths(paths);
        paths.Sort();
        for (const wxString& path : paths)
            m_list->InsertItem(m_list->GetItemCount(), path, IMG_BREAKPOINT);
    }

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); }, IDC_CLEAR_ALL);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        // Ending is put off until the list has finished with its own event. IsModal is asked again
        // at that point because EndModal is valid only while the modal loop runs, and a second
        // activation may already be queued.
        CallAfter([this] {
            if (IsModal())
                EndModal(wxID_OK);
        });
    });
    // The Delete key takes the selected rows out, as "&Delete" does.
    m_list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& e) {
        if (e.GetKeyCode() == WXK_DELETE)
            OnDelete();
        else
            e.Skip();
    });
    CentreOnParent();
}

void CDlgBreakpt::OnDelete() {
    // From the bottom up, so that the rows still to take keep their numbers.
    std::vector<long> rows;
    // The search goes on from the row after r, so the numbers are gathered in ascending order,
    // which the reversed loop below relies on.
    for (long r = FirstSelectedRow(m_list); r >= 0;
         r = m_list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(r);
    // The paths must be read before any row goes, since a row's text is lost with it.
    for (long r : rows)
        m_deletedBreakpoints.push_back(m_list->GetItemText(r));
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_list->DeleteItem(*it);
}

void CDlgBreakpt::OnClearAll() {
    m_bClearAll = true;
    // The flag covers the paths recorded so far, and the emptied list has no rows left to add
    // more.
    m_deletedBreakpoints.clear();
    m_list->DeleteAllItems();
}
