#pragma once
// CSettingsDialog: "Advanced Settings", the storage settings of the relationship definitions. A
// tree of every definition on the left chooses the node whose page shows on the right; what the
// user changes is held as pending settings on the node's record and written into the Hostlink
// objects only by OK (they reach the server when the definition is saved). "Global defaults..."
// edits the global default connection at once. Modal; UI thread only. A node whose settings could
// not be written keeps them and stays selected, with the dialog open.

#include <vector>

#include <wx/dialog.h>
#include <wx/stattext.h>

#include "reltree.h"

class CJDObj;
class CJDServer;
class CRelSettings;
class CRoleSettings;
class CRolleTypeSettings;
class CRoleBOAttrSettings;

class CSettingsDialog : public wxDialog {
public:
    enum { IDC_TREE = 1000, IDC_GLOBAL_DEFAULTS = 1037, IDC_OBJECT_NAME = 1038 };

    // `start`: the object whose node is selected at opening; null selects the first relationship.
    CSettingsDialog(wxWindow* parent, CJDServer* server, CJDObj* start);

    CRelTree* Tree() const { return m_tree; }
    CRelSettings* RelPage() const { return m_relPage; }
    CRoleSettings* RolePage() const { return m_rolePage; }
    CRolleTypeSettings* RoleBOPage() const { return m_roleBOPage; }
    CRoleBOAttrSettings* AttrPage() const { return m_attrPage; }
    wxStaticText* ObjectName() const { return m_objectName; }
    // The page shown now, or null.
    wxWindow* ShownPage() const;
    const std::vector<wxTreeItemId>& ChangedNodes() const { return m_changed; }

    void ShowPage(const wxTreeItemId& node);
    void SavePage(const wxTreeItemId& node);
    // OK: applies every changed node; true when all were applied (the dialog then ends).
    bool Apply();
    void OnGlobalDefaults();

private:
    void OnSelChanged(wxTreeEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // The node's pending settings, made from the object's values when it has none.
    CNodeProperties* Pending(const wxTreeItemId& node);

    CJDServer* m_pServer;
    CRelTree* m_tree;
    CRelSettings* m_relPage;
    CRoleSettings* m_rolePage;
    CRolleTypeSettings* m_roleBOPage;
    CRoleBOAttrSettings* m_attrPage;
    wxStaticText* m_objectName;
    wxTreeItemId m_shown;
    std::vector<wxTreeItemId> m_changed;
};
