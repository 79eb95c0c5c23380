#include "testsupport.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace vostrel::test {

TempDir::TempDir() {
    wxString tmpl = wxFileName::GetTempDir() + "/vostrel-test-XXXXXX";
    std::string buf = tmpl.ToStdString();
    if (char* made = mkdtemp(buf.data()))
        m_path = wxString::FromUTF8(made);
}

TempDir::~TempDir() {
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::File(const wxString& name) const { return m_path + "/" + name; }

wxString TempDir::Write(const wxString& name, const std::string& bytes) const {
    wxString path = File(name);
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream out(path.utf8_string(), std::ios::binary);
    out << bytes;
    return path;
}

wxString TempDir::Pipe(const wxString& name) const {
    wxString path = File(name);
    EXPECT_EQ(mkfifo(path.fn_str(), 0600), 0) << "mkfifo " << path;
    return path;
}

ScopedEnv::ScopedEnv(const wxString& name, const wxString& value) : m_name(name) {
    m_had = wxGetEnv(name, &m_old);
    wxSetEnv(name, value);
}

ScopedEnv::~ScopedEnv() {
    if (m_had)
        wxSetEnv(m_name, m_old);
    else
        wxUnsetEnv(m_name);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldSoft = limit.rlim_cur;
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_oldSoft;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_oldHandler);
}

IsolatedHome::IsolatedHome()
    : m_config("XDG_CONFIG_HOME", m_dir.Path() + "/config"),
      m_data("XDG_DATA_HOME", m_dir.Path() + "/data"),
      m_home("HOME", m_dir.Path()),
      m_vostrel("VOSTREL", m_dir.Path() + "/vostrel") {}

std::string ReadFile(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void PumpEvents(int rounds) {
    if (!wxTheApp)
        return;
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield();
    }
}

void WaitUntil(const std::function<bool()>& done) {
    if (done())
        return;
    if (!wxTheApp) {
        ADD_FAILURE() << "WaitUntil needs the application object and its event loop";
        return;
    }
    // Every event handled asks for an idle round, where `done` is asked again: the loop sleeps
    // only while nothing happens. The events that an idle round sends itself ask for none (else
    // the rounds would never end): idle events and the windows' update-UI events, whose class
    // belongs to the window library and is found by its name.
    struct CAskAfterEachEvent : wxEventFilter {
        const wxClassInfo* updateUi = wxClassInfo::FindClass("wxUpdateUIEvent");
        CAskAfterEachEvent() { wxEvtHandler::AddFilter(this); }
        ~CAskAfterEachEvent() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override {
            if (event.GetEventType() != wxEVT_IDLE && !(updateUi && event.IsKindOf(updateUi)))
                wxWakeUpIdle();
            return Event_Skip;
        }
    } askAfterEachEvent;
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    auto ask = [&](wxIdleEvent& event) {
        event.Skip();
        if (loop->IsRunning() && done())
            loop->Exit();
    };
    wxTheApp->Bind(wxEVT_IDLE, ask);
    wxWakeUpIdle();
    loop->Run();
    wxTheApp->Unbind(wxEVT_IDLE, ask);
}

}  // namespace vostrel::test
