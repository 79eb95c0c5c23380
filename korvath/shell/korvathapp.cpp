/*
 * Takes the application from start to end and carries out its own menu commands. InitInstance
 * builds the services, then the one document and its frame, and last acts on the command line;
 * ExitInstance takes them down again, the XML library last. In between, commands enter through
 * OnAppCommand, which drops those not enabled at the moment. The connection state is asked of
 * shellsession each time, while the login last entered stays in m_cmdInfo. The document is looked
 * up on each use and can be null.
 */
#include "korvathapp.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <duzodido.h>
#include <hostlink.h>
#include <kitbag.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathshell.h"
#include "korvathview.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "shellsession.h"
#include "shellstrings.h"
#include "toollauncher.h"

namespace {

// Set at the start of InitInstance, not by the constructor, so Get() returns null until then and
// again after a failed XML start.
CKorvathApp* g_app = nullptr;

wxRect PrimaryWorkArea() {
    return wxDisplay(0u).GetClientArea();
}

// Receives the state notices of one map while Delete Map waits for it to stop.
class CStopWatcher : public wxWindow {
public:
    explicit CStopWatcher(wxWindow* parent) : wxWindow(parent, wxID_ANY) {
        Hide();
        Bind(wxEVT_JD_OBJECT_STATE_CHANGED, [this](CJDNoticeEvent& e) {
            if (e.GetObjectState() == JDSTATE_STOPPED)
                m_bStopped = true;
        });
    }
    // Only ever goes from false to true, so a stop notice is not lost if another state follows
    // before the waiting loop looks.
    bool m_bStopped = false;
};

// Any state other than inactive or stopped counts as running, so a map between two states is also
// stopped before it is deleted.
bool IsRunningState(int state) {
    return state != JDSTATE_INACTIVE && state != JDSTATE_STOPPED;
}

}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent)
    : CAboutDlgBase(parent, "Korvath", wxNullIcon, IDC_VERSION) {}

CKorvathApp::CKorvathApp() = default;

CKorvathApp::~CKorvathApp() {
    if (!m_bExited)
        ExitInstance();
    // The test keeps an older object's destruction from clearing the pointer of a newer one.
    if (g_app == this)
        g_app = nullptr;
}

CKorvathApp* CKorvathApp::Get() {
    return g_app;
}

CKorvathDoc* CKorvathApp::GetDocument() const {
    // There is no manager before InitInstance creates it or after ExitInstance resets it.
    if (!m_docManager)
        return nullptr;
    for (wxObject* obj : m_docManager->GetDocuments())
        if (auto* doc = dynamic_cast<CKorvathDoc*>(obj))
            return doc;
    return nullptr;
}

void CKorvathApp::InitHelpPaths() {
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    m_strProgramDir = exe.GetPathWithSep();
    wxFileName parent = wxFileName::DirName(m_strProgramDir);
    // For a program in /opt/korvath/bin/ the parent is /opt/korvath. A program in the root has no
    // directory left to remove.
    if (parent.GetDirCount() > 0)
        parent.RemoveLastDir();
    m_strParentDir = parent.GetPath();
    m_strHelpDir = m_strProgramDir + "help";
}

