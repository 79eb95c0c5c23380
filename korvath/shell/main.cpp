// Korvath, the map editor: a thin application object over CKorvathApp in korvath_shell.
#include <memory>
#include <vector>

#include <wx/app.h>

#include <kitbag.h>

#include "korvathapp.h"

class CKorvathWxApp : public wxApp {
public:
    bool OnInit() override {
        SetAppName("Korvath");
        SetAppDisplayName("Korvath");
        std::vector<wxString> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        // The password does not stay readable in the process's arguments.
        char** raw = argv;
        CCommandLine::ScrubOption(argc, raw, 'p');
        m_app = std::make_unique<CKorvathApp>();
        return m_app->InitInstance(args);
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

wxIMPLEMENT_APP(CKorvathWxApp);
