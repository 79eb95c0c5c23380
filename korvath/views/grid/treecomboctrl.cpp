/*
 * Extends the wxWidgets tree control with a number, a selectable flag and extra text columns for
 * its items. These live in a CItemData object attached to the item, which the tree deletes
 * together with the item. Readers fall back to defaults for items without such data, such as the
 * hidden root. Selection changes are filtered by the flag, double clicks are handed to the parent
 * window, and the height needed by the visible items is worked out for the drop-down.
 */
#include "treecomboctrl.h"

#include <vector>

#include <wx/settings.h>

namespace {

// What the tree keeps with each item.
class CItemData : public wxTreeItemData {
public:
    CItemData(long number, bool selectable) : number(number), selectable(selectable) {}
    long number;
    bool selectable;
    std::vector<wxString> columns;  // column 1 first
};

}  // namespace

CTreeComboCtrl::CTreeComboCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxTreeCtrl(parent, id, pos, size, style) {
    // The root must exist before items are added, since the top-level items are its children.
    AddRoot(wxString());
    Bind(wxEVT_TREE_SEL_CHANGING, &CTreeComboCtrl::OnSelChanging, this);
    Bind(wxEVT_LEFT_DCLICK, &CTreeComboCtrl::OnDoubleClick, this);
}

// Deleting all items of a tree takes the root too, so a missing one is made again here.
wxTreeItemId CTreeComboCtrl::GetTopParent() {
    wxTreeItemId root = GetRootItem();
    return root.IsOk() ? root : AddRoot(wxString());
}

wxTreeItemId CTreeComboCtrl::AddItem(const wxTreeItemId& parent, const wxString& text, long data,
                                     bool selectable, bool hasChildren) {
    const wxTreeItemId item = AppendItem(parent.IsOk() ? parent : GetTopParent(), text, -1, -1,
                                         new CItemData(data, selectable));
    if (!selectable)
        SetItemTextColour(item, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // Shows the expand box though no child exists yet; the children can then be filled when the
    // user opens the item.
    if (hasChildren)
        SetItemHasChildren(item, true);
    return item;
}

// 0 also stands for an invalid item or one without data, so it cannot be told from a stored 0.
long CTreeComboCtrl::GetItemNumber(const wxTreeItemId& item) const {
    auto* data = item.IsOk() ? dynamic_cast<CItemData*>(GetItemData(item)) : nullptr;
    return data ? data->number : 0;
}

bool CTreeComboCtrl::IsSelectable(const wxTreeItemId& item) const {
    auto* data = item.IsOk() ? dynamic_cast<CItemData*>(GetItemData(item)) : nullptr;
    // A valid item without data counts as selectable.
    return item.IsOk() && (!data || data->selectable);
}

void CTreeComboCtrl::SetSelectable(const wxTreeItemId& item, bool selectable) {
    auto* data = item.IsOk() ? dynamic_cast<CItemData*>(GetItemData(item)) : nullptr;
    if (!data)
        return;
    data->selectable = selectable;
    // The null colour takes back the item's own colour, so the tree's default text colour shows
    // again.
    SetItemTextColour(item, selectable ? wxNullColour
                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
}

wxString CTreeComboCtrl::GetItemColumnText(const wxTreeItemId& item, int col) const {
    if (!item.IsOk() || col < 0)
        return wxString();
    if (col == 0)
        return GetItemText(item);
    auto* data = dynamic_cast<CItemData*>(GetItemData(item));
    // Column 1 is at index 0. With two columns stored, asking for column 3 gives an empty string.
    return data && col <= static_cast<int>(data->columns.size()) ? data->columns[col - 1]
                                                                 : wxString();
}

void CTreeComboCtrl::SetItemColumnText(const wxTreeItemId& item, int col, const wxString& text) {
    if (!item.IsOk() || col < 0)
        return;
    if (col == 0) {
        SetItemText(item, text);
        return;
    }
    auto* data = dynamic_cast<CItemData*>(GetItemData(item));
    if (!data) {
        // The defaults match what GetItemNumber and IsSelectable answer without data, so storing a
        // column changes neither. The tree takes ownership.
        data = new CItemData(0, true);
        SetItemData(item, data);
    }
    // Setting column 3 first makes three entries, with 1 and 2 empty. The list never shrinks, so
    // higher columns are kept.
    if (static_cast<int>(data->columns.size()) < col)
        data->columns.resize(col);
    data->columns[col - 1] = text;
}

int CTreeComboCtrl::GetNeededHeight() const {
    // The tree sizes its items, and so learns its line height, only when it is next painted;
    // until then the line height is a guess. Sized now, the height fits the items as drawn.
    const_cast<CTreeComboCtrl*>(this)->DoDirtyProcessing();
    // Items the open parents show, counted from the hidden root down.
    int items = 0;
    wxTreeItemId first;
    std::vector<wxTreeItemId> open{GetRootItem()};
    // The list is used as a stack. Items are not met in display order, which does not matter for a
    // count; a closed item is counted but its children are not. Three top-level items, one of them
    // open with two children, make five.
    while (!open.empty()) {
        const wxTreeItemId parent = open.back();
        open.pop_back();
        if (!parent.IsOk())
            continue;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(parent, cookie); c.IsOk();
             c = GetNextChild(parent, cookie)) {
            // The root is taken first, so this is the topmost item, whose height then stands for
            // each line.
            if (!first.IsOk())
                first = c;
            ++items;
            if (IsExpanded(c))
                open.push_back(c);
        }
    }
    wxRect rect;
    // Without a measurable item, the character height plus 4 serves as an estimate.
    const int lineHeight = first.IsOk() && GetBoundingRect(first, rect) && rect.height > 0
                               ? rect.height
                               : GetCharHeight() + 4;
    // The caller sizes the whole control, so what lies outside its client area is added: five
    // lines of 20 with 2 pixels of border need 102. An empty tree needs just the border.
    const wxSize border = GetSize() - GetClientSize();
    return items * lineHeight + border.y;
}

void CTreeComboCtrl::OnSelChanging(wxTreeEvent& event) {
    if (event.GetItem().IsOk() && !IsSelectable(event.GetItem()))
        event.Veto();
    else
        event.Skip();
}

// The event is not skipped, so the tree's own double-click action does not run. The copy is
// queued, not sent: the parent may close the window in answer, and by then this handler has
// returned. The position stays in the tree's coordinates. QueueEvent takes ownership of the copy.
void CTreeComboCtrl::OnDoubleClick(wxMouseEvent& event) {
    if (wxWindow* parent = GetParent()) {
        wxMouseEvent* posted = new wxMouseEvent(wxEVT_LEFT_DCLICK);
        posted->SetEventObject(this);
        posted->SetPosition(event.GetPosition());
        parent->GetEventHandler()->QueueEvent(posted);
    }
}
