/*
 * Carries a drag's payload twice: as bytes in the toolkit's data object, and in a process-wide
 * slot that RunDrag fills for as long as the drag runs. OnDragOver reads the slot, because the
 * dragged bytes are fetched only at the drop. OnData then fetches them into m_data, and DropData
 * parses them afresh before the tree acts.
 */
#include "reldroptarget.h"

#include <string>

#include <wx/window.h>

#include "dragpayload.h"
#include "reltree.h"

namespace {
std::optional<std::string>& RunningDrag() {
    static std::optional<std::string> bytes;
    return bytes;
}

std::optional<CRelDragPayload> PayloadOf(const wxCustomDataObject* data) {
    if (!data || data->GetSize() == 0)
        return std::nullopt;
    return CRelDragPayload::ParseOwn(
        std::string(static_cast<const char*>(data->GetData()), data->GetSize()));
}
}  // namespace

CRelDropTarget::CRelDropTarget(CRelTree* tree)
    : m_tree(tree), m_data(new wxCustomDataObject(wxDataFormat(CRelDragPayload::FormatName()))) {
    // The base class takes ownership; m_data is only a second pointer to the same object.
    SetDataObject(m_data);
}

void CRelDropTarget::RunDrag(wxWindow* source, const CRelDragPayload& payload) {
    const std::string bytes = payload.Serialise();
    wxCustomDataObject data(wxDataFormat(CRelDragPayload::FormatName()));
    data.SetData(bytes.size(), bytes.data());
    wxDropSource drag(data, source);
    // DoDragDrop returns only when the drag is over, so the slot must be filled before it and
    // emptied after it.
    RunningDrag() = bytes;
    drag.DoDragDrop(wxDrag_CopyOnly);
    RunningDrag().reset();
    source->Refresh();
}

wxDragResult CRelDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
    // A drag of another program carries no payload of ours: nothing takes it.
    if (!RunningDrag())
        return wxDragNone;
    const std::optional<CRelDragPayload> payload = CRelDragPayload::ParseOwn(*RunningDrag());
    if (!payload || m_tree->DropAction(wxPoint(x, y), *payload) == EDropAction::None)
        return wxDragNone;
    return wxDragCopy;
}

bool CRelDropTarget::OnDrop(wxCoord x, wxCoord y) {
    int flags = 0;
    return m_tree->HitTest(wxPoint(x, y), flags).IsOk();
}

wxDragResult CRelDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def) {
    if (!GetData())
        return wxDragNone;
    return DropData(x, y, def);
}

wxDragResult CRelDropTarget::DropData(wxCoord x, wxCoord y, wxDragResult def) {
    const std::optional<CRelDragPayload> payload = PayloadOf(m_data);
    if (!payload || !m_tree->Drop(wxPoint(x, y), *payload))
        return wxDragNone;
    // A move is reported as a copy, so the source is not told that its data moved away.
    return def == wxDragMove ? wxDragCopy : def;
}
