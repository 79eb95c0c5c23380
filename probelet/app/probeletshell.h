#pragma once
// Probelet's start-up and exit and its application commands: profiles, connecting and
// disconnecting the agent, the command history, Tcl Query, the send mode, preferences, help and
// About. The program's thin wxApp runs one; tests run one in their own process. It owns the
// document and the help object; the main frame belongs to the toolkit once shown. UI thread only.
//
// Command line: -s<server> -n<connector> [-f<configuration file>] chooses that profile at start
// (the password comes in VOSTREL_PASSWORD) and connects the agent; without them the program
// starts with no profile chosen.

#include <memory>
#include <vector>

#include <wx/string.h>

#include "aboutdlg.h"

class CMainFrame;
class CProbeletDoc;
class QvHelp;
class wxWindow;

class CAboutDlg : public CAboutDlgBase {
public:
    explicit CAboutDlg(wxWindow* parent);
};

class CProbeletShell {
public:
    CProbeletShell();
    ~CProbeletShell();
    CProbeletShell(const CProbeletShell&) = delete;
    CProbeletShell& operator=(const CProbeletShell&) = delete;

    // Starts the program: help, the document, the main frame with its panes; then the command
    // line's profile, when one is given, is chosen and its agent connected. False when the main
    // window could not be made.
    bool Start(const std::vector<wxString>& args);
    // Ends what the frame's close left: the document and help. Called once, after the main frame
    // is gone (or to end a program that did not start).
    void Exit();

    CMainFrame* GetFrame() const { return m_frame; }
    CProbeletDoc* GetDocument() const { return m_doc.get(); }
    QvHelp* GetHelp() const { return m_help.get(); }
    bool IsProfileChosen() const { return m_profileChosen; }
    // The last profile choice said "Connect to Agent already started".
    bool IsAgentAlreadyStarted() const { return m_agentAlreadyStarted; }

    // The application commands.
    void OnOpenProfile();
    // Makes the connection's current profile the chosen one: a new callback servant for it and
    // the window's title "Probelet - [server] - [connector]".
    void ChooseProfile(bool agentAlreadyStarted);
    void OnConnectAgent();
    void OnDisconnectAgent();
    void OnTclQuery();
    void OnAsynchronousMode();
    void OnPreferences();
    void OnAppAbout();
    bool IsCommandEnabled(int command) const;

private:
    void BindCommands();

    std::unique_ptr<CProbeletDoc> m_doc;
    std::unique_ptr<QvHelp> m_help;
    CMainFrame* m_frame = nullptr;
    bool m_profileChosen = false;
    bool m_agentAlreadyStarted = false;
    bool m_exited = false;
    // False once the shell is gone: the frame may be destroyed after it, and its destroy handler
    // must not touch the shell then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
