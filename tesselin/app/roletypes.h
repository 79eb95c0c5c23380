#pragma once
// CRoleTypes: the Participant Types window, a modeless, resizable tool window holding the tree of
// the server's business-object definitions (CBOTree) to drag from. The main frame creates it on
// first use and destroys it at Disconnect; closing it only hides it. UI thread only.

#include <wx/dialog.h>

#include "botree.h"

class CJDServer;

class CRoleTypes : public wxDialog {
public:
    enum { IDC_TREE = 1000 };
    // Creates the window with its tree filled and the root expanded.
    CRoleTypes(wxWindow* parent, CJDServer* server);

    // Hands the server object to the tree.
    void SetServer(CJDServer* server) { m_tree->SetServer(server); }
    CBOTree* Tree() const { return m_tree; }

private:
    CBOTree* m_tree;
};
