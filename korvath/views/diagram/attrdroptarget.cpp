#include "attrdroptarget.h"

#include <wx/dataobj.h>
#include <wx/utils.h>

#include "busobjdestwnd.h"
#include "dropdecision.h"
#include "shellservices.h"

namespace {

unsigned KeyboardKeyState() {
    const wxMouseState state = wxGetMouseState();
    unsigned keys = 0;
    keys |= state.ShiftDown() ? MK_SHIFT : 0;
    keys |= state.ControlDown() ? MK_CONTROL : 0;
    keys |= state.AltDown() ? MK_ALT : 0;
    keys |= state.LeftIsDown() ? 1 : 0;
    keys |= state.RightIsDown() ? 2 : 0;
    keys |= state.MiddleIsDown() ? 16 : 0;
    return keys;
}

CAttrDropTarget::KeyStateReader g_reader = &KeyboardKeyState;

// What the target answers the windowing system for an effect. The drag of attribute paths
// offers copying and moving only (the toolkit's drags offer no linking), and a drop answered
// with an effect the drag does not offer never arrives: the Custom effect is answered as a copy.
// The window builds the rule of the effect itself, from the keys held at the drop.
wxDragResult ResultOf(int effect) {
    switch (effect) {
    case CDropDecision::Copy: return wxDragCopy;
    case CDropDecision::Move: return wxDragMove;
    case CDropDecision::Link: return wxDragCopy;
    default: return wxDragNone;
    }
}

}  // namespace

CAttrDropTarget::CAttrDropTarget(CBusObjWnd* wnd)
    : wxDropTarget(new wxCustomDataObject(wxDataFormat(CF_MAP_BOATTR_NAME))), m_wnd(wnd) {}

unsigned CAttrDropTarget::ReadKeyState() {
    return g_reader();
}

CAttrDropTarget::KeyStateReader CAttrDropTarget::SetKeyStateReader(KeyStateReader reader) {
    KeyStateReader previous = g_reader;
    g_reader = reader ? reader : &KeyboardKeyState;
    return previous;
}

bool CAttrDropTarget::IsFormatOffered() {
    return GetMatchingPair() == wxDataFormat(CF_MAP_BOATTR_NAME);
}

bool CAttrDropTarget::FetchData() {
    return GetData();
}

wxDragResult CAttrDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult) {
    m_keys = ReadKeyState();
    if (dynamic_cast<CBusObjDestWnd*>(m_wnd))
        m_wnd->ClearSelection();
    return wxDragCopy;
}

wxDragResult CAttrDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
    m_keys = ReadKeyState();
    if (!IsFormatOffered() || x <= 0 || y <= 0)
        return wxDragNone;
    const wxPoint point(x, y);
    if (!m_wnd->AcceptsDropOn(m_wnd->RowAt(point)))
        return wxDragNone;
    return ResultOf(m_wnd->GetDropEffect(m_keys, point));
}

wxDragResult CAttrDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult) {
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->ActivateDiagramView();
    auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
    FetchData();
    const wxPoint point(x, y);
    const int effect = m_wnd->GetDropEffect(m_keys, point);
    const bool taken = m_wnd->DropPayload(data->GetData(), data->GetSize(), point, m_keys);
    data->Free();
    return taken ? ResultOf(effect) : wxDragNone;
}
