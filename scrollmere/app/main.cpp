// Scrollmere, the log browser: a thin application object over the shell in scrollmere_ui.
#include <algorithm>
#include <vector>

#include <wx/app.h>

#include "kitbag.h"
#include "scrollmereshell.h"

class CScrollmereApp : public wxApp {
public:
    // Before the toolkit starts: the logs of the command line begin to be read, so that the reading
    // goes on while the toolkit and the windows are made.
    bool Initialize(int& count, wxChar** values) override {
        m_shell = std::make_unique<CScrollmereShell>();
        m_shell->ReadAhead(std::vector<wxString>(values + std::min(count, 1), values + count));
        // Nothing here draws with OpenGL: GTK need not load it, which is a good part of its start.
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
