/*
 * Supplies the name and the focus test, which climbs from the focused window through its parents.
 */
#include "diagbusobjwnd.h"

#include <wx/window.h>

#include "busobjs.h"

wxString CDiagBusObjWnd::GetInstanceName() const {
    return GetBusObj()->m_strVarName;
}

bool CDiagBusObjWnd::HoldsFocus() const {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == GetWindow())
            return true;
    return false;
}
