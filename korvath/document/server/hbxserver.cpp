/*
 * Runs the server session on top of the library's data manager. Connect sets m_pServer, whose
 * non-null value is what counts as connected, and Disconnect clears it. Operations typically pass
 * CheckReady, ask the manager, and turn a null or zero answer into false, often with the manager's
 * reason in m_strError. Map operations look their map up by name on each call, so no map pointer
 * is kept between calls. Map texts are packed or unpacked on the way as m_bCompression and the
 * stored form require.
 */
#include "hbxserver.h"

#include <algorithm>
#include <set>
#include <vector>

#include <wx/utils.h>
#include <wx/window.h>

#include <hostlink.h>
#include <kitbag.h>

#include "mapcontent.h"
#include "mappacking.h"
#include "maputils.h"
#include "shellservices.h"

namespace {

CDataManager* Manager() {
    return CDataManager::InitInstance();
}

}  // namespace

CZMHBXServer::CZMHBXServer() {
    CZMUtilWinRegistry registry("Common");
    m_bCompression = registry.GetXMLCompressionEnabled();
    registry.SetXMLCompressionEnabled(m_bCompression);
}

CZMHBXServer::~CZMHBXServer() {
    // Members are destroyed after this body, so Disconnect can still use m_debugger here.
    Disconnect();
}

bool CZMHBXServer::Fail(const wxString& why) {
    m_strError = why;
    return false;
}

bool CZMHBXServer::CheckReady() {
    if (m_pServer)
        return true;
    m_strError = NotReadyText;
    AppMessageBoxText(MainWindow(), NotReadyText, wxOK);
    return false;
}

bool CZMHBXServer::Connect(const wxString& server, const wxString& user,
                           const wxString& password) {
    if (IsConnected())
        Disconnect();
    CDataManager* manager = Manager();
    // The cast gives null both when the manager has no such object and when the object is of
    // another class; the logon is not tried then.
    auto* obj = dynamic_cast<CJDServer*>(manager->GetObjectA(JDOBJ_SERVER, server, 1));
    if (!obj)
        return Fail(manager->GetLastError());
    if (manager->LogToServer(server, user, password) == 0) {
        m_pServer = nullptr;
        return Fail(manager->GetLastError());
    }
    m_pServer = obj;
    m_strServer = server;
    m_strUser = user;
    m_strPassword = password;
    InstallMapContentReader(manager);
    // Undone by DisbandObject in Disconnect; both calls are skipped when there is no main window.
    if (wxWindow* main = MainWindow())
        manager->UniteObject(nullptr, main);
    m_strError.clear();
    return true;
}

void CZMHBXServer::Disconnect() {
    if (!IsConnected())
        return;
    CAppBusyCursor wait;
    // Must come before the manager disconnects, because detaching asks the server to let go of the
    // map. A merely prepared run is reset too, as only the idle state is excluded.
    if (m_debugger.GetState() != CMapDebugger::StateIdle)
        m_debugger.DetachAndReset();
    CDataManager* manager = Manager();
    if (wxWindow* main = MainWindow())
        manager->DisbandObject(nullptr, main);
    manager->Disconnect();
    m_pServer = nullptr;
}

bool CZMHBXServer::Refresh() {
    if (!CheckReady())
        return false;
    Manager()->Refresh();
    return true;
}

bool CZMHBXServer::DeleteServerObject(int objectType, const wxString& name) {
    if (!CheckReady())
        return false;
    Manager()->DeleteObject(objectType, name, 0);
    return true;
}

bool CZMHBXServer::GetBusObjNames(wxArrayString& out, bool refresh) {
    if (!CheckReady())
        return false;
    out.clear();
    // The names are copied, so sorting below does not reorder the manager's own list. A null list
    // leaves the result empty and still counts as success.
    if (wxArrayString* names = Manager()->RefreshBONames(refresh ? 1 : 0))
        out = *names;
    SortNoCase(out);
    return true;
}

bool CZMHBXServer::GetMapInfos(CMapInfoArray& out) {
    if (!CheckReady())
        return false;
    out.clear();
    CJDMapIdentities* ids = Manager()->GetAllNativeMapNames();
    if (!ids)
        return true;
    // Sorts the returned list in place. Being stable, it keeps entries whose names differ only in
    // case, or not at all, in the order the server gave them.
    std::stable_sort(ids->begin(), ids->end(), [](const CJDMapIdentity& a, const CJDMapIdentity& b) {
        return LessNoCase(a.m_strName, b.m_strName);
    });
    for (const CJDMapIdentity& id : *ids)
        out.push_back({id.m_strName, id.m_strVersion, id.m_strFormat});
    return true;
}

bool CZMHBXServer::GetMapNames(wxArrayString& out) {
    // Emptied before the connection check inside GetMapInfos, so no old names remain after a
    // failure.
    out.clear();
    CMapInfoArray infos;
    if (!GetMapInfos(infos))
        return false;
    for (const CMapInfo& info : infos)
        out.Add(info.m_strName);
    SortNoCase(out);
    return true;
}

