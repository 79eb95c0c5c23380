// Tesselin, the relationship definition editor: a thin application object over CTesselinApp.
#include <memory>
#include <vector>

#include <wx/app.h>

#include <commandline.h>
#include <hostlink.h>
#include <programstart.h>

#include "tesselinapp.h"

namespace {
// The arguments as given, read before the password is blanked in the process's own copy.
std::vector<wxString> g_args;
}  // namespace

class CTesselinWxApp : public wxApp {
public:
    bool Initialize(int& count, wxChar** values) override {
        ReportAssertionsOnStandardError();
        SkipOpenGLUnlessAsked();
        return wxApp::Initialize(count, values);
    }
    bool OnInit() override {
        SetAppName("Tesselin");
        SetAppDisplayName("Tesselin");
        m_app = std::make_unique<CTesselinApp>();
        return m_app->InitInstance(g_args);
    }
    int OnExit() override {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        CDataManager::ExitInstance();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CTesselinApp> m_app;
};

wxIMPLEMENT_APP_NO_MAIN(CTesselinWxApp);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        g_args.push_back(wxString(argv[i]));
    // A password given with -p does not stay readable in the process's arguments.
    CCommandLine::ScrubOption(argc, argv, 'p');
    return wxEntry(argc, argv);
}
