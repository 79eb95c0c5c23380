/*
 * Shows the relationship definitions as a tree and turns what the user does there into calls on
 * the definition objects. InsertNode gives a node its record and token and builds the branch below
 * it; a node added by hand has no object until FinishLabelEdit creates one from the edited name.
 * Deletions, key toggles and index changes touch the object first and the node only when that
 * succeeded. Work that must wait for the current event is posted under the node's token, so a node
 * deleted meanwhile is skipped. m_bCreating tells a creating edit from a renaming one.
 */
#include "reltree.h"

#include <algorithm>

#include <wx/dnd.h>
#include <wx/stdpaths.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <hostlink.h>
#include <menutable.h>
#include <messageservice.h>
#include <program.h>
#include <repository.h>

#include "dlgchangeindex.h"
#include "editrules.h"
#include "launches.h"
#include "nodetypes.h"
#include "reldefsave.h"
#include "reldroptarget.h"
#include "settingsdialog.h"
#include "tesselinids.h"
#include "tesselinstrings.h"
#include "treeimages.h"

namespace {
const char* const kCaption = "Tesselin";

// A node's record keeps one of these and ContextMenu picks the entries by it. MENU_DATA has no
// case there, so a data node offers only Expand and Collapse.
enum { MENU_ROOT = 130, MENU_REL = 133, MENU_ROLE = 136, MENU_ATTR = 137, MENU_ROLEBO = 138,
       MENU_DATA = 143 };

void ShowFailure(const CJDException& e) {
    CMessageService::Get().MessageBox(e.getExceptionStr(), kCaption, wxOK | wxICON_EXCLAMATION);
}

int ImageOf(int type) {
    switch (type) {
    case REL_NODE_ROOT: return IMG_ROOT;
    case REL_NODE_RELATIONSHIP: return IMG_RELATIONSHIP;
    case REL_NODE_PARTICIPANT: return IMG_PARTICIPANT;
    case REL_NODE_PARTICIPANT_BO: return IMG_BUSINESS_OBJECT;
    case REL_NODE_DATA: return IMG_DATA;
    case REL_NODE_KEY_ATTRIBUTE: return IMG_KEY_ATTRIBUTE;
    default: return IMG_ATTRIBUTE;
    }
}

// Decides whether Rename is offered and is one input to the label-edit rule. A node without an
// object counts as new, which covers a node whose first label edit is still open; types other than
// relationship and participant are not new once they have an object.
bool IsNewObject(const CRelNodeInfo& info) {
    if (!info.m_pObject)
        return true;
    if (info.m_nType == REL_NODE_RELATIONSHIP)
        return static_cast<CJDRelationDef*>(info.m_pObject)->IsNewDef() != 0;
    if (info.m_nType == REL_NODE_PARTICIPANT)
        return static_cast<CJDRole*>(info.m_pObject)->isNew() != 0;
    return false;
}
}  // namespace

// The object pointer is shared with the original while the settings are cloned. The token is left
// out on purpose: it names one node, so whoever inserts the copy must register a new one, as
// InsertNode and MoveAttribute do. The fresh wxTreeItemData base likewise keeps the copy from
// pointing at the original's item.
CRelNodeInfo::CRelNodeInfo(const CRelNodeInfo& other)
    : wxTreeItemData(), m_pObject(other.m_pObject), m_nType(other.m_nType), m_nMenu(other.m_nMenu),
      m_pSettings(other.m_pSettings ? other.m_pSettings->Clone() : nullptr) {}

CRelTree::CRelTree(wxWindow* parent, wxWindowID id, bool dropTarget, bool editable)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE |
                     (editable ? wxTR_EDIT_LABELS : 0)),
      m_strRootText(TesselinString(IDS_RELATIONSHIP_DEFINITIONS)), m_bEditable(editable) {
    // The tree takes ownership of the image list, and below of the drop target, so neither is
    // deleted here.
    AssignImageList(MakeTreeImages());
    if (dropTarget)
        SetDropTarget(new CRelDropTarget(this));
    Bind(wxEVT_TREE_ITEM_EXPANDING, &CRelTree::OnItemExpanding, this);
    Bind(wxEVT_TREE_DELETE_ITEM, &CRelTree::OnDeleteItem, this);
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CRelTree::OnBeginLabelEdit, this);
    Bind(wxEVT_TREE_END_LABEL_EDIT, &CRelTree::OnEndLabelEdit, this);
    Bind(wxEVT_TREE_BEGIN_DRAG, &CRelTree::OnBeginDrag, this);
    Bind(wxEVT_RIGHT_DOWN, &CRelTree::OnRightDown, this);
    if (editable)
        Bind(wxEVT_KEY_DOWN, &CRelTree::OnKeyDown, this);
}

CRelTree::~CRelTree() {
    // The nodes go while this tree's members still exist: the base class would delete them
    // later, sending their deletion to handlers of a tree already gone.
    onNodeGone = nullptr;
    // With the callback cleared, these deletions reach only the token table; the Unbind after them
    // stops a later deletion event from arriving here.
    DeleteAllItems();
    Unbind(wxEVT_TREE_DELETE_ITEM, &CRelTree::OnDeleteItem, this);
}

// Gives null for an invalid item, so callers can pass a selection or a hit-test result unchecked
// and test only the record. The cast holds because this class attaches nothing but CRelNodeInfo to
// its nodes.
CRelNodeInfo* CRelTree::Info(const wxTreeItemId& item) const {
    return item.IsOk() ? static_cast<CRelNodeInfo*>(GetItemData(item)) : nullptr;
}

wxTreeItemId CRelTree::ItemOfToken(std::uint64_t token) const { return m_tokens.Find(token); }

// Searches depth first, the node itself before its children, and compares object addresses, not
// names. An invalid start means the whole tree. A null object must be turned away, since the root
// and unfinished new nodes hold null and would match it.
wxTreeItemId CRelTree::FindObject(const CJDObj* object, wxTreeItemId from) const {
    if (!from.IsOk())
        from = GetRootItem();
    if (!from.IsOk() || !object)
        return wxTreeItemId();
    const CRelNodeInfo* info = Info(from);
    if (info && info->m_pObject == object)
        return from;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(from, cookie); c.IsOk(); c = GetNextChild(from, cookie)) {
        wxTreeItemId found = FindObject(object, c);
        if (found.IsOk())
            return found;
    }
    return wxTreeItemId();
}

