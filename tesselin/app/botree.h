#pragma once
// CBOTree: the business-object definitions of the server in the Participant Types window: a root,
// "Data" and "Business Object Definitions" with every definition under it. A definition's
// attributes are read when its node is first expanded (a placeholder child stands for them until
// then). Definitions, attributes and "Data" are dragged from here onto the relationship tree.
// Owned by CRoleTypes; UI thread only. Hostlink failures are shown with their text and the node
// keeps what it had.

#include <cstdint>

#include <wx/treectrl.h>

#include "dragpayload.h"
#include "nodetokens.h"

class CJDObj;
class CJDServer;

// The record of a node: the definition or attribute it shows, its type, its multiplicity marker
// (positive: written with "[0]" in attribute paths) and, for an attribute, its key flag.
class CBONodeInfo : public wxTreeItemData {
public:
    CBONodeInfo(int marker, CJDObj* object, int type) : m_pObject(object), m_nType(type), m_nMarker(marker) {}

    CJDObj* m_pObject;
    int m_nType;
    int m_nMarker;
    int m_bKey = 0;
    std::uint64_t m_token = 0;
};

class CBOTree : public wxTreeCtrl {
public:
    CBOTree(wxWindow* parent, wxWindowID id);
    ~CBOTree() override;

    void SetServer(CJDServer* server) { m_pServer = server; }
    void SetRootText(const wxString& text) { m_strRootText = text; }
    void Fill();
    // Deletes every node and fills again: every definition is read afresh on its next expansion.
    void Refill();
    wxTreeItemId InsertBONode(const wxString& label, const wxTreeItemId& parent, CBONodeInfo* info);

    CBONodeInfo* Info(const wxTreeItemId& item) const;
    wxTreeItemId ItemOfToken(std::uint64_t token) const;
    // The multiplicity marker of a token's node; 0 when it is gone.
    int MarkerOfToken(std::uint64_t token) const;
    // The node labelled `label` among the children of `parent`.
    wxTreeItemId FindChild(const wxTreeItemId& parent, const wxString& label) const;
    // The "Business Object Definitions" node.
    wxTreeItemId DefinitionsNode() const { return m_defsNode; }
    wxTreeItemId DataNode() const { return m_dataNode; }

    // The attribute path of a definition or attribute node ("Customer.Address[0].Street").
    wxString AttributePath(const wxTreeItemId& item) const;
    // The payload of a drag of this node; kind -1 for nodes that are not dragged.
    CRelDragPayload DragPayload(const wxTreeItemId& item) const;
    // Loads a double-clicked definition that has no children.
    void LoadLeafDefinition(const wxTreeItemId& item);

private:
    void OnItemExpanding(wxTreeEvent& event);
    void OnDeleteItem(wxTreeEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    wxTreeItemId TopDefinition(wxTreeItemId item) const;

    CJDServer* m_pServer = nullptr;
    wxString m_strRootText;
    wxTreeItemId m_defsNode, m_dataNode;
    CNodeTokens m_tokens;
};
