// The document's breakpoints: one per rule, kept in the indexes under the rule's destination
// path, and the hint that tells the views of each change.
#include "korvathdoc.h"

bool CKorvathDoc::SetBreakpointAt(const wxString& path) {
    return m_indexes.AddBreakpoint(path);
}

bool CKorvathDoc::ClearBreakpointAt(const wxString& path) {
    return m_indexes.RemoveBreakpoint(path);
}

bool CKorvathDoc::HasBreakpoint(const wxString& path) const {
    return m_indexes.HasBreakpoint(path);
}

bool CKorvathDoc::ToggleBreakpointAt(const wxString& path, wxView* sender) {
    const bool clear = HasBreakpoint(path);
    if (!(clear ? ClearBreakpointAt(path) : SetBreakpointAt(path)))
        return false;
    NotifyViews(NOTIFY_BREAKPOINT, clear ? HINT_BREAKPOINT_CLEARED : HINT_BREAKPOINT_SET, path,
                sender);
    return true;
}

void CKorvathDoc::ClearAllBreakpoints() {
    wxArrayString paths;
    m_indexes.GetBreakpointPaths(paths);
    for (const wxString& path : paths) {
        m_indexes.RemoveBreakpoint(path);
        NotifyViews(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_CLEARED, path);
    }
}
