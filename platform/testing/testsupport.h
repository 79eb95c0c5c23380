#pragma once
// Helpers for the suite's tests: temporary folders, environment overrides and the event loop.
// Windowless: the helpers that drive real windows are in guitestsupport.h.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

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
    // Makes a named pipe in the folder and returns its path. ReadFile on it returns once a writer
    // (another process) has opened it and closed it again, with all that was written: a test
    // waits so for what a program it started writes, without looking at the clock.
    wxString Pipe(const wxString& name) const;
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

// Limits the size of the files this process writes for the life of the object, as a full disk
// would: a write past `bytes` fails (the signal it would raise is ignored meanwhile).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(unsigned long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
private:
    unsigned long m_oldSoft = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// Sets the process's file mode creation mask (umask) for the life of the object, then puts the
// old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
private:
    unsigned m_old;
};

// The mode bits (permissions) of the file at `path`; 0 when there is no such file.
unsigned FileMode(const wxString& path);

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

// Runs the event loop until `done` holds, asking it again after every event handled (timers,
// events queued by other threads, the display's events); returns at once when it holds already.
// The loop that ran around it stays the active one meanwhile, so that a modal dialog that the
// wait is inside of (an action of OnNextModal) can end during the wait.
// There is no time limit: a test that waits for what never comes is ended by its CTest timeout.
// `done` must turn true through events of this process.
void WaitUntil(const std::function<bool()>& done);

// The lists one after the other: expected lines made of parts that several cases share.
template <class T>
std::vector<T> Concat(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> out;
    for (const std::vector<T>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace vostrel::test