// --- filling

void CRelTree::Fill(CJDServer* server, CJDObj* select, int mode) {
    m_pServer = server;
    if (!server)
        return;
    // The name is put before the present text, so Clear has to run between two fills: without it a
    // second fill from server S would give "S : S : " before the caption.
    m_strRootText = server->name(0) + " : " + m_strRootText;
    try {
        CJDRelationDefMap* defs = CDataManager::InitInstance()->GetRelationshipDefs(mode);
        if (!defs) {
            // Without a map no root is inserted and the tree stays empty; the user sees a message
            // only if the data manager has an error text.
            const wxString error = CDataManager::InitInstance()->GetLastError();
            if (!error.empty())
                CMessageService::Get().MessageBox(error, kCaption, wxOK | wxICON_EXCLAMATION);
            return;
        }
        {
            // Frozen, the tree lays its nodes out once when it is next painted.
            wxWindowUpdateLocker frozen(this);
            const wxTreeItemId root =
                InsertNode(m_strRootText, wxTreeItemId(),
                           new CRelNodeInfo(MENU_ROOT, nullptr, REL_NODE_ROOT));
            SetItemBold(root);
            // The relationships stand in the map's own order, and InsertNode adds the whole branch
            // of each one.
            for (const auto& [name, def] : *defs)
                InsertNode(def->name(0), root,
                           new CRelNodeInfo(MENU_REL, def, REL_NODE_RELATIONSHIP));
            // The object to select is found by its address, so it must be one from this map or
            // below it; otherwise the root is selected.
            const wxTreeItemId chosen = select ? FindObject(select, root) : wxTreeItemId();
            if (chosen.IsOk()) {
                SelectItem(chosen);
                Expand(chosen);
            } else {
                SelectItem(root);
            }
        }
        // Stored definitions that could not be read (their database password cannot be
        // unlocked) are not in the tree: the server says why.
        const wxString unreadable = CDataManager::InitInstance()->GetUnreadableRelationshipsError();
        if (!unreadable.empty())
            CMessageService::Get().MessageBox(unreadable, kCaption, wxOK | wxICON_EXCLAMATION);
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
}

std::vector<CRelTree::SChildNode> CRelTree::ChildNodes(int type, CJDObj* object) {
    // Lists the direct children an object should have, without touching the tree. A null object
    // has none, and neither have attributes and data nodes, which is what ends the recursion in
    // InsertNode.
    std::vector<SChildNode> children;
    if (!object)
        return children;
    switch (type) {
    case REL_NODE_RELATIONSHIP:
        // The map holds the participants in the order of their labels already.
        for (const auto& [name, role] : *static_cast<CJDRelationDef*>(object)->getRoles(0))
            children.push_back({role->name(0), MENU_ROLE, role, REL_NODE_PARTICIPANT});
        break;
    case REL_NODE_PARTICIPANT:
        // A participant has at most one child: a business object if its type is a CJDRoleBO, a
        // data node for another type, nothing while no type is set.
        if (CJDObj* roleType = static_cast<CJDRole*>(object)->getRoleType()) {
            if (auto* bo = dynamic_cast<CJDRoleBO*>(roleType))
                children.push_back({bo->getBusinessObjectName(), MENU_ROLEBO, bo, REL_NODE_PARTICIPANT_BO});
            else
                children.push_back({TesselinString(IDS_DATA), MENU_DATA, roleType, REL_NODE_DATA});
        }
        break;
    case REL_NODE_PARTICIPANT_BO: {
        // Keys and the others, sorted by label together.
        auto* bo = static_cast<CJDRoleBO*>(object);
        for (const auto& [name, attr] : bo->m_mapKeyAttrs)
            children.push_back({attr->name(0), MENU_ATTR, attr, REL_NODE_KEY_ATTRIBUTE});
        for (const auto& [name, attr] : bo->m_mapOtherAttrs)
            children.push_back({attr->name(0), MENU_ATTR, attr, REL_NODE_ATTRIBUTE});
        // Cmp is case-sensitive, the same order OnCompareItems uses, so a later SortChildren does
        // not reshuffle a freshly filled branch.
        std::sort(children.begin(), children.end(),
                  [](const SChildNode& a, const SChildNode& b) { return a.label.Cmp(b.label) < 0; });
        break;
    }
    default:
        break;
    }
    return children;
}

// An invalid parent makes the node the root. The tree owns `info` from the insertion on, and the
// token can be registered only then, because it maps to the finished item. The children follow by
// recursion: a relationship with two participants, each with a business object of three
// attributes, gives 1 + 2 + 2 + 6 = 11 nodes.
wxTreeItemId CRelTree::InsertNode(const wxString& label, const wxTreeItemId& parent,
                                  CRelNodeInfo* info) {
    const int image = ImageOf(info->m_nType);
    const wxTreeItemId item = parent.IsOk() ? AppendItem(parent, label, image, image, info)
                                            : AddRoot(label, image, image, info);
    info->m_token = m_tokens.Add(item);
    // The whole branch at once, in its sorted order.
    for (const SChildNode& c : ChildNodes(info->m_nType, info->m_pObject))
        InsertNode(c.label, item, new CRelNodeInfo(c.menu, c.object, c.type));
    return item;
}

void CRelTree::Clear() {
    // The nodes go before the token table, so that OnDeleteItem can still report each token to
    // onNodeGone. Clearing the table does not restart its counter, so a token from before the
    // clear finds no new node.
    DeleteAllItems();
    m_tokens.Clear();
    m_bContextMenus = true;
    m_bCreating = false;
    m_pServer = nullptr;
    m_strRootText = TesselinString(IDS_RELATIONSHIP_DEFINITIONS);
}

// Closes the children before the node itself, so that opening the node again shows its branches
// closed. An invalid item stands for the root and thus the whole tree.
void CRelTree::CollapseBranch(wxTreeItemId item) {
    if (!item.IsOk())
        item = GetRootItem();
    if (!item.IsOk())
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
        CollapseBranch(c);
    Collapse(item);
}

void CRelTree::ExpandSelectedAll() {
    const wxTreeItemId item = GetSelection();
    if (item.IsOk())
        ExpandAllChildren(item);
}

// SortChildren calls this. The comparison is case-sensitive, so capitals come first: "Zone" stands
// before "area".
int CRelTree::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) {
    return GetItemText(a).Cmp(GetItemText(b));
}

