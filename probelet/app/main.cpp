// Probelet, the connector emulator: a thin application object over the shell in probelet_ui.
#include <memory>

#include <wx/app.h>

#include "orb.h"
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
    // Once the window and the document are gone the process ORB goes too: its event loop
    // returns, the callbacks' threads are joined and their entries leave the run folder. (Left
    // running, the ORB's thread blocks the end of the process.)
    int OnExit() override {
        m_shell.reset();
        probelet::ShutdownOrb();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CProbeletShell> m_shell;
};

wxIMPLEMENT_APP(CProbeletApp);
