#pragma once
// The shell's reach to the server: the calls its commands and dialogs make on the application's
// server session (CZMHBXServer). Every call that needs the server shows "Meshport Server is not ready!" and fails while
// no session is open.

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

struct CShellMapInfo {
    wxString m_strName;
    bool m_bOldFormat = false;
};

namespace shellsession {

bool IsConnected();
// The application's session logs on (registering the main window for every server notice);
// false when refused.
bool Connect(const wxString& server, const wxString& user, const wxString& password);
// Logs off (nothing while not connected).
void Disconnect();
// Why the last call failed.
wxString GetLastError();
wxString GetServerName();
wxString GetUserName();
wxString GetPassword();
bool Refresh();
void DeleteServerObject(int type, const wxString& name);
// The business-object definition names, sorted case-blind.
bool GetBusObjNames(wxArrayString& names, bool refresh);
// The server's maps sorted by name, case-blind.
bool GetMapInfos(std::vector<CShellMapInfo>& maps);
// The maps the server relates to map `filter`: with `feeding` those feeding its sources,
// otherwise those taking its destinations; sorted case-blind.
bool GetSomeMapNames(wxArrayString& names, const wxString& filter, bool feeding);
bool IsMapOnServer(const wxString& name);
bool GetMapState(const wxString& name, int& state);
void RefreshMapState(const wxString& name);
bool StopMap(const wxString& name);
bool DeleteMap(const wxString& name);
// Registers / withdraws `window` for the notices of map `name`.
void WatchMap(const wxString& name, wxWindow* window, bool watch);

}  // namespace shellsession