// Counts direct children only; an invalid item, such as the parent of the root, is ignored.
void CRelTree::SortChildrenOf(const wxTreeItemId& item) {
    if (item.IsOk() && GetChildrenCount(item, false) > 1)
        SortChildren(item);
}

// Runs `act` after the current event has been handled. Only the token is kept, because an item id
// would dangle if the node were deleted in between; the token then finds nothing and `act` is not
// called.
void CRelTree::PostForNode(const wxTreeItemId& item, std::function<void(const wxTreeItemId&)> act) {
    const CRelNodeInfo* info = Info(item);
    if (!info)
        return;
    const std::uint64_t token = info->m_token;
    CallAfter([this, token, act = std::move(act)] {
        const wxTreeItemId node = ItemOfToken(token);
        if (node.IsOk())
            act(node);
    });
}

// Posted because its callers are still inside a label edit or a drop, where moving nodes about
// would disturb the running operation. The selection comes after the sort and so ends on the node
// in its final place.
void CRelTree::PostSortAndSelect(const wxTreeItemId& item) {
    PostForNode(item, [this](const wxTreeItemId& node) {
        SortChildrenOf(GetItemParent(node));
        SelectItem(node);
    });
}

// The token is noted at once, not in the posted part, so that a second end event arriving in
// between is recognised by OnEndLabelEdit. The posted part resets it to 0, which names no node
// because tokens start at 1.
void CRelTree::PostEditLabel(const wxTreeItemId& item) {
    if (const CRelNodeInfo* info = Info(item))
        m_refusedEdit = info->m_token;
    PostForNode(item, [this](const wxTreeItemId& node) {
        m_refusedEdit = 0;
        // An edit opened meanwhile stays the only one: a second box would leave the first
        // without its tree.
        if (!GetEditControl())
            EditLabel(node);
    });
}

// Hands the server to a relationship or participant each time its branch is opened. A failure is
// shown, but the event is not vetoed, so the branch opens all the same.
void CRelTree::OnItemExpanding(wxTreeEvent& event) {
    CRelNodeInfo* info = Info(event.GetItem());
    if (!info || !info->m_pObject)
        return;
    try {
        if (info->m_nType == REL_NODE_RELATIONSHIP)
            static_cast<CJDRelationDef*>(info->m_pObject)->setServerInterfacePtr(m_pServer);
        else if (info->m_nType == REL_NODE_PARTICIPANT)
            static_cast<CJDRole*>(info->m_pObject)->setServerInterfacePtr(m_pServer);
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
}

// Each deletion passes here, also those of a whole branch. The token is dropped before the
// callback runs, so a listener that looks it up already finds nothing.
void CRelTree::OnDeleteItem(wxTreeEvent& event) {
    if (const CRelNodeInfo* info = Info(event.GetItem())) {
        m_tokens.Remove(info->m_token);
        if (onNodeGone)
            onNodeGone(info->m_token);
    }
    event.Skip();
}

// --- context menus

std::vector<CRelTree::SMenuEntry> CRelTree::ContextMenu(const wxTreeItemId& item) {
    // An entry holds the command, its label, whether it is enabled and whether it is ticked;
    // command 0 stands for a separator. An invalid item gives an empty list, while a node always
    // gets at least Expand and Collapse.
    std::vector<SMenuEntry> entries;
    const CRelNodeInfo* info = Info(item);
    if (!info)
        return entries;
    const bool newObject = IsNewObject(*info);
    switch (info->m_nMenu) {
    case MENU_ROOT:
        entries.push_back({ID_REL_NEW_RELATIONSHIP, "&New Relationship", true, false});
        break;
    case MENU_REL:
        // CanShowTavo looks at the selection, not at `item`, so the node must be selected before
        // its menu is built, as OnRightDown does.
        entries.push_back({ID_SHOW_TAVO, "Show &Tavo...", CanShowTavo(), false});
        entries.push_back({0, "", false, false});
        // Rename is open only while the definition is new; a stored one keeps its name.
        entries.push_back({ID_REL_RENAME_RELATIONSHIP, "&Rename", newObject, false});
        entries.push_back({ID_REL_DELETE_RELATIONSHIP, "&Delete", true, false});
        entries.push_back({ID_REL_SAVE, "&Save", true, false});
        entries.push_back({ID_REL_ADD_PARTICIPANT, "&Add Participant Definition", true, false});
        entries.push_back({ID_REL_ADVANCED_SETTINGS, "Advanced Se&ttings...", true, false});
        break;
    case MENU_ROLE:
        entries.push_back({ID_REL_RENAME_PARTICIPANT, "&Rename", newObject, false});
        entries.push_back({ID_REL_DELETE_PARTICIPANT, "&Delete", true, false});
        entries.push_back({ID_REL_PARTICIPANT_TYPES, "&Participant Types...", true, false});
        entries.push_back({ID_REL_ADVANCED_SETTINGS, "Advanced &Settings...", true, false});
        break;
    case MENU_ATTR:
        entries.push_back({ID_REL_INSTANCE_IDENTIFIER, "&Participant Instance Identifier", true,
                           info->m_nType == REL_NODE_KEY_ATTRIBUTE});
        entries.push_back({ID_REL_CHANGE_INDEX, "Change &Index", CanChangeIndex(item), false});
        entries.push_back({ID_REL_ADVANCED_SETTINGS, "Advanced &Settings...", true, false});
        entries.push_back({ID_REL_DELETE_ATTRIBUTE, "&Delete", true, false});
        break;
    case MENU_ROLEBO:
        entries.push_back({ID_REL_ADVANCED_SETTINGS, "Advanced &Settings...", true, false});
        break;
    default:
        break;
    }
    // The separator is added only below entries of the node's own, so that no menu begins with
    // one.
    if (!entries.empty())
        entries.push_back({0, "", false, false});
    entries.push_back({ID_EXPAND_TREE, TesselinString(IDS_EXPAND), true, false});
    entries.push_back({ID_COLLAPSE_TREE, TesselinString(IDS_COLLAPSE), true, false});
    return entries;
}

void CRelTree::OnRightDown(wxMouseEvent& event) {
    if (!m_bContextMenus) {
        event.Skip();
        return;
    }
    // While a label is being edited the click is swallowed: a menu command could otherwise delete
    // or replace the node under the open edit box.
    if (IsEditingLabel())
        return;
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    // Only the icon, the label or the state icon count as the node; a click beside them or on the
    // indent opens no menu.
    if (!item.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                   wxTREE_HITTEST_ONITEMSTATEICON)))
        return;
    // The commands take their node from GetSelection, so the clicked node has to be selected
    // before the menu is built and shown.
    SelectItem(item);
    // Most commands lie above the highest id a menu item can carry: their items get folded ids,
    // which the table turns back into the commands.
    CMenuTable ids;
    wxMenu menu;
    for (const SMenuEntry& e : ContextMenu(item)) {
        if (e.command == 0) {
            menu.AppendSeparator();
            continue;
        }
        const int id = ids.MenuId(e.command);
        // Only a ticked entry becomes a check item; an attribute that is no key shows the same
        // command as a plain item.
        wxMenuItem* mi = e.checked ? menu.AppendCheckItem(id, e.label) : menu.Append(id, e.label);
        if (e.checked)
            mi->Check(true);
        mi->Enable(e.enabled);
    }
    // The call waits for the choice and returns its folded id instead of sending a menu event, so
    // `ids` and `menu` can live on the stack. A dismissed menu gives wxID_NONE.
    const int chosen = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    if (chosen != wxID_NONE)
        OnContextCommand(ids.CommandOf(chosen));
}

