#include "dropsourcebusobj.h"

#include <wx/icon.h>

namespace {

wxIcon IconOf(const wxBitmap& image) {
    wxIcon icon;
    if (image.IsOk())
        icon.CopyFromBitmap(image);
    return icon;
}

}  // namespace

CDropSourceBusObj::CDropSourceBusObj(wxDataObject& data, wxWindow* window,
                                     const wxBitmap& dragImage)
    : wxDropSource(data, window, IconOf(dragImage), IconOf(dragImage), IconOf(dragImage)) {
}

wxDragResult CDropSourceBusObj::DoCopyDrag() {
    return DoDragDrop(wxDrag_CopyOnly);
}

wxDragResult CDropSourceBusObj::DoAttrDrag() {
    return DoDragDrop(wxDrag_AllowMove);
}
