// Probelet, the connector emulator: a thin application object over the shell in probelet_ui.
#include <memory>

#include <wx/app.h>

#include "probeletshell.h"
#include "programstart.h"

class CProbeletApp : public wxApp {
public:
    bool Initialize(int& count, wxChar** values) override {
        ReportAssertionsOnStandardError();
        SkipOpenGLUnlessAsked();
        return wxApp::Initialize(count, values);
    }
    bool OnInit() override {
        SetAppName("Probelet");
        SetAppDisplayName("Probelet");
        m_shell = std::make_unique<CProbeletShell>();
        return m_shell->Start(ProgramArguments(*this));
    }
    int OnExit() override {
        m_shell.reset();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CProbeletShell> m_shell;
};

wxIMPLEMENT_APP(CProbeletApp);