void CRelTree::OnKeyDown(wxKeyEvent& event) {
    // The Edit menu's other keys: Shift+Del deletes, Ctrl+Ins copies, Shift+Ins pastes. The
    // frame carries them out when its menu item is enabled.
    int command = 0;
    // The modifiers must match exactly: Ctrl+Shift+Del, for instance, equals none of the three and
    // goes on to the tree.
    if (event.GetModifiers() == wxMOD_SHIFT && event.GetKeyCode() == WXK_DELETE)
        command = ID_EDIT_DELETE;
    else if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == WXK_INSERT)
        command = ID_EDIT_COPY;
    else if (event.GetModifiers() == wxMOD_SHIFT && event.GetKeyCode() == WXK_INSERT)
        command = ID_EDIT_PASTE;
    if (!command) {
        event.Skip();
        return;
    }
    ForwardToFrame(command);
}

// Sends the command to the top-level window as a menu event. The id is the real command, not a
// folded menu id, so the receiver must be able to take it in that form.
void CRelTree::ForwardToFrame(int command) {
    wxCommandEvent forward(wxEVT_MENU, command);
    forward.SetEventObject(this);
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->GetEventHandler()->ProcessEvent(forward);
}

// The rename entries share one handler, and so do the delete entries: OnDelete tells the cases
// apart by the type of the selected node, not by the command.
void CRelTree::OnContextCommand(int command) {
    switch (command) {
    case ID_REL_NEW_RELATIONSHIP: OnNewRelationship(); break;
    case ID_REL_ADD_PARTICIPANT: OnAddParticipant(); break;
    case ID_REL_RENAME_RELATIONSHIP:
    case ID_REL_RENAME_PARTICIPANT: OnRename(); break;
    case ID_REL_DELETE_RELATIONSHIP:
    case ID_REL_DELETE_PARTICIPANT:
    case ID_REL_DELETE_ATTRIBUTE: OnDelete(); break;
    case ID_REL_SAVE: OnSave(); break;
    case ID_REL_INSTANCE_IDENTIFIER: OnInstanceIdentifier(); break;
    case ID_REL_CHANGE_INDEX: OnChangeIndex(); break;
    case ID_SHOW_TAVO: OnShowTavo(); break;
    case ID_REL_ADVANCED_SETTINGS: OnAdvancedSettings(); break;
    case ID_EXPAND_TREE: ExpandSelectedAll(); break;
    case ID_COLLAPSE_TREE: CollapseBranch(GetSelection()); break;
    default:
        // The participant types window belongs to the main frame.
        ForwardToFrame(command == ID_REL_PARTICIPANT_TYPES ? int(ID_VIEW_PARTICIPANT_TYPES) : command);
        break;
    }
}

// --- editing

void CRelTree::StartNewNode(const wxTreeItemId& parent, const wxString& label, int menu, int type) {
    // The record starts with a null object, so InsertNode adds no children and nothing is created
    // in the definitions until the edit ends.
    const wxTreeItemId item = InsertNode(label, parent, new CRelNodeInfo(menu, nullptr, type));
    Expand(parent);
    SelectItem(item);
    // This must be set before EditLabel, since the end of the edit reads it to choose between
    // creating an object and renaming one.
    m_bCreating = true;
    EditLabel(item);
}

// The new node always goes under the root, whatever is selected.
void CRelTree::OnNewRelationship() {
    const wxTreeItemId root = GetRootItem();
    if (root.IsOk())
        StartNewNode(root, TesselinString(IDS_NEW_RELATIONSHIP), MENU_REL, REL_NODE_RELATIONSHIP);
}

// The relationship must have its object already, because FinishLabelEdit calls createRole on it
// when the participant's edit ends.
void CRelTree::OnAddParticipant() {
    const wxTreeItemId rel = GetSelection();
    const CRelNodeInfo* info = Info(rel);
    if (info && info->m_nType == REL_NODE_RELATIONSHIP && info->m_pObject)
        StartNewNode(rel, TesselinString(IDS_NEW_PARTICIPANT), MENU_ROLE, REL_NODE_PARTICIPANT);
}

// Clearing the flag makes the end of this edit a rename of the existing object.
void CRelTree::OnRename() {
    const wxTreeItemId item = GetSelection();
    if (!item.IsOk())
        return;
    m_bCreating = false;
    EditLabel(item);
}

