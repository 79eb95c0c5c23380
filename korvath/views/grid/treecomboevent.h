#pragma once
// CTreeComboEvent and the tree-combo protocol between a tree combo cell (CTreeCombo), its drop-down
// (CTreeComboWnd) and the grid that owns the cell. Every event carries the row and column of the
// cell the drop-down was opened for (numbered as the map views count them), the tree of the open
// drop-down where it has one (the receiver may read and change it only while handling the event)
// and, for the children of an item, that item. The events do not travel to parent windows: a grid
// handles them with Bind on itself, and one it does not handle is simply dropped. UI thread only.
//
// From the drop-down to the cell (the cell handles them itself):
//   WM_TREECOMBO_ACCEPT       the user chose the selected item (Enter posts it, a double click and
//                             a second press of the drop-down button send it)
//   WM_TREECOMBO_CANCEL       the user left without choosing (Esc, Ctrl+Break and losing the
//                             activation post it; a click into the grid sends it)
//   WM_TREECOMBO_FILLREQUEST  the new drop-down's tree needs its top level
//   WM_TREECOMBO_EXPANDREQUEST  an item being expanded has no children yet (GetItem())
// From the cell to the grid (always sent; the cell ignores what the grid does with them):
//   WM_TREECOMBO_SELECTED     apply the tree's selected item to the cell's row; a grid ignores a
//                             selected item that is not selectable
//   WM_TREECOMBO_CANCELLED    the drop-down closed without a choice
//   WM_TREECOMBO_FILL         fill the top level of the empty tree for the cell
//   WM_TREECOMBO_FILLCHILDREN fill the children of GetItem()
//   WM_TREECOMBO_DROPPING     the drop-down button was pressed; the drop-down opens right after
//   WM_TREECOMBO_BITMAPCLICK  the bitmap button at the cell's left was pressed

#include <wx/event.h>
#include <wx/treebase.h>

class CTreeComboCtrl;

class CTreeComboEvent : public wxEvent {
public:
    CTreeComboEvent(wxEventType type = wxEVT_NULL, int row = 0, int col = 0,
                    CTreeComboCtrl* tree = nullptr, const wxTreeItemId& item = wxTreeItemId(),
                    long param = 0)
        : wxEvent(0, type), m_row(row), m_col(col), m_tree(tree), m_item(item), m_param(param) {}

    int GetRow() const { return m_row; }
    int GetCol() const { return m_col; }
    CTreeComboCtrl* GetTree() const { return m_tree; }
    wxTreeItemId GetItem() const { return m_item; }
    // 1 for an accept by Enter or the drop-down button, 0 by a double click.
    long GetParam() const { return m_param; }

    wxEvent* Clone() const override { return new CTreeComboEvent(*this); }

private:
    int m_row, m_col;
    CTreeComboCtrl* m_tree;
    wxTreeItemId m_item;
    long m_param;
};

wxDECLARE_EVENT(WM_TREECOMBO_ACCEPT, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_CANCEL, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_FILLREQUEST, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_EXPANDREQUEST, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_SELECTED, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_CANCELLED, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_FILL, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_FILLCHILDREN, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_DROPPING, CTreeComboEvent);
wxDECLARE_EVENT(WM_TREECOMBO_BITMAPCLICK, CTreeComboEvent);
