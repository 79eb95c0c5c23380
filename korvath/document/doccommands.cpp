// The document's File commands: New, Open, Save, Save As and Close, the processing after every
// open, and the enabled states of the commands that depend on the map and the connection.
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <duzodido.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "maputils.h"

namespace {

// Opens, saves and renames the document's map, on the server or in a local file, and decides which
// menu commands are usable. A new or opened map goes through AfterMapOpened, which loads the
// model, runs the server checks and refreshes the window. Two fields steer later saves:
// m_strLocalPath holds the file that Save To File writes to, and m_bNeedServerName sends a server
// save through Save As. A save to the server validates first, then writes the model to the storage
// and hands that to the server. An open map is closed before another takes its place, and a
// refused close stops the command.
const char* const kOpenFilter = "MAP file (*.ZMM)|*.ZMM|All Files  (*.*)|*.*";
const char* const kSaveFilter = "Map file (*.ZMM)|*.ZMM|All Files  (*.*)|*.*";

}  // namespace

// False without a server object as well as with one that is not connected, so a true result also
// tells the caller that GetServer() gave a pointer.
bool CKorvathDoc::IsConnected() const {
    CZMHBXServer* server = GetServer();
    return server && server->IsConnected();
}

// Enables commands by what they need: nothing, a connection, an open map, or both. With a map open
// and no connection, Save To File falls to the default case and is enabled, while Save To Server
// stays disabled. A command id added without a case of its own depends on the open map alone.
void CKorvathDoc::OnUpdateMapCommand(wxUpdateUIEvent& event) {
    switch (event.GetId()) {
    case ID_MAP_NEW:
    case ID_MAP_OPEN_FROM_FILE:
    case ID_VIEW_PREFERENCES:
        event.Enable(true);
        break;
    case ID_MAP_OPEN_FROM_SERVER:
    case ID_MAP_COMPILE_ALL:
        event.Enable(IsConnected());
        break;
    case ID_MAP_SAVE_TO_SERVER:
    case ID_MAP_SAVE_AS_TO_SERVER:
    case ID_MAP_REGENERATE_CODE:
    case ID_MAP_COMPILE:
    case ID_MAP_COMPILE_WITH_SUBMAPS:
        event.Enable(m_bMapOpen && IsConnected());
        break;
    case ID_EDIT_DELETE_BUSOBJ:
        event.Enable(m_bMapOpen && !m_busObjs.IsEmpty());
        break;
    case ID_DEBUG_CLEAR_ALL_BREAKPOINTS: {
        wxArrayString paths;
        m_indexes.GetBreakpointPaths(paths);
        event.Enable(m_bMapOpen && !paths.empty());
        break;
    }
    default:  // Close, Save To File, Save As To File, Add Business Object, Map Properties,
              // Breakpoints...
        event.Enable(m_bMapOpen);
        break;
    }
}

// --- New and Open

void CKorvathDoc::OnMapNew(wxCommandEvent& /*event*/) {
    NewMap();
}

void CKorvathDoc::NewMap() {
    if (m_bMapOpen && !CloseMap(true))
        return;
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell)
        return;
    if (!IsConnected()) {
        shell->OnServerConnect();
        if (!IsConnected())
            return;
    }
    CNewMapWizardResult wizard = shell->RunNewMapWizard(MainWindow());
    if (wizard.m_nResult != ID_WIZFINISH)
        return;
    wxString name = wizard.m_strMapName;
    // The flag is taken from the wizard's answer before the substitute text fills the name;
    // testing afterwards would miss that the user gave none, and the first server save would skip
    // Save As.
    m_bNeedServerName = name.empty();
    if (name.empty())
        name = LoadResString(204);
    m_mapDoc.CreateNew(name);
    m_strLocalPath.clear();
    if (!AfterMapOpened(false))
        return;
    // A type that AddBusObj refuses is skipped without a view notice, and the rest are still
    // tried. The kind is 1 for sources and 2 for destinations.
    auto addAll = [&](const wxArrayString& types, int kind) {
        for (const wxString& type : types) {
            wxString added;
            if (AddBusObj(type, kind, added, true))
                NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, added);
        }
    };
    addAll(wizard.m_sources, 1);
    addAll(wizard.m_destinations, 2);
    shell->ShowMapTabs(true);
}

