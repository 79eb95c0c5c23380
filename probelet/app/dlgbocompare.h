#pragma once
// The comparison dialog: how two business objects of one definition differ, as rows of a
// read-only tree-list under the headings "Name", "Type", the first instance's variable name and
// the second's (or "Response"). Made by the workbench tree for one run; user-interface thread
// only; it shows what it is given and fails in nothing.

#include <wx/dialog.h>

class BusinessObject;
class CTLBOInst;

class CDlgBOCompare : public wxDialog {
public:
    // `first` and `second` (both present) stay owned by the caller for the dialog's life.
    CDlgBOCompare(wxWindow* parent, const BusinessObject& first, const wxString& firstHeading,
                  const BusinessObject& second, const wxString& secondHeading);

    CTLBOInst* GetList() const { return m_list; }

private:
    CTLBOInst* m_list = nullptr;
};
