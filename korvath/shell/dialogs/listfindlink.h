#pragma once
// The list find box (mapdialogs.h) joined to a report list of the dialogs here: the box searches
// the texts of one column, a hit is selected, focused and scrolled into view, and the find
// position follows the list's first selected row. UI thread only.

#include "mapdialogs.h"

// A find box for `list`, a child of `parent`, with its Find edit under `editId`.
CListFindBox* CreateListFindBox(wxWindow* parent, wxListCtrl* list, int column = 0,
                                int editId = CListFindBox::IDC_FIND_EDIT);
// Selects, focuses and shows the row.
void SelectListRow(wxListCtrl* list, long row);
// The first selected row, -1 for none.
long FirstSelectedRow(const wxListCtrl* list);
