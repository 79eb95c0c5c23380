/*
 * Holds the state of debugging one map and turns debugger calls into calls on the map runtime.
 * InitSession readies the runtime and its callback, Attach makes that callback current,
 * StartTestRun blocks for the length of a run, and Go, the breakpoint calls and Detach reach that
 * run from other threads through m_nRun. The state is copied out under m_mutex and the lock
 * released before the run and the calls that steer it, so a long run does not shut the others out.
 */
#include "jdmapdebugsession.h"

#include "jdrtedebugcontextinfo.h"
#include "jdrtedebuggercallback.h"

CJDMapDebugSession::CJDMapDebugSession(const wxString& mapName,
                                       std::shared_ptr<CJDMapRuntime> runtime)
    : m_strMap(mapName), m_runtime(std::move(runtime)) {}

// Takes the lock itself, so it must not be called with m_mutex held; code that holds it sets
// m_strError directly.
bool CJDMapDebugSession::Fail(const wxString& why) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strError = why;
    return false;
}

wxString CJDMapDebugSession::LastError() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strError;
}

void CJDMapDebugSession::UseRuntime(std::shared_ptr<CJDMapRuntime> runtime) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A run ID means something only to the runtime that gave it, so the runtime stays put while a
    // session is attached; the call is then ignored.
    if (!m_attached)
        m_runtime = std::move(runtime);
}

std::shared_ptr<CJDMapRuntime> CJDMapDebugSession::Runtime() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runtime;
}

bool CJDMapDebugSession::InitSession(const std::shared_ptr<CJDRTEDebuggerCallback>& callback) {
    if (!callback)
        return false;
    const std::shared_ptr<CJDMapRuntime> runtime = Runtime();
    wxString failure;
    const bool started = runtime && runtime->EnsureStarted(failure);
    if (!runtime)
        failure = "Not logged on to a server.";
    // Signalled on failure too, with the reason, so that whoever waits for the callback learns the
    // outcome. Attach refuses a callback that is not ready.
    callback->SignalReady(started, failure);
    if (!started)
        return Fail(failure);
    callback->WaitEnded();
    return true;
}

bool CJDMapDebugSession::Attach(const std::shared_ptr<CJDRTEDebuggerCallback>& callback,
                                const CJDRunPlan& plan) {
    if (!callback || !callback->IsReady())
        return Fail(wxString::Format("The debug session of map '%s' is not ready.", m_strMap));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_attached = callback;
    m_plan = plan;
    m_nRun = 0;
    // Breakpoints must therefore be set after Attach; earlier ones are lost.
    m_breakpoints.clear();  // a session starts from the breakpoints it is given
    return true;
}

bool CJDMapDebugSession::Detach() {
    std::shared_ptr<CJDRTEDebuggerCallback> attached;
    long run = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Callback and run are taken out in one step, so of two Detach calls at once only one gets
        // them and the other finds nothing to end.
        attached.swap(m_attached);
        run = m_nRun;
        m_nRun = 0;
    }
    const std::shared_ptr<CJDMapRuntime> runtime = Runtime();
    if (run && runtime)
        runtime->Stop(run);
    if (attached)
        attached->EndSession();
    return true;
}

bool CJDMapDebugSession::IsAttached() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attached != nullptr;
}

