#pragma once
// CKorvathWindowBench: the start-up and the end of a Korvath benchmark that drives real windows
// over a connected server session: a temporary folder as VOSTREL, the window application, the
// benchmark's repository made there, the session logged on to it behind a fake shell, the
// document with its document manager, and a frame as the main window. Main thread only;
// failures are printed, never thrown. A benchmark that uses it links korvath_doctesthelpers and
// vostrel_benchwindows (whose CBenchFigures prints its figures against their goals).

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <datamanager.h>

#include "benchwindows.h"
#include "fakeshell.h"
#include "hbxserver.h"

class CKorvathWindowBench {
public:
    // Makes the repository of `server` with `user` and `password` in the current repository
    // folder; false with the reason in `error`.
    using MakeRepository = std::function<bool(const wxString& server, const wxString& user,
                                              const wxString& password, wxString& error)>;

    // The session's and the document's objects; null before Start succeeded.
    struct SObjects {
        CFakeShell shell;
        CZMHBXServer session;
        CDocFixture<> doc;
    };

    ~CKorvathWindowBench() {
        if (m_objects) {
            if (frame)
                frame->Destroy();
            wxTheApp->ProcessPendingEvents();
            m_objects->session.Disconnect();
            m_objects.reset();
        }
        if (m_started) {
            CDataManager::ExitInstance();
            wxEntryCleanup();
        }
        if (!m_folder.empty())
            wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
    }

    // Starts the window application on a fresh VOSTREL folder, makes the repository and logs on
    // to it, and shows a frame of `size` as the main window. 0 when the benchmark may run;
    // otherwise the exit code after saying why (StartWindowBench's, or 1).
    int Start(int& argc, char** argv, const char* what, const MakeRepository& make,
              const wxSize& size) {
        char folder[] = "/tmp/vostrel-bench-XXXXXX";
        if (!mkdtemp(folder))
            return 1;
        m_folder = folder;
        wxSetEnv("VOSTREL", m_folder);
        if (const int started = vostrel::bench::StartWindowBench(argc, argv, what))
            return started;
        m_started = true;
        m_objects = std::make_unique<SObjects>();
        m_objects->shell.m_server = &m_objects->session;
        const wxString server = "bench", user = "bench", password = "bench-password-1";
        wxString error;
        if (!make(server, user, password, error) ||
            !m_objects->session.Connect(server, user, password)) {
            std::fprintf(stderr, "No repository: %s\n",
                         (error.empty() ? m_objects->session.GetLastError() : error)
                             .utf8_string()
                             .c_str());
            return 1;
        }
        frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition, size);
        m_objects->shell.m_mainWindow = frame;
        return 0;
    }

    SObjects& Objects() { return *m_objects; }
    CKorvathDoc& Doc() { return m_objects->doc.doc(); }

    wxFrame* frame = nullptr;

private:
    wxString m_folder;
    bool m_started = false;
    std::unique_ptr<SObjects> m_objects;
};
