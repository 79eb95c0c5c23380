/*
 * Ties a find box to one column of a list control through callbacks for the row count, the row
 * text and showing a hit, and reports selection changes back to the finder.
 */
#include "listfindlink.h"

void SelectListRow(wxListCtrl* list, long row) {
    list->EnsureVisible(row);
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

long FirstSelectedRow(const wxListCtrl* list) {
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

CListFindBox* CreateListFindBox(wxWindow* parent, wxListCtrl* list, int column, int editId) {
    auto* box = new CListFindBox(
        parent, list, [list] { return list->GetItemCount(); },
        [list, column](int row) { return list->GetItemText(row, column); },
        [list](int row) { SelectListRow(list, row); }, editId);
    // Runs on deselecting too, so that with no row left selected the position goes to -1.
    auto follow = [list, box](wxListEvent& e) {
        e.Skip();
        box->Finder().SetPosition(static_cast<int>(FirstSelectedRow(list)));
    };
    list->Bind(wxEVT_LIST_ITEM_SELECTED, follow);
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, follow);
    return box;
}
