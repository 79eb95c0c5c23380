#include "jdmap.h"

#include "datamanager.h"
#include "notices.h"
#include "repository.h"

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
    report.assign(1, "The server cannot compile maps.");
    return false;
}

bool CJDMap::CompileMapText(const wxString&, wxArrayString& report) {
    report.assign(1, "The server cannot compile maps.");
    return false;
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
