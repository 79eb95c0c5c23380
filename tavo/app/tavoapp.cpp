/*
 * Runs the program's life from start-up to exit: it builds the help and the main frame, logs on
 * when the command line asks for it, and hands the server and relationship to the frame's view.
 * InitInstance comes first and ExitInstance last. The server pointer and the log-on flag are set
 * and cleared together, so windows can read either through Get().
 */
#include "tavoapp.h"

#include <wx/app.h>
#include <wx/utils.h>

#include <aboutdlg.h>
#include <duzodido.h>
#include <hostlink.h>
#include <messageservice.h>

#include "mainframe.h"
#include "tavocommandline.h"

namespace {
CTavoApp* g_app = nullptr;
const int IDC_ABOUT_VERSION = 1049;
}  // namespace

CTavoApp::CTavoApp() { g_app = this; }

CTavoApp::~CTavoApp() {
    // Only the registered object clears the pointer, so destroying an earlier one leaves a later
    // one registered.
    if (g_app == this)
        g_app = nullptr;
}

CTavoApp* CTavoApp::Get() { return g_app; }

bool CTavoApp::InitInstance(const std::vector<wxString>& args) {
    const CTavoCommandLine line = CTavoCommandLine::Read(args);
    m_pHelp = std::make_unique<QvHelp>("Tavo", QvHelp::ProgramHelpDir());
    m_pHelp->SetAuthorMode(QvHelp::IsHelpAuthorUser());
    m_frame = new CMainFrame(*this);
    if (wxTheApp)
        wxTheApp->SetTopWindow(m_frame);
    m_pHelp->BindKeys(m_frame);
    m_frame->Show();
    m_frame->SetTitle("Tavo");
    m_pServer = nullptr;
    m_bLoggedOn = false;
    m_pRelDef = nullptr;
    // Comes last because the log-on needs the frame for its messages and for binding, and the
    // fields above would otherwise wipe its results.
    LoginFromCommandLine(line);
    return true;
}

void CTavoApp::LoginFromCommandLine(const CTavoCommandLine& line) {
    if (!line.HasLogin())
        return;
    wxBusyCursor wait;
    CDataManager* dm = CDataManager::InitInstance();
    m_pServer = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, line.m_strServer, 1));
    // No log-on is tried without a server object; either failure ends in the same message, with
    // the pointer cleared again.
    if (!m_pServer || !dm->LogToServer(line.m_strServer, line.m_strUser, line.m_strPassword)) {
        m_pServer = nullptr;
        m_bLoggedOn = false;
        CMessageService::Get().MessageBox(
            "Tavo could not log on to server \"" + line.m_strServer + "\" as \"" +
                line.m_strUser + "\": " + dm->GetLastError(),
            "Tavo", wxOK | wxICON_STOP, m_frame);
        return;
    }
    m_bLoggedOn = true;
    m_pServer->m_strUser = line.m_strUser;
    m_pServer->m_strPassword = line.m_strPassword;
    // A repository that cannot give the definitions, or not the one asked for (its stored
    // password cannot be unlocked), says why; a name that is not there ends without a word.
    wxString unreadable;
    // A null map means the definitions could not be read at all, unlike a map that lacks the name.
    if (CJDRelationDefMap* defs = dm->GetRelationshipDefs(0)) {
        auto it = defs->find(line.m_strRelationship);
        if (it != defs->end())
            m_pRelDef = it->second;
        else if (dm->IsRelationshipUnreadable(line.m_strRelationship))
            unreadable = dm->GetUnreadableRelationshipsError();
    } else {
        unreadable = dm->GetLastError();
    }
    if (!unreadable.empty())
        CMessageService::Get().MessageBox(unreadable, "Tavo", wxOK | wxICON_STOP, m_frame);
    // m_pRelDef may still be null here. The frame is tested because OnMainFrameClosed clears the
    // pointer.
    if (m_frame)
        m_frame->BindView(m_pServer, m_pRelDef);
}

int CTavoApp::ExitInstance() {
    // The pointer is left set only by a successful log-on, so there is nothing to disconnect
    // otherwise.
    if (m_pServer) {
        CDataManager::InitInstance()->Disconnect();
        m_pServer = nullptr;
    }
    m_bLoggedOn = false;
    m_pRelDef = nullptr;
    m_pHelp.reset();
    return 0;
}

void CTavoApp::OnAppAbout() {
    CAboutDlgBase dlg(m_frame, "Tavo", wxNullIcon, IDC_ABOUT_VERSION);
    dlg.ShowModal();
}

void CTavoApp::OnHelpTopics() {
    if (m_pHelp)
        m_pHelp->ShowHelp();
}
