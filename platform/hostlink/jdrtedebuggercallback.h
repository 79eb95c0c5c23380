#pragma once
// CJDRTEDebuggerCallback: the link of one debug session between the map's runtime and the
// user-interface thread. It knows the handler to notify (a window, or any wxEvtHandler) and the
// event type of a stop; at each stop it queues a wxThreadEvent of that type carrying a copy of
// the stop record (CJDRTEDebugContextInfo::Of reads it; its session number is this one's). It also carries the session's
// ready signal and its end, which the map's debug calls use.
//
// Made through Create and shared (std::shared_ptr) by the session's threads and the editor. Every
// member may be called from any thread: the handler is only used under the object's lock, so a
// handler that clears itself (SetNotify(nullptr, ...)) before it is destroyed gets no event after.

#include <condition_variable>
#include <memory>
#include <mutex>

#include <wx/event.h>
#include <wx/string.h>

class CJDRTEDebugContextInfo;

class CJDRTEDebuggerCallback {
public:
    // A new callback with its own session number (never 0). `name` is only shown.
    static std::shared_ptr<CJDRTEDebuggerCallback> Create(const wxString& name);
    CJDRTEDebuggerCallback(const CJDRTEDebuggerCallback&) = delete;
    CJDRTEDebuggerCallback& operator=(const CJDRTEDebuggerCallback&) = delete;

    const wxString& GetName() const { return m_strName; }
    long GetSession() const { return m_nSession; }

    // The handler that receives the stops as events of `stopType`; null ends the notices.
    void SetNotify(wxEvtHandler* handler, wxEventType stopType);
    // Queues a copy of the stop (with this session's number) to the handler; false without one.
    bool NotifyStop(const CJDRTEDebugContextInfo& stop);
    // Queues `event` (taken in every case) to the handler; false without one.
    bool Queue(wxEvent* event);

    // The session's start: ready (or failed, with the reason) and its end.
    void SignalReady(bool ok, const wxString& failure);
    // Waits until the session signalled ready or failed; true when ready.
    bool WaitReady(wxString& failure);
    bool IsReady() const;
    void EndSession();
    void WaitEnded();

private:
    CJDRTEDebuggerCallback(const wxString& name, long session);

    const wxString m_strName;
    const long m_nSession;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    wxEvtHandler* m_pHandler = nullptr;
    wxEventType m_stopType = wxEVT_NULL;
    bool m_bSignalled = false;
    bool m_bReady = false;
    wxString m_strFailure;
    bool m_bEnded = false;
};
