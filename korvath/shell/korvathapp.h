#pragma once
// Korvath's application object: starts the program (settings, splash screen, preferences, help,
// clipboard formats, the document template and main frame, the command line and the automatic
// log-on), holds what every part reaches through it (the current login, the preferences, the
// folders, the help object), handles the commands that act on the server as a whole (Connect,
// Disconnect, the Tools programs, Help Topics, Delete Map) and ends the program. The program's thin
// wxApp runs one; GUI tests run one in their own process.

#include <functional>
#include <memory>
#include <vector>

#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/string.h>

#include "aboutdlg.h"
#include "cmdlineinfomap.h"
#include "korvathsettings.h"
#include "xmllibrary.h"

class CKorvathDoc;
class CKorvathShellImpl;
class CMainFrame;
class CZMHBXServer;
class QvHelp;

class CAboutDlg : public CAboutDlgBase {
public:
    enum { IDD = 100, IDC_VERSION = 1097 };
    explicit CAboutDlg(wxWindow* parent);
};

class CKorvathApp {
public:
    CKorvathApp();
    ~CKorvathApp();
    CKorvathApp(const CKorvathApp&) = delete;
    CKorvathApp& operator=(const CKorvathApp&) = delete;

    // The running application object (null before InitInstance and after it is destroyed).
    static CKorvathApp* Get();

    // The start-up sequence with the program's arguments (its own name not included); false ends
    // the program. The frame shows maximized or at the stored placement. An XML library that
    // cannot be started gives "Unable to initialize XML lib" and false before anything else.
    bool InitInstance(const std::vector<wxString>& args);
    // Ends what InitInstance started, the XML library last; waits a bounded time for the server
    // library. Called once, after the main frame is gone.
    int ExitInstance();

    // --- commands (menu and toolbar)
    void OnAppAbout();
    void OnServerConnect();
    void OnServerDisconnect();
    // Logs on with a status window; false (after a message) when refused.
    bool ConnectToServer(const wxString& server, const wxString& user, const wxString& password);
    // Starts the Tools entry of `command` with the current login; a program that cannot be found
    // or started gives a message.
    void LaunchTool(int command);
    void OnHelpTopics();
    void OnMapDelete();
    bool IsConnected() const;
    // Takes new preferences (the Preferences sheet applies them); they reach the settings at the
    // next close. Changes that show in the open map act at once: attribute-path display (the
    // rule views), business-object display (the business-object, diagram and verb views),
    // code-window sharing and the code windows' tab size.
    void ApplyPreferences(const CKorvathAppPreferences& prefs);
    // ApplyPreferences of the current preferences as `change` leaves them.
    void ChangePreferences(const std::function<void(CKorvathAppPreferences&)>& change);
    // Whether the application handles the command, and whether it is enabled now.
    static bool IsAppCommand(int id);
    bool IsAppCommandEnabled(int id) const;
    void OnAppCommand(int id);

    CMainFrame* GetMainFrame() const { return m_frame; }
    // The main frame closed (it destroys itself); the application no longer reaches it.
    void OnMainFrameClosed() { m_frame = nullptr; }
    CKorvathDoc* GetDocument() const;
    wxDocManager* GetDocManager() const { return m_docManager.get(); }
    QvHelp* GetHelp() const { return m_pHelp.get(); }
    // The one server session (made at start, lives until the application object ends).
    CZMHBXServer* GetServer() const { return m_server.get(); }

    // How the program starts and ends the XML library (tests put in a start that fails).
    struct SXmlLibrary {
        std::function<bool()> start = InitXMLLibrary;
        std::function<void()> end = TermXMLLibrary;
    };
    SXmlLibrary m_xmlLibrary;

    // The longest wait for a stopping map before it counts as not stopped (milliseconds).
    int m_nStopWaitMs = 180000;
    // The longest wait at exit for the server library's outstanding calls (milliseconds).
    int m_nExitWaitMs = 30000;

    CCmdLineInfoMap m_cmdInfo;             // the current login lives here
    wxDataFormat m_cfJdObj;                // "CF_JDOBJ"
    wxDataFormat m_cfMapBoAttr;            // "CF_MAP_BOATTR"
    CKorvathAppPreferences m_prefs;
    wxString m_strProgramDir;              // ends with a "/"
    wxString m_strParentDir;
    wxString m_strHelpDir;
    bool m_bHelpAuthor = false;
    bool m_bSplashShown = false;

private:
    void InitHelpPaths();
    // Opens the map named on the command line from the server.
    void OpenMapAtStart(const wxString& name);
    // Opens the first map file named on the command line as Open From File does; Korvath holds
    // one map, so a message names the files after it, which stay closed.
    void OpenMapFilesAtStart(const std::vector<wxString>& files);
    bool DeleteOneMap(const wxString& name, bool& cancelAll);
    bool WaitForMapStopped(const wxString& name);

    std::unique_ptr<CZMHBXServer> m_server;
    std::unique_ptr<QvHelp> m_pHelp;
    std::unique_ptr<wxDocManager> m_docManager;
    std::unique_ptr<CKorvathShellImpl> m_shell;
    CMainFrame* m_frame = nullptr;
    bool m_bExited = false;
    bool m_bXmlStarted = false;
};
