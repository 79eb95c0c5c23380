/*
 * Brings the program up and down and holds the state of its one connection. InitInstance creates
 * the help and the main frame before any log-on; the command line and the Connect dialog both end
 * in LogOn, which is where m_pServer, m_bConnected and m_pRelToOpen are set and the frame is then
 * told to refresh. OnServerDisconnect and ExitInstance clear them again.
 */
#include "tesselinapp.h"

#include <wx/app.h>

#include <duzodido.h>
#include <hostlink.h>
#include <messageservice.h>

#include "mainframe.h"
#include "reltree.h"
#include "tesselincommandline.h"

namespace {
CTesselinApp* g_app = nullptr;
}  // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) : CAboutDlgBase(parent, "Tesselin", wxNullIcon, IDC_VERSION) {}

CTesselinApp::CTesselinApp() { g_app = this; }

CTesselinApp::~CTesselinApp() {
    // Guards a newer application object, which has replaced this one in g_app, from being
    // forgotten when the older one goes.
    if (g_app == this)
        g_app = nullptr;
}

CTesselinApp* CTesselinApp::Get() { return g_app; }

bool CTesselinApp::InitInstance(const std::vector<wxString>& args) {
    const CTesselinCommandLine line = CTesselinCommandLine::Read(args);
    if (line.IsEmpty()) {
        QvSplash::EnableSplashScreen(true);
        QvSplash::ShowSplashScreen(nullptr);
    }
    m_pHelp = std::make_unique<QvHelp>("Tesselin", QvHelp::ProgramHelpDir());
    m_bHelpAuthor = QvHelp::IsHelpAuthorUser();
    m_pHelp->SetAuthorMode(m_bHelpAuthor);

    m_frame = new CMainFrame(*this);
    if (wxTheApp)
        wxTheApp->SetTopWindow(m_frame);
    m_pHelp->BindKeys(m_frame);
    m_frame->Show();
    m_frame->SetTitle("Tesselin");
    // The frame was shown after the splash screen, which is brought back above it.
    if (QvSplash::GetSplashScreen())
        QvSplash::GetSplashScreen()->Raise();

    m_pServer = nullptr;
    m_pRelToOpen = nullptr;
    // The result is not used: after a refusal the program runs on, not connected.
    if (line.HasLogin())
        LogOn(line.m_strServer, line.m_strUser, line.m_strPassword, line.m_strRelationship);
    return true;
}

int CTesselinApp::ExitInstance() {
    if (m_pServer) {
        CDataManager::InitInstance()->Disconnect();
        m_pServer = nullptr;
    }
    m_bConnected = false;
    m_pRelToOpen = nullptr;
    m_pHelp.reset();
    return 0;
}

bool CTesselinApp::LogOn(const wxString& server, const wxString& user, const wxString& password,
                         const wxString& relationship) {
    CDataManager* dm = CDataManager::InitInstance();
    // The tree shows every definition at once: they are read while the password is checked.
    dm->SetReadRelationshipsAtLogon(true);
    m_pServer = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, server, 1));
    // m_pServer is set before the password is checked, so each way of failing has to clear it
    // again.
    if (!m_pServer || !dm->LogToServer(server, user, password)) {
        m_pServer = nullptr;
        m_bConnected = false;
        return false;
    }
    m_bConnected = true;
    // Both, whichever way the log-on came: the programs started later get this user.
    m_pServer->m_strUser = user;
    m_pServer->m_strPassword = password;
    m_pRelToOpen = nullptr;
    // A name that matches no definition leaves m_pRelToOpen null and the log-on still succeeds.
    // This is settled before RefreshBODefs, so that the frame can read it.
    if (!relationship.empty())
        if (CJDRelationDefMap* defs = dm->GetRelationshipDefs(0)) {
            auto it = defs->find(relationship);
            if (it != defs->end())
                m_pRelToOpen = it->second;
        }
    if (m_frame)
        m_frame->RefreshBODefs();
    return true;
}

void CTesselinApp::OnServerConnect() {
    CLogin login(wxString(), nullptr);
    if (login.DoModal() != wxID_OK)
        return;
    if (!LogOn(login.m_strServer, login.m_strUser, login.m_strPassword, wxString()))
        CMessageService::Get().MessageBox(
            "Connection to server \"" + login.m_strServer + "\" failed.", "Connect to server",
            wxOK | wxICON_STOP, m_frame);
}

void CTesselinApp::OnServerDisconnect() {
    if (!m_pServer)
        return;
    if (m_bConnected && m_frame && !m_frame->GetTree()->CanClose())
        return;
    // The windows built on the server object are destroyed or emptied before the data manager
    // disconnects; m_pServer is cleared last.
    if (m_frame) {
        m_frame->DestroyRoleTypes();
        m_frame->ClearTree();
    }
    m_bConnected = false;
    CDataManager::InitInstance()->Disconnect();
    m_pRelToOpen = nullptr;
    m_pServer = nullptr;
}

void CTesselinApp::OnAppAbout() {
    CAboutDlg dlg(m_frame);
    dlg.ShowModal();
}

void CTesselinApp::OnHelpTopics() {
    if (m_pHelp)
        m_pHelp->ShowHelp();
}
