#pragma once
// The drag source of what is dragged out of Korvath's windows: a business object of the server's
// business-object tree (its "CF_JDOBJ" record) or attribute paths of the diagram's
// business-object windows (the "CF_MAP_BOATTR" payload). It carries the data its caller built
// and shows a picture of the dragged items at the pointer while the drag runs, its top-left
// corner on the pointer; the picture goes with the drag, whether it ends by a drop, a refused
// drop or Escape. Made on the stack for one drag on the UI thread; a drag that the windowing
// system refuses simply ends with wxDragNone or wxDragError.

#include <wx/bitmap.h>
#include <wx/dnd.h>

class CDropSourceBusObj : public wxDropSource {
public:
    // `data` (not owned) stays alive for the drag; `dragImage` may be invalid: then the drag
    // shows the toolkit's default drag icon.
    CDropSourceBusObj(wxDataObject& data, wxWindow* window, const wxBitmap& dragImage);

    // Runs the drag; the business object is only ever copied.
    wxDragResult DoCopyDrag();
    // Runs a drag of attribute paths, whose drop may copy, move or link: the target chooses.
    wxDragResult DoAttrDrag();

private:
    wxDragResult Run(int flags);

    wxBitmap m_image;
};
