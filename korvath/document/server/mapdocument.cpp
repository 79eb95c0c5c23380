/*
 * Holds one map as a DOM and moves it between the editor's model objects, a local file and the
 * server. Both ways out print the DOM to bytes and parse those bytes again before anything is
 * written or sent. m_nServerRevision ties the DOM to the server copy: loading from or saving to
 * the server sets it, while a map that is new, opened from a file or converted has -1. A map in
 * the old format goes through an external converter, whose XML output is then read like a file.
 * Failures leave their text in m_strError.
 */
#include "mapdocument.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <duzodido.h>
#include <kitbagwindows.h>

#include "hbxserver.h"
#include "maputils.h"
#include "shellservices.h"

namespace {

void Output(const wxString& line) {
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->AddOutput(line);
}

}  // namespace

CZMMapDocument::CZMMapDocument(CZMHBXServer* session) : m_pSession(session) {}

CZMMapDocument::~CZMMapDocument() = default;

// The session given to the constructor wins over the shell's. The result is null when there is
// neither, so callers have to test it.
CZMHBXServer* CZMMapDocument::Session() const {
    if (m_pSession)
        return m_pSession;
    CKorvathShell* shell = CKorvathShell::Get();
    return shell ? shell->GetServer() : nullptr;
}

// Returns false in every case, so that a caller can record the reason and leave in one statement.
bool CZMMapDocument::Fail(const wxString& why, bool outputLine) {
    m_strError = why;
    if (outputLine)
        Output(why);
    return false;
}

void CZMMapDocument::CreateNew(const wxString& mapName) {
    m_dom.CreateNewDocument(mapName);
    m_nServerRevision = -1;
    CMapProperties props;
    props.m_strMapName = mapName;
    props.m_strVersion = CMapProperties::NewMapVersion;
    CBusObjs objs;
    COperations rules;
    // The empty lists go through SetModel like any other model, with the server diagram generated
    // too.
    SetModel(props, objs, rules, wxString(), true);
}

bool CZMMapDocument::GetModel(CMapProperties& props, CBusObjs& objs, COperations& rules,
                              wxString& message) const {
    // Read into temporaries first so that a failure changes none of the targets.
    CMapProperties p;
    CBusObjs o;
    COperations r;
    wxString m;
    if (!m_dom.GetMapProperties(p) || !m_dom.GetGUIBusObjs(o) || !m_dom.GetGUIOperations(r) ||
        !m_dom.GetMessages(m))
        return false;
    // From here on nothing can be refused, so the four targets change together. The lists are
    // moved, and what the caller's lists held before is replaced.
    props = p;
    objs = std::move(o);
    rules = std::move(r);
    message = m;
    return true;
}

bool CZMMapDocument::SetModel(const CMapProperties& props, CBusObjs& objs, COperations& rules,
                              const wxString& message, bool generateServerDiagram) {
    // The model goes into a fresh document (a DOM keeps the memory of nodes it replaced), which
    // takes over the diagram model version and the code-number counter of the old one.
    wxString modelVersion = m_dom.GetModelVersion();
    // Version and counter have to be fetched before CreateNewDocument, which replaces the document
    // they are read from.
    int nextNumber = m_dom.GetNextCodeNumber();
    m_dom.CreateNewDocument(props.m_strMapName);
    if (!modelVersion.empty())
        m_dom.SetModelVersion(modelVersion);
    m_dom.SetNextCodeNumber(nextNumber);
    // Comes after the old counter is restored and before the lists are written to the document.
    m_dom.ReserveCodeNumbers(objs, rules);
    bool ok = m_dom.SetMapProperties(props);
    // Each call stands to the left of "&& ok", so it runs even after an earlier one failed. If
    // SetMapProperties fails, for instance, the objects, rules and messages are still written, and
    // the result is false.
    if (generateServerDiagram)
        ok = m_dom.GenerateServerDiagram(props, objs, rules) && ok;
    ok = m_dom.SetGUIBusObjs(objs) && ok;
    ok = m_dom.SetGUIOperations(rules) && ok;
    ok = m_dom.SetMessages(message) && ok;
    return ok;
}

bool CZMMapDocument::OpenFromFile(const wxString& path) {
    if (!m_dom.PreDocumentOpen(path, wxString()) || !m_dom.SetDOMDocumentFromFile(path, true)) {
        m_strError = m_dom.GetLastError();
        AppMessageBoxText(MainWindow(), m_strError, wxOK | wxICON_ERROR);
        return false;
    }
    // Reached only after a successful read; a failed open keeps the revision as it was.
    m_nServerRevision = -1;
    return true;
}

