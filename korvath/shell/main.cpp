// Korvath, the map editor: a thin application object over CKorvathApp in korvath_shell.
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>

#include <kitbag.h>
#include <programstart.h>

#include "cmdlineinfomap.h"
#include "korvathapp.h"

namespace {
// The arguments as given, read before the password is blanked in the process's own arguments.
std::vector<wxString> g_args;
}  // namespace

class CKorvathWxApp : public wxApp {
public:
    bool OnInit() override {
        SetAppName("Korvath");
        SetAppDisplayName("Korvath");
        m_app = std::make_unique<CKorvathApp>();
        return m_app->InitInstance(g_args);
    }
    int OnExit() override {
        if (m_app)
            m_app->ExitInstance();
        m_app.reset();
        return wxApp::OnExit();
    }

private:
    std::unique_ptr<CKorvathApp> m_app;
};

wxIMPLEMENT_APP_NO_MAIN(CKorvathWxApp);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        g_args.push_back(wxString(argv[i]));
    if (CCmdLineInfoMap::AsksForHelp(g_args)) {
        std::fputs(CCmdLineInfoMap::Usage().utf8_str(), stdout);
        return 0;
    }
    // A password given with -p does not stay readable in the process's arguments.
    CCommandLine::ScrubOption(argc, argv, 'p');
    ReportAssertionsOnStandardError();
    return wxEntry(argc, argv);
}
