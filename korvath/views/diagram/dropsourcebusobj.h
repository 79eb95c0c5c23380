#pragma once
// The drag source of a business object dragged out of Korvath's windows (the server's
// business-object tree): it carries the "CF_JDOBJ" record its caller built and shows a picture of
// the dragged item beside the cursor while the drag runs. Made on the stack for one drag on the
// UI thread; a drag that the windowing system refuses simply ends with wxDragNone.

#include <wx/bitmap.h>
#include <wx/dnd.h>

class CDropSourceBusObj : public wxDropSource {
public:
    // `data` (not owned) stays alive for the drag; `dragImage` may be invalid: then the drag
    // shows the system's own cursor only.
    CDropSourceBusObj(wxDataObject& data, wxWindow* window, const wxBitmap& dragImage);

    // Runs the drag; the business object is only ever copied.
    wxDragResult DoCopyDrag();
};