void CRelTree::OnBeginLabelEdit(wxTreeEvent& event) {
    const CRelNodeInfo* info = Info(event.GetItem());
    // The decision rests on the node's type, on whether it has an object and on whether that
    // object is new. Vetoing here covers edits started by a click on the label as well as those
    // started by commands.
    if (!info || !CRelEditRules::CanBeginLabelEdit(info->m_nType, info->m_pObject != nullptr,
                                                   IsNewObject(*info))) {
        event.Veto();
        return;
    }
    if (info->m_nType == REL_NODE_RELATIONSHIP || info->m_nType == REL_NODE_PARTICIPANT) {
        // The edit box exists once this event is over.
        CallAfter([this] {
            if (wxTextCtrl* edit = GetEditControl())
                edit->SetMaxLength(CRelEditRules::kMaxNameLength);
        });
    }
}

void CRelTree::OnEndLabelEdit(wxTreeEvent& event) {
    // An edit that loses the focus with a refused text is also reported as cancelled: that
    // second end belongs to the edit the refusal starts again.
    const CRelNodeInfo* edited = Info(event.GetItem());
    if (event.IsEditCancelled() && edited && edited->m_token == m_refusedEdit) {
        event.Veto();
        return;
    }
    // A cancelled edit is passed on as empty text. For a new node FinishLabelEdit then takes the
    // label already shown; for a rename it changes nothing.
    const wxString text = event.IsEditCancelled() ? wxString() : event.GetLabel();
    if (!FinishLabelEdit(event.GetItem(), text))
        event.Veto();
    else if (text.empty() && Info(event.GetItem()))
        event.Veto();  // the label stays as it is shown (the default name of a new node)
}

// Carries a finished edit over to the object. True means the edit is accepted; false makes the
// caller veto it, so the old label stays. Example: Escape on a new node gives empty text, the
// shown default name is validated and the object is created under it; Escape on a rename leaves
// the text empty, and both the validation and the rename are passed over.
bool CRelTree::FinishLabelEdit(const wxTreeItemId& item, const wxString& edited) {
    CRelNodeInfo* info = Info(item);
    if (!info)
        return false;
    // Only relationships and participants have names the user may edit; an edit on another type is
    // refused.
    if (info->m_nType != REL_NODE_RELATIONSHIP && info->m_nType != REL_NODE_PARTICIPANT) {
        m_bCreating = false;
        return false;
    }
    const bool isRel = info->m_nType == REL_NODE_RELATIONSHIP;
    wxString text = edited;
    if (m_bCreating && text.empty())
        text = GetItemText(item);
    // A name the validator refuses, new or renamed, is refused and the edit starts again; the
    // creating flag stays as it is.
    wxString why;
    if (!text.empty() && !CRepository::IsValidRelationName(text, &why)) {
        CMessageService::Get().MessageBox(
            wxString::Format("'%s' cannot be used as a name: %s.", text, why), kCaption,
            wxOK | wxICON_EXCLAMATION);
        PostEditLabel(item);
        return false;
    }
    try {
        if (m_bCreating) {
            if (isRel) {
                // The pointer is stored only when the call returns, so after an exception the node
                // still has no object and the next attempt creates it.
                info->m_pObject = CDataManager::InitInstance()->AddRelationshipDef(text);
            } else {
                // A participant is created by the relationship one level up, so the parent node
                // must already have its object.
                const CRelNodeInfo* parent = Info(GetItemParent(item));
                auto* def = parent ? static_cast<CJDRelationDef*>(parent->m_pObject) : nullptr;
                if (!def)
                    throw CJDException("The participant's relationship definition is missing.");
                info->m_pObject = def->createRole(text);
                Expand(item);
            }
        } else if (!text.empty()) {
            if (isRel)
                static_cast<CJDRelationDef*>(info->m_pObject)->Rename(text);
            else
                static_cast<CJDRole*>(info->m_pObject)->setName(text);
        }
    } catch (const CJDDuplicateEntityException& e) {
        // A name already in use restarts the edit. m_bCreating is left as it was, so the next end
        // of the edit still creates a new node's object or still renames an old one.
        ShowFailure(e);
        PostEditLabel(item);
        return false;
    } catch (const CJDException& e) {
        // After another failure the node is removed, but only once this event is over: it cannot
        // be deleted while its own label edit is ending.
        ShowFailure(e);
        m_bCreating = false;
        PostForNode(item, [this](const wxTreeItemId& node) { Delete(node); });
        return false;
    }
    if (!text.empty()) {
        // The label is set here because `text` may be the default name rather than the typed one.
        // A new label can change the order, hence the posted sort.
        SetItemText(item, text);
        PostSortAndSelect(item);
    }
    m_bCreating = false;
    return true;
}

