#include "jdrtedebuggercallback.h"

#include <atomic>

#include "jdrtedebugcontextinfo.h"

namespace {

std::atomic<long> g_nextSession{0};

}  // namespace

void CJDRTEDebugContextInfo::Into(wxThreadEvent& event) const {
    event.SetString(m_strContext);
    event.SetInt(m_nNumber);
    event.SetExtraLong(m_nSession);
}

CJDRTEDebugContextInfo CJDRTEDebugContextInfo::Of(const wxThreadEvent& event) {
    CJDRTEDebugContextInfo info;
    info.m_strContext = event.GetString();
    info.m_nNumber = event.GetInt();
    info.m_nSession = event.GetExtraLong();
    return info;
}

CJDRTEDebuggerCallback::CJDRTEDebuggerCallback(const wxString& name, long session)
    : m_strName(name), m_nSession(session) {}

std::shared_ptr<CJDRTEDebuggerCallback> CJDRTEDebuggerCallback::Create(const wxString& name) {
    return std::shared_ptr<CJDRTEDebuggerCallback>(
        new CJDRTEDebuggerCallback(name, ++g_nextSession));
}

void CJDRTEDebuggerCallback::SetNotify(wxEvtHandler* handler, wxEventType stopType) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pHandler = handler;
    m_stopType = stopType;
}

bool CJDRTEDebuggerCallback::NotifyStop(const CJDRTEDebugContextInfo& stop) {
    wxEventType type;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        type = m_stopType;
    }
    auto* event = new wxThreadEvent(type);
    CJDRTEDebugContextInfo copy = stop;
    copy.m_nSession = m_nSession;
    copy.Into(*event);
    return Queue(event);
}

bool CJDRTEDebuggerCallback::Queue(wxEvent* event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pHandler || event->GetEventType() == wxEVT_NULL) {
        delete event;
        return false;
    }
    wxQueueEvent(m_pHandler, event);
    return true;
}

void CJDRTEDebuggerCallback::SignalReady(bool ok, const wxString& failure) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSignalled = true;
    m_bReady = ok;
    m_strFailure = failure;
    m_changed.notify_all();
}

bool CJDRTEDebuggerCallback::WaitReady(wxString& failure) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_bSignalled || m_bEnded; });
    failure = m_bReady ? wxString() : m_strFailure.empty() ? wxString("The debug session ended before it was ready.") : m_strFailure;
    return m_bReady && !m_bEnded;
}

bool CJDRTEDebuggerCallback::IsReady() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bReady && !m_bEnded;
}

void CJDRTEDebuggerCallback::EndSession() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnded = true;
    m_changed.notify_all();
}

void CJDRTEDebuggerCallback::WaitEnded() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_bEnded; });
}
