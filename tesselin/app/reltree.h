#pragma once
// CRelTree: the tree of the relationship definitions held by the server: under one root the
// relationships, under each its participants, under a participant its type (a business object or
// data), under a business object its attributes. Every node carries a CRelNodeInfo naming the
// Hostlink object it shows, so the tree is the view of the definitions and the handle on them:
// the editing commands, the drops and the settings dialog act on the object of a node. Changes
// live in Hostlink's objects until a definition is saved.
//
// A fill inserts every node of every definition at once; a node inserted later brings the nodes
// of its object's branch with it.
//
// The main frame holds one (with context menus and a drop target); the Advanced Settings dialog
// holds another. UI thread only. Hostlink failures are shown with their text and leave the tree
// as each command describes.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/treectrl.h>

#include "dragpayload.h"
#include "nodetokens.h"
#include "droprules.h"
#include "nodeproperties.h"

class CJDObj;
class CJDRelationDef;
class CJDServer;
class CRelDropTarget;

// The record of a node: the object it shows (null while a new node is being named), its type, its
// context menu, the settings the settings dialog holds for it, and a token naming it in drags.
class CRelNodeInfo : public wxTreeItemData {
public:
    CRelNodeInfo(int menu, CJDObj* object, int type) : m_pObject(object), m_nType(type), m_nMenu(menu) {}
    CRelNodeInfo(const CRelNodeInfo& other);

    CJDObj* m_pObject;
    int m_nType;
    int m_nMenu;
    std::unique_ptr<CNodeProperties> m_pSettings;
    std::uint64_t m_token = 0;
};

class CRelTree : public wxTreeCtrl {
public:
    // Answers of PromptSave.
    enum { SAVE_YES = 1, SAVE_CANCEL = 2, SAVE_NO = 7 };

    // `dropTarget`: the tree takes drops from Tesselin's trees (the main frame's); `editable`:
    // labels may be edited in place.
    CRelTree(wxWindow* parent, wxWindowID id, bool dropTarget, bool editable);
    ~CRelTree() override;

    // --- filling (mode 1 for the main frame's tree, 0 for the settings dialog's); the node of
    // `select` is selected and expanded
    void Fill(CJDServer* server, CJDObj* select, int mode);
    // Appends a node under `parent` (the root when `parent` is invalid) holding `info`, with the
    // nodes of its object's branch below it.
    wxTreeItemId InsertNode(const wxString& label, const wxTreeItemId& parent, CRelNodeInfo* info);
    void Clear();
    void CollapseBranch(wxTreeItemId item);
    // Sorts the children of the item's parent and selects the item, once the running event is
    // over (after a label edit has ended).
    void PostSortAndSelect(const wxTreeItemId& item);

    void SetRootText(const wxString& text) { m_strRootText = text; }
    void SetContextMenus(bool on) { m_bContextMenus = on; }
    CJDServer* GetServer() const { return m_pServer; }
    bool IsCreating() const { return m_bCreating; }
    bool IsEditingLabel() const { return GetEditControl() != nullptr; }

    CRelNodeInfo* Info(const wxTreeItemId& item) const;
    // The node of a token, or an invalid item when it is gone.
    wxTreeItemId ItemOfToken(std::uint64_t token) const;
    // The node showing `object`, searched below `from` (the root by default).
    wxTreeItemId FindObject(const CJDObj* object, wxTreeItemId from = wxTreeItemId()) const;

    // --- editing commands on the selected node
    void OnNewRelationship();
    void OnAddParticipant();
    void OnRename();
    void OnDelete();
    void PasteNode(const CRelNodeInfo& copy);
    void OnInstanceIdentifier();
    bool CanChangeIndex(const wxTreeItemId& item) const;
    void OnChangeIndex();
    void OnSave();
    void OnShowTavo();
    bool CanShowTavo() const;
    void OnAdvancedSettings();
    // The end of a label edit with the edited text ("" when cancelled): true when it is taken.
    bool FinishLabelEdit(const wxTreeItemId& item, const wxString& text);

    // Asks whether to save `def` (with a Cancel button when `withCancel`) and saves on Yes;
    // SAVE_YES, SAVE_NO or SAVE_CANCEL.
    int PromptSave(CJDRelationDef* def, bool withCancel);
    // Offers every new or modified definition for saving; false when the user cancelled.
    bool CanClose();
    // Saves every definition without asking; the first failure is shown and ends the loop.
    void SaveAll();

    // --- drops (CRelDropTarget calls these for the tree under the pointer)
    EDropAction DropAction(const wxPoint& point, const CRelDragPayload& payload) const;
    bool Drop(const wxPoint& point, const CRelDragPayload& payload);
    void SetParticipantType(const wxTreeItemId& participant, const CRelDragPayload& payload);
    void AddAttribute(const wxTreeItemId& roleBO, const CRelDragPayload& payload);
    void SetDataType(const wxTreeItemId& participant, const CRelDragPayload& payload);
    bool MoveAttribute(const wxTreeItemId& dragged, const wxTreeItemId& target);
    // The payload of a drag of this attribute node.
    CRelDragPayload DragPayload(const wxTreeItemId& item) const;

    // Expands the selected node and every node below it.
    void ExpandSelectedAll();
    // The context menu's entries for `item`, with their states, as the right click shows them.
    struct SMenuEntry { int command; wxString label; bool enabled; bool checked; };
    std::vector<SMenuEntry> ContextMenu(const wxTreeItemId& item);
    // Carries out a context menu's command on the selected node.
    void OnContextCommand(int command);

    // Called when a node (and its record) is about to go: the main frame forgets a copy of it.
    std::function<void(std::uint64_t token)> onNodeGone;
    // The multiplicity marker of the business-object tree's node of a token (0 when unknown).
    std::function<int(std::uint64_t token)> sourceMarker;

private:
    // What a node of `type` showing `object` has below it, in the order a fill inserts it.
    struct SChildNode {
        wxString label;
        int menu;
        CJDObj* object;
        int type;
    };
    static std::vector<SChildNode> ChildNodes(int type, CJDObj* object);

    void OnItemExpanding(wxTreeEvent& event);
    void OnDeleteItem(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Hands a command to the frame's menu handling, as its menu item does.
    void ForwardToFrame(int command);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void SortChildrenOf(const wxTreeItemId& item);
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override;
    // Inserts a node without object under `parent` and opens its label for naming.
    void StartNewNode(const wxTreeItemId& parent, const wxString& label, int menu, int type);
    // Inserts a dropped node under `parent`, shows it and selects it once the drop is over.
    void InsertDropped(const wxTreeItemId& parent, const wxString& label, CRelNodeInfo* info);
    // Runs `act` later, on the event loop, with the node of `item` when it still exists then.
    void PostForNode(const wxTreeItemId& item, std::function<void(const wxTreeItemId&)> act);
    // Starts the label edit of `item` again once the running event is over, after its text was
    // refused; until then a cancelled end of that node's edit is ignored.
    void PostEditLabel(const wxTreeItemId& item);

    CJDServer* m_pServer = nullptr;
    wxString m_strRootText;
    bool m_bCreating = false;
    bool m_bContextMenus = true;
    bool m_bEditable;
    CNodeTokens m_tokens;
    std::uint64_t m_refusedEdit = 0;  // the node whose refused edit starts again, 0 for none
};