bool CZMHBXServer::GetSomeMapNames(wxArrayString& out, const wxString& filter, bool flag) {
    if (!CheckReady())
        return false;
    out.clear();
    // The flag is passed inverted: true becomes 0 and false becomes 1. Unlike GetBusObjNames, a
    // null list is a failure here.
    wxArrayString* names = Manager()->GetSomeNativeMapNames(filter, flag ? 0 : 1);
    if (!names)
        return Fail(Manager()->GetLastError());
    out = *names;
    SortNoCase(out);
    return true;
}

bool CZMHBXServer::GetMapsBySignature(const wxArrayString& sourceTypes,
                                      const wxArrayString& destTypes, wxArrayString& out) {
    if (!CheckReady())
        return false;
    wxArrayString versions;
    if (Manager()->GetMapsBySignature(sourceTypes, destTypes, out, versions) == 0)
        return Fail(Manager()->GetLastError());
    // Only the names are sorted, so from here on they no longer pair up with versions by index;
    // versions is not returned.
    SortNoCase(out);
    return true;
}

bool CZMHBXServer::GetDependentMaps(const wxString& mapName, wxArrayString& out) {
    if (!CheckReady())
        return false;
    out.clear();
    CJDObjTreeList* tree = Manager()->FindDependantKids(JDOBJ_MAP, mapName, true);
    if (!tree)
        return true;
    // Depth first with a stack of the nodes still to visit, last child pushed first.
    std::set<wxString> seen;
    // For roots A and B, where A has the child C, B and then A are pushed; A is popped and pushes
    // C, so the result is A, C, B.
    std::vector<const CJDObjTree*> pending;
    for (auto it = tree->rbegin(); it != tree->rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        const CJDObjTree* node = pending.back();
        pending.pop_back();
        if (node->m_pObject) {
            wxString name = node->m_pObject->name();
            // A repeated name is left out of the result, but the node's children are still
            // visited. The same holds for a node without an object.
            if (seen.insert(name).second)
                out.Add(name);
        }
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            pending.push_back(it->get());
    }
    return true;
}

bool CZMHBXServer::IsBusObjOnServer(const wxString& name, bool refresh) {
    if (!CheckReady())
        return false;
    if (refresh)
        Manager()->RefreshBONames(1);
    // A name that is not unique is already taken, so 0 means the object exists.
    return Manager()->IsUnique(JDOBJ_BUSOBJ, name) == 0;
}

bool CZMHBXServer::IsMapOnServer(const wxString& name) {
    if (!CheckReady())
        return false;
    return Manager()->IsUnique(JDOBJ_MAP, name) == 0;
}

bool CZMHBXServer::GetBusObjDef(const wxString& name, CJDBusObjDef*& def) {
    // Cleared before the connection check, so a failed call cannot leave the caller with an
    // earlier pointer.
    def = nullptr;
    if (!CheckReady())
        return false;
    def = Manager()->GetBO(name, 0, 0);
    return def != nullptr;
}

bool CZMHBXServer::RefreshBusObjDef(const wxString& name) {
    if (!CheckReady())
        return false;
    // The second call, with 1 as its last argument, is made only when the first finds a
    // definition. The result is true either way and tells only that the session was connected.
    if (Manager()->GetBO(name, 0, 0))
        Manager()->GetBO(name, 0, 1);
    return true;
}

bool CZMHBXServer::GetRelationshipNames(wxArrayString& out) {
    if (!CheckReady())
        return false;
    out.clear();
    if (wxArrayString* names = Manager()->GetRelationshipNames(0))
        out = *names;
    SortNoCase(out);
    return true;
}

bool CZMHBXServer::GetRelationshipDef(const wxString& name, CJDRelationDef*& def) {
    def = nullptr;
    if (!CheckReady())
        return false;
    def = Manager()->GetRelationshipDef(name, 0);
    return def != nullptr;
}

wxString CZMHBXServer::GetDiagramModelVersion() {
    // Does not go through CheckReady, so no message box appears while disconnected. A failed fetch
    // leaves the field empty, and the next call tries again.
    if (m_strModelVersion.empty() && m_pServer) {
        wxString version;
        if (m_pServer->GetDiagramModelVersion(version))
            m_strModelVersion = version;
    }
    return m_strModelVersion;
}

bool CZMHBXServer::BusObjToFileText(wxString& text) {
    if (!CheckReady())
        return false;
    // The caller's text is overwritten even when the conversion fails, so a caller that still
    // needs it must keep a copy. BusObjFromFileText works the same way.
    text = m_pServer->IsaveBO(text);
    if (text.empty())
        return Fail(Manager()->GetLastError());
    return true;
}

bool CZMHBXServer::BusObjFromFileText(wxString& text) {
    if (!CheckReady())
        return false;
    text = m_pServer->IloadBO(text);
    if (text.empty())
        return Fail(Manager()->GetLastError());
    return true;
}

