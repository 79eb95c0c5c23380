/*
 * Draws column 0 of a row list as a tree and turns clicks and keys into opening and closing. The
 * control hands the renderer a record as an opaque pointer; how it looks is asked of the owner
 * through LookOf each time, so no state of the row is cached here. Changes go back through
 * ToggleRecord and MakeCurrent.
 */
#include "rowtree.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/renderer.h>

#include "treeimages.h"

CRowTreeRenderer::CRowTreeRenderer(CRowTreeOwner& owner)
    : wxDataViewCustomRenderer("void*", wxDATAVIEW_CELL_ACTIVATABLE), m_owner(owner) {}

bool CRowTreeRenderer::SetValue(const wxVariant& value) {
    m_record = value.IsNull() ? nullptr : value.GetVoidPtr();
    return true;
}

bool CRowTreeRenderer::GetValue(wxVariant& value) const {
    value = wxVariant(m_record);
    return true;
}

wxSize CRowTreeRenderer::GetSize() const {
    if (!m_record)
        return wxSize(kIndent + kImageWidth, kImageWidth + 2);
    const CRowTreeOwner::Look look = m_owner.LookOf(m_record);
    const wxSize text = GetTextExtent(look.label);
    // One indent more than the depth leaves room for the expander: depth 2 with a label 50 wide
    // gives 48 + 16 + 4 + 50 = 118.
    return wxSize((look.depth + 1) * kIndent + kImageWidth + 4 + text.x,
                  std::max(kImageWidth + 2, text.y));
}

bool CRowTreeRenderer::Render(wxRect cell, wxDC* dc, int state) {
    if (!m_record)
        return true;
    const CRowTreeOwner::Look look = m_owner.LookOf(m_record);
    int x = cell.x + look.depth * kIndent;
    if (look.canExpand) {
        const wxRect button(x, cell.y + (cell.height - kIndent) / 2, kIndent, kIndent);
        wxRendererNative::Get().DrawTreeItemButton(GetView(), *dc, button,
                                                   look.expanded ? int(wxCONTROL_EXPANDED) : 0);
    }
    // The expander's place is kept even when none is drawn, so that images at one depth line up.
    x += kIndent;
    const wxBitmapBundle& image = TreeImage(look.image);
    if (image.IsOk()) {
        const wxBitmap bitmap = image.GetBitmapFor(GetView());
        dc->DrawBitmap(bitmap, x, cell.y + (cell.height - bitmap.GetLogicalHeight()) / 2, true);
    }
    x += kImageWidth + 4;
    RenderText(look.label, 0, wxRect(x, cell.y, cell.GetRight() - x, cell.height), dc, state);
    m_owner.RowRendered(m_record);
    return true;
}

bool CRowTreeRenderer::ActivateCell(const wxRect&, wxDataViewModel* model,
                                    const wxDataViewItem& item, unsigned int col,
                                    const wxMouseEvent* mouse) {
    // Without a mouse event the activation came from the keyboard and is declined here.
    if (!mouse || !model || !item.IsOk())
        return false;
    // Read from the model for the clicked item, since m_record holds whichever cell was set last.
    wxVariant value;
    model->GetValue(value, item, col);
    void* record = value.IsNull() ? nullptr : value.GetVoidPtr();
    if (!record)
        return false;
    const CRowTreeOwner::Look look = m_owner.LookOf(record);
    // Only the expander's own width counts: at depth 2 that is x from 32 to 47.
    const int left = look.depth * kIndent;
    if (!look.canExpand || mouse->GetX() < left || mouse->GetX() >= left + kIndent)
        return false;
    m_owner.ToggleRecord(record);
    return true;
}

bool HandleRowTreeKey(CRowTreeOwner& owner, int keyCode, void* record) {
    if (!record)
        return false;
    const CRowTreeOwner::Look look = owner.LookOf(record);
    switch (keyCode) {
    case WXK_RIGHT:
    case WXK_NUMPAD_ADD:
    case '+':
        if (!look.canExpand)
            return false;
        if (!look.expanded)
            owner.ToggleRecord(record);
        // Right on an open row is taken too, though nothing changes.
        return true;
    case WXK_LEFT:
    case WXK_NUMPAD_SUBTRACT:
    case '-':
        if (look.expanded) {
            owner.ToggleRecord(record);
            return true;
        }
        // Only Left climbs to the parent; a minus on a closed row is not taken.
        if (keyCode == WXK_LEFT)
            if (void* parent = owner.ParentRecord(record)) {
                owner.MakeCurrent(parent);
                return true;
            }
        return false;
    default: return false;
    }
}
