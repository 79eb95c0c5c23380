#pragma once
// The Server Pane, left of the Diagram tab: a tree with the connected server as its one root and
// the server's business-object definitions as its children. It fills itself when the session
// connects or a map is loaded and on Refresh All, empties itself on disconnect, and hands a
// business object to the diagram by Copy or by a drag, both as the "CF_JDOBJ" record
// (BuildBusObjClipData in shellservices.h). The splitter of the Diagram tab owns the tree window;
// the document owns the view. UI thread only; without a session the tree stays as it is.

#include <memory>

#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

class CKorvathDoc;

class CBusObjTreeView : public wxView {
public:
    // The tree control's identifier.
    enum { IDC_TREE = 107 };

    CBusObjTreeView() = default;
    ~CBusObjTreeView() override;

    // Creates the tree under `parent` (which owns it) with the document's images and attaches
    // the view to `doc`.
    wxTreeCtrl* Create(wxWindow* parent, CKorvathDoc* doc);

    // Fills the tree from the session: the server, then its business objects sorted by name.
    // With `refresh` the tree is emptied first and the session reloads its list from the
    // server; while not connected the tree is left empty (refresh) or as it was.
    void PopulateTree(bool refresh);
    void ClearTree();

    // A business object's item (not the server's).
    bool IsBusObjItem(const wxTreeItemId& item) const;
    // The "CF_JDOBJ" data of business object `name` on the session's server.
    std::unique_ptr<wxCustomDataObject> BuildBusObjClipData(const wxString& name) const;
    // What a drag of `item` carries: the record of the item's text (the server item's text too,
    // which the diagram then refuses as no business object of the server).
    std::unique_ptr<wxDataObject> CreateDragData(const wxTreeItemId& item) const;
    // Puts the selected business object on the clipboard beside the data already there; nothing
    // when no business object is selected or the clipboard cannot be opened.
    void CopySelection();
    // A picture of the item (its image and text) for its drag to show.
    wxBitmap MakeDragImage(const wxTreeItemId& item) const;

    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    wxTreeCtrl* GetTree() const { return m_tree.get(); }

private:
    void OnCopy(wxCommandEvent& event);
    void OnUpdateCopy(wxUpdateUIEvent& event);
    void OnRefreshAll(wxCommandEvent& event);
    void OnUpdateRefreshAll(wxUpdateUIEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnContextMenu(wxTreeEvent& event);
    void OnTreeFocus(wxFocusEvent& event);

    wxWeakRef<wxTreeCtrl> m_tree;

    wxDECLARE_DYNAMIC_CLASS(CBusObjTreeView);
};