// Deletes the object first and the node last, so an exception leaves the node in place. A node
// without an object is ignored. Only a relationship asks for confirmation; participants and
// attributes go at once.
void CRelTree::OnDelete() {
    const wxTreeItemId item = GetSelection();
    CRelNodeInfo* info = Info(item);
    if (!info || !info->m_pObject)
        return;
    try {
        switch (info->m_nType) {
        case REL_NODE_RELATIONSHIP: {
            const wxString name = info->m_pObject->name(0);
            if (CMessageService::Get().MessageBox(" Are you sure you want to delete " + name,
                                                  kCaption, wxYES_NO | wxICON_QUESTION) != wxYES)
                return;
            CDataManager::InitInstance()->DeleteRelationshipDef(name, 1);
            break;
        }
        case REL_NODE_PARTICIPANT: {
            // The owner of the object is the parent node's object: the relationship for a
            // participant and, below, the business object for an attribute.
            auto* def = static_cast<CJDRelationDef*>(Info(GetItemParent(item))->m_pObject);
            def->deleteRole(info->m_pObject->name(0));
            break;
        }
        case REL_NODE_ATTRIBUTE:
        case REL_NODE_KEY_ATTRIBUTE: {
            auto* bo = static_cast<CJDRoleBO*>(Info(GetItemParent(item))->m_pObject);
            bo->removeBOAttr(static_cast<CJDRoleBOAttr*>(info->m_pObject));
            break;
        }
        // Returns before the node is deleted, so business-object and data nodes stay.
        default:
            return;
        }
        Delete(item);
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
}

// Pastes under the selected node. The kinds of target and copy together decide whether a
// participant or a relationship is made. `copy` itself stays untouched and can be pasted again,
// since the new node gets a record of its own.
void CRelTree::PasteNode(const CRelNodeInfo& copy) {
    const wxTreeItemId selected = GetSelection();
    const CRelNodeInfo* info = Info(selected);
    if (!info || !copy.m_pObject)
        return;
    const wxString copyName = TesselinString(IDS_COPY);
    try {
        auto* record = new CRelNodeInfo(copy);
        switch (CRelEditRules::PasteKind(info->m_nType, copy.m_nType)) {
        case EPasteKind::Participant:
            // The new object replaces the copied pointer, so the two nodes do not share one
            // participant.
            record->m_pObject = static_cast<CJDRelationDef*>(info->m_pObject)
                                    ->createRole(copyName, static_cast<CJDRole*>(copy.m_pObject));
            break;
        case EPasteKind::Relationship:
            record->m_pObject = CDataManager::InitInstance()->AddRelationshipDef(
                static_cast<CJDRelationDef*>(copy.m_pObject), copyName);
            break;
        case EPasteKind::None:
            delete record;
            return;
        }
        // InsertNode reads the children from the record's object, so the record must point to the
        // new object by now; the pasted branch then shows that object's own participants or types.
        const wxTreeItemId item = InsertNode(copyName, selected, record);
        SelectItem(item);
        Expand(item);
        // The object exists already, so the edit that follows has to rename it, not create a
        // second one.
        m_bCreating = false;
        EditLabel(item);
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
}

// Switches an attribute between key and plain. The business object is changed first; only then do
// the record's type and the icons follow, so a failure leaves the node as it was. The type decides
// the tick in the context menu and the direction of the next switch.
void CRelTree::OnInstanceIdentifier() {
    const wxTreeItemId item = GetSelection();
    CRelNodeInfo* info = Info(item);
    if (!info || !IsRelAttributeNode(info->m_nType))
        return;
    auto* bo = static_cast<CJDRoleBO*>(Info(GetItemParent(item))->m_pObject);
    const bool isKey = info->m_nType == REL_NODE_KEY_ATTRIBUTE;
    try {
        bo->changeIsKey(GetItemText(item), isKey ? 0 : 1);
        info->m_nType = isKey ? REL_NODE_ATTRIBUTE : REL_NODE_KEY_ATTRIBUTE;
        SetItemImage(item, ImageOf(info->m_nType));
        // The selected state has an icon of its own, and both are set; otherwise the node, which
        // is selected now, would go on showing the old one.
        SetItemImage(item, ImageOf(info->m_nType), wxTreeItemIcon_Selected);
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
}

// Enables Change Index only for a label with brackets whose attribute is found in the business
// object's definition with cardinality "1". Whatever is missing on the way, be it the definitions,
// the object or its attributes, greys the entry without a message.
bool CRelTree::CanChangeIndex(const wxTreeItemId& item) const {
    const wxString label = item.IsOk() ? GetItemText(item) : wxString();
    if (!label.Contains("[") || !label.Contains("]"))
        return false;
    const wxString attrName = CRelEditRules::IndexedName(label);
    // The parent's label names the business object up to its first dot: "Order.Line" gives
    // "Order", and a label without a dot is taken whole.
    const wxString boName = GetItemText(GetItemParent(item)).BeforeFirst('.');
    CJDBusObjDefMap* defs = CDataManager::InitInstance()->GetBODefs(0);
    if (!defs)
        return false;
    auto it = defs->find(boName);
    if (it == defs->end())
        return false;
    const CBODefAttrArray* attrs = it->second->GetAttrs(0);
    if (!attrs)
        return false;
    // The attribute holds its child under the multiplicity text "1".
    for (const CBODefAttr* attr : *attrs)
        if (attr->name(0) == attrName)
            return attr->GetCardinality() == "1";
    return false;
}

// Replaces the attribute by one with another index, since the index is part of its name. If the
// label splits into "Lines[", "0" and "].Id" and the user picks 2, the new name is "Lines[2].Id".
// Choosing the same index changes nothing.
void CRelTree::OnChangeIndex() {
    const wxTreeItemId item = GetSelection();
    CRelNodeInfo* info = Info(item);
    if (!info || !IsRelAttributeNode(info->m_nType))
        return;
    const std::optional<SIndexedLabel> split = CRelEditRules::SplitIndexedLabel(GetItemText(item));
    if (!split)
        return;
    CDlgChangeIndex dlg(this, split->m_strIndex);
    if (dlg.ShowModal() != wxID_OK || dlg.Index() == split->m_strIndex)
        return;
    const wxString label = split->m_strHead + dlg.Index() + split->m_strTail;
    auto* bo = static_cast<CJDRoleBO*>(Info(GetItemParent(item))->m_pObject);
    auto* old = static_cast<CJDRoleBOAttr*>(info->m_pObject);
    CJDRoleBOAttr* added = nullptr;
    try {
        // The new attribute takes over the old one's key flag. It is added before the old one is
        // removed, so a failed addition leaves the definition as it was.
        added = bo->addBOAttr(label, old->m_bIsKey);
        bo->removeBOAttr(old);
    } catch (const CJDException& e) {
        // Both calls or neither: an attribute added before the removal failed goes again.
        if (added) {
            try {
                bo->removeBOAttr(added);
            } catch (const CJDException&) {
            }
        }
        ShowFailure(e);
        return;
    }
    // The node keeps its token, type and place; only its object and label are exchanged.
    info->m_pObject = added;
    SetItemText(item, label);
}

// --- saving

int CRelTree::PromptSave(CJDRelationDef* def, bool withCancel) {
    if (!def)
        return SAVE_NO;
    const wxString prompt = withCancel ? "Save " + def->name(0) + "?"
                                       : "Relationship definition :" + def->name(0);
    CRelDefSave dlg(nullptr, prompt, withCancel);
    // The dialog's answer is compared with SAVE_YES and handed back as it is, so the SAVE_ values
    // have to match the ANSWER_ values of CRelDefSave.
    const int answer = dlg.ShowModal();
    if (answer == SAVE_YES) {
        wxBusyCursor wait;
        // Save takes no argument for the schema, so the choice must be set on the definition
        // before the call.
        def->m_bCreateRuntimeSchema = dlg.CreateRuntimeSchema() ? 1 : 0;
        try {
            def->Save();
        } catch (const CJDException& e) {
            ShowFailure(e);
            // A failed save counts as Cancel, which makes CanClose stop, so the unsaved changes
            // are not lost by closing.
            return SAVE_CANCEL;
        }
        // A stored definition's participants are no longer new: labels follow.
    }
    return answer;
}

// The answer is not needed here: a failure has already been shown, and nothing follows the save.
void CRelTree::OnSave() {
    const CRelNodeInfo* info = Info(GetSelection());
    if (info && info->m_nType == REL_NODE_RELATIONSHIP && info->m_pObject)
        PromptSave(static_cast<CJDRelationDef*>(info->m_pObject), false);
}

// Asks once for each modified or new definition. No leaves that one unsaved and goes on to the
// next; Cancel or a failed save ends the round with false. Definitions saved before that stay
// saved, so with three to ask about, Yes then Cancel leaves the first one stored.
bool CRelTree::CanClose() {
    CJDRelationDefMap* defs = CDataManager::InitInstance()->GetRelationshipDefs(0);
    if (!defs)
        return true;
    // The prompts may change the map (a save files the definition again): walk a copy.
    std::vector<CJDRelationDef*> list;
    for (const auto& [name, def] : *defs)
        list.push_back(def);
    for (CJDRelationDef* def : list)
        if ((def->isModified() || def->IsNewDef()) && PromptSave(def, true) == SAVE_CANCEL)
            return false;
    return true;
}

// Saves each definition in the map without a question, whether modified or not. It works on a
// copied list, as CanClose does, and stops at the first failure, leaving those after it unsaved.
void CRelTree::SaveAll() {
    CJDRelationDefMap* defs = CDataManager::InitInstance()->GetRelationshipDefs(0);
    if (!defs)
        return;
    std::vector<CJDRelationDef*> list;
    for (const auto& [name, def] : *defs)
        list.push_back(def);
    wxBusyCursor wait;
    for (CJDRelationDef* def : list) {
        try {
            def->Save();
        } catch (const CJDException& e) {
            ShowFailure(e);
            return;
        }
    }
}

// --- Show Tavo and settings

bool CRelTree::CanShowTavo() const {
    const CRelNodeInfo* info = Info(GetSelection());
    if (!info || info->m_nType != REL_NODE_RELATIONSHIP || !info->m_pObject)
        return false;
    // The data manager is asked by name and version; state 0 greys the entry, and any other state
    // enables it.
    return CDataManager::InitInstance()->IgetRelationshipState(info->m_pObject->name(0),
                                                              info->m_pObject->version()) != 0;
}

void CRelTree::OnShowTavo() {
    // Server name, user and password come from the connection, so nothing is started while it is
    // not bound.
    if (!m_pServer || !m_pServer->m_bBound)
        return;
    const CRelNodeInfo* info = Info(GetSelection());
    if (!info || info->m_nType != REL_NODE_RELATIONSHIP || !info->m_pObject)
        return;
    const wxString dir = wxPathOnly(wxStandardPaths::Get().GetExecutablePath());
    const wxString program = CTesselinLaunches::Resolve("tavo", true, dir);
    // When the program was not found, its bare name is still tried, which leaves the search to the
    // system.
    std::vector<wxString> argv{program.empty() ? wxString("tavo") : program};
    for (const wxString& a : CTesselinLaunches::TavoArguments(info->m_pObject->name(0),
                                                              m_pServer->name(0), m_pServer->m_strUser))
        argv.push_back(a);
    // The password is handed over separately and is not among the arguments. The start is
    // asynchronous and puts the program in a process group of its own; a nonzero result counts as
    // started, and only 0 leads to the message.
    if (ExecuteWithPassword(argv, m_pServer->m_strPassword, wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER) != 0)
        return;
    // The start failed: the user learns which program is missing and where it belongs.
    CMessageService::Get().MessageBox(
        program.empty()
            ? wxString::Format("Tavo cannot be started: the program tavo is neither beside "
                               "Tesselin (in %s) nor on the search path.", dir)
            : wxString::Format("Tavo cannot be started: the program %s did not start.", program),
        kCaption, wxOK | wxICON_EXCLAMATION);
}

// With nothing selected, or on a node without an object such as the root, the dialog is given
// null.
void CRelTree::OnAdvancedSettings() {
    const CRelNodeInfo* info = Info(GetSelection());
    CSettingsDialog dlg(this, m_pServer, info ? info->m_pObject : nullptr);
    dlg.ShowModal();
}

// --- drag and drop

CRelDragPayload CRelTree::DragPayload(const wxTreeItemId& item) const {
    // Describes a node for a drag by its label, its parent's label and its token, not by pointers.
    // The process id goes along because a token means something only inside this process. An
    // invalid item gives an empty payload.
    CRelDragPayload payload;
    const CRelNodeInfo* info = Info(item);
    if (!info)
        return payload;
    payload.m_nKind = info->m_nType;
    payload.m_strPath = GetItemText(item);
    payload.m_strBOName = GetItemText(GetItemParent(item));
    payload.m_pid = wxGetProcessId();
    payload.m_token = info->m_token;
    return payload;
}

// Only attributes can be dragged out. The event is not allowed, so the tree control starts no drag
// of its own, and RunDrag returns once the drop or the cancellation is over.
void CRelTree::OnBeginDrag(wxTreeEvent& event) {
    const CRelNodeInfo* info = Info(event.GetItem());
    if (!info || !IsRelAttributeNode(info->m_nType))
        return;
    CRelDropTarget::RunDrag(this, DragPayload(event.GetItem()));
}

// Works out what a drop at this point would do and changes nothing. OnDragOver and Drop both rely
// on it, so the pointer shows the same decision the drop will follow. Empty space and the root
// take nothing.
EDropAction CRelTree::DropAction(const wxPoint& point, const CRelDragPayload& payload) const {
    int flags = 0;
    const wxTreeItemId target = HitTest(point, flags);
    const CRelNodeInfo* info = Info(target);
    if (!info || !GetItemParent(target).IsOk())
        return EDropAction::None;
    SDropTargetInfo where;
    where.m_nType = info->m_nType;
    where.m_bHasChildren = GetChildrenCount(target, false) > 0;
    if (info->m_nType == REL_NODE_PARTICIPANT_BO && info->m_pObject)
        where.m_strBOName = static_cast<CJDRoleBO*>(info->m_pObject)->getBusinessObjectName();
    if (const CRelNodeInfo* parent = Info(GetItemParent(target)))
        where.m_parent = parent->m_token;
    SDragSourceInfo source;
    // The kind tells where the token belongs. An attribute was dragged from this tree, so its node
    // must still exist and its parent is noted for comparison with the target's parent. For other
    // kinds the token is passed to the sourceMarker callback, if one is set.
    if (IsRelAttributeNode(payload.m_nKind)) {
        const wxTreeItemId dragged = ItemOfToken(payload.m_token);
        if (!dragged.IsOk())
            return EDropAction::None;
        if (const CRelNodeInfo* parent = Info(GetItemParent(dragged)))
            source.m_parent = parent->m_token;
    } else if (sourceMarker) {
        source.m_nMarker = sourceMarker(payload.m_token);
    }
    return CRelDropRules::Decide(payload, source, where);
}

// Decides again at the moment of the drop instead of trusting the last pointer movement, since the
// tree may have changed in between. DropAction has already refused an invalid target, so the
// handlers below may read the target's record unchecked.
bool CRelTree::Drop(const wxPoint& point, const CRelDragPayload& payload) {
    const EDropAction action = DropAction(point, payload);
    int flags = 0;
    const wxTreeItemId target = HitTest(point, flags);
    switch (action) {
    case EDropAction::None: return false;
    case EDropAction::SetParticipantType: SetParticipantType(target, payload); return true;
    case EDropAction::AddAttribute: AddAttribute(target, payload); return true;
    case EDropAction::SetDataType: SetDataType(target, payload); return true;
    case EDropAction::MoveAttribute: return MoveAttribute(ItemOfToken(payload.m_token), target);
    }
    return false;
}

// Opens the parent so that the new node can be seen; sorting and selecting wait until the drop has
// been handled.
void CRelTree::InsertDropped(const wxTreeItemId& parent, const wxString& label, CRelNodeInfo* info) {
    const wxTreeItemId item = InsertNode(label, parent, info);
    Expand(parent);
    PostSortAndSelect(item);
}

void CRelTree::SetParticipantType(const wxTreeItemId& participant, const CRelDragPayload& payload) {
    CRelNodeInfo* info = Info(participant);
    auto* role = static_cast<CJDRole*>(info->m_pObject);
    if (!role)
        return;
    try {
        CJDRoleBO* bo = role->setRoleBOType(payload.m_strPath, payload.m_strVersion);
        // The label is read back from the participant, because setting its type may have changed
        // the name it shows.
        SetItemText(participant, role->name(0));
        InsertDropped(participant, payload.m_strPath, new CRelNodeInfo(MENU_ROLEBO, bo, REL_NODE_PARTICIPANT_BO));
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
}

void CRelTree::AddAttribute(const wxTreeItemId& roleBO, const CRelDragPayload& payload) {
    auto* bo = static_cast<CJDRoleBO*>(Info(roleBO)->m_pObject);
    if (!bo)
        return;
    // The name is derived from the dragged path and the business object it is dropped on, and the
    // same text serves as attribute name and as label.
    const wxString path = CRelDropRules::AttributeName(payload.m_strPath, bo->getBusinessObjectName());
    try {
        // A dropped attribute starts as a key, which is why the node gets the key type to match. A
        // null result adds no node.
        if (CJDRoleBOAttr* attr = bo->addBOAttr(path, 1))
            InsertDropped(roleBO, path, new CRelNodeInfo(MENU_ATTR, attr, REL_NODE_KEY_ATTRIBUTE));
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
}

void CRelTree::SetDataType(const wxTreeItemId& participant, const CRelDragPayload& payload) {
    auto* role = static_cast<CJDRole*>(Info(participant)->m_pObject);
    if (!role)
        return;
    CJDObj* type = nullptr;
    try {
        type = role->setStringDataType();
    } catch (const CJDException& e) {
        ShowFailure(e);
    }
    InsertDropped(participant, payload.m_strPath, new CRelNodeInfo(MENU_DATA, type, REL_NODE_DATA));
}

// Moves an attribute among its siblings so that it ends at the target's position. With A, B, C, D,
// dropping A (0) on C (2) inserts it after C and gives B, C, A, D; dropping D (3) on B (1) inserts
// it after A and gives A, D, B, C. Only the tree's order changes, not the business object, so
// filling the tree again restores the sorted order.
bool CRelTree::MoveAttribute(const wxTreeItemId& dragged, const wxTreeItemId& target) {
    const wxTreeItemId parent = GetItemParent(target);
    if (!dragged.IsOk() || GetItemParent(dragged) != parent)
        return false;
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(parent, cookie); c.IsOk(); c = GetNextChild(parent, cookie))
        children.push_back(c);
    // Both positions are taken before the insertion, while the dragged node still counts among the
    // children.
    const int from = static_cast<int>(std::find(children.begin(), children.end(), dragged) - children.begin());
    const int to = static_cast<int>(std::find(children.begin(), children.end(), target) - children.begin());
    if (CRelDropRules::MovedPosition(from, to) < 0)
        return false;
    const CRelNodeInfo* info = Info(dragged);
    // The tree deletes a node's record together with the node, so the new node needs a copy of its
    // own.
    auto* record = new CRelNodeInfo(*info);
    const int image = static_cast<CJDRoleBOAttr*>(info->m_pObject) &&
                              static_cast<CJDRoleBOAttr*>(info->m_pObject)->m_bIsKey
                          ? IMG_KEY_ATTRIBUTE : IMG_ATTRIBUTE;
    const wxString label = GetItemText(dragged);
    wxTreeItemId item;
    // Moving down, the node goes after the target, because removing the old one later shifts it up
    // by one. Moving up, it goes before the target, that is after its predecessor or, at position
    // 0, in front of all.
    if (to > from)
        item = InsertItem(parent, target, label, image, image, record);
    else if (to == 0)
        item = InsertItem(parent, 0, label, image, image, record);
    else
        item = InsertItem(parent, children[to - 1], label, image, image, record);
    // The moved node is a new item and gets a new token. Deleting the old item then retires the
    // old token through OnDeleteItem, and a listener holding that token is told that its node is
    // gone.
    record->m_token = m_tokens.Add(item);
    Delete(dragged);
    // Only the order changes: the moved node is selected where it now stands.
    SelectItem(item);
    return true;
}
