/*
 * Ties the document, the help object and the main frame together and answers the frame's
 * application commands. Start builds them, binds the commands to the frame and then applies a
 * command-line profile if there is one. Choosing a profile sets two flags: one enables connecting,
 * the other decides whether connecting calls the agent at all. The frame pointer is cleared when
 * the window is destroyed, so code that may run later has to test it.
 */
#include "probeletshell.h"

#include <wx/app.h>
#include <wx/utils.h>

#include "dlgpreferences.h"
#include "dlgtclquery.h"
#include "duzodido.h"
#include "kitbag.h"
#include "mainframe.h"
#include "probeletcmds.h"
#include "probeletdoc.h"
#include "profilelist.h"

CAboutDlg::CAboutDlg(wxWindow* parent) : CAboutDlgBase(parent, "Probelet") {}

CProbeletShell::CProbeletShell() = default;

CProbeletShell::~CProbeletShell() {
    if (!m_exited)
        Exit();
    *m_alive = false;
}

bool CProbeletShell::Start(const std::vector<wxString>& args) {
    m_help = std::make_unique<QvHelp>("Probelet", QvHelp::ProgramHelpDir());
    m_doc = std::make_unique<CProbeletDoc>();
    m_frame = new CMainFrame(*m_doc);
    if (wxTheApp)
        wxTheApp->SetTopWindow(m_frame);
    BindCommands();
    m_help->BindKeys(m_frame);
    // Destroy events of child windows travel up to the frame too, so the object is compared before
    // the pointer is cleared.
    m_frame->Bind(wxEVT_DESTROY, [this, alive = m_alive](wxWindowDestroyEvent& e) {
        if (*alive && e.GetEventObject() == m_frame)
            m_frame = nullptr;
        e.Skip();
    });
    m_frame->Show();

    const CCommandLine cmd(args, "snf");
    if (cmd.Has('s') && cmd.Has('n')) {
        wxString password;
        wxGetEnv("VOSTREL_PASSWORD", &password);
        // Without -f the configuration path that the connection already holds is kept. SetProfile
        // has to come before ChooseProfile, which reads the server and connector back from the
        // connection.
        const wxString config = cmd.Has('f') ? cmd.Value('f')
                                             : m_doc->Connection().GetProfile().m_configPath;
        m_doc->Connection().SetProfile(cmd.Value('s'), password, cmd.Value('n'), config);
        ChooseProfile(false);
        if (m_profileChosen)
            OnConnectAgent();
    }
    return true;
}

void CProbeletShell::Exit() {
    if (m_exited)
        return;
    m_exited = true;
    if (m_frame) {
        // The views go before the document they are attached to; Destroy may put off deleting a
        // top-level window until the event loop is idle.
        m_frame->ReleaseViews();
        m_frame->Destroy();
        m_frame = nullptr;
    }
    m_doc.reset();
    m_help.reset();
}

void CProbeletShell::BindCommands() {
    struct SCommand {
        int id;
        void (CProbeletShell::*run)();
    };
    const SCommand commands[] = {
        {ID_PROBELET_OPEN_PROFILE, &CProbeletShell::OnOpenProfile},
        {ID_PROBELET_CONNECT_AGENT, &CProbeletShell::OnConnectAgent},
        {ID_PROBELET_DISCONNECT_AGENT, &CProbeletShell::OnDisconnectAgent},
        {ID_PROBELET_TCL_QUERY, &CProbeletShell::OnTclQuery},
        {ID_PROBELET_ASYNCHRONOUS, &CProbeletShell::OnAsynchronousMode},
        {ID_PROBELET_PREFERENCES, &CProbeletShell::OnPreferences},
        {wxID_ABOUT, &CProbeletShell::OnAppAbout},
    };
    for (const SCommand& c : commands) {
        // The member pointer is copied into the handler, because the table is local and gone by
        // the time a command arrives.
        m_frame->Bind(wxEVT_MENU, [this, run = c.run](wxCommandEvent&) { (this->*run)(); }, c.id);
        m_frame->Bind(wxEVT_UPDATE_UI,
                      [this](wxUpdateUIEvent& e) { e.Enable(IsCommandEnabled(e.GetId())); }, c.id);
    }
    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_doc->OnHistory(); },
                  ID_PROBELET_HISTORY);
    m_frame->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(m_doc->IsHistoryOn()); },
                  ID_PROBELET_HISTORY);
    m_frame->Bind(wxEVT_UPDATE_UI,
                  [this](wxUpdateUIEvent& e) { e.Check(m_doc->GetSynchronousMode() == 0); },
                  ID_PROBELET_ASYNCHRONOUS);
    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_help->ShowHelp(); },
                  ID_PROBELET_HELP_TOPICS);
    // Closing the window and Exit disconnect the agent first; asked while a call to the agent
    // waits, they do so once it has ended.
    m_frame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        // Returning without Skip keeps the default close handling, which destroys the frame, from
        // running.
        if (m_frame->PostponeClose(e))
            return;
        m_doc->Connection().Disconnect();
        e.Skip();
    });
}

bool CProbeletShell::IsCommandEnabled(int command) const {
    switch (command) {
    case ID_PROBELET_CONNECT_AGENT:
        // With a profile chosen and the connector stopped, only Connect of these three is enabled;
        // once the connector has started, Connect is disabled and the other two are enabled.
        return m_profileChosen && !m_doc->IsConnectorStarted();
    case ID_PROBELET_DISCONNECT_AGENT:
    case ID_PROBELET_TCL_QUERY:
        return m_doc->IsConnectorStarted();
    default:
        return true;
    }
}

void CProbeletShell::OnOpenProfile() {
    CProfileList dlg(m_frame, *m_doc);
    if (dlg.ShowModal() != wxID_OK)
        return;
    ChooseProfile(dlg.GetAgentChoice() == 1);
}

void CProbeletShell::ChooseProfile(bool agentAlreadyStarted) {
    CServerEvent& connection = m_doc->Connection();
    connection.SetDocument(m_doc.get());
    m_agentAlreadyStarted = agentAlreadyStarted;
    if (m_frame)
        m_frame->SetTitle("Probelet - [" + connection.GetServer() + "] - [" +
                          connection.GetConnector() + "]");
    // When this gives false, Connect stays disabled and Start does not go on to connect.
    m_profileChosen = connection.CreateCallback();
}

void CProbeletShell::OnConnectAgent() {
    // The instances are dropped in either case, even when the agent already runs and no call to it
    // follows.
    m_doc->DeleteInstances();
    if (!m_agentAlreadyStarted)
        m_doc->Connection().ConnectAgent();
}

void CProbeletShell::OnDisconnectAgent() { m_doc->Connection().Disconnect(); }

void CProbeletShell::OnTclQuery() {
    CDlgTclQuery dlg(m_frame);
    if (dlg.ShowModal() == wxID_OK)
        m_doc->Connection().Execute(dlg.GetQuery());
}

void CProbeletShell::OnAsynchronousMode() {
    // Mode 0 is the asynchronous one and shows the item checked; choosing it then sets 1 and
    // clears the check.
    m_doc->SetSynchronousMode(m_doc->GetSynchronousMode() ? 0 : 1);
}

void CProbeletShell::OnPreferences() { CDlgPreferences::Run(m_frame); }

void CProbeletShell::OnAppAbout() {
    CAboutDlg dlg(m_frame);
    dlg.ShowModal();
}
