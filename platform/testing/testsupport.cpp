#include "testsupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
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

bool WaitUntil(const std::function<bool()>& done, int limitMs) {
    wxStopWatch waited;
    while (!done()) {
        if (waited.Time() > limitMs)
            return false;
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
        wxMilliSleep(2);  // a poll's pause, so that the wait does not spin
    }
    return true;
}

}  // namespace vostrel::test
