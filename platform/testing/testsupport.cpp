#include "testsupport.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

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

ScopedUmask::ScopedUmask(unsigned mask) : m_old(umask(mode_t(mask))) {}

ScopedUmask::~ScopedUmask() { umask(mode_t(m_old)); }

unsigned FileMode(const wxString& path) {
    struct stat st {};
    return stat(path.utf8_string().c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0;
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
    // The waits running now, innermost last: only the innermost asks its question.
    static std::vector<const void*> waits;
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    // The loop that runs around this wait (a modal dialog's, when the wait is inside an action on
    // the dialog) stays the active loop while this one runs: a dialog ends its own loop only
    // while that loop is the active one, so a click inside the wait that closes the dialog would
    // otherwise leave the dialog's loop running for ever.
    wxEventLoopBase* const outer = wxEventLoopBase::GetActive();
    auto keepOuterActive = [&] {
        if (outer && wxEventLoopBase::GetActive() == loop.get())
            wxEventLoopBase::SetActive(outer);
    };
    // Every event handled asks for an idle round, where `done` is asked again: the loop sleeps
    // only while nothing happens. The events that an idle round sends itself ask for none (else
    // the rounds would never end): idle events and the windows' update-UI events, whose class
    // belongs to the window library and is found by its name.
    struct CAskAfterEachEvent : wxEventFilter {
        const wxClassInfo* updateUi = wxClassInfo::FindClass("wxUpdateUIEvent");
        std::function<void()> beforeEach;
        explicit CAskAfterEachEvent(std::function<void()> before) : beforeEach(std::move(before)) {
            wxEvtHandler::AddFilter(this);
        }
        ~CAskAfterEachEvent() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override {
            beforeEach();
            if (event.GetEventType() != wxEVT_IDLE && !(updateUi && event.IsKindOf(updateUi)))
                wxWakeUpIdle();
            return Event_Skip;
        }
    } askAfterEachEvent(keepOuterActive);
    // This wait asks only while it is the innermost loop: not while a modal dialog's loop runs
    // inside it (the active loop is then the dialog's), nor while an inner wait runs.
    bool exiting = false;
    auto ask = [&](wxIdleEvent& event) {
        event.Skip();
        keepOuterActive();
        if (exiting || wxEventLoopBase::GetActive() != (outer ? outer : loop.get()) ||
            waits.empty() || waits.back() != loop.get() || !done())
            return;
        exiting = true;
        loop->ScheduleExit();
    };
    waits.push_back(loop.get());
    wxTheApp->Bind(wxEVT_IDLE, ask);
    wxWakeUpIdle();
    loop->Run();
    wxTheApp->Unbind(wxEVT_IDLE, ask);
    waits.pop_back();
}

}  // namespace vostrel::test
