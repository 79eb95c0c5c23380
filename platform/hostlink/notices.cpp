/*
 * Defines the wx event types of the server notices and maps them to and from the WM_JD_* numbers;
 * an event stores no number or object pointer, and works both out when asked.
 */
#include "notices.h"

#include "datamanager.h"

wxDEFINE_EVENT(wxEVT_JD_OBJECT_CREATED, CJDNoticeEvent);
wxDEFINE_EVENT(wxEVT_JD_OBJECT_DELETED, CJDNoticeEvent);
wxDEFINE_EVENT(wxEVT_JD_OBJECTS_RELOADED, CJDNoticeEvent);
wxDEFINE_EVENT(wxEVT_JD_OBJECT_CHANGED, CJDNoticeEvent);
wxDEFINE_EVENT(wxEVT_JD_SERVER_DOWN, CJDNoticeEvent);
wxDEFINE_EVENT(wxEVT_JD_OBJECT_STATE_CHANGED, CJDNoticeEvent);

wxEventType JDNoticeEventType(int message) {
    switch (message) {
    case WM_JD_OBJECT_CREATED: return wxEVT_JD_OBJECT_CREATED;
    case WM_JD_OBJECT_DELETED: return wxEVT_JD_OBJECT_DELETED;
    case WM_JD_OBJECTS_RELOADED: return wxEVT_JD_OBJECTS_RELOADED;
    case WM_JD_OBJECT_CHANGED: return wxEVT_JD_OBJECT_CHANGED;
    case WM_JD_SERVER_DOWN: return wxEVT_JD_SERVER_DOWN;
    case WM_JD_OBJECT_STATE_CHANGED: return wxEVT_JD_OBJECT_STATE_CHANGED;
    default: return wxEVT_NULL;
    }
}

int JDNoticeMessage(wxEventType type) {
    // Event type values are assigned at run time and cannot be case labels, so this searches the
    // forward mapping: wxEVT_JD_OBJECTS_RELOADED fails at 0x464 and 0x465, then returns 0x466. A
    // new notice must lie between these two bounds, or its type gives 0.
    for (int message = WM_JD_OBJECT_CREATED; message <= WM_JD_OBJECT_STATE_CHANGED; ++message)
        if (JDNoticeEventType(message) == type)
            return message;
    return 0;
}

CJDNoticeEvent::CJDNoticeEvent(wxEventType type, int objectType, const wxString& objectName,
                               int state)
    : wxEvent(0, type), m_objectType(objectType), m_objectName(objectName), m_state(state) {}

int CJDNoticeEvent::GetMessage() const { return JDNoticeMessage(GetEventType()); }

CJDObj* CJDNoticeEvent::GetObject() const {
    // Looked up on each call, because a queued event may be handled after the object is gone.
    return CDataManager::InitInstance()->FindObject(m_objectType, m_objectName);
}
