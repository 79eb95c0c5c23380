#pragma once
// CJDMapDebugSession: the debugger side of one map on the server: the callback of the attached
// session, what a run of the map needs (CJDRunPlan, read when the session attaches), the map's
// breakpoints and the current run on the map runtime (CJDMapRuntime). The map (CJDMap) owns it
// through a std::shared_ptr and forwards its Debug* calls to it; the debug session's threads hold
// the same pointer, so a map dropped by a disconnect does not pull it away from under them.
//
// Every member may be called from any thread (one lock). Failures answer false, with the reason
// in LastError where one is known.

#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "jdmapruntime.h"

class CJDRTEDebuggerCallback;

class CJDMapDebugSession {
public:
    CJDMapDebugSession(const wxString& mapName, std::shared_ptr<CJDMapRuntime> runtime);

    // On the session's thread: starts the map runtime, signals the callback ready (or failed)
    // and returns only when the session ends (Detach). False when the runtime cannot start.
    bool InitSession(const std::shared_ptr<CJDRTEDebuggerCallback>& callback);
    // Makes `callback` the attached session with the run plan; its session must be ready.
    bool Attach(const std::shared_ptr<CJDRTEDebuggerCallback>& callback, const CJDRunPlan& plan);
    // Ends the current run (if any) and the attached session. True also without one.
    bool Detach();
    bool IsAttached() const;

    // On the test-run thread: runs the map over `sources` (texts by source index) and returns at
    // the run's end: true with one text per destination in `results` (empty for a destination
    // without an object), false with the reason in `failure`. The generic object (a text, empty
    // for none) and the calling context reach map code as zmGenericBO and strInitiator.
    // `session`, when not 0, is the number of the callback whose session asked for the run: when
    // that session is no longer the attached one (a Detach came before this thread did), the run
    // is stopped before it starts. A Detach from the moment the run is taken on stops it too.
    bool StartTestRun(const wxArrayString& sources, const wxString& genericText,
                      const wxString& callingContext, wxArrayString& results, wxString& failure,
                      long session = 0);

    // At the stop named `context`: go on; to the next rule's start with `step`.
    bool Go(const wxString& context, bool step);
    // Breakpoints of the map, by code-position number, also set on the current run. Setting
    // fails for a number that is no rule of the attached map.
    bool SetBreakpoint(int number);
    bool ClearBreakpoint(int number);
    bool ClearAllBreakpoints();
    std::set<int> GetBreakpoints() const;
    // The text of a business object of the map at the stop named `context`.
    bool GetVariable(const wxString& context, const wxString& name, wxString& value) const;

    // The runtime of the next session: taken when no session is attached.
    void UseRuntime(std::shared_ptr<CJDMapRuntime> runtime);
    std::shared_ptr<CJDMapRuntime> Runtime() const;
    wxString LastError() const;

private:
    bool Fail(const wxString& why);
    // Changes the breakpoints under the lock, then sets `set` and clears `cleared` on the
    // current run; answers that run (0 when none).
    long ChangeBreakpoints(const std::function<void(std::set<int>&)>& change,
                           const std::set<int>& set = {}, const std::set<int>& cleared = {});

    const wxString m_strMap;
    mutable std::mutex m_mutex;
    std::shared_ptr<CJDMapRuntime> m_runtime;
    std::shared_ptr<CJDRTEDebuggerCallback> m_attached;
    CJDRunPlan m_plan;
    long m_nRun = 0;  // the current run, 0 when none
    std::set<int> m_breakpoints;
    wxString m_strError;
};
