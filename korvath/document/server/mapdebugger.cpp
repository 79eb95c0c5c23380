// The debug session of the server session (CZMHBXServer::CMapDebugger) and the session's test-run
// front ends.
#include <memory>
#include <thread>

#include <hostlink.h>

#include "hbxserver.h"
#include "korvathmsgs.h"
#include "maputils.h"
#include "shellservices.h"

namespace {

// The events the session's threads queue to the relay: a stop (its context, number and session
// as CJDRTEDebugContextInfo writes them) and the end of a run (int: success, string: why it
// failed, extra long: session, payload: the results, shared so that they are never copied).
wxDEFINE_EVENT(EVT_MAPDEBUG_STOP, wxThreadEvent);
wxDEFINE_EVENT(EVT_MAPDEBUG_DONE, wxThreadEvent);

void AddOutput(const wxString& line) {
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->AddOutput(line);
}

// Sends a Korvath message to one handler on this thread.
void SendTo(wxEvtHandler* handler, wxEventType type, long param1, long param2,
            const wxString& text) {
    if (!handler)
        return;
    wxCommandEvent event(type);
    event.SetInt(static_cast<int>(param1));
    event.SetExtraLong(param2);
    event.SetString(text);
    handler->ProcessEvent(event);
}

}  // namespace

// The record of one session: the window to notify, the last stop, the callback the session's
// threads share, the map's debug session in Hostlink.
struct CZMHBXServer::CMapDebugger::DebugSessionParams {
    wxWeakRef<wxEvtHandler> m_window;
    CJDRTEDebugContextInfo m_context;
    std::shared_ptr<CJDRTEDebuggerCallback> m_callback;
    CJDMap* m_pMap = nullptr;
    // Hostlink's debug session of the map, which outlives the map object.
    std::shared_ptr<CJDMapDebugSession> m_debugSession;

    // Ends what the session's threads wait on: the run (told to stop) and the session.
    void End() {
        m_callback->SetNotify(nullptr, wxEVT_NULL);
        if (m_debugSession && m_debugSession->IsAttached())
            m_debugSession->Detach();
        m_callback->EndSession();
    }
};

// Takes the threads' events on the user-interface thread and hands them to the debugger.
class CZMHBXServer::CMapDebugger::CRelay : public wxEvtHandler {
public:
    explicit CRelay(CMapDebugger* owner) : m_owner(owner) {
        Bind(EVT_MAPDEBUG_STOP, [this](wxThreadEvent& e) {
            const CJDRTEDebugContextInfo stop = CJDRTEDebugContextInfo::Of(e);
            m_owner->OnStop(stop.m_nSession, stop.m_strContext, stop.m_nNumber);
        });
        Bind(EVT_MAPDEBUG_DONE, [this](wxThreadEvent& e) {
            const auto results = e.GetPayload<std::shared_ptr<wxArrayString>>();
            m_owner->OnDone(e.GetExtraLong(), e.GetInt() != 0, e.GetString(), *results);
        });
    }

private:
    CMapDebugger* m_owner;
};

CZMHBXServer::CMapDebugger::CMapDebugger() : m_pRelay(std::make_unique<CRelay>(this)) {}

CZMHBXServer::CMapDebugger::~CMapDebugger() {
    Reset();
}

CJDMap* CZMHBXServer::CMapDebugger::FindMap() {
    if (!m_pServer)
        return nullptr;
    CJDMap* map = CDataManager::InitInstance()->GetJDMap(m_strMap, MapVersion);
    if (!map)
        m_strError = wxString::Format("There is no map '%s' on the server.", m_strMap);
    return map;
}

long CZMHBXServer::CMapDebugger::GetSession() const {
    return m_pSession && m_pSession->m_callback ? m_pSession->m_callback->GetSession() : 0;
}

void CZMHBXServer::CMapDebugger::Prepare(CJDServer* server, const wxString& mapName) {
    Reset();
    m_strMap = mapName;
    m_pServer = server;
    m_nState = StatePrepared;
}