// Records a reason but shows no box. It does not check the connection itself; callers do that
// first.
CJDMap* CZMHBXServer::FindMap(const wxString& name) {
    CJDMap* map = Manager()->GetJDMap(name, MapVersion);
    if (!map)
        m_strError = wxString::Format("There is no map '%s' on the server.", name);
    return map;
}

bool CZMHBXServer::GetMapState(const wxString& name, int& state) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    if (!map)
        return false;
    state = map->GetObjectState();
    return true;
}

bool CZMHBXServer::RefreshMapState(const wxString& name) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    // Only a result of 1 counts as success; the same test is used for Refresh and Stop.
    return map && map->RefreshObjectState() == 1;
}

bool CZMHBXServer::RefreshMap(const wxString& name, bool flag) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    return map && map->Refresh(flag ? 1 : 0) == 1;
}

bool CZMHBXServer::StopMap(const wxString& name) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    return map && map->Stop() == 1;
}

bool CZMHBXServer::IsMapCompiled(const wxString& name) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    return map && map->IsMapCompiled();
}

CJDMap* CZMHBXServer::FindMapToCompile(const wxString& name, wxArrayString& report) {
    // Emptied first, so lines of an earlier compile do not survive even when the session is
    // disconnected.
    report.clear();
    if (!CheckReady())
        return nullptr;
    CJDMap* map = FindMap(name);
    if (!map)
        report.push_back(wxString::Format("Map '%s' is not on the server.", name));
    return map;
}

bool CZMHBXServer::CompileMap(const wxString& name, wxArrayString& report) {
    CJDMap* map = FindMapToCompile(name, report);
    return map && map->CompileMap(report);
}

bool CZMHBXServer::CompileMapText(const wxString& name, const wxString& text,
                                  wxArrayString& report) {
    CJDMap* map = FindMapToCompile(name, report);
    return map && map->CompileMapText(text, report);
}

bool CZMHBXServer::IsPreXMLMap(const wxString& name, bool& old) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    if (!map)
        return false;
    old = map->IsPreXMLMap();
    return true;
}

bool CZMHBXServer::IsPreXMLMapOnServer(const wxString& format) {
    return CJDMap::IsPreXMLMap(format);
}

bool CZMHBXServer::LoadMapText(const wxString& name, wxString& text, std::int64_t* revision) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    if (!map)
        return false;
    // The setting says which form to try first; a map stored in the other form (saved by a
    // user with the other setting, or new and so plain) is read in that form.
    wxString stored;
    // With packing on, the packed form is tried here and the plain form below; with packing off
    // this yields false and plain comes first. A packed copy that loads but does not unpack ends
    // the call, with no attempt at the plain form.
    if (m_bCompression ? map->LoadMap(stored, true, revision) : false) {
        wxString why;
        if (UnpackMapText(stored, text, why))
            return true;
        return Fail(wxString::Format("The packed server copy of map '%s' cannot be unpacked: "
                                     "%s.", name, why));
    }
    if (map->LoadMap(text, false, revision))
        return true;
    // Tried only with packing off, since with packing on the packed form has already failed above.
    if (!m_bCompression && map->LoadMap(stored, true, revision)) {
        wxString why;
        if (UnpackMapText(stored, text, why))
            return true;
        return Fail(wxString::Format("The packed server copy of map '%s' cannot be unpacked: "
                                     "%s.", name, why));
    }
    return Fail(wxString::Format("The text of map '%s' cannot be read from the server: %s", name,
                                 Manager()->GetLastError()));
}

bool CZMHBXServer::SaveMapText(const wxString& name, const wxString& text,
                               std::int64_t* revision) {
    if (!CheckReady())
        return false;
    CJDMap* map = FindMap(name);
    if (!map)
        return false;
    bool ok = false;
    wxString packed;
    // When packing fails, the else branch stores the plain text. A packed text that the server
    // refuses is not sent again as plain.
    if (m_bCompression && PackMapText(text, packed))
        ok = map->SaveMap(packed, true, revision);
    else
        ok = map->SaveMap(text, false, revision);
    if (!ok)
        return Fail(wxString::Format("Map '%s' cannot be stored on the server: %s", name,
                                     Manager()->GetLastError()));
    return true;
}

bool CZMHBXServer::SaveNewMap(const wxString& name, const wxString& text,
                              std::int64_t* revision) {
    if (!CheckReady())
        return false;
    CJDMap* map = Manager()->NewJDMap(name, MapVersion);
    if (!map)
        return Fail(Manager()->GetLastError());
    // Ignores m_bCompression; with packing on, LoadMapText finds such a map through its second,
    // plain attempt, and a later SaveMapText may replace it with a packed copy.
    if (!map->SaveMap(text, false, revision))
        return Fail(wxString::Format("Map '%s' cannot be stored on the server: %s", name,
                                     Manager()->GetLastError()));
    return true;
}

bool CZMHBXServer::DeleteMap(const wxString& name) {
    if (!CheckReady())
        return false;
    // A result of 0 means the map was not deleted, and the manager then holds the reason.
    if (Manager()->DeleteMap(name, MapVersion, 1) == 0)
        return Fail(Manager()->GetLastError());
    return true;
}
