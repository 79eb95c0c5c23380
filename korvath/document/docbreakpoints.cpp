// The document's breakpoints: one per rule, kept in the indexes under the rule's destination
// path, and the hint that tells the views of each change.
#include "korvathdoc.h"

#include "maputils.h"

namespace {

enum { IDS_CLEAR_ALL_BREAKPOINTS = 788 };

}  // namespace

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

void CKorvathDoc::OnDebugBreakpoints(wxCommandEvent& /*event*/) {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell || !m_bMapOpen)
        return;
    const CBreakpointsResult result = shell->RunBreakpointsDialog(shell->GetMainWindow());
    if (result.m_nResult != wxID_OK)
        return;
    if (result.m_bClearAll) {
        ClearAllBreakpoints();
        return;
    }
    for (const wxString& path : result.m_deletedBreakpoints)
        if (ClearBreakpointAt(path))
            NotifyViews(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_CLEARED, path);
}

void CKorvathDoc::OnDebugClearAllBreakpoints(wxCommandEvent& /*event*/) {
    if (!m_bMapOpen)
        return;
    if (AppMessageBox(CKorvathShell::MainWindowOrNull(), IDS_CLEAR_ALL_BREAKPOINTS,
                      wxYES_NO | wxICON_WARNING) == wxYES)
        ClearAllBreakpoints();
}
