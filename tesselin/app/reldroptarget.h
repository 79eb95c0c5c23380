#pragma once
// CRelDropTarget: the relationship tree's drop target. It accepts only Tesselin's private payload
// (CRelDragPayload) dragged inside this process; the tree decides what a drop onto the node under
// the pointer does and carries it out. While a drag of this process runs, its payload is known
// here too, so the pointer shows at once whether a node takes it. Owned by the tree window; UI
// thread only.

#include <optional>
#include <string>

#include <wx/dnd.h>

class CRelDragPayload;
class CRelTree;

class CRelDropTarget : public wxDropTarget {
public:
    explicit CRelDropTarget(CRelTree* tree);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    // The toolkit's drop: fetches the dragged bytes into Data(), then DropData.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;
    // The drop of the bytes in Data() at (x, y): refused unless they are a payload of this
    // process that the node there takes.
    wxDragResult DropData(wxCoord x, wxCoord y, wxDragResult def);

    // Drags `payload` out of `source` (a tree) with the copy effect until it is dropped or
    // cancelled; while it runs, the drop targets of this process know its payload.
    static void RunDrag(wxWindow* source, const CRelDragPayload& payload);

    // The data object the toolkit fills with the dragged bytes.
    wxCustomDataObject* Data() const { return m_data; }

private:
    CRelTree* m_tree;
    wxCustomDataObject* m_data;
};
