#pragma once
// Scrollmere's start-up and exit, the application commands (About, Preferences) and the tie to the
// test agent. The program's thin wxApp runs one; tests run one in their own process.

#include <functional>
#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

#include "aboutdlg.h"

class CConfig;
class CLogDoc;
class CLogFrame;
class CLogView;
class QvHelp;
class wxDocManager;
class wxPrintout;
class wxWindow;

// In a namespace of its own: Probelet shows Scrollmere's windows and has an About box of its own.
namespace scrollmere {
class CAboutDlg : public CAboutDlgBase {
public:
    enum { IDC_VERSION = 1072 };
    explicit CAboutDlg(wxWindow* parent);
};
}  // namespace scrollmere

class CScrollmereShell {
public:
    CScrollmereShell();
    ~CScrollmereShell();
    CScrollmereShell(const CScrollmereShell&) = delete;
    CScrollmereShell& operator=(const CScrollmereShell&) = delete;

    // Starts the program: the test agent and its functions, the preferences, help, the main frame
    // with the document and its grid, the recent files; then the command line's files are opened
    // (none: the splash screen shows). A file that can't be opened leaves the program running on
    // an empty grid. False when the main window could not be made.
    bool Start(const std::vector<wxString>& args);
    // How "/p FILE" prints: without a dialog, to the default printer. Tests replace it.
    using SilentPrinter = std::function<bool(wxWindow* parent, wxPrintout& printout)>;
    void SetSilentPrinter(SilentPrinter printer) { m_printSilently = std::move(printer); }

    // Saves the preferences and the recent files and ends the tie to the test agent. Called once,
    // after the main frame is gone (or to end a program that did not start).
    void Exit();

    CLogFrame* GetFrame() const { return m_frame; }
    CLogDoc* GetDocument() const;
    CLogView* GetView() const;
    CConfig& GetConfig() const { return *m_config; }
    QvHelp* GetHelp() const { return m_help.get(); }
    wxDocManager* GetDocManager() const { return m_docManager.get(); }
    bool HasTestAgent() const { return m_agent; }

    // File > Open of one file, as the recent files, dropped files and the command line use it.
    bool OpenFile(const wxString& path);
    // Help > About: the About box, modal.
    void OnAppAbout();
    // Edit > Preferences: the preferences sheet; OK saves them and sets the columns up again.
    void OnPreferences();

    // The shell of the running program (nullptr before Start and after Exit).
    static CScrollmereShell* Get();

private:
    void LoadRecentFiles();
    void SaveRecentFiles();
    void PrintAndClose(const wxString& path);

    std::unique_ptr<CConfig> m_config;
    std::unique_ptr<QvHelp> m_help;
    std::unique_ptr<wxDocManager> m_docManager;
    CLogFrame* m_frame = nullptr;
    bool m_agent = false;
    bool m_exited = false;
    SilentPrinter m_printSilently;
};
