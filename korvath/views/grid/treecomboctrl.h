#pragma once
// CTreeComboCtrl: the tree of a tree combo's drop-down, also usable on its own (the shell's panes).
// Each item carries an item-data number, may be marked as not selectable (the user cannot select
// it; its text is drawn in the grey-text colour) and may be marked as having children before they are filled, so that its box shows and
// expanding it asks for them (wxEVT_TREE_ITEM_EXPANDING). A double click on the tree is not
// handled by the tree: it posts a wxEVT_LEFT_DCLICK to the tree's parent, which gives it its
// meaning (the drop-down accepts). The root is hidden: the top-level items are its children.
// Owned by its parent window; UI thread only.

#include <wx/treectrl.h>

class CTreeComboCtrl : public wxTreeCtrl {
public:
    CTreeComboCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize,
                   long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                                wxTR_SINGLE | wxBORDER_SIMPLE);

    // Adds an item below `parent` (the top level for an invalid id) and answers it.
    wxTreeItemId AddItem(const wxTreeItemId& parent, const wxString& text, long data = 0,
                         bool selectable = true, bool hasChildren = false);
    // The top-level items' parent (the hidden root).
    wxTreeItemId GetTopParent();
    long GetItemNumber(const wxTreeItemId& item) const;
    bool IsSelectable(const wxTreeItemId& item) const;
    // The text of an item's column: column 0 is the text shown, the others are kept with the
    // item for its owner (a type name, a full path); "" for a column never set.
    wxString GetItemColumnText(const wxTreeItemId& item, int col) const;
    void SetItemColumnText(const wxTreeItemId& item, int col, const wxString& text);
    void SetSelectable(const wxTreeItemId& item, bool selectable);
    // The height in pixels that shows every item now visible (expanded parents' children
    // included) without scrolling.
    int GetNeededHeight() const;

private:
    void OnSelChanging(wxTreeEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
};
