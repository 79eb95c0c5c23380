#pragma once
// Tavo's main frame: the menus, the toolbar and the status bar with its progress bar, the
// relationship tree view as its one child, the binding of the view to the relationship of the
// command line, and the close check that asks the view first. Menu commands go to the view, which
// tells which are enabled. UI thread only.

#include <wx/frame.h>

#include <menutable.h>

class CJDRelationDef;
class CJDServer;
class CTavoApp;
class CTavoView;
class wxGauge;

class CMainFrame : public wxFrame {
public:
    explicit CMainFrame(CTavoApp& app);
    ~CMainFrame() override;

    CTavoView* GetView() const { return m_view; }

    // Binds the view to `definition` (the title then names it). False after a failed binding:
    // the frame has then begun to close.
    bool BindView(CJDServer* server, CJDRelationDef* definition);

    // The status bar's progress: a bar of `count` steps with `text`, steps forward, removal.
    void BeginProgress(int count, const wxString& text);
    void StepProgress(int n);
    void EndProgress();
    int ProgressCount() const { return m_progressCount; }
    int ProgressPosition() const { return m_progressPos; }
    bool ProgressShown() const { return m_gauge != nullptr; }

    // Whether a menu or toolbar command is enabled now, and carrying it out.
    bool IsCommandEnabled(int command) const;
    void DoCommand(int command);

private:
    bool TryBefore(wxEvent& event) override;
    void OnMenu(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void CreateToolBarAndStatus();

    CTavoApp& m_app;
    CMenuTable m_menuTable;
    CTavoView* m_view = nullptr;
    wxGauge* m_gauge = nullptr;
    int m_progressCount = 0;
    int m_progressPos = 0;
};
