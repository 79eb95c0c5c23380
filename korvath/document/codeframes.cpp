// The document's registry of open code windows and the verb-code entries they edit.
#include "korvathdoc.h"

namespace {

CKorvathPreferences Preferences(CKorvathShell* shell) {
    return shell ? shell->GetPreferences() : CKorvathPreferences();
}

// The frame registered under `key`, or null.
CCodeFrame* Lookup(const std::map<wxString, CCodeFrame*>& index, const wxString& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
}

// Destroys the frame under `key` (a copy: the entry holding it goes away). The frame unregisters
// itself; the entry is dropped here too in case it did not.
bool DestroyRegistered(std::map<wxString, CCodeFrame*>& index, const wxString key) {
    CCodeFrame* frame = Lookup(index, key);
    if (!frame)
        return false;
    frame->DestroyFrame();
    auto it = index.find(key);
    if (it != index.end() && it->second == frame)
        index.erase(it);
    return true;
}

// Destroys frames of `index` from the back until at most `keep` are left.
void DestroyDownTo(std::map<wxString, CCodeFrame*>& index, size_t keep) {
    while (index.size() > keep)
        DestroyRegistered(index, std::prev(index.end())->first);
}

}  // namespace

CCodeFrame* CKorvathDoc::FindOperationFrame(const wxString& path) const {
    return Lookup(m_operationFrames, path);
}

CCodeFrame* CKorvathDoc::FindBusObjFrame(const wxString& name) const {
    return Lookup(m_busObjFrames, name);
}

void CKorvathDoc::OpenOperationCodeFrame(const COperationBase* rule) {
    if (rule)
        OpenCodeFrame(CCodeFrame::OperationFrame, rule->m_dest.m_strPath);
}

void CKorvathDoc::OpenOperationCodeFrameByPath(const wxString& path) {
    OpenCodeFrame(CCodeFrame::OperationFrame, path);
}

void CKorvathDoc::OpenBusObjCodeFrame(const wxString& name) {
    OpenCodeFrame(CCodeFrame::BusObjFrame, name);
}

CCodeFrame* CKorvathDoc::CreateAndLoadFrame(CCodeFrame::Kind kind, const wxString& key) {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell)
        return nullptr;
    return kind == CCodeFrame::OperationFrame ? shell->CreateOperationFrame(key)
                                              : shell->CreateBusObjFrame(key);
}

void CKorvathDoc::OpenCodeFrame(CCodeFrame::Kind kind, const wxString& key) {
    if (key.empty())
        return;
    auto& index = kind == CCodeFrame::OperationFrame ? m_operationFrames : m_busObjFrames;
    const bool anyOpen = !m_operationFrames.empty() || !m_busObjFrames.empty();
    if (Preferences(CKorvathShell::Get()).m_bShareCodeWnd && anyOpen) {
        // One code window at a time: the new one takes the place of the first open one.
        CCodeFrame* frame = CreateAndLoadFrame(kind, key);
        if (!frame)
            return;
        CCodeFrame* source = !m_operationFrames.empty() ? m_operationFrames.begin()->second
                                                        : m_busObjFrames.begin()->second;
        frame->LoadCode(source);
        CloseAllCodeFrames();
        index[key] = frame;
        frame->ShowFrame();
        return;
    }
    if (CCodeFrame* open = Lookup(index, key)) {
        open->ActivateFrame();
        return;
    }
    CCodeFrame* frame = CreateAndLoadFrame(kind, key);
    if (!frame)
        return;
    frame->LoadCode(nullptr);
    index[key] = frame;
    frame->SetFrameSize(600, 400);
    frame->CentreFrame();
    frame->ShowFrame();
}

bool CKorvathDoc::CloseCodeFrame(const wxString& key) {
    bool closed = DestroyRegistered(m_operationFrames, key);
    if (DestroyRegistered(m_busObjFrames, key))
        closed = true;
    return closed;
}

void CKorvathDoc::CloseAllCodeFrames() {
    DestroyDownTo(m_operationFrames, 0);
    DestroyDownTo(m_busObjFrames, 0);
}

void CKorvathDoc::UnregisterCodeFrame(CCodeFrame* frame) {
    CKorvathShell* shell = CKorvathShell::Get();
    auto focusFirstOr = [shell](const std::map<wxString, CCodeFrame*>& index) {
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

void CKorvathDoc::LimitCodeFrames(bool sharingOn) {
    if (!sharingOn)
        return;
    const bool fewRuleFrames = m_operationFrames.size() < 2;
    DestroyDownTo(m_operationFrames, 1);
    DestroyDownTo(m_busObjFrames, fewRuleFrames ? 1 : 0);
}

void CKorvathDoc::SetCodeFramesTabSize(int tabSize) {
    for (const auto& entry : m_operationFrames)
        entry.second->SetTabSize(tabSize);
    for (const auto& entry : m_busObjFrames)
        entry.second->SetTabSize(tabSize);
}

// --- verb-code entries

CBusObjBase* CKorvathDoc::FindVerbCodeEntry(const wxString& path, int& pos) const {
    CBusObjBase* obj = FindBusObj(GetBusObjVarName(path));
    pos = FindVerbCodeIndex(path, obj);
    return obj;
}

int CKorvathDoc::FindVerbCodeIndex(const wxString& path, const CBusObjBase* obj) {
    auto* dest = dynamic_cast<const CBusObjOut*>(obj);
    if (!dest)
        return -1;
    for (size_t i = 0; i < dest->m_verbCodes.size(); ++i)
        if (dest->m_verbCodes[i].m_strKeyPath.CmpNoCase(path) == 0)
            return static_cast<int>(i);
    return -1;
}

int CKorvathDoc::FindVerbCodeByNumber(int number, const CBusObjBase* obj) {
    auto* dest = dynamic_cast<const CBusObjOut*>(obj);
    if (!dest)
        return -1;
    for (size_t i = 0; i < dest->m_verbCodes.size(); ++i)
        if (dest->m_verbCodes[i].m_nCodeNumber == number)
            return static_cast<int>(i);
    return -1;
}

bool CKorvathDoc::SetVerbCodeEntry(const wxString& path, const wxString& setting) {
    if (path.empty() || setting.empty())
        return false;
    int pos = -1;
    // Only destination business objects hold verb code.
    auto* dest = dynamic_cast<CBusObjOut*>(FindVerbCodeEntry(path, pos));
    if (!dest)
        return false;
    if (pos >= 0) {
        dest->m_verbCodes[pos].m_strSetting = setting;
    } else {
        CVerbCode entry;
        entry.m_strKeyPath = path;
        entry.m_strSetting = setting;
        dest->m_verbCodes.push_back(entry);
    }
    return true;
}

bool CKorvathDoc::RemoveVerbCodeEntry(const wxString& path) {
    if (path.empty())
        return false;
    int pos = -1;
    CBusObjBase* obj = FindVerbCodeEntry(path, pos);
    if (!obj)
        return false;
    if (pos >= 0)
        static_cast<CBusObjOut*>(obj)->m_verbCodes.erase(
            static_cast<CBusObjOut*>(obj)->m_verbCodes.begin() + pos);
    return true;
}
