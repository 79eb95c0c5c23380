// Scrollmere, the log browser: a thin application object over the shell in scrollmere_ui.
#include <memory>

#include <wx/app.h>

#include "programstart.h"
#include "scrollmereshell.h"

// Holds the shell from OnInit to OnExit and hands it the command line; the result of Start decides
// whether the event loop runs at all.
class CScrollmereApp : public wxApp {
public:
    bool Initialize(int& count, wxChar** values) override {
        ReportAssertionsOnStandardError();
        SkipOpenGLUnlessAsked();
        return wxApp::Initialize(count, values);
    }
    bool OnInit() override {
        SetAppName("Scrollmere");
        SetAppDisplayName("Scrollmere");
        m_shell = std::make_unique<CScrollmereShell>();
        return m_shell->Start(ProgramArguments(*this));
    }
    // wxWidgets skips OnExit when OnInit returned false; the shell's destructor then runs Exit
    // instead.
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
