#pragma once
// Tesselin's application object: the start-up (splash screen, help and help-author mode, the main
// frame, the log-on from the command line), the connection state that the windows read (the
// connected flag, the server object, the relationship to open), Connect, Disconnect and the end
// of the program. The program's thin wxApp runs one; window tests run one in their own process.
// UI thread only. A refused log-on leaves no server object behind.

#include <memory>
#include <vector>

#include <wx/string.h>

#include "aboutdlg.h"

class CJDRelationDef;
class CJDServer;
class CMainFrame;
class QvHelp;

class CAboutDlg : public CAboutDlgBase {
public:
    enum { IDC_VERSION = 1072 };
    explicit CAboutDlg(wxWindow* parent);
};

class CTesselinApp {
public:
    CTesselinApp();
    ~CTesselinApp();
    CTesselinApp(const CTesselinApp&) = delete;
    CTesselinApp& operator=(const CTesselinApp&) = delete;

    // The running application object (null before InitInstance and after it is destroyed).
    static CTesselinApp* Get();

    // The start-up with the program's arguments (its own name not included); false ends the
    // program. With -s, -u and a password it logs on; a refused log-on is silent.
    bool InitInstance(const std::vector<wxString>& args);
    // Logs off and forgets the main frame; called once, after the main frame is gone.
    int ExitInstance();

    // Server > Connect: the login dialog, then the log-on; a refusal is shown.
    void OnServerConnect();
    // Server > Disconnect: offers to save every new or modified definition first; Cancel there
    // keeps the connection.
    void OnServerDisconnect();
    // Logs on and, on success, fills the trees; the server object then holds this user and
    // password. False (no server object left) when refused.
    bool LogOn(const wxString& server, const wxString& user, const wxString& password,
               const wxString& relationship);
    void OnAppAbout();
    // Help > Help Topics: the program's help page.
    void OnHelpTopics();

    bool IsConnected() const { return m_bConnected; }
    CJDServer* GetServer() const { return m_pServer; }
    CJDRelationDef* GetRelationshipToOpen() const { return m_pRelToOpen; }
    CMainFrame* GetMainFrame() const { return m_frame; }
    void OnMainFrameClosed() { m_frame = nullptr; }
    QvHelp* GetHelp() const { return m_pHelp.get(); }
    bool IsHelpAuthor() const { return m_bHelpAuthor; }

private:
    std::unique_ptr<QvHelp> m_pHelp;
    bool m_bHelpAuthor = false;
    bool m_bConnected = false;
    CJDServer* m_pServer = nullptr;
    CJDRelationDef* m_pRelToOpen = nullptr;
    CMainFrame* m_frame = nullptr;
};
