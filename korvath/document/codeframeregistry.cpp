#include "codeframeregistry.h"

#include <iterator>

namespace {

// The frame registered under `key`, or null.
CCodeFrame* Lookup(const CCodeFrameRegistry::Frames& index, const wxString& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// Destroys the frame under `key` (a copy: the entry holding it goes away). The frame unregisters
// itself; the entry is dropped here too in case it did not.
bool DestroyRegistered(CCodeFrameRegistry::Frames& index, const wxString key) {
    CCodeFrame* frame = Lookup(index, key);
    if (!frame)
        return false;
    frame->DestroyFrame();
    auto it = index.find(key);
    if (it != index.end() && it->second == frame)
        index.erase(it);
    return true;
}

// Destroys frames of `index` from the back until at most `keep` are left. With `ask`, each frame
// is asked to save its changes first; false, that frame kept, when the user cancels.
bool DestroyDownTo(CCodeFrameRegistry::Frames& index, size_t keep, bool ask = false) {
    while (index.size() > keep) {
        auto last = std::prev(index.end());
        if (ask && !last->second->QuerySave())
            return false;
        DestroyRegistered(index, last->first);
    }
    return true;
}

}  // namespace

CCodeFrame* CCodeFrameRegistry::Find(CCodeFrame::Kind kind, const wxString& key) const {
    return Lookup(kind == CCodeFrame::OperationFrame ? m_operationFrames : m_busObjFrames, key);
}

CCodeFrame* CCodeFrameRegistry::FindOperationFrame(const wxString& path) const {
    return Find(CCodeFrame::OperationFrame, path);
}

CCodeFrame* CCodeFrameRegistry::FindBusObjFrame(const wxString& name) const {
    return Find(CCodeFrame::BusObjFrame, name);
}

void CCodeFrameRegistry::Register(CCodeFrame::Kind kind, const wxString& key, CCodeFrame* frame) {
    Of(kind)[key] = frame;
}

CCodeFrame* CCodeFrameRegistry::First() const {
    if (!m_operationFrames.empty())
        return m_operationFrames.begin()->second;
    return m_busObjFrames.empty() ? nullptr : m_busObjFrames.begin()->second;
}

void CCodeFrameRegistry::UnregisterCodeFrame(CCodeFrame* frame) {
    CKorvathShell* shell = CKorvathShell::Get();
    auto focusFirstOr = [shell](const Frames& index) {
        if (!index.empty())
            index.begin()->second->FocusFrame();
        else if (shell)
            shell->FocusMainWindow();
    };
    for (auto* index : {&m_operationFrames, &m_busObjFrames}) {
        for (auto it = index->begin(); it != index->end(); ++it) {
            if (it->second == frame) {
                index->erase(it);
                focusFirstOr(*index);
                return;
            }
        }
    }
    focusFirstOr(m_busObjFrames);
}

bool CCodeFrameRegistry::CloseCodeFrame(const wxString& key) {
    bool closed = DestroyRegistered(m_operationFrames, key);
    if (DestroyRegistered(m_busObjFrames, key))
        closed = true;
    return closed;
}

void CCodeFrameRegistry::CloseAllCodeFrames() {
    DestroyDownTo(m_operationFrames, 0);
    DestroyDownTo(m_busObjFrames, 0);
}

bool CCodeFrameRegistry::IsAnyModified() const {
    for (const Frames* index : {&m_operationFrames, &m_busObjFrames})
        for (const auto& entry : *index)
            if (entry.second->IsModified())
                return true;
    return false;
}

bool CCodeFrameRegistry::QuerySaveAll() {
    for (const Frames* index : {&m_operationFrames, &m_busObjFrames}) {
        // A copy: a question's answer may change what the map holds, never the frames.
        const Frames frames = *index;
        for (const auto& entry : frames)
            if (!entry.second->QuerySave())
                return false;
    }
    return true;
}

void CCodeFrameRegistry::LimitCodeFrames(bool sharingOn) {
    if (!sharingOn)
        return;
    const bool fewRuleFrames = m_operationFrames.size() < 2;
    if (DestroyDownTo(m_operationFrames, 1, true))
        DestroyDownTo(m_busObjFrames, fewRuleFrames ? 1 : 0, true);
}

void CCodeFrameRegistry::SetCodeFramesTabSize(int tabSize) {
    for (const auto& entry : m_operationFrames)
        entry.second->SetTabSize(tabSize);
    for (const auto& entry : m_busObjFrames)
        entry.second->SetTabSize(tabSize);
}