bool CKorvathApp::InitInstance(const std::vector<wxString>& args) {
    g_app = this;
    m_bExited = false;
    if (wxTheApp) {
        wxTheApp->SetAppName("Korvath");
        wxTheApp->SetAppDisplayName("Korvath");
    }

    // A start function that is not set counts as a failure, just like one that returns false.
    m_bXmlStarted = m_xmlLibrary.start && m_xmlLibrary.start();
    if (!m_bXmlStarted) {
        CMessageService::Get().MessageBox("Unable to initialize XML lib", "Korvath",
                                          wxOK | wxICON_ERROR);
        // Nothing else was started: there is nothing to end.
        m_bExited = true;
        g_app = nullptr;
        return false;
    }

    // A start with any argument, such as a map file, goes without the splash screen.
    if (args.empty()) {
        QvSplash::EnableSplashScreen(true);
        QvSplash::ShowSplashScreen(nullptr);
        m_bSplashShown = true;
    }

    m_server = std::make_unique<CZMHBXServer>();
    m_prefs = CKorvathSettings::LoadPreferences();
    InitHelpPaths();
    m_pHelp = std::make_unique<QvHelp>("Korvath", m_strHelpDir);
    m_bHelpAuthor = QvHelp::IsHelpAuthorUser();
    m_pHelp->SetAuthorMode(m_bHelpAuthor);

    m_cfJdObj = wxDataFormat(CF_JDOBJ_NAME);
    m_cfMapBoAttr = wxDataFormat(CF_MAP_BOATTR_NAME);

    m_shell = std::make_unique<CKorvathShellImpl>(*this);
    // Registered before the document and frame are created, so that code they reach can already
    // use the shell.
    CKorvathShell::Set(m_shell.get());

    m_docManager = std::make_unique<wxDocManager>();
    // GetDocument returns the first document it finds, which relies on there being no more than
    // one.
    m_docManager->SetMaxDocsOpen(1);
    // The result is not kept: a template registers itself with the manager, which deletes it.
    new wxDocTemplate(m_docManager.get(), "Korvath map", "*.xml", "", "xml", "CKorvathDoc",
                      "CKorvathView", CLASSINFO(CKorvathDoc), CLASSINFO(CKorvathView));

    m_cmdInfo = CCmdLineInfoMap();
    m_cmdInfo.Parse(args);

    const wxRect work = PrimaryWorkArea();
    wxRect rect = CKorvathSettings::WindowRect(CKorvathSettings::LoadPlacement(work), work);
    m_frame = new CMainFrame(m_docManager.get(), rect);
    wxDocument* doc = m_docManager->CreateDocument(wxString(), wxDOC_NEW);
    auto* kdoc = dynamic_cast<CKorvathDoc*>(doc);
    if (!kdoc) {
        m_frame->Destroy();
        m_frame = nullptr;
        // m_bExited is still false here, so ExitInstance or the destructor still releases what was
        // started above.
        return false;
    }
    wxView* placeholder = kdoc->GetFirstView();
    m_frame->CreateClient(kdoc, placeholder);
    if (placeholder)
        m_docManager->ActivateView(placeholder, true);
    m_pHelp->BindKeys(m_frame);

    if (CKorvathSettings::LoadMaximized())
        m_frame->Maximize(true);
    m_frame->Show();
    if (wxTheApp)
        wxTheApp->SetTopWindow(m_frame);
    OpenMapFilesAtStart(m_cmdInfo.m_files);

    // A failed login only shows its message; the start goes on and still returns true.
    if (m_cmdInfo.HasLogin())
        ConnectToServer(m_cmdInfo.m_strServer, m_cmdInfo.m_strUser, m_cmdInfo.m_strPassword);

    // Then, connected or not: -n runs the New Map command (which logs on first when needed),
    // else -m opens that map from the server; both are the document's commands.
    if (m_cmdInfo.m_bNewMap) {
        // Sent as a menu event so that it takes the same path as the user's choice. It is
        // processed at once, before InitInstance returns.
        wxCommandEvent cmd(wxEVT_MENU, ID_MAP_NEW);
        cmd.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(cmd);
    } else if (!m_cmdInfo.m_strMapName.empty()) {
        OpenMapAtStart(m_cmdInfo.m_strMapName);
    }
    return true;
}

void CKorvathApp::OpenMapAtStart(const wxString& name) {
    if (CKorvathDoc* doc = GetDocument())
        doc->OpenMapFromServer(name);
}

void CKorvathApp::OpenMapFilesAtStart(const std::vector<wxString>& files) {
    CKorvathDoc* doc = GetDocument();
    if (files.empty() || !doc)
        return;
    wxFileName first(files[0]);
    // A relative name is resolved against the current directory: maps/a.xml started from /home/u
    // becomes /home/u/maps/a.xml.
    first.MakeAbsolute();
    doc->OpenMapFromFile(first.GetFullPath());
    if (files.size() < 2)
        return;
    wxString others;
    // Starts at 1 because the first file was the one handed to the document: with a.xml, b.xml and
    // c.xml the message lists b.xml and c.xml, spelled as they were given.
    for (std::size_t i = 1; i < files.size(); ++i)
        others += "\n" + files[i];
    CMessageService::Get().MessageBox(
        "Korvath holds one map at a time; these map files were not opened:" + others, "Korvath",
        wxOK | wxICON_INFORMATION, m_frame);
}