bool CZMMapDocument::SaveToFile(const wxString& path) {
    std::string bytes;
    if (!m_dom.PrintDocumentToString(bytes, true))
        return Fail(m_dom.GetLastError(), true);
    // Parses exactly the bytes about to be written, so text that cannot be opened again never
    // replaces an existing file.
    if (!m_dom.GetDOMDocumentFromBuffer(bytes.data(), bytes.size(), true))
        return Fail("The map's text does not read back as a map; the file was not written: " +
                        m_dom.GetLastError(), true);
    wxString why;
    if (!ZMDOMDocBase::WriteFileAtomically(path, bytes, why))
        return Fail(why, true);
    return true;
}

// Asks the server first whether the map is in the old format, because the two kinds take separate
// paths: conversion to a local XML file, or a direct load of the text. The question appears only
// with ask set and quiet not set; otherwise an old map is converted without asking.
bool CZMMapDocument::OpenFromServer(const wxString& mapName, bool quiet, bool ask,
                                    bool showStatus) {
    CZMHBXServer* session = Session();
    if (!session)
        return Fail("There is no server session.", true);
    bool old = false;
    if (!session->IsPreXMLMap(mapName, old))
        return Fail(session->GetLastError(), session->IsConnected());
    if (old) {
        if (ask && !quiet) {
            wxString question = wxString::Format(
                "'%s' is an old map. Do you want to convert it to a new format?\nSave the "
                "converted map if you want to replace the old one.", mapName);
            if (AppMessageBoxText(MainWindow(), question, wxYES_NO | wxICON_QUESTION) != wxYES)
                return Fail(wxString::Format("Map '%s' was not converted.", mapName), false);
        }
        std::unique_ptr<CStatusWindow> status;
        if (showStatus && !quiet && MainWindow()) {
            status = std::make_unique<CStatusWindow>(MainWindow(), false, false);
            status->SetMsg("Converting map '%s' ...", mapName);
        }
        CKorvathShell* shell = CKorvathShell::Get();
        // The logon data comes from the shell if there is one, else from the session; the
        // converter is a separate program and needs its own logon.
        wxString server = shell ? shell->GetServerName() : session->GetServerName();
        wxString user = shell ? shell->GetUserName() : session->GetUserName();
        wxString password = shell ? shell->GetPassword() : session->GetPassword();
        wxString xmlPath;
        bool converted = ConvertOldMap(mapName, server, user, password, xmlPath);
        // Takes the status window down before any failure is reported.
        status.reset();
        // ConvertOldMap has already recorded and output the reason.
        if (!converted)
            return false;
        if (!m_dom.SetDOMDocumentFromFile(xmlPath, true))
            return Fail(wxString::Format("The converted map '%s' cannot be read: %s", mapName,
                                         m_dom.GetLastError()),
                        true);
        // The DOM now holds the converter's output, not a text loaded from the server, so it has
        // no server revision.
        m_nServerRevision = -1;
        return true;
    }
    wxString text;
    std::int64_t revision = -1;
    if (!session->LoadMapText(mapName, text, &revision))
        return Fail(session->GetLastError(), true);
    std::string bytes = text.utf8_string();
    if (!m_dom.SetDOMDocumentFromBuffer(bytes.data(), bytes.size(), true))
        return Fail(wxString::Format("The server copy of map '%s' cannot be read: %s", mapName,
                                     m_dom.GetLastError()),
                    true);
    // Taken over only once the text has been parsed, so the revision belongs to the text in the
    // DOM.
    m_nServerRevision = revision;
    return true;
}

// Produces the text that SaveToServer stores. The target is assigned last, so a failure leaves it
// unchanged.
bool CZMMapDocument::GetServerText(wxString& text) {
    CZMHBXServer* session = Session();
    if (!session || !session->IsConnected())
        return Fail(CZMHBXServer::NotReadyText, false);
    wxString name = m_dom.GetDocumentName();
    if (!IsValidMapName(name))
        return Fail(wxString::Format("'%s' is not a valid map name: use letters, digits, '_', "
                                     "'-', '.' and blanks, at most 128 characters.", name),
                    true);
    // Has to come before printing so that the text carries the server's diagram model version. It
    // changes the document itself, and the change stays even if a later step fails.
    m_dom.SetModelVersion(session->GetDiagramModelVersion());
    std::string bytes;
    if (!m_dom.PrintDocumentToString(bytes, true))
        return Fail(m_dom.GetLastError(), true);
    if (!m_dom.GetDOMDocumentFromBuffer(bytes.data(), bytes.size(), true))
        return Fail("The map's text does not read back as a map; it was not stored: " +
                        m_dom.GetLastError(), true);
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    return true;
}