bool CZMHBXServer::CMapDebugger::AttachDebugger(wxEvtHandler* window) {
    if (!m_pServer) {
        m_strError = NotReadyText;
        AppMessageBoxText(nullptr, NotReadyText, wxOK);
        return false;
    }
    CJDMap* map = FindMap();
    if (!map)
        return false;
    if (m_pSession)
        m_pSession->End();  // a session of an earlier attach ends before the new one starts
    m_pSession = std::make_unique<DebugSessionParams>();
    m_pSession->m_window = window;
    m_pSession->m_callback = CJDRTEDebuggerCallback::Create(m_strMap);
    m_pSession->m_callback->SetNotify(m_pRelay.get(), EVT_MAPDEBUG_STOP);
    m_pSession->m_pMap = map;
    m_pSession->m_debugSession = map->DebugSession();
    // The session's thread holds Hostlink's debug session of the map, never the map itself, so
    // a disconnect that drops the map does not pull anything away from under it.
    std::thread([session = m_pSession->m_debugSession, callback = m_pSession->m_callback] {
        session->InitSession(callback);
    }).detach();
    m_nState = StateAttached;
    CAppBusyCursor wait;
    if (!map->DebugAttach(m_pSession->m_callback)) {
        m_strError = CDataManager::InitInstance()->GetLastError();
        return false;
    }
    return true;
}

bool CZMHBXServer::CMapDebugger::Detach() {
    CJDMap* map = FindMap();
    if (m_pSession && m_pSession->m_callback)
        m_pSession->m_callback->EndSession();
    if (!map)
        return false;
    map->DebugDetach();
    return true;
}

void CZMHBXServer::CMapDebugger::Reset() {
    if (m_pSession)
        m_pSession->End();
    m_pSession.reset();
    m_nState = StateIdle;
    m_pServer = nullptr;
    m_strStopContext.clear();
    m_nStopNumber = 0;
}

bool CZMHBXServer::CMapDebugger::DetachAndReset() {
    const bool detached = Detach();
    Reset();
    return detached;
}

bool CZMHBXServer::CMapDebugger::StartTestRun(const wxArrayString& sources,
                                              const wxString& genericText,
                                              const wxString& callingContext,
                                              wxEvtHandler* window) {
    if (m_nState == StatePrepared && !AttachDebugger(window))
        return false;
    CJDMap* map = FindMap();
    if (!map || !m_pSession)
        return false;
    m_results.clear();
    std::thread([session = m_pSession->m_debugSession, callback = m_pSession->m_callback, sources,
                 genericText, callingContext] {
        auto results = std::make_shared<wxArrayString>();
        wxString failure;
        // A Stop before this thread comes (it detaches the session) keeps the run from starting.
        const bool ok = session->StartTestRun(sources, genericText, callingContext, *results,
                                              failure, callback->GetSession());
        auto* done = new wxThreadEvent(EVT_MAPDEBUG_DONE);
        done->SetInt(ok ? 1 : 0);
        done->SetString(failure);
        done->SetExtraLong(callback->GetSession());
        done->SetPayload(results);
        callback->Queue(done);
    }).detach();
    return true;
}

void CZMHBXServer::CMapDebugger::OnStop(long session, const wxString& context, int number) {
    if (session == 0 || session != GetSession())
        return;  // a stop of a run that is no longer current
    m_pSession->m_context.m_strContext = context;
    m_pSession->m_context.m_nNumber = number;
    m_pSession->m_context.m_nSession = session;
    m_strStopContext = context;
    m_nStopNumber = number;
    SendTo(m_pSession->m_window.get(), WM_DEBUG_BREAK, 0, number, context);
}

void CZMHBXServer::CMapDebugger::OnDone(long session, bool ok, const wxString& failure,
                                        wxArrayString& results) {
    if (session == 0 || session != GetSession())
        return;  // the end of a run that is no longer current
    m_strStopContext.clear();
    m_nStopNumber = 0;
    m_results.clear();
    m_results.swap(results);
    m_strError = failure;
    if (!ok && !failure.empty())
        AddOutput("Test Run: " + failure);
    SendTo(m_pSession->m_window.get(), WM_TESTRUN_DONE, ok ? 1 : 0,
           static_cast<long>(m_results.size()), failure);
}