bool CJDMapDebugSession::StartTestRun(const wxArrayString& sources, const wxString& genericText,
                                      const wxString& callingContext, wxArrayString& results,
                                      wxString& failure, long session) {
    results.clear();
    std::shared_ptr<CJDRTEDebuggerCallback> callback;
    CJDRunPlan plan;
    std::set<int> breakpoints;
    std::shared_ptr<CJDMapRuntime> runtime;
    long run = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Comes before the general check so that a run whose session has gone gets the "stopped"
        // text and leaves m_strError alone. A `session` of 0 skips it.
        if (session && (!m_attached || m_attached->GetSession() != session)) {
            // The user stopped it before it began; another session's state stays as it is.
            failure = "The test run was stopped.";
            return false;
        }
        if (!m_attached || !m_runtime) {
            failure = wxString::Format("No debug session is attached to map '%s'.", m_strMap);
            m_strError = failure;
            return false;
        }
        // The copies keep callback and runtime alive through the run, even if a Detach drops the
        // member meanwhile.
        callback = m_attached;
        runtime = m_runtime;
        plan = m_plan;
        // Copied under the same lock that sets m_nRun: a breakpoint change made earlier is in this
        // copy, and a later one sees the run and is sent to the runtime.
        breakpoints = m_breakpoints;
        // The runtime knows the run from its id on, so a Detach that reads it stops it.
        run = m_nRun = m_runtime->NewRunId();
    }
    // The stop handler does not keep the callback alive; a stop that comes after it is gone is
    // dropped.
    std::weak_ptr<CJDRTEDebuggerCallback> weak = callback;
    auto onStop = [weak](const CJDRunStop& stop) {
        if (auto cb = weak.lock()) {
            CJDRTEDebugContextInfo info;
            info.m_strContext = stop.m_strContext;
            info.m_nNumber = stop.m_nNumber;
            cb->NotifyStop(info);
        }
    };
    const std::vector<wxString> texts(sources.begin(), sources.end());
    CJDRunOutcome outcome =
        runtime->Run(run, plan, texts, genericText, callingContext, breakpoints, onStop);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A Detach may have reset this already and a newer run taken its place: when run 7 returns
        // while run 8 is current, 8 must stay.
        if (m_nRun == run)
            m_nRun = 0;
        if (!outcome.m_bOk)
            m_strError = outcome.m_strFailure;
    }
    if (!outcome.m_bOk) {
        failure = outcome.m_strFailure;
        return false;
    }
    // The texts are handed over, never copied: a result may be large.
    results.Add(wxString(), outcome.m_results.size());
    for (size_t i = 0; i < outcome.m_results.size(); ++i)
        results[i].swap(outcome.m_results[i]);
    return true;
}

bool CJDMapDebugSession::Go(const wxString& context, bool step) {
    long run = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        run = m_nRun;
    }
    const std::shared_ptr<CJDMapRuntime> runtime = Runtime();
    // No run, no runtime and a refusal by the runtime all give the same text.
    if (!run || !runtime || !runtime->Continue(run, context, step))
        return Fail(wxString::Format("Map '%s' is not stopped at '%s'.", m_strMap, context));
    return true;
}

// The stored set changes even without a run, and the next run starts from it. `change` is called
// with the lock held, so it must not call back into this object.
long CJDMapDebugSession::ChangeBreakpoints(const std::function<void(std::set<int>&)>& change,
                                           const std::set<int>& set,
                                           const std::set<int>& cleared) {
    long run = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_breakpoints);
        run = m_nRun;
    }
    const std::shared_ptr<CJDMapRuntime> runtime = Runtime();
    if (run && runtime) {
        for (int number : set)
            runtime->SetBreakpoint(run, number, true);
        for (int number : cleared)
            runtime->SetBreakpoint(run, number, false);
    }
    return run;
}

bool CJDMapDebugSession::SetBreakpoint(int number) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The plan belongs to the attached session, so without one the number is not checked.
        if (m_attached && !m_plan.HasRule(number)) {
            m_strError = wxString::Format("Map '%s' has no rule with the code-position number %d.",
                                          m_strMap, number);
            return false;
        }
    }
    ChangeBreakpoints([number](std::set<int>& all) { all.insert(number); }, {number});
    return true;
}

// Also true for a number that was not set.
bool CJDMapDebugSession::ClearBreakpoint(int number) {
    ChangeBreakpoints([number](std::set<int>& all) { all.erase(number); }, {}, {number});
    return true;
}

bool CJDMapDebugSession::ClearAllBreakpoints() {
    // The runtime clears breakpoints one by one, so the numbers are read before the set is
    // emptied.
    const std::set<int> cleared = GetBreakpoints();
    ChangeBreakpoints([](std::set<int>& all) { all.clear(); }, {}, cleared);
    return true;
}

// Answers a copy, which the caller can walk without the lock.
std::set<int> CJDMapDebugSession::GetBreakpoints() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_breakpoints;
}

bool CJDMapDebugSession::GetVariable(const wxString& context, const wxString& name,
                                     wxString& value) const {
    // Emptied first, so no earlier text is left when there is no runtime. A failure here does not
    // set LastError.
    value.clear();
    const std::shared_ptr<CJDMapRuntime> runtime = Runtime();
    return runtime && runtime->GetVariable(context, name, value);
}
