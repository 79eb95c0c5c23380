#pragma once
// Tesselin's main frame: the menus, the toolbar and the status bar, the relationship tree as its
// one child window (the view of the definitions), the Participant Types window it creates on first
// use, and the commands of the main menu with their enabling rules: the editing commands go to the
// tree, Refresh rebuilds the trees, the Tools entries and Show Tavo start the suite's programs.
// Closing it first offers to save every new or modified definition. UI thread only.

#include <cstdint>
#include <memory>

#include <wx/frame.h>

#include <menutable.h>

class CJDServer;
class CRelNodeInfo;
class CRelTree;
class CRoleTypes;
class CTesselinApp;

class CMainFrame : public wxFrame {
public:
    explicit CMainFrame(CTesselinApp& app);
    ~CMainFrame() override;

    CRelTree* GetTree() const { return m_tree; }
    // The Participant Types window while it exists, else null.
    CRoleTypes* GetRoleTypes() const { return m_roleTypes; }

    // After a log-on: reads the business-object definitions, hands the server to the Participant
    // Types window and fills the relationship tree. A failure is shown; the trees keep what was
    // filled.
    void RefreshBODefs();
    void FillTree(CJDServer* server);
    void ClearTree();
    // Server > Refresh: offers to save the modified definitions (Cancel ends the questions, not
    // the refresh), then rebuilds both trees.
    void OnRefresh();
    // Destroys the Participant Types window (Disconnect).
    void DestroyRoleTypes();
    // Shows the Participant Types window, creating it on first use.
    CRoleTypes* ShowRoleTypes();
    // Starts a Tools entry's program with the log-on's server and user, the password in the
    // environment.
    void LaunchTool(int command);

    // Whether a command is enabled now, by the frame's rules.
    bool IsCommandEnabled(int command) const;
    // Carries out a main-menu command.
    void DoCommand(int command);

    int MenuId(int command) { return m_menuTable.MenuId(command); }

private:
    bool TryBefore(wxEvent& event) override;
    void OnMenu(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCopy();
    void CreateToolBarAndStatus();

    CTesselinApp& m_app;
    CMenuTable m_menuTable;
    CRelTree* m_tree = nullptr;
    CRoleTypes* m_roleTypes = nullptr;
    std::unique_ptr<CRelNodeInfo> m_copy;   // the record given to Copy
    std::uint64_t m_copyToken = 0;          // its node; the copy is forgotten when it goes
};
