#pragma once
// CDlgDelBo: the Delete Business Objects dialog. Lists the open map's business objects with a tick
// box each; a click on a row (or Space on the selected row) ticks or unticks it. "&Delete" asks
// whether the ticked objects and their rules may go (string 758 for one, 759 for several) and
// ends with OK and their names in m_boNames; with nothing ticked, or No, it ends as cancelled.
// The document deletes them after OK. Lives on the caller's stack for one ShowModal; UI thread
// only.

#include <wx/dialog.h>

class CListFindBox;
class wxListCtrl;

class CDlgDelBo : public wxDialog {
public:
    enum { IDD = 141, IDC_LIST = 1007 };
    enum { COL_DELETE = 0, COL_NAME = 1, COL_TYPE = 2 };

    explicit CDlgDelBo(wxWindow* parent);

    wxArrayString m_boNames;  // the ticked objects' instance names in list order, after OK

    wxListCtrl* List() const { return m_list; }
    bool IsMarked(long row) const;
    void ToggleMark(long row);
    void OnOK();

private:
    void SizeColumns();

    wxListCtrl* m_list = nullptr;
    CListFindBox* m_findBox = nullptr;
};
