#pragma once
// What the document tells its views when the map changes. Every update reaches a view through
// wxView::OnUpdate(sender, hint) with `hint` a CUpdateHint: the hint number and, for hints 7 to 11,
// a CMapHint with the action and the key of what changed.

#include <wx/object.h>
#include <wx/string.h>

// Hint numbers.
enum {
    HINT_CONNECTED = 1,       // sent by the shell, also with no map open
    HINT_DISCONNECTED = 2,    // sent by the shell, also with no map open
    HINT_MAP_LOADED = 3,      // loaded, created or saved under a new name: rebuild everything
    HINT_COMMIT_EDITS = 4,    // write pending cell edits into the document now
    HINT_MAP_CLOSING = 5,
    HINT_BUSOBJS_RENAMED = 6, // business objects got new instance names or types
    HINT_OPERATION = 7,       // key: the rule's destination path
    HINT_BUSOBJ = 8,          // key: the instance name
    HINT_BREAKPOINT = 9,      // key: the rule's destination path
    HINT_TESTRUN = 10,        // key: see the test-run actions below
    HINT_VERBCODE = 11,       // key: the verb row's path
};

// Actions of hints 7, 8 and 11.
enum { HINT_ADDED = 0, HINT_REMOVED = 1, HINT_CHANGED = 2 };
// Actions of hint 9.
enum { HINT_BREAKPOINT_SET = 0, HINT_BREAKPOINT_CLEARED = 1 };
// Actions of hint 10: stopped at a breakpoint (key: the debugger's context text), the previous stop
// is over (key: the old stop path), the run started, the user stopped it.
enum {
    HINT_TESTRUN_BREAK = 0,
    HINT_TESTRUN_STOP_OVER = 1,
    HINT_TESTRUN_STARTED = 3,
    HINT_TESTRUN_STOPPED = 4,
};

// Kinds of CKorvathDoc::NotifyViews.
enum {
    NOTIFY_OPERATION = 0,  // hint 7
    NOTIFY_BUSOBJ = 1,     // hint 8
    NOTIFY_VERBCODE = 2,   // hint 11
    NOTIFY_BREAKPOINT = 3, // hint 9
    NOTIFY_TESTRUN = 4,    // hint 10
};

// The action and key of a change. Its sender owns it for the one update call; views must not keep
// it.
class CMapHint : public wxObject {
public:
    CMapHint(int action, const wxString& key) : m_nAction(action), m_strKey(key) {}
    int m_nAction;
    wxString m_strKey;
};

// The hint number with its optional hint object, as a view receives it in OnUpdate.
class CUpdateHint : public wxObject {
public:
    explicit CUpdateHint(int hint, wxObject* object = nullptr) : m_nHint(hint), m_pObject(object) {}

    int GetHint() const { return m_nHint; }
    wxObject* GetObject() const { return m_pObject; }
    CMapHint* GetMapHint() const { return dynamic_cast<CMapHint*>(m_pObject); }

    // The hint number carried by OnUpdate's `hint`; 0 for anything else (the framework's own
    // updates carry none).
    static int HintOf(const wxObject* hint) {
        auto* h = dynamic_cast<const CUpdateHint*>(hint);
        return h ? h->m_nHint : 0;
    }
    // The CMapHint carried by OnUpdate's `hint`, or null.
    static CMapHint* MapHintOf(const wxObject* hint) {
        auto* h = dynamic_cast<const CUpdateHint*>(hint);
        return h ? h->GetMapHint() : nullptr;
    }

private:
    int m_nHint;
    wxObject* m_pObject;
};
