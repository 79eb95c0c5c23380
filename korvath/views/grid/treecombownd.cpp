/*
 * Implements the window that holds the tree of an open tree combo. CreatePopup has to come first:
 * it builds the tree and asks the owning cell to fill it, after which the window can be measured,
 * placed, shown and given a selection. Keys and loss of activation are queued to the cell, while
 * requests for items and double clicks are handled by it at once. The window does not close
 * itself; it reports, and the cell decides.
 */
#include "treecombownd.h"

#include "cellgeometry.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "zmgrid.h"

bool CTreeComboWnd::CreatePopup(const wxRect& screenRect, int row, int col, CTreeCombo* owner) {
    if (!owner)
        return false;
    m_row = row;
    m_col = col;
    const long style = wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT |
                       wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP;
    if (!Create(owner->GetGrid(), wxID_ANY, "Tree Combo",
                wxPoint(screenRect.x - 1, screenRect.y),
                wxSize(screenRect.width + 1, screenRect.height), style))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_tree = new CTreeComboCtrl(this, kTreeId, wxPoint(0, 0), GetClientSize());
    m_tree->SetBackgroundColour(wxColour(255, 255, 236));
    m_tree->Bind(wxEVT_TREE_KEY_DOWN, &CTreeComboWnd::OnTreeKey, this);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, &CTreeComboWnd::OnExpanding, this);
    Bind(wxEVT_LEFT_DCLICK, &CTreeComboWnd::OnDoubleClick, this);
    Bind(wxEVT_ACTIVATE, &CTreeComboWnd::OnActivate, this);
    // The owner must be set before the fill request is sent through it.
    m_owner = owner;
    CTreeComboEvent fill(WM_TREECOMBO_FILLREQUEST, row, col, m_tree);
    // Handled at once, so the tree has its top level when this returns and CalcPopupRect can
    // measure it.
    m_owner->ProcessEvent(fill);
    return true;
}

wxRect CTreeComboWnd::CalcPopupRect() const {
    wxRect rect = GetClientRect();
    rect.height = CCellGeometry::DropDownHeight(m_tree ? m_tree->GetNeededHeight() : 0);
    return rect;
}

void CTreeComboWnd::PlacePopup(const wxRect& rect) {
    // The rectangle is the outer size, border included, so the tree is then fitted to the client
    // area that remains.
    SetSize(rect);
    if (m_tree)
        m_tree->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}

void CTreeComboWnd::ShowPopup(bool show) {
    if (!show) {
        Hide();
        return;
    }
    Show();
    Raise();
    // The focus has to be on the tree for its key events to reach OnTreeKey.
    if (m_tree)
        m_tree->SetFocus();
}

// Searches the top level only, and the text need only begin the item's text: "Ro" selects "Road"
// if that comes first. Case matters. Without a match the selection is left alone.
bool CTreeComboWnd::SelectByText(const wxString& text) {
    if (!m_tree)
        return false;
    const wxTreeItemId top = m_tree->GetTopParent();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_tree->GetFirstChild(top, cookie); item.IsOk();
         item = m_tree->GetNextChild(top, cookie)) {
        // An empty text would be the beginning of any item, so it picks the first selectable one
        // instead.
        const bool match = text.empty() ? m_tree->IsSelectable(item)
                                        : m_tree->GetItemText(item).Left(text.length()) == text;
        if (match) {
            m_tree->SelectItem(item);
            m_tree->EnsureVisible(item);
            return true;
        }
    }
    return false;
}

// Queued, so the cell closes this window after the current key or activation handler has returned.
// Once the owner is gone, nothing is sent.
void CTreeComboWnd::Post(wxEventType type, long param) {
    if (!m_owner)
        return;
    auto* event = new CTreeComboEvent(type, m_row, m_col, nullptr, wxTreeItemId(), param);
    event->SetEventObject(this);
    m_owner->QueueEvent(event);
}

void CTreeComboWnd::OnTreeKey(wxTreeEvent& event) {
    const wxKeyEvent& key = event.GetKeyEvent();
    const int code = key.GetKeyCode();
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
        Post(WM_TREECOMBO_ACCEPT, 1);
    else if (code == WXK_ESCAPE || code == WXK_CANCEL ||
             (key.ControlDown() && code == WXK_PAUSE))
        Post(WM_TREECOMBO_CANCEL, 0);
    else
        event.Skip();
}

void CTreeComboWnd::OnExpanding(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // Counts direct children only. An item that is still empty after a request is asked for again
    // at the next expansion.
    if (m_owner && item.IsOk() && m_tree->GetChildrenCount(item, false) == 0) {
        CTreeComboEvent request(WM_TREECOMBO_EXPANDREQUEST, m_row, m_col, m_tree, item);
        // Handled at once, so new children are in place before the tree goes on to expand the
        // item.
        m_owner->ProcessEvent(request);
    }
    event.Skip();
}

void CTreeComboWnd::OnDoubleClick(wxMouseEvent& event) {
    if (!m_owner)
        return;
    // An item that cannot be chosen is never taken for the one chosen before it: the drop-down
    // closes without a choice.
    int flags = 0;
    // The tree forwards the position in its own coordinates, so it can be tested without
    // conversion.
    const wxTreeItemId hit = m_tree ? m_tree->HitTest(event.GetPosition(), flags) : wxTreeItemId();
    const bool onItem = hit.IsOk() && (flags & wxTREE_HITTEST_ONITEM);
    CTreeComboEvent end(onItem && !m_tree->IsSelectable(hit) ? WM_TREECOMBO_CANCEL
                                                             : WM_TREECOMBO_ACCEPT,
                        m_row, m_col, nullptr, wxTreeItemId(), 0);
    end.SetEventObject(this);
    // Sent directly: the tree has queued this click, so none of its handlers is still running, and
    // the cell puts off deleting this window.
    m_owner->ProcessEvent(end);
}

void CTreeComboWnd::OnActivate(wxActivateEvent& event) {
    if (!event.GetActive()) {
        // Hiding the window after a choice can also end up here; the cell has detached itself by
        // then, so Post sends nothing.
        Post(WM_TREECOMBO_CANCEL, 0);
        event.Skip();
    }
}