int CKorvathApp::ExitInstance() {
    if (m_bExited)
        return 0;
    // Set before the work, so that a second call, from the destructor for instance, returns at
    // once.
    m_bExited = true;
    QvSplash::HideSplashScreen();
    if (m_frame && !m_frame->IsBeingDeleted()) {
        // An end without the frame's close (a test, a failed start): leave the map unsaved.
        if (CKorvathDoc* doc = GetDocument())
            doc->CloseMap(false);
        // Destroy only queues a top-level window for deletion, so the frame can outlive the
        // document deleted below and must let go of it first.
        m_frame->DetachDocument();
        m_frame->Destroy();
    }
    m_frame = nullptr;
    if (shellsession::IsConnected())
        shellsession::Disconnect();
    // Outstanding server calls get a bounded time to end.
    wxStopWatch waited;
    // The busy state is tested before each sleep, so an idle server costs no delay. With a limit
    // of 250 ms the tests fall at about 0, 100 and 200 ms and the loop ends near 300. After that
    // the shutdown goes on even if calls are still open.
    while (CDataManager::InitInstance()->IsOrbBusy() && waited.Time() < m_nExitWaitMs)
        wxMilliSleep(100);

    if (m_docManager) {
        // Both vectors are copies. Deleting a view or a document takes it out of the live lists,
        // which would upset a loop running over those.
        for (wxDocument* doc : m_docManager->GetDocumentsVector()) {
            for (wxView* view : doc->GetViewsVector())
                delete view;
            delete doc;
        }
        m_docManager.reset();
    }
    // Clears the global shell only if it is still this application's, and before the object goes,
    // so that no dangling pointer stays behind.
    if (CKorvathShell::Get() == m_shell.get())
        CKorvathShell::Set(nullptr);
    m_shell.reset();
    m_pHelp.reset();
    m_server.reset();
    // Comes after the documents are gone, and only when the start succeeded, so that start and end
    // stay paired.
    if (m_bXmlStarted && m_xmlLibrary.end)
        m_xmlLibrary.end();
    m_bXmlStarted = false;
    return 0;
}

// --- commands

bool CKorvathApp::IsAppCommand(int id) {
    // Tool commands are recognized by range, so a new tool's identifier has to lie between these
    // two.
    return id == ID_APP_ABOUT || id == ID_SERVER_CONNECT || id == ID_SERVER_DISCONNECT ||
           id == ID_MAP_DELETE || id == ID_HELP_TOPICS ||
           (id >= ID_TOOLS_HELMDECK && id <= ID_TOOLS_TESSELIN);
}

bool CKorvathApp::IsAppCommandEnabled(int id) const {
    switch (id) {
    case ID_SERVER_CONNECT: return !IsConnected();
    case ID_SERVER_DISCONNECT:
    case ID_MAP_DELETE: return IsConnected();
    // Tools, About and Help need no connection; an identifier that is not an application command
    // is reported as disabled.
    default: return IsAppCommand(id);
    }
}

void CKorvathApp::OnAppCommand(int id) {
    // Tested again here because a command can arrive by another way than an enabled menu item. It
    // also turns away foreign identifiers, so the default case below is left with tools.
    if (!IsAppCommandEnabled(id))
        return;
    switch (id) {
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_SERVER_CONNECT: OnServerConnect(); break;
    case ID_SERVER_DISCONNECT: OnServerDisconnect(); break;
    case ID_MAP_DELETE: OnMapDelete(); break;
    case ID_HELP_TOPICS: OnHelpTopics(); break;
    default: LaunchTool(id); break;
    }
}

void CKorvathApp::ApplyPreferences(const CKorvathAppPreferences& prefs) {
    // The old values are copied first because the differences decide what is refreshed. The new
    // ones are stored before any refresh, so that views redrawn below can read them.
    const CKorvathAppPreferences old = m_prefs;
    m_prefs = prefs;
    CKorvathDoc* doc = GetDocument();
    // Without an open map there is nothing to refresh; the values are stored all the same.
    if (!doc || !doc->m_bMapOpen)
        return;
    if (old.m_bShowFullAttrPath != prefs.m_bShowFullAttrPath)
        doc->RefreshRuleViews();
    if (old.m_bShowBoVarName != prefs.m_bShowBoVarName)
        doc->RefreshDiagramViews();
    if (old.m_bShareCodeWnd != prefs.m_bShareCodeWnd)
        doc->CodeFrames().LimitCodeFrames(prefs.m_bShareCodeWnd);
    if (old.m_nTabSize != prefs.m_nTabSize)
        doc->CodeFrames().SetCodeFramesTabSize(prefs.m_nTabSize);
}

