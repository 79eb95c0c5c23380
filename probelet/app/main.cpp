// Probelet, the connector emulator: a thin application object over the shell in probelet_ui.
#include <memory>
#include <vector>

#include <wx/app.h>

#include "kitbag.h"
#include "probeletshell.h"

class CProbeletApp : public wxApp {
public:
    // Before the toolkit starts. Nothing here draws with OpenGL, so GTK need not load it.
    bool Initialize(int& count, wxChar** values) override {
        if (!wxGetenv("GDK_GL"))
            wxSetEnv("GDK_GL", "disable");
        return wxApp::Initialize(count, values);
    }
    bool OnInit() override {
        SetAppName("Probelet");
        SetAppDisplayName("Probelet");
        std::vector<wxString> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        m_shell = std::make_unique<CProbeletShell>();
        return m_shell->Start(args);
    }
    int OnExit() override {
        m_shell.reset();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CProbeletShell> m_shell;
};

wxIMPLEMENT_APP(CProbeletApp);
