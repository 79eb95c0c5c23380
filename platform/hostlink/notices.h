#pragma once
// Server notices. Hostlink tells registered event handlers, usually windows
// (CDataManager::UniteObject), of changes on the server with one wx event type per notice; the
// numbers are the private window messages the programs know them by (WM_USER + 0x64 ...
// WM_USER + 0x69). Changes made by another process on the same repository arrive too, a little
// later (CDataManager polls the repository). Events are queued to the handler, never sent from
// inside a Hostlink call.

#include <wx/event.h>

class CJDObj;

enum {
    JD_WM_USER = 0x400,
    WM_JD_OBJECT_CREATED = JD_WM_USER + 0x64,        // an object was added on the server
    WM_JD_OBJECT_DELETED = JD_WM_USER + 0x65,        // an object was removed from the server
    WM_JD_OBJECTS_RELOADED = JD_WM_USER + 0x66,      // changes no longer itemised: reload lists
    WM_JD_OBJECT_CHANGED = JD_WM_USER + 0x67,        // an existing object was changed
    WM_JD_SERVER_DOWN = JD_WM_USER + 0x68,           // the server can no longer be reached
    WM_JD_OBJECT_STATE_CHANGED = JD_WM_USER + 0x69,  // an object's run state changed
};

class CJDNoticeEvent : public wxEvent {
public:
    CJDNoticeEvent(wxEventType type, int objectType, const wxString& objectName, int state);

    // The message number (WM_JD_*).
    int GetMessage() const;
    // The object type (JDOBJ_*); 0 for notices about the whole server.
    int GetObjectType() const { return m_objectType; }
    const wxString& GetObjectName() const { return m_objectName; }
    // The object's state when the notice was made (state notices).
    int GetObjectState() const { return m_state; }
    // The object as Hostlink holds it now (found by type and name), or null when Hostlink has none
    // (not logged on, or dropped). A deleted object is still found until DeleteObject drops it.
    CJDObj* GetObject() const;

    wxEvent* Clone() const override { return new CJDNoticeEvent(*this); }

private:
    int m_objectType;
    wxString m_objectName;
    int m_state;
};

wxDECLARE_EVENT(wxEVT_JD_OBJECT_CREATED, CJDNoticeEvent);
wxDECLARE_EVENT(wxEVT_JD_OBJECT_DELETED, CJDNoticeEvent);
wxDECLARE_EVENT(wxEVT_JD_OBJECTS_RELOADED, CJDNoticeEvent);
wxDECLARE_EVENT(wxEVT_JD_OBJECT_CHANGED, CJDNoticeEvent);
wxDECLARE_EVENT(wxEVT_JD_SERVER_DOWN, CJDNoticeEvent);
wxDECLARE_EVENT(wxEVT_JD_OBJECT_STATE_CHANGED, CJDNoticeEvent);

// The event type of a message number (WM_JD_*), or wxEVT_NULL for any other number.
wxEventType JDNoticeEventType(int message);
// The message number of a notice event type, or 0.
int JDNoticeMessage(wxEventType type);
