#include "maputils.h"

#include <algorithm>
#include <climits>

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

namespace {

// atoi without its undefined behaviour on overflow.
int ToIntClamped(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && wxIsspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

bool ParseCompileErrorLine(const wxString& line, int& number, wxString& message) {
    if (line.empty() || line[0] != '\t')
        return false;
    size_t tabs[5];
    size_t found = 0;
    for (size_t i = 0; i < line.length() && found < 5; ++i)
        if (line[i] == '\t')
            tabs[found++] = i;
    if (found < 5)
        return false;
    wxString field = line.substr(tabs[2] + 1, tabs[3] - tabs[2] - 1);
    field.Trim(true).Trim(false);
    number = ToIntClamped(field);
    message = line.substr(tabs[4] + 1);
    return true;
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
    const bool full = shell && shell->GetPreferences().m_bShowFullAttrPath;
    if (path.empty() || !shorten || full)
        return path;
    return FormatResString(414, path.AfterLast('.'));
}