void CKorvathApp::ChangePreferences(
    const std::function<void(CKorvathAppPreferences&)>& change) {
    // The change is made on a copy: altering m_prefs directly would leave ApplyPreferences no
    // difference to see, and nothing would be refreshed.
    CKorvathAppPreferences prefs = m_prefs;
    change(prefs);
    ApplyPreferences(prefs);
}

bool CKorvathApp::IsConnected() const {
    return shellsession::IsConnected();
}

void CKorvathApp::OnAppAbout() {
    CAboutDlg dlg(m_frame);
    dlg.ShowModal();
}

bool CKorvathApp::ConnectToServer(const wxString& server, const wxString& user,
                                  const wxString& password) {
    const wxString text = wxString::Format("Connecting to server '%s' ...", server);
    if (m_frame)
        m_frame->SetStatusMessage(text);
    bool ok;
    {
        // The inner block ends the status window's life before a failure message is shown.
        CStatusWindow status(m_frame, false, false);
        status.SetMessage(text);
        ok = shellsession::Connect(server, user, password);
    }
    if (!ok)
        CMessageService::Get().MessageBox(
            wxString::Format("Connection to server '%s' failed!", server), "Korvath",
            wxOK | wxICON_ERROR, m_frame);
    if (m_frame)
        m_frame->SetStatusMessage(wxString());
    return ok;
}

void CKorvathApp::OnServerConnect() {
    CLogin login(wxString(), nullptr);
    if (login.DoModal() != wxID_OK)
        return;
    // Stored before the attempt, so the login stays available to LaunchTool even when the
    // connection fails.
    m_cmdInfo.m_strServer = login.m_strServer;
    m_cmdInfo.m_strUser = login.m_strUser;
    m_cmdInfo.m_strPassword = login.m_strPassword;
    if (!ConnectToServer(login.m_strServer, login.m_strUser, login.m_strPassword))
        return;
    if (m_frame)
        m_frame->EnableServerTabs(true);
    if (CKorvathDoc* doc = GetDocument()) {
        // The hint lives on the stack and is good only during the UpdateAllViews call. A null
        // sender means that no view is left out.
        CUpdateHint hint(HINT_CONNECTED);
        doc->UpdateAllViews(nullptr, &hint);
    }
}

void CKorvathApp::OnServerDisconnect() {
    if (!IsConnected())
        return;
    // Disconnects before the tabs and views are told, so that whatever asks IsConnected while
    // handling the hint already gets false.
    shellsession::Disconnect();
    if (m_frame)
        m_frame->EnableServerTabs(false);
    if (CKorvathDoc* doc = GetDocument()) {
        CUpdateHint hint(HINT_DISCONNECTED);
        doc->UpdateAllViews(nullptr, &hint);
    }
}

void CKorvathApp::LaunchTool(int command) {
    const CToolEntry* entry = FindToolEntry(command);
    if (!entry)
        return;
    // Both logins are handed to ToolLogin with the connection state: the one of the running
    // session and the one last entered or given on the command line.
    CToolLogin session{shellsession::GetServerName(), shellsession::GetUserName(),
                       shellsession::GetPassword()};
    CToolLogin current{m_cmdInfo.m_strServer, m_cmdInfo.m_strUser, m_cmdInfo.m_strPassword};
    CToolLogin login = ToolLogin(IsConnected(), session, current);
    wxString program = ResolveToolProgram(*entry, m_strProgramDir);
    if (program.empty()) {
        CMessageService::Get().MessageBox(
            wxString::Format("The program %s cannot be found. Set its program file as "
                             "\"Tool%s\" in the \"Settings\" section of Korvath's settings.",
                             entry->m_name, entry->m_name),
            "Korvath", wxOK | wxICON_EXCLAMATION, m_frame);
        return;
    }
    // A result of 0 means that the program did not start.
    if (StartTool(program, ToolArguments(login, {}), login.m_strPassword) == 0)
        CMessageService::Get().MessageBox(
            wxString::Format("The program %s (%s) could not be started.", entry->m_name, program),
            "Korvath", wxOK | wxICON_EXCLAMATION, m_frame);
}

void CKorvathApp::OnHelpTopics() {
    const wxFileName page(m_strHelpDir, "mapapi.htm");
    if (!page.FileExists()) {
        CMessageService::Get().MessageBox(
            wxString::Format("The help page \"%s\" was not found.", page.GetFullPath()),
            "Korvath", wxOK | wxICON_EXCLAMATION, m_frame);
        return;
    }
    if (!QvHelp::Launcher().OpenInBrowser(wxFileName::FileNameToURL(page)))
        ShellMessageBox(IDS_NO_BROWSER, wxOK | wxICON_EXCLAMATION, m_frame);
}

