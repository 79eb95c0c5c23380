#pragma once
// CDlgBreakpt: the Breakpoints dialog. Lists the open map's breakpoints (the destination paths of
// the rules that carry one), sorted, with the list find box; "&Delete" takes the selected rows out
// and records their paths, "Clear &All" empties the list and records that every breakpoint goes.
// The dialog only collects the choice: the document applies it after OK. Lives on the caller's
// stack for one ShowModal; UI thread only.

#include <wx/dialog.h>

class CListFindBox;
class wxListCtrl;

class CDlgBreakpt : public wxDialog {
public:
    enum { IDD = 197, IDC_CLEAR_ALL = 1074, IDC_DELETE = 1075, IDC_LIST = 1076 };

    explicit CDlgBreakpt(wxWindow* parent);

    bool m_bClearAll = false;               // "Clear &All" was pressed
    wxArrayString m_deletedBreakpoints;     // the paths "&Delete" took out, in that order

    wxListCtrl* List() const { return m_list; }
    CListFindBox* FindBox() const { return m_findBox; }
    void OnDelete();
    void OnClearAll();

private:
    wxListCtrl* m_list = nullptr;
    CListFindBox* m_findBox = nullptr;
};
