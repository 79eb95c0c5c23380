#pragma once
// CTreeComboWnd: the drop-down of a tree combo cell, a borderless top-level window titled
// "Tree Combo" that floats above the grid's frame and holds one CTreeComboCtrl (id 102) over its
// whole client area, pale yellow. Its cell (CTreeCombo) creates one for each opening and destroys
// it on closing, so the tree is filled anew every time. It turns the user's keys into the
// protocol of treecomboevent.h: Enter posts WM_TREECOMBO_ACCEPT, Esc and Ctrl+Break post
// WM_TREECOMBO_CANCEL, a double click sends WM_TREECOMBO_ACCEPT (WM_TREECOMBO_CANCEL on an item
// that cannot be chosen), losing the activation posts WM_TREECOMBO_CANCEL, and an item expanded
// without children asks for them. UI thread only.

#include <wx/frame.h>

class CTreeCombo;
class CTreeComboCtrl;
class wxTreeEvent;

class CTreeComboWnd : public wxFrame {
public:
    // Id of the tree inside.
    static constexpr int kTreeId = 102;

    CTreeComboWnd() = default;

    // Creates the window for the cell (row, col) of `owner` at x = rect's left - 1, y = its top,
    // one pixel wider than it and as high, with its tree, then asks the cell for the tree's top
    // level (WM_TREECOMBO_FILLREQUEST). False and nothing created without an owner.
    bool CreatePopup(const wxRect& screenRect, int row, int col, CTreeCombo* owner);
    // The client rectangle with the height the tree needs for its items, 100 to 400 pixels.
    wxRect CalcPopupRect() const;
    // Moves the window to a screen rectangle, on top, and sizes the tree to fill it.
    void PlacePopup(const wxRect& rect);
    // Shows the window and gives its tree the keyboard focus, or hides it.
    void ShowPopup(bool show);
    // Selects the first top-level item whose text starts with `text` (case-sensitive), or for an
    // empty text the first selectable top-level item; false when none matched. Items below the
    // top level are never searched.
    bool SelectByText(const wxString& text);

    // The cell stops hearing from this window (it is closing it).
    void DetachOwner() { m_owner = nullptr; }

    CTreeComboCtrl* GetTree() const { return m_tree; }
    CTreeCombo* GetOwnerCell() const { return m_owner; }
    int GetRow() const { return m_row; }
    int GetCol() const { return m_col; }

private:
    void Post(wxEventType type, long param);
    void OnTreeKey(wxTreeEvent& event);
    void OnExpanding(wxTreeEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnActivate(wxActivateEvent& event);

    CTreeComboCtrl* m_tree = nullptr;
    CTreeCombo* m_owner = nullptr;
    int m_row = 0, m_col = 0;
};