bool CZMHBXServer::CMapDebugger::Go(const wxString& context) {
    CJDMap* map = FindMap();
    return map && map->DebugGo(context);
}

bool CZMHBXServer::CMapDebugger::StepOver(const wxString& context) {
    CJDMap* map = FindMap();
    return map && map->DebugStepOver(context);
}

bool CZMHBXServer::CMapDebugger::SetBreakpoint(int number) {
    CJDMap* map = FindMap();
    return map && map->SetBreakpoint(number);
}

bool CZMHBXServer::CMapDebugger::ClearBreakpoint(int number) {
    CJDMap* map = FindMap();
    return map && map->ClearBreakpoint(number);
}

bool CZMHBXServer::CMapDebugger::ClearAllBreakpoints() {
    CJDMap* map = FindMap();
    return map && map->ClearAllBreakpoints();
}

bool CZMHBXServer::CMapDebugger::GetVariable(const wxString& context, const wxString& name,
                                             wxString& value) {
    CJDMap* map = FindMap();
    return map && map->DebugGetVariable(context, name, value);
}

bool CZMHBXServer::CMapDebugger::SetVariable(const wxString& context, const wxString& name,
                                             const wxString& value) {
    CJDMap* map = FindMap();
    return map && map->DebugSetVariable(context, name, value);
}

// --- the session's front ends

bool CZMHBXServer::StartTestRun(const wxString& mapName, const wxArrayString& sources,
                                const wxString& genericText, const wxString& callingContext,
                                wxEvtHandler* window, const std::vector<int>& breakpoints) {
    if (!CheckReady())
        return false;
    if (!IsMapCompiled(mapName)) {
        if (m_strError.empty() || FindMap(mapName))
            m_strError = wxString::Format("Map '%s' is not compiled.", mapName);
        return false;
    }
    if (m_debugger.IsActive())
        m_debugger.DetachAndReset();
    m_debugger.Prepare(m_pServer, mapName);
    bool started = m_debugger.AttachDebugger(window);
    if (started) {
        for (int number : breakpoints)
            if (!m_debugger.SetBreakpoint(number))
                AddOutput(wxString::Format(
                    "Test Run: the breakpoint at code position %d cannot be set.", number));
        started = m_debugger.StartTestRun(sources, genericText, callingContext, window);
    }
    if (started)
        return true;
    m_strError = m_debugger.GetLastError();
    m_debugger.DetachAndReset();
    SendTo(window, WM_TESTRUN_DONE, 0, 0, wxString());
    return false;
}

bool CZMHBXServer::StopTestRun(const wxString& mapName) {
    if (!CheckReady())
        return false;
    if (m_debugger.GetMapName() != mapName || m_debugger.GetState() == CMapDebugger::StateIdle)
        m_debugger.Prepare(m_pServer, mapName);
    return m_debugger.DetachAndReset();
}

bool CZMHBXServer::IsTestRunActive(const wxString& /*mapName*/) {
    return CheckReady() && m_debugger.IsActive();
}

bool CZMHBXServer::Continue(const wxString& /*mapName*/, const wxString& context) {
    return CheckReady() && m_debugger.Go(context);
}

bool CZMHBXServer::StepOver(const wxString& /*mapName*/, const wxString& context) {
    return CheckReady() && m_debugger.StepOver(context);
}

bool CZMHBXServer::SetBreakpoint(const wxString& /*mapName*/, int number) {
    return CheckReady() && m_debugger.SetBreakpoint(number);
}

bool CZMHBXServer::ClearBreakpoint(const wxString& /*mapName*/, int number) {
    return CheckReady() && m_debugger.ClearBreakpoint(number);
}

bool CZMHBXServer::GetDebugVariable(const wxString& /*mapName*/, const wxString& context,
                                    const wxString& name, wxString& value) {
    return CheckReady() && m_debugger.GetVariable(context, name, value);
}

bool CZMHBXServer::SetDebugVariable(const wxString& /*mapName*/, const wxString& context,
                                    const wxString& name, const wxString& value) {
    return CheckReady() && m_debugger.SetVariable(context, name, value);
}
