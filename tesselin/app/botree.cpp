/*
 * Shows the server's business-object definitions as a tree that loads itself step by step. Fill
 * adds the fixed top nodes and the definitions, and InsertBONode hangs a placeholder under each
 * definition so that it can be expanded; OnItemExpanding then swaps the placeholder for the real
 * attributes. Each node owns a CBONodeInfo and is entered in m_tokens, so a drag can name its
 * source by number and the number stops resolving once the node is deleted. OnBeginDrag turns the
 * node into a payload, whose path is built by walking up from the node.
 */
#include "botree.h"

#include <wx/dnd.h>
#include <wx/utils.h>

#include <hostlink.h>
#include <messageservice.h>

#include "droprules.h"
#include "nodetypes.h"
#include "reldroptarget.h"
#include "tesselinstrings.h"
#include "treeimages.h"

namespace {
void ShowTreeFailure(const CJDException& e) {
    CMessageService::Get().MessageBox(e.getExceptionStr(), "Tesselin", wxOK | wxICON_EXCLAMATION);
}

int ImageOf(const CBONodeInfo& info) {
    switch (info.m_nType) {
    case BO_NODE_ROOT: return IMG_BO_ROOT;
    case BO_NODE_DATA: return IMG_DATA;
    case BO_NODE_GROUP: return IMG_GROUP;
    case BO_NODE_DEFINITION: return IMG_BUSINESS_OBJECT;
    // Attributes are the one type with two images, so the key flag has to be set in the record
    // before the node is inserted.
    case BO_NODE_ATTRIBUTE: return info.m_bKey ? IMG_DEF_KEY_ATTRIBUTE : IMG_DEF_ATTRIBUTE;
    default: return IMG_PLACEHOLDER;
    }
}
}  // namespace

CBOTree::CBOTree(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE),
      m_strRootText(TesselinString(IDS_PARTICIPANT_TYPES)) {
    // AssignImageList hands the list to the control, which deletes it; SetImageList would leave
    // that to this class.
    AssignImageList(MakeTreeImages());
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CBOTree::OnItemExpanding, this);
    Bind(wxEVT_TREE_DELETE_ITEM, &CBOTree::OnDeleteItem, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CBOTree::OnActivated, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CBOTree::OnBeginDrag, this);
}

CBOTree::~CBOTree() {
    // The nodes go while this tree's members still exist (see CRelTree).
    DeleteAllItems();
    // Without this, a delete event sent while the base class is being destroyed could reach
    // OnDeleteItem after m_tokens is gone.
    Unbind(wxEVT_TREE_DELETE_ITEM, &CBOTree::OnDeleteItem, this);
}

// The cast is unchecked: it relies on nodes being added through InsertBONode, which attaches a
// CBONodeInfo to each. An invalid item gives null, and callers lean on that instead of testing the
// item first.
CBONodeInfo* CBOTree::Info(const wxTreeItemId& item) const {
    return item.IsOk() ? static_cast<CBONodeInfo*>(GetItemData(item)) : nullptr;
}

wxTreeItemId CBOTree::ItemOfToken(std::uint64_t token) const { return m_tokens.Find(token); }

int CBOTree::MarkerOfToken(std::uint64_t token) const {
    const CBONodeInfo* info = Info(ItemOfToken(token));
    return info ? info->m_nMarker : 0;
}

wxTreeItemId CBOTree::FindChild(const wxTreeItemId& parent, const wxString& label) const {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(parent, cookie); c.IsOk(); c = GetNextChild(parent, cookie))
        if (GetItemText(c) == label)
            return c;
    return wxTreeItemId();
}

// Expects an empty tree, because it adds a root; Refill clears the old nodes first. When the
// definitions cannot be had the tree stays without a root, so callers must check GetRootItem()
// before using it.
void CBOTree::Fill() {
    CJDBusObjDefMap* defs = CDataManager::InitInstance()->GetBODefs(0);
    if (!defs)
        return;
    const wxTreeItemId root = InsertBONode(m_strRootText, wxTreeItemId(), new CBONodeInfo(0, nullptr, BO_NODE_ROOT));
    SetItemBold(root);
    m_dataNode = InsertBONode(TesselinString(IDS_DATA), root, new CBONodeInfo(0, nullptr, BO_NODE_DATA));
    m_defsNode = InsertBONode("Business Object Definitions", root, new CBONodeInfo(0, nullptr, BO_NODE_GROUP));
    for (const auto& [name, def] : *defs)
        InsertBONode(def->name(0), m_defsNode, new CBONodeInfo(0, def, BO_NODE_DEFINITION));
    if (GetChildrenCount(m_defsNode, false) > 1)
        SortChildren(m_defsNode);
    Expand(m_defsNode);
}

