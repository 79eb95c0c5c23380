#pragma once
// CDlgMultiAttr: the Multiple Attributes picker. Shows the map's business objects as a tree, each
// opened into its attributes (from the server's definition, fetched when the row opens, or from a
// temporary business object's own list), with a tick box on every attribute; the rule's present
// sources start ticked. A find box selects the first visible row whose name begins with the text.
// OK replaces the rule's sources with the ticked attributes in the order they were ticked, each
// resolved by the document; Cancel leaves the rule untouched. The tree keeps names and paths only,
// never a definition, so a definition the server deletes meanwhile is never read. A business
// object whose type the server does not know is greyed, cannot be selected and shows no
// attributes; its picked paths stay picked. Lives on the caller's stack for one DoModal; UI thread
// only.

#include <map>
#include <vector>

#include <wx/dialog.h>
#include <wx/treebase.h>

#include "operations.h"

class CListFindBox;
class CTreeComboCtrl;

class CDlgMultiAttr : public wxDialog {
public:
    enum { IDD = 104, IDC_TREE = 1005, IDC_FIND_EDIT = 1006 };
    // Item numbers of the tree's rows: an attribute, a temporary business object, a source or
    // destination business object or an attribute that is itself a business object.
    enum { ROW_ATTR = 0, ROW_TMP_BUSOBJ = 412, ROW_BUSOBJ = 413 };

    // `rule` is the caller's; its sources are replaced only on OK.
    CDlgMultiAttr(COperationBase* rule, wxWindow* parent);

    // 1 on OK (the rule's sources are the picked attributes), wxID_CANCEL otherwise.
    int DoModal();

    CTreeComboCtrl* Tree() const { return m_tree; }
    CListFindBox* FindBox() const { return m_findBox; }
    // The picked attributes' paths in picking order.
    const wxArrayString& GetPickedPaths() const { return m_picked; }
    // The row whose path (instance name, then attribute names, without indexes) is `path`;
    // invalid when that row has not been shown.
    wxTreeItemId FindRow(const wxString& path) const;
    bool IsTicked(const wxTreeItemId& row) const;
    // Flips the row's tick box and picks or drops its path; nothing for a row without a box.
    void ToggleRow(const wxTreeItemId& row);

private:
    struct SRow {
        wxString name;   // what the find box compares: the attribute or business-object label
        wxString type;   // the attribute's or business object's type
        wxString path;   // instance name, then "." and each attribute name
        bool hasBox = false;
    };

    void FillRoots();
    void FillChildren(const wxTreeItemId& row);
    wxTreeItemId AddRow(const wxTreeItemId& parent, const SRow& row, long number,
                        bool expandable);
    void MarkUnknown(const wxTreeItemId& row);
    bool IsPicked(const wxString& path) const;
    const SRow* RowOf(const wxTreeItemId& item) const;
    // The rows shown now (every parent open), top to bottom.
    std::vector<wxTreeItemId> VisibleRows() const;
    void OnLeftDown(wxMouseEvent& event);
    void OnOK();

    COperationBase* m_rule;
    CTreeComboCtrl* m_tree = nullptr;
    CListFindBox* m_findBox = nullptr;
    wxArrayString m_picked;
    std::map<void*, SRow> m_rows;
};
