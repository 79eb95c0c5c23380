// Scrollmere, the log browser: a thin application object over the shell in scrollmere_ui.
#include <vector>

#include <wx/app.h>

#include "kitbag.h"
#include "scrollmereshell.h"

class CScrollmereApp : public wxApp {
public:
    // Before the toolkit starts. Nothing here draws with OpenGL, so GTK need not load it: that is a
    // good part of its start (unless GDK_GL says otherwise).
    bool Initialize(int& count, wxChar** values) override {
        if (!wxGetenv("GDK_GL"))
            wxSetEnv("GDK_GL", "disable");
        return wxApp::Initialize(count, values);
    }
    bool OnInit() override {
        SetAppName("Scrollmere");
        SetAppDisplayName("Scrollmere");
        std::vector<wxString> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        m_shell = std::make_unique<CScrollmereShell>();
        return m_shell->Start(args);
    }
    int OnExit() override {
        if (m_shell)
            m_shell->Exit();
        m_shell.reset();
        return wxApp::OnExit();
    }
private:
    std::unique_ptr<CScrollmereShell> m_shell;
};

wxIMPLEMENT_APP(CScrollmereApp);