void CBOTree::Refill() {
    DeleteAllItems();
    m_tokens.Clear();
    // The stored ids point at deleted nodes by now. Resetting them matters when Fill returns
    // early, since DefinitionsNode() and DataNode() then give invalid items instead of stale ones.
    m_defsNode = m_dataNode = wxTreeItemId();
    Fill();
}

// Takes over `info`: the tree deletes it with the node. An invalid parent makes the node the root.
// The image is read from the record here, so type and key flag must be final before the call.
wxTreeItemId CBOTree::InsertBONode(const wxString& label, const wxTreeItemId& parent, CBONodeInfo* info) {
    const int image = ImageOf(*info);
    const wxTreeItemId item = parent.IsOk() ? AppendItem(parent, label, image, image, info)
                                            : AddRoot(label, image, image, info);
    // The token can be given only now, as it stands for an item that did not exist before the
    // append.
    info->m_token = m_tokens.Add(item);
    // The placeholder gives the node its expand button. The call recurses once and stops, because
    // a placeholder is not itself a definition.
    if (info->m_nType == BO_NODE_DEFINITION)
        InsertBONode(wxString(), item, new CBONodeInfo(-1, nullptr, BO_NODE_PLACEHOLDER));
    return item;
}

void CBOTree::OnItemExpanding(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = GetFirstChild(item, cookie);
    const CBONodeInfo* firstInfo = Info(first);
    // A first child of any other type means the attributes were read earlier, and no child means
    // there is nothing to swap; both leave the node as it is.
    if (!firstInfo || firstInfo->m_nType != BO_NODE_PLACEHOLDER)
        return;
    wxBusyCursor wait;
    // Removed before the read, so a definition whose read fails at once ends up with no children.
    // LoadLeafDefinition accepts just such a node and reads it again on a double-click.
    Delete(first);
    const CBONodeInfo* info = Info(item);
    // Gives null both for a record without an object and for an object that is no business-object
    // definition; the node then simply stays empty.
    auto* def = info ? dynamic_cast<CJDBusObjDef*>(info->m_pObject) : nullptr;
    if (!def)
        return;
    try {
        const CBODefAttrArray* attrs = def->GetAttrs(1);
        for (CBODefAttr* attr : *attrs) {
            if (attr->IsSimple()) {
                auto* rec = new CBONodeInfo(-1, attr, BO_NODE_ATTRIBUTE);
                // Set before InsertBONode, which picks the key or the plain image from it.
                rec->m_bKey = attr->m_bIsKey;
                InsertBONode(attr->name(0), item, rec);
            } else {
                // Any child held under a multiplicity text, once or several times, is written
                // with its index in attribute paths.
                CJDBusObjDef* child = CDataManager::InitInstance()->GetBO(attr->GetTypeName(), 0, 0);
                InsertBONode(attr->name(0), item,
                             new CBONodeInfo(attr->GetCardinality().empty() ? -1 : 1, child,
                                             BO_NODE_DEFINITION));
            }
        }
        if (GetChildrenCount(item, false) > 1)
            SortChildren(item);
    } catch (const CJDException& e) {
        ShowTreeFailure(e);
    }
}

void CBOTree::LoadLeafDefinition(const wxTreeItemId& item) {
    const CBONodeInfo* info = Info(item);
    auto* def = info && info->m_nType == BO_NODE_DEFINITION ? dynamic_cast<CJDBusObjDef*>(info->m_pObject) : nullptr;
    // Placeholders count as children, so a definition that was not yet expanded is left to
    // OnItemExpanding. What remains are definitions whose expansion left them empty.
    if (!def || GetChildrenCount(item, false) > 0)
        return;
    wxBusyCursor wait;
    try {
        const CBODefAttrArray* attrs = def->GetAttrs(1);
        for (CBODefAttr* attr : *attrs) {
            // The same rule as an expansion: the simple-type flag decides, and a child business
            // object is found by its type name.
            if (attr->IsSimple()) {
                auto* rec = new CBONodeInfo(0, attr, BO_NODE_ATTRIBUTE);
                rec->m_bKey = attr->m_bIsKey;
                InsertBONode(attr->name(0), item, rec);
            } else {
                CJDBusObjDef* child = CDataManager::InitInstance()->GetBO(attr->GetTypeName(), 0, 0);
                InsertBONode(attr->name(0), item, new CBONodeInfo(0, child, BO_NODE_DEFINITION));
            }
        }
    } catch (const CJDException& e) {
        ShowTreeFailure(e);
    }
}

