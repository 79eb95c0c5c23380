#pragma once
// Tavo's application object: the start-up (help, the main frame, the log-on from the command line
// and the binding of the view to the relationship it names), the log-on state that the windows
// read, and the end of the program. The program's thin wxApp runs one; window tests run one in
// their own process. UI thread only. A log-on that fails is told with the server's reason; a
// command line without a relationship leaves an empty tree; an unknown relationship closes the
// program without a message.

#include <memory>
#include <vector>

#include <wx/string.h>

class CJDRelationDef;
class CJDServer;
class CMainFrame;
class CTavoCommandLine;
class QvHelp;

class CTavoApp {
public:
    CTavoApp();
    ~CTavoApp();
    CTavoApp(const CTavoApp&) = delete;
    CTavoApp& operator=(const CTavoApp&) = delete;

    // The running application object (null before construction and after destruction).
    static CTavoApp* Get();

    // The start-up with the program's arguments (its own name not included). Always true: the
    // program ends when its frame closes.
    bool InitInstance(const std::vector<wxString>& args);
    // Logs off; called once, after the main frame is gone.
    int ExitInstance();
    // The log-on of the command line, then the binding of the view.
    void LoginFromCommandLine(const CTavoCommandLine& line);

    void OnAppAbout();
    void OnHelpTopics();

    bool IsLoggedOn() const { return m_bLoggedOn; }
    CJDServer* GetServer() const { return m_pServer; }
    CJDRelationDef* GetRelationship() const { return m_pRelDef; }
    CMainFrame* GetMainFrame() const { return m_frame; }
    void OnMainFrameClosed() { m_frame = nullptr; }

private:
    std::unique_ptr<QvHelp> m_pHelp;
    CJDServer* m_pServer = nullptr;
    bool m_bLoggedOn = false;
    CJDRelationDef* m_pRelDef = nullptr;
    CMainFrame* m_frame = nullptr;
};