void CKorvathDoc::OnMapOpenFromServer(wxCommandEvent& /*event*/) {
    if (!CloseMap(true))
        return;
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell)
        return;
    CNamesDialogResult picked = shell->RunMapPicker(true, MainWindow());
    if (picked.m_nResult == wxID_OK && !picked.m_names.empty())
        OpenMapFromServer(picked.m_names[0]);
}

bool CKorvathDoc::OpenMapFromServer(const wxString& mapName) {
    if (!m_mapDoc.OpenFromServer(mapName, false, true, true)) {
        AppMessageBoxFormat(MainWindow(), 776, mapName, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    // Clearing the path makes the next Save To File ask for a file instead of overwriting the one
    // used by the previous map.
    m_strLocalPath.clear();
    m_bNeedServerName = false;
    return AfterMapOpened(true);
}

void CKorvathDoc::OnMapOpenFromFile(wxCommandEvent& /*event*/) {
    if (!CloseMap(true))
        return;
    CAppBusyCursor wait;
    std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Open file with map", wxString(), "*.zmm", kOpenFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
        MainWindow());
    if (chosen.empty() || chosen[0].empty())
        return;
    OpenMapFromFile(chosen[0]);
}

bool CKorvathDoc::OpenMapFromFile(const wxString& path) {
    if (!m_mapDoc.OpenFromFile(path))
        return false;
    m_strLocalPath = path;
    // A map read from a file has no confirmed name on the server, so its first server save goes
    // through Save As.
    m_bNeedServerName = true;
    return AfterMapOpened(true);
}

bool CKorvathDoc::AfterMapOpened(bool showTabs) {
    CKorvathShell* shell = CKorvathShell::Get();
    ReadModelFromStorage();
    wxDocument::Modify(false);
    m_indexes.Rebuild();
    const bool connected = IsConnected();
    bool serverTabs = connected;
    if (connected) {
        CKorvathPreferences prefs = shell ? shell->GetPreferences() : CKorvathPreferences();
        wxString report;
        bool busObjsExist = true, rulesOk = true;
        // With the preference off, just the business objects are checked, and that result sets
        // both ok and busObjsExist. With it on, ok can be false while busObjsExist stays true; the
        // map then opens without a question but with its server tabs disabled. Declining the
        // question below returns before m_bMapOpen is set, so the map does not count as opened.
        bool ok = prefs.m_bOpenMapValidation
                      ? ValidateWithServer(report, busObjsExist, rulesOk, false, true)
                      : (busObjsExist = CheckBusObjsOnServer(report));
        if (!ok) {
            serverTabs = false;
            if (!busObjsExist && !report.empty() &&
                AppMessageBoxText(MainWindow(),
                                  FormatResString(796, m_mapProps.m_strMapName, report),
                                  wxYES_NO | wxICON_EXCLAMATION) != wxYES)
                return false;
        }
    }
    m_indexes.Rebuild();
    m_bMapOpen = true;
    AddOutput(wxString());
    // This comes after Modify(false) above, which would otherwise wipe the mark that makes a map
    // in the old format count as changed.
    if (connected) {
        CZMHBXServer* server = GetServer();
        bool old = false;
        if (server->IsMapOnServer(m_mapProps.m_strMapName) &&
            server->IsPreXMLMap(m_mapProps.m_strMapName, old) && old)
            SetModifiedFlag(true);
    }
    if (shell)
        shell->LayoutMapTabs();
    UpdateViews(nullptr, HINT_MAP_LOADED);
    SetTitle(m_mapProps.m_strMapName);
    AddOutput("Map <" + m_mapProps.m_strMapName + "> opened.");
    AddOutput(wxString());
    if (shell) {
        if (showTabs)
            shell->ShowMapTabs(true);
        shell->EnableServerTabs(serverTabs);
    }
    return true;
}

// --- Save

bool CKorvathDoc::SaveMapToServer(bool offerCompile) {
    if (m_bNeedServerName)
        return SaveMapAsToServer(offerCompile);
    CAppBusyCursor wait;
    if (!ValidateMap(true)) {
        AddOutput(LoadResString(773));
        return false;
    }
    AddOutput(LoadResString(774));
    CZMHBXServer* server = GetServer();
    bool saved = false;
    if (server && server->IsConnected() && WriteModelToStorage()) {
        bool newMap = !server->IsMapOnServer(m_mapProps.m_strMapName);
        saved = m_mapDoc.SaveToServer(newMap);
    }
    if (saved) {
        m_bNeedServerName = false;
        wxDocument::Modify(false);
        AddOutput(LoadResString(772));
    } else {
        AddOutput(LoadResString(773));
    }
    AddOutput(wxString());
    if (saved && offerCompile)
        OfferCompile();
    return saved;
}

bool CKorvathDoc::SaveMapAsToServer(bool offerCompile) {
    CKorvathShell* shell = CKorvathShell::Get();
    CSaveMapAsResult dialog;
    if (shell)
        dialog = shell->RunSaveMapAs(MainWindow());
    if (dialog.m_nResult != wxID_OK || dialog.m_strMapName.empty()) {
        AddOutput(LoadResString(773));
        return false;
    }
    CAppBusyCursor wait;
    if (!ValidateMap(true)) {
        AddOutput(LoadResString(773));
        return false;
    }
    AddOutput(LoadResString(774));
    // Renaming happens before the server is asked to save, because the stored map must carry the
    // new name. A failed save keeps the new name in the document and sets the flag again, so the
    // next server save asks for a name.
    RenameMapDocument(dialog.m_strMapName);
    m_bNeedServerName = false;
    CZMHBXServer* server = GetServer();
    bool saved = server && server->IsConnected() &&
                 m_mapDoc.SaveToServer(!server->IsMapOnServer(dialog.m_strMapName));
    if (saved) {
        m_bNeedServerName = false;
        wxDocument::Modify(false);
        AddOutput(LoadResString(772));
    } else {
        // The map still has no copy on the server under its name.
        m_bNeedServerName = true;
        AddOutput(LoadResString(773));
    }
    if (saved && offerCompile)
        OfferCompile();
    return saved;
}

void CKorvathDoc::RenameMapDocument(const wxString& mapName) {
    // Pending edits in the views have to reach the model first: the storage is then created afresh
    // and refilled from the model, and the closing HINT_MAP_LOADED tells the views that a map was
    // loaded.
    UpdateViews(nullptr, HINT_COMMIT_EDITS);
    m_mapDoc.CreateNew(mapName);
    m_mapProps.m_strMapName = mapName;
    WriteModelToStorage();
    SetTitle(mapName);
    UpdateViews(nullptr, HINT_MAP_LOADED);
}

void CKorvathDoc::OnMapSaveToServer(wxCommandEvent& /*event*/) {
    SaveMapToServer(true);
}

void CKorvathDoc::OnMapSaveAsToServer(wxCommandEvent& /*event*/) {
    SaveMapAsToServer(true);
}

void CKorvathDoc::OnMapSaveToFile(wxCommandEvent& /*event*/) {
    if (!m_bMapOpen)
        return;
    if (m_strLocalPath.empty()) {
        wxCommandEvent saveAs(wxEVT_MENU, ID_MAP_SAVE_AS_TO_FILE);
        OnMapSaveAsToFile(saveAs);
        return;
    }
    SaveToFileChecked();
}

void CKorvathDoc::SaveToFileChecked() {
    CAppBusyCursor wait;
    if (!ValidateMap(true)) {
        AddOutput("Map cannot be saved to file.");
        return;
    }
    SaveMapToFile(m_strLocalPath);
}

void CKorvathDoc::OnMapSaveAsToFile(wxCommandEvent& /*event*/) {
    if (!m_bMapOpen)
        return;
    // The map name is proposed as the file name only when it is a safe one.
    const wxString& name = m_mapProps.m_strMapName;
    wxString proposal = IsValidMapName(name) ? name + ".zmm" : wxString("*.zmm");
    std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Save map to file", wxString(), proposal, kSaveFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
        MainWindow());
    if (chosen.empty() || chosen[0].empty())
        return;
    wxString path = chosen[0];
    // A name typed as orders becomes orders.zmm, while orders.txt is kept as it is.
    if (wxFileName(path).GetExt().empty())
        path += ".zmm";
    // The dialog's overwrite prompt covered the name as chosen, not the completed one, so both are
    // passed on for confirmation before the path is stored.
    if (!ConfirmCompletedSavePath(chosen[0], path, KORVATH_APP_NAME, MainWindow()))
        return;
    m_strLocalPath = path;
    SaveToFileChecked();
}

// --- Close

void CKorvathDoc::OnMapClose(wxCommandEvent& /*event*/) {
    CloseMap(true);
}
