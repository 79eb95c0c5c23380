// The document's breakpoints: one per rule, kept in the indexes under the rule's destination
// path, and the hint that tells the views of each change.
#include "korvathdoc.h"

#include "hbxserver.h"
#include "maputils.h"

namespace {

enum { IDS_CLEAR_ALL_BREAKPOINTS = 788 };

}  // namespace

// During a test run the rule's breakpoint is also set or cleared on the server. One the server
// refuses stays in the map and an Output line says that the run does not stop there.
bool CKorvathDoc::SetBreakpointAt(const wxString& path) {
    if (!m_indexes.AddBreakpoint(path))
        return false;
    const COperationBase* rule = m_indexes.FindOperation(path);
    if (rule && IsTestRunning() &&
        !GetServer()->SetBreakpoint(m_mapProps.m_strMapName, rule->m_nCodeNumber))
        AddOutput(wxString::Format(
            "Test Run: the breakpoint at code position %d cannot be set.", rule->m_nCodeNumber));
    return true;
}

bool CKorvathDoc::ClearBreakpointAt(const wxString& path) {
    if (!m_indexes.RemoveBreakpoint(path))
        return false;
    const COperationBase* rule = m_indexes.FindOperation(path);
    if (rule && IsTestRunning() &&
        !GetServer()->ClearBreakpoint(m_mapProps.m_strMapName, rule->m_nCodeNumber))
        AddOutput(wxString::Format(
            "Test Run: the breakpoint at code position %d cannot be cleared.",
            rule->m_nCodeNumber));
    return true;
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
        if (m_indexes.RemoveBreakpoint(path))
            NotifyViews(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_CLEARED, path);
}

void CKorvathDoc::OnDebugClearAllBreakpoints(wxCommandEvent& /*event*/) {
    if (!m_bMapOpen)
        return;
    if (AppMessageBox(CKorvathShell::MainWindowOrNull(), IDS_CLEAR_ALL_BREAKPOINTS,
                      wxYES_NO | wxICON_WARNING) == wxYES)
        ClearAllBreakpoints();
}
