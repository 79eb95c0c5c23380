/*
 * Passes the shell's calls on to the application's server session, which is looked up at each
 * call, so no pointer to it is kept here. Calls about maps and business-object names, and Refresh,
 * go through Ready, which shows a message when no session is open. The connection queries,
 * Connect, Disconnect, DeleteServerObject and WatchMap stay silent and then answer false or empty,
 * or do nothing.
 */
#include "shellsession.h"

#include <algorithm>

#include <wx/utils.h>

#include <hostlink.h>
#include <messageservice.h>

#include "hbxserver.h"
#include "maputils.h"
#include "shellservices.h"

namespace {

CZMHBXServer* Session() {
    // Null both while there is no shell and while the shell has no server object, so callers test
    // one pointer.
    CKorvathShell* shell = CKorvathShell::Get();
    return shell ? shell->GetServer() : nullptr;
}

bool Ready() {
    if (CZMHBXServer* s = Session(); s && s->IsConnected())
        return true;
    CMessageService::Get().MessageBox(CZMHBXServer::NotReadyText, KORVATH_APP_NAME,
                                      wxOK | wxICON_EXCLAMATION);
    return false;
}

}  // namespace

namespace shellsession {

bool IsConnected() {
    CZMHBXServer* s = Session();
    return s && s->IsConnected();
}

bool Connect(const wxString& server, const wxString& user, const wxString& password) {
    CZMHBXServer* s = Session();
    return s && s->Connect(server, user, password);
}

void Disconnect() {
    if (CZMHBXServer* s = Session(); s && s->IsConnected())
        s->Disconnect();
}

wxString GetServerName() { return IsConnected() ? Session()->GetServerName() : wxString(); }
wxString GetUserName() { return IsConnected() ? Session()->GetUserName() : wxString(); }
wxString GetPassword() { return IsConnected() ? Session()->GetPassword() : wxString(); }

wxString GetLastError() {
    // Needs the server object but no open connection, so the reason for a refused log-on can still
    // be read.
    CZMHBXServer* s = Session();
    return s ? s->GetLastError() : wxString();
}

bool Refresh() {
    return Ready() && Session()->Refresh();
}

void DeleteServerObject(int type, const wxString& name) {
    if (IsConnected())
        Session()->DeleteServerObject(type, name);
}

bool GetBusObjNames(wxArrayString& names, bool refresh) {
    // Emptied before the check, so a failed call leaves no names of an earlier one.
    names.clear();
    return Ready() && Session()->GetBusObjNames(names, refresh);
}

bool GetMapInfos(std::vector<CShellMapInfo>& maps) {
    if (!Ready())
        return false;
    CZMHBXServer::CMapInfoArray infos;
    if (!Session()->GetMapInfos(infos))
        return false;
    // Emptied only after the server has answered, so here a failure leaves the caller's list as it
    // was.
    maps.clear();
    for (const CZMHBXServer::CMapInfo& info : infos)
        maps.push_back({info.m_strName, CZMHBXServer::IsPreXMLMapOnServer(info.m_strFormat)});
    return true;
}

bool GetSomeMapNames(wxArrayString& names, const wxString& filter, bool feeding) {
    names.clear();
    return Ready() && Session()->GetSomeMapNames(names, filter, feeding);
}

bool IsMapOnServer(const wxString& name) {
    return Ready() && Session()->IsMapOnServer(name);
}

bool GetMapState(const wxString& name, int& state) {
    return Ready() && Session()->GetMapState(name, state);
}

void RefreshMapState(const wxString& name) {
    if (Ready())
        Session()->RefreshMapState(name);
}

bool StopMap(const wxString& name) {
    return Ready() && Session()->StopMap(name);
}

bool DeleteMap(const wxString& name) {
    return Ready() && Session()->DeleteMap(name);
}

void WatchMap(const wxString& name, wxWindow* window, bool watch) {
    if (!IsConnected())
        return;
    CDataManager* dm = CDataManager::InitInstance();
    // The window is tied to the data manager's object for this name and version; without such an
    // object nothing is registered or withdrawn.
    CJDMap* map = dm->GetJDMap(name, CZMHBXServer::MapVersion);
    if (!map)
        return;
    if (watch)
        dm->UniteObject(map, window);
    else
        dm->DisbandObject(map, window);
}

}  // namespace shellsession
