#include "jdmap.h"

#include <wx/base64.h>

#include "datamanager.h"
#include "jdmapclass.h"
#include "jdmapcompiler.h"
#include "notices.h"
#include "repository.h"
#include "workerwait.h"

CJDMap::CJDMap(CDataManager* manager, const wxString& name, const wxString& version)
    : CJDObj(manager, JDOBJ_MAP, name), m_strVersion(version), m_strFormat(CurrentFormat()) {}

void CJDMap::Assign(const CRepoMapInfo& info) {
    m_strFormat = info.format;
    m_bCompiled = info.compiled;
    m_state = info.state;
    m_bNew = false;
}

bool CJDMap::IsPreXMLMap(const wxString& format) { return format.CmpNoCase(CurrentFormat()) != 0; }

bool CJDMap::LoadMap(wxString& text, bool packed) {
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
        return false;
    }
    wxString stored;
    bool storedPacked = false, found = false;
    if (!repo->ReadMapText(m_name, m_strVersion, stored, storedPacked, found)) {
        m_manager->RepositoryFailed();
        return false;
    }
    if (!found) {
        m_manager->SetError(repo->Error());
        return false;
    }
    if (storedPacked != packed) {
        m_manager->SetError(wxString::Format("Map '%s' is stored %s.", m_name,
                                             storedPacked ? "packed" : "plain"));
        return false;
    }
    text = stored;
    return true;
}

bool CJDMap::SaveMap(const wxString& text, bool packed) {
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
        return false;
    }
    CJDMapContent content;
    bool known = m_manager->ReadMapContent(text, packed, content);
    std::vector<CRepoChange> changes;
    if (!repo->SaveMap(m_name, m_strVersion, text, packed, known ? &content.m_sourceTypes : nullptr,
                       known ? &content.m_destinationTypes : nullptr,
                       known ? &content.m_submaps : nullptr, changes)) {
        m_manager->RepositoryFailed();
        return false;
    }
    m_bNew = false;
    m_bCompiled = false;
    m_strFormat = CurrentFormat();
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
    return true;
}

bool CJDMap::CompileMap(wxArrayString& report) {
    report.clear();
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        report.push_back("Not logged on to a server.");
        return false;
    }
    wxString text;
    bool packed = false, found = false;
    if (!repo->ReadMapText(m_name, m_strVersion, text, packed, found)) {
        m_manager->RepositoryFailed();
        report.push_back(m_manager->GetLastError());
        return false;
    }
    if (!found) {
        report.push_back(repo->Error());
        return false;
    }
    std::vector<CJDClassFile> classes;
    if (!CompileText(text, packed, report, classes))
        return false;
    wxString classText;
    for (const CJDClassFile& c : classes)
        classText += c.m_strName + " " + wxBase64Encode(c.m_bytes.data(), c.m_bytes.size()) + "\n";
    bool stored = false;
    if (!repo->StoreCompiledClass(m_name, m_strVersion, text, classText, stored)) {
        m_manager->RepositoryFailed();
        report.push_back(m_manager->GetLastError());
        return false;
    }
    m_bCompiled = true;
    return true;
}

bool CJDMap::CompileMapText(const wxString& text, wxArrayString& report) {
    report.clear();
    if (!m_manager->Repository()) {
        report.push_back("Not logged on to a server.");
        return false;
    }
    std::vector<CJDClassFile> classes;
    return CompileText(text, false, report, classes);
}

bool CJDMap::CompileText(const wxString& text, bool packed, wxArrayString& report,
                         std::vector<CJDClassFile>& classes) {
    CJDMapContent content;
    if (!m_manager->ReadMapContent(text, packed, content)) {
        report.push_back(
            wxString::Format("Map '%s' cannot be compiled: the server cannot read it.", m_name));
        return false;
    }
    CRepository* repo = m_manager->Repository();
    for (const CJDMapBusObj& obj : content.m_busObjs) {
        if (obj.m_nKind == JDMAPBO_TEMPORARY)
            continue;
        bool exists = false;
        if (!repo->DefinitionExists(obj.m_strType, exists)) {
            m_manager->RepositoryFailed();
            report.push_back(m_manager->GetLastError());
            return false;
        }
        if (!exists)
            report.push_back(wxString::Format(
                "Map '%s': business object '%s' is of type '%s', which is not on the server.",
                m_name, obj.m_strName, obj.m_strType));
    }
    for (const CJDMapCode& rule : content.m_rules) {
        if (rule.m_strSubmap.empty() || rule.m_strSubmap == m_name)
            continue;
        CRepoMapInfo info;
        bool found = false;
        if (!repo->ReadMapInfo(rule.m_strSubmap, m_strVersion, info, found)) {
            m_manager->RepositoryFailed();
            report.push_back(m_manager->GetLastError());
            return false;
        }
        if (!found || !info.compiled)
            report.push_back(CJDMapClass::StructuredLine(
                m_name, false, rule.m_nNumber, 0,
                wxString::Format(found ? "Submap '%s' is not compiled; compile it first."
                                       : "Submap '%s' does not exist on the server.",
                                 rule.m_strSubmap)));
    }
    CJDMapClass mapClass;
    if (!mapClass.Write(m_name, content, report))
        return false;
    CJDMapCompiler* compiler = m_manager->MapCompiler();
    CJDCompileOutput output;
    wxString failure;
    bool ran = false;
    // The exchange with the helper runs off this thread while the windows stay painted.
    CWorkerWait::Run(
        [&](const CWorkerWait::BytesDoneFn&) {
            ran = compiler->Compile(mapClass.GetClassName(), mapClass.GetSource(), output, failure);
        },
        [](std::uint64_t) {});
    if (!ran) {
        report.push_back(failure);
        return false;
    }
    for (const CJDCompileError& error : output.m_errors)
        report.push_back(mapClass.ReportLine(error));
    if (!report.empty())
        return false;
    classes = std::move(output.m_classes);
    return true;
}

int CJDMap::Refresh(int) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_bNew)
        return 0;
    CRepoMapInfo info;
    bool found = false;
    if (!repo->ReadMapInfo(m_name, m_strVersion, info, found)) {
        m_manager->RepositoryFailed();
        return 0;
    }
    if (!found) {
        m_manager->SetError(repo->Error());
        return 0;
    }
    Assign(info);
    return 1;
}

int CJDMap::RefreshObjectState() { return Refresh(0); }

int CJDMap::SetState(int state) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_bNew) {
        m_manager->SetError(wxString::Format("The server has no map '%s'.", m_name));
        return 0;
    }
    std::vector<CRepoChange> changes;
    bool found = false;
    if (!repo->SetMapState(m_name, m_strVersion, state, found, changes)) {
        m_manager->RepositoryFailed();
        return 0;
    }
    m_state = state;
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
    return 1;
}

int CJDMap::Stop() { return SetState(JDSTATE_STOPPED); }
int CJDMap::Start() { return SetState(JDSTATE_RUNNING); }
