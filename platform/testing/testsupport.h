#pragma once
// Helpers for the suite's tests: temporary folders, environment overrides and the event loop.
// Windowless: the helpers that drive real windows are in guitestsupport.h.

#include <functional>
#include <string>

#include <wx/string.h>

namespace vostrel::test {

// A fresh folder under the system temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const wxString& Path() const { return m_path; }
    // Path of a file in the folder (not created).
    wxString File(const wxString& name) const;
    // Writes text (UTF-8) to a file in the folder and returns its path.
    wxString Write(const wxString& name, const std::string& bytes) const;
private:
    wxString m_path;
};

// Sets an environment variable for the life of the object, then restores the old value.
class ScopedEnv {
public:
    ScopedEnv(const wxString& name, const wxString& value);
    ~ScopedEnv();
private:
    wxString m_name, m_old;
    bool m_had;
};

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and HOME at a temporary folder so that settings and
// repositories a test writes never reach the user's own.
class IsolatedHome {
public:
    IsolatedHome();
    const wxString& Path() const { return m_dir.Path(); }
private:
    TempDir m_dir;
    ScopedEnv m_config, m_data, m_home, m_vostrel;
};

std::string ReadFile(const wxString& path);

// Processes pending events and idle handlers until nothing is left (bounded).
void PumpEvents(int rounds = 10);

// Lets the event loop run until `done` holds, and returns as soon as it does; false when it still
// does not after `limitMs`, a bound for a test that fails, never a delay that a test counts on.
bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000);

}  // namespace vostrel::test
