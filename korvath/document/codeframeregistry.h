#pragma once
// CCodeFrameRegistry: the open code windows of the map, rule code windows by destination path and
// verb-code windows by key, at most one window per key and kind. It knows the windows only as
// CCodeFrame interfaces and does not own them: the window system does, and a window leaves the
// registry by calling UnregisterCodeFrame while it is destroyed. The document holds one for the
// whole run; only the UI thread uses it. An unknown key or frame changes nothing.

#include <map>

#include <wx/string.h>

#include "shellservices.h"

class CCodeFrameRegistry {
public:
    using Frames = std::map<wxString, CCodeFrame*>;

    // The frame of `kind` registered under `key`, or null.
    CCodeFrame* Find(CCodeFrame::Kind kind, const wxString& key) const;
    CCodeFrame* FindOperationFrame(const wxString& path) const;
    CCodeFrame* FindBusObjFrame(const wxString& name) const;
    // Enters `frame` under `key` among the frames of `kind`, over one registered there before.
    void Register(CCodeFrame::Kind kind, const wxString& key, CCodeFrame* frame);
    // Takes the frame out and gives the focus to the first frame left of its kind, or to the main
    // window when none is left. For a frame that is not registered the focus goes to the first
    // verb-code window, or to the main window.
    void UnregisterCodeFrame(CCodeFrame* frame);

    bool IsEmpty() const { return m_operationFrames.empty() && m_busObjFrames.empty(); }
    // The first open window: the first rule window, else the first verb-code window; null when
    // none is open.
    CCodeFrame* First() const;
    const Frames& GetOperationFrames() const { return m_operationFrames; }
    const Frames& GetBusObjFrames() const { return m_busObjFrames; }
    int GetOperationFrameCount() const { return static_cast<int>(m_operationFrames.size()); }
    int GetBusObjFrameCount() const { return static_cast<int>(m_busObjFrames.size()); }

    // Whether an open window holds unsaved changes.
    bool IsAnyModified() const;
    // Asks every window with unsaved changes whether to save them (rule windows first); false,
    // leaving the windows not yet asked alone, as soon as the user cancels.
    bool QuerySaveAll();

    // Destroys the rule window, then the verb-code window, of the key, without questions; true
    // when one was.
    bool CloseCodeFrame(const wxString& key);
    // Destroys every window without questions.
    void CloseAllCodeFrames();
    // With sharing on, keeps the first rule window, and the first verb-code window only when fewer
    // than two rule windows were open; each of the others is asked to save its changes first and
    // destroyed. A cancelled question keeps that window and every one not yet destroyed. Nothing
    // with sharing off.
    void LimitCodeFrames(bool sharingOn);
    void SetCodeFramesTabSize(int tabSize);

private:
    Frames& Of(CCodeFrame::Kind kind) {
        return kind == CCodeFrame::OperationFrame ? m_operationFrames : m_busObjFrames;
    }

    Frames m_operationFrames;
    Frames m_busObjFrames;
};
