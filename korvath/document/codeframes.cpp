// The document's code windows, opened through the shell and kept in its code-frame registry, and
// the verb-code entries they edit.
#include "korvathdoc.h"

#include "compilereport.h"

namespace {

// Without a shell, default preferences apply, so callers need no null check.
CKorvathPreferences Preferences(CKorvathShell* shell) {
    return shell ? shell->GetPreferences() : CKorvathPreferences();
}

}  // namespace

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

// Only creates the window; loading its code, registering and showing it are left to OpenCodeFrame.
// Null when there is no shell.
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
    // This comes before the search for an open window, so with sharing on even a key that is
    // already open gets a new window.
    if (Preferences(CKorvathShell::Get()).m_bShareCodeWnd && !m_codeFrames.IsEmpty()) {
        // One code window at a time: the new one takes the place of the first open one, whose
        // changes are saved or dropped first as the user says (Cancel opens nothing).
        if (!m_codeFrames.QuerySaveAll())
            return;
        // Created before the old windows are closed, so that a failure here leaves them as they
        // were.
        CCodeFrame* frame = CreateAndLoadFrame(kind, key);
        if (!frame)
            return;
        // Must run while the first open window still exists, since that window is passed in; the
        // next line destroys it.
        frame->LoadCode(m_codeFrames.First());
        m_codeFrames.CloseAllCodeFrames();
        // Registering before the close would get the new window destroyed with the others, and
        // under an equal key it would overwrite the old window's entry.
        m_codeFrames.Register(kind, key, frame);
        frame->ShowFrame();
        return;
    }
    // Keeps one window per kind and key: a second request only brings the open one forward.
    if (CCodeFrame* open = m_codeFrames.Find(kind, key)) {
        open->ActivateFrame();
        return;
    }
    CCodeFrame* frame = CreateAndLoadFrame(kind, key);
    if (!frame)
        return;
    frame->LoadCode(nullptr);
    m_codeFrames.Register(kind, key, frame);
    frame->SetFrameSize(600, 400);
    frame->CentreFrame();
    frame->ShowFrame();
}

// --- verb-code entries

CBusObjBase* CKorvathDoc::FindVerbCodeEntry(const wxString& path, int& pos) const {
    // `pos` is -1 when no object is found, when the object is not a CBusObjOut and when it has no
    // entry for the path. Callers tell these apart by the returned object.
    CBusObjBase* obj = m_indexes.FindBusObj(GetBusObjVarName(path));
    pos = FindVerbCodeIndex(path, obj);
    return obj;
}

int CKorvathDoc::FindVerbCodeIndex(const wxString& path, const CBusObjBase* obj) {
    auto* dest = dynamic_cast<const CBusObjOut*>(obj);
    if (!dest)
        return -1;
    // Paths that differ only by case mean the same entry; the first match wins.
    for (size_t i = 0; i < dest->m_verbCodes.size(); ++i)
        if (dest->m_verbCodes[i].m_strKeyPath.CmpNoCase(path) == 0)
            return static_cast<int>(i);
    return -1;
}

int CKorvathDoc::FindVerbCodeByNumber(int number, const CBusObjBase* obj) {
    return CCompileReport::FindVerbCodeByNumber(number, obj);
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
        // Only the setting changes; the key path keeps the spelling it was first entered with.
        dest->m_verbCodes[pos].m_strSetting = setting;
    } else {
        CVerbCode entry;
        entry.m_strKeyPath = path;
        entry.m_strSetting = setting;
        dest->m_verbCodes.push_back(entry);
    }
    return true;
}

// True means the object was found, even if it had no entry for the path to remove.
bool CKorvathDoc::RemoveVerbCodeEntry(const wxString& path) {
    if (path.empty())
        return false;
    int pos = -1;
    CBusObjBase* obj = FindVerbCodeEntry(path, pos);
    if (!obj)
        return false;
    // The static_cast relies on `pos`: FindVerbCodeIndex gives an index of 0 or more only after
    // its dynamic_cast to CBusObjOut succeeded.
    if (pos >= 0)
        static_cast<CBusObjOut*>(obj)->m_verbCodes.erase(
            static_cast<CBusObjOut*>(obj)->m_verbCodes.begin() + pos);
    return true;
}
