/*
 * Puts the application's message boxes on one path: the resource-id variants load or format their
 * string and hand it to the text variant, which calls the message service. Beside them stand a
 * text splitter that reads one token ahead, the sort comparators, a scoped busy cursor and the
 * cell texts for rules and attribute paths. The splitter keeps state between calls, so two splits
 * must not be mixed on one thread.
 */
#include "maputils.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/utils.h>

#include <kitbagwindows.h>
#include <messageservice.h>

#include "busobjs.h"
#include "operations.h"
#include "shellservices.h"

int AppMessageBox(wxWindow* owner, int stringId, long flags) {
    return AppMessageBoxText(owner, LoadResString(stringId), flags);
}

int AppMessageBoxText(wxWindow* owner, const wxString& text, long flags) {
    return CMessageService::Get().MessageBox(text, KORVATH_APP_NAME, flags, owner);
}

int AppMessageBoxFormat(wxWindow* owner, int stringId, const wxString& arg, long flags) {
    return AppMessageBoxText(owner, FormatResString(stringId, arg), flags);
}

wxString IntToString(int n) {
    return wxString::Format("%d", n);
}

wxString CTokenReader::Read(const wxString& delimiters) {
    while (m_pos < m_text.length() && delimiters.find(m_text[m_pos]) != wxString::npos)
        ++m_pos;
    size_t start = m_pos;
    while (m_pos < m_text.length() && delimiters.find(m_text[m_pos]) == wxString::npos)
        ++m_pos;
    return m_text.substr(start, m_pos - start);
}

// With "a,b" and ",", the first call gives "a" and true; the second, with empty text, gives "b"
// and false. The last token thus comes with false, so a caller has to use `token` before it stops.
bool CTokenReader::Next(const wxString& text, const wxString& delimiters, wxString& token) {
    if (!text.empty()) {
        m_text = text;
        m_pos = 0;
        m_next = Read(delimiters);
    }
    token = m_next;
    m_next = Read(delimiters);
    return !m_next.empty();
}

bool NextToken(const wxString& text, const wxString& delimiters, wxString& token) {
    thread_local CTokenReader reader;
    return reader.Next(text, delimiters, token);
}

bool LessNoCase(const wxString& a, const wxString& b) {
    return a.CmpNoCase(b) < 0;
}

bool LessInt(int a, int b) {
    return a < b;
}

bool LessBusObjIndex(const CBusObjBase* a, const CBusObjBase* b) {
    return a->m_nIndex < b->m_nIndex;
}

void SortNoCase(wxArrayString& names) {
    std::stable_sort(names.begin(), names.end(), LessNoCase);
}

CAppBusyCursor::CAppBusyCursor() {
    // The flag ties the destructor's end call to this begin call, since wx counts them in pairs.
    if (RunningGuiApp()) {
        wxBeginBusyCursor();
        m_bShown = true;
    }
}

CAppBusyCursor::~CAppBusyCursor() {
    if (m_bShown)
        wxEndBusyCursor();
}

wxString RuleCellText(const COperationBase* rule, bool submapText) {
    if (auto* setValue = dynamic_cast<const COperationSetValue*>(rule))
        return FormatResString(513, setValue->m_bIsString ? "\"" + setValue->m_strValue + "\""
                                                          : setValue->m_strValue);
    if (auto* submap = dynamic_cast<const COperationSubMap*>(rule); submap && submapText)
        return FormatResString(512, submap->m_strSubMapName);
    return GetOperationTypeName(rule);
}

wxString AttrDisplayText(const wxString& path, bool shorten) {
    CKorvathShell* shell = CKorvathShell::Get();
    // Without a shell the preference counts as off.
    const bool full = shell && shell->GetPreferences().m_bShowFullAttrPath;
    if (path.empty() || !shorten || full)
        return path;
    return FormatResString(414, path.AfterLast('.'));
}