// --- Delete Map

bool CKorvathApp::WaitForMapStopped(const wxString& name) {
    auto* watcher = new CStopWatcher(m_frame);
    // Watching begins before the stop is requested, so that a map which stops quickly cannot send
    // its notice unheard.
    shellsession::WatchMap(name, watcher, true);
    CStatusWindow status(m_frame, false, false);
    status.SetMessage("Stopping map \"" + name + ".\" Please wait...");
    shellsession::StopMap(name);
    wxStopWatch waited;
    int state = JDSTATE_RUNNING;
    // Ends on whichever comes first: the stop notice, a queried state that is no longer running,
    // or the time limit.
    while (!watcher->m_bStopped && waited.Time() < m_nStopWaitMs) {
        if (shellsession::GetMapState(name, state) && !IsRunningState(state))
            break;
        if (wxTheApp)
            wxTheApp->Yield(true);
        wxMilliSleep(20);
    }
    // Taken off the watch before it is destroyed, so that no later notice is directed at a window
    // that is gone.
    shellsession::WatchMap(name, watcher, false);
    watcher->Destroy();
    // The answer comes from a fresh query, not from how the loop ended, so a map that stopped
    // right at the time limit still counts. If that query fails or says running, the state is
    // refreshed and asked once more; a second failure means not stopped.
    state = JDSTATE_RUNNING;
    if (shellsession::GetMapState(name, state) && !IsRunningState(state))
        return true;
    shellsession::RefreshMapState(name);
    return shellsession::GetMapState(name, state) && !IsRunningState(state);
}

// Returns whether the map was deleted; cancelAll tells the caller to leave the remaining ones too.
// With A, B and C chosen and B open, No at B goes on to C, while Cancel ends there, with A already
// deleted.
bool CKorvathApp::DeleteOneMap(const wxString& name, bool& cancelAll) {
    CKorvathDoc* doc = GetDocument();
    if (doc && doc->m_bMapOpen && doc->m_mapProps.m_strMapName == name) {
        switch (ShellMessageBoxFormat(IDS_CLOSE_OPEN_MAP, name,
                                      wxYES_NO | wxCANCEL | wxICON_QUESTION, m_frame)) {
        case wxYES: doc->CloseMap(false); break;
        case wxNO: return false;
        default: cancelAll = true; return false;
        }
    }
    int state = JDSTATE_INACTIVE;
    // When the state cannot be read the map is taken as not running and the deletion is tried.
    if (shellsession::GetMapState(name, state) && IsRunningState(state)) {
        if (ShellMessageBoxFormat(IDS_STOP_RUNNING_MAP, name, wxOK | wxCANCEL | wxICON_EXCLAMATION,
                                  m_frame) != wxOK)
            return false;
        if (!WaitForMapStopped(name)) {
            ShellMessageBoxFormat(IDS_CANNOT_STOP_MAP, name, wxOK | wxICON_ERROR, m_frame);
            return false;
        }
    }
    if (m_frame)
        m_frame->SetStatusMessage("Deleting map \"" + name + "\"...");
    bool deleted;
    {
        // The block closes the status window before the failure message below can appear.
        CStatusWindow status(m_frame, false, false);
        status.SetMessage("Deleting map \"" + name + "\". Please wait...");
        deleted = shellsession::DeleteMap(name);
    }
    if (!deleted) {
        if (m_frame)
            m_frame->SetStatusMessage(wxString());
        ShellMessageBoxFormat(IDS_DELETE_MAP_FAILED, name, wxOK | wxICON_ERROR, m_frame);
        return false;
    }
    if (m_frame)
        m_frame->SetStatusMessage("Map \"" + name + "\" deleted.");
    return true;
}

void CKorvathApp::OnMapDelete() {
    CKorvathDoc* doc = GetDocument();
    // If the open map does not get closed, the command ends before the picker is shown.
    if (m_prefs.m_bCloseMapBeforeDelete && doc && !doc->CloseMap(true))
        return;
    CDlgMap picker(false, nullptr);
    if (picker.ShowModal() != wxID_OK)
        return;
    wxBusyCursor wait;
    bool cancelAll = false;
    for (const wxString& name : picker.m_mapNames) {
        // The result is not used: a map that is skipped or fails has had its own dialog, and the
        // next one is still tried.
        DeleteOneMap(name, cancelAll);
        if (cancelAll)
            break;
    }
}