bool CZMMapDocument::SaveToServer(bool newMap) {
    wxString text;
    if (!GetServerText(text))
        return false;
    // Not null here: GetServerText fails when there is no session.
    CZMHBXServer* session = Session();
    const wxString name = m_dom.GetDocumentName();
    // A new map expects none of its name on the server; a map read from the server expects the
    // revision it was read at.
    std::int64_t revision = newMap ? 0 : m_nServerRevision;
    // The revision goes in as the expected one and is read back after the call as the new one. A
    // second save in a row therefore expects what the first one returned.
    bool ok = newMap ? session->SaveNewMap(name, text, &revision)
                     : session->SaveMapText(name, text, &revision);
    // The call worked on a local copy, so after a failed save m_nServerRevision still holds the
    // old value.
    if (!ok)
        return Fail(session->GetLastError(), true);
    m_nServerRevision = revision;
    return true;
}

// Runs the converter and waits for it; on success xmlPath names the file it was told to write. The
// file itself is not examined here, the caller finds out when reading it.
bool CZMMapDocument::ConvertOldMap(const wxString& mapName, const wxString& server,
                                   const wxString& user, const wxString& password,
                                   wxString& xmlPath) {
    wxWindow* main = MainWindow();
    bool ok = false;
    // The lambda lets every failure leave with a plain return and still reach the common output
    // line below, as ok turns true only at its very end.
    [&] {
        // Checked first because the name becomes part of a file path and of a program argument.
        if (!IsValidMapName(mapName)) {
            m_strError = wxString::Format("'%s' is not a valid map name. Conversion failed!",
                                          mapName);
            AppMessageBoxText(main, m_strError, wxOK | wxICON_ERROR);
            return;
        }
        wxString setting = GetConverterPath();
        wxString converter = FindProgram(setting);
        if (converter.empty()) {
            m_strError = wxString::Format(
                "Failed to locate the conversion program '%s'. Conversion failed!", setting);
            AppMessageBoxText(main, m_strError, wxOK | wxICON_ERROR);
            return;
        }
        wxString folder = GetConversionFolder();
        // Creates missing parent folders as well; mode 0700 gives access to the owner alone.
        if (!wxDirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL)) {
            m_strError = wxString::Format("Directory '%s' creation failed. Conversion failed!",
                                          folder);
            AppMessageBoxText(main, m_strError, wxOK | wxICON_ERROR);
            return;
        }
        // With folder "/data/conv" and map "Orders" this is "/data/conv/Orders.xml", and the
        // converter gets "-x/data/conv/Orders.xml" and "-mOrders".
        xmlPath = folder + "/" + mapName + ".xml";
        // An output of an earlier run must not pass for this run's.
        if (wxFileExists(xmlPath))
            wxRemoveFile(xmlPath);

        // The password is not among the arguments; it is handed to ExecuteWithPassword separately.
        std::vector<wxString> args = {converter,        "-s" + server, "-u" + user, "-h", "-q",
                                      "-x" + xmlPath,   "-m" + mapName};
        // The call must be synchronous: the exit code is tested and the output file read right
        // afterwards. Without a GUI application, wxEXEC_NOEVENTS keeps wxWidgets from dispatching
        // events during the wait.
        int flags = wxEXEC_SYNC | wxEXEC_HIDE_CONSOLE;
        if (!RunningGuiApp())
            flags |= wxEXEC_NOEVENTS;
        long code = ExecuteWithPassword(args, password, flags);
        if (code == -1) {
            m_strError = wxString::Format(
                "Failed to run converter program '%s'. Conversion failed!", converter);
            AppMessageBoxText(main, m_strError, wxOK | wxICON_ERROR);
            return;
        }
        // Here the program did run but reported an error. Unlike the cases above, this one shows
        // no message box.
        if (code != 0) {
            m_strError = wxString::Format("The converter ended with exit code %ld.", code);
            return;
        }
        ok = true;
    }();
    if (!ok)
        Output("Conversion of Map <" + mapName + "> failed.");
    return ok;
}

wxString CZMMapDocument::GetConverterPath() {
    CZMUtilWinRegistry registry("Korvath", "Map Storage");
    // The default path applies as long as no path is stored under the key.
    return registry.GetString(ConverterPathKey, DefaultConverterPath);
}

void CZMMapDocument::SetConverterPath(const wxString& path) {
    CZMUtilWinRegistry registry("Korvath", "Map Storage");
    registry.SetString(ConverterPathKey, path);
}

// Only builds the path; ConvertOldMap creates the folder. VOSTREL set to "/opt/v" gives "/opt/v/"
// plus the folder name, while XDG_DATA_HOME set to "/home/u/data" gives "/home/u/data/Vostrel/"
// plus the folder name.
wxString CZMMapDocument::GetConversionFolder() {
    wxString base;
    if (wxGetEnv("VOSTREL", &base) && !base.empty())
        return base + "/" + ConversionFolderName;
    // An unset, empty or relative XDG_DATA_HOME is passed over in favour of ".local/share" in the
    // home directory; a relative one would depend on the current directory.
    if (!wxGetEnv("XDG_DATA_HOME", &base) || base.empty() || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    return base + "/Vostrel/" + ConversionFolderName;
}