void CBOTree::OnActivated(wxTreeEvent& event) {
    LoadLeafDefinition(event.GetItem());
    // Skipping passes the event on, so the control's own handling of a double-click still takes
    // place.
    event.Skip();
}

// Runs for every node that goes, also for those removed by DeleteAllItems, and keeps m_tokens from
// resolving a token to a dead item.
void CBOTree::OnDeleteItem(wxTreeEvent& event) {
    if (const CBONodeInfo* info = Info(event.GetItem()))
        m_tokens.Remove(info->m_token);
    event.Skip();
}

// Climbs until the parent is the definitions node. From Street under Address under Customer it
// steps to Address, then to Customer, and returns Customer. A node outside that branch, such as
// "Data", ends at the root and gives an invalid item.
wxTreeItemId CBOTree::TopDefinition(wxTreeItemId item) const {
    while (item.IsOk() && GetItemParent(item).IsOk() && GetItemParent(item) != m_defsNode)
        item = GetItemParent(item);
    return GetItemParent(item) == m_defsNode ? item : wxTreeItemId();
}

wxString CBOTree::AttributePath(const wxTreeItemId& item) const {
    const CBONodeInfo* info = Info(item);
    // "Data" is not below m_defsNode, so the walk below would run on through the root and add its
    // caption to the path.
    if (info && info->m_nType == BO_NODE_DATA)
        return TesselinString(IDS_DATA);
    std::vector<std::pair<wxString, int>> nodes;
    // Collects from the node upwards, leaf first, and stops short of the definitions node. With
    // Address held under a multiplicity text, Street gives Street (-1), Address (1), Customer (0),
    // which stands for "Customer.Address[0].Street".
    for (wxTreeItemId at = item; at.IsOk() && at != m_defsNode; at = GetItemParent(at)) {
        const CBONodeInfo* rec = Info(at);
        nodes.emplace_back(GetItemText(at), rec ? rec->m_nMarker : 0);
    }
    return CRelDropRules::AttributePath(nodes);
}

CRelDragPayload CBOTree::DragPayload(const wxTreeItemId& item) const {
    CRelDragPayload payload;
    const CBONodeInfo* info = Info(item);
    if (!info || (info->m_nType != BO_NODE_DEFINITION && info->m_nType != BO_NODE_ATTRIBUTE &&
                  info->m_nType != BO_NODE_DATA))
        return payload;
    payload.m_nKind = info->m_nType;
    payload.m_strPath = AttributePath(item);
    payload.m_pid = wxGetProcessId();
    // The token comes from this tree's own table, so it has a meaning only together with the
    // process id set beside it.
    payload.m_token = info->m_token;
    if (info->m_nType != BO_NODE_DATA) {
        // The version is that of the definition directly holding an attribute, while the name
        // below is that of the topmost definition. Dragging Street from Customer.Address sends
        // Address's version and the name Customer.
        const wxTreeItemId defNode = info->m_nType == BO_NODE_DEFINITION ? item : GetItemParent(item);
        if (const CBONodeInfo* defInfo = Info(defNode))
            if (defInfo->m_pObject)
                payload.m_strVersion = defInfo->m_pObject->version();
        payload.m_strBOName = GetItemText(TopDefinition(item));
    }
    return payload;
}

void CBOTree::OnBeginDrag(wxTreeEvent& event) {
    const CRelDragPayload payload = DragPayload(event.GetItem());
    if (payload.m_nKind < 0)
        return;
    // The event is not allowed, so the control starts no item drag of its own; RunDrag carries out
    // the whole drag with the payload.
    CRelDropTarget::RunDrag(this, payload);
}
