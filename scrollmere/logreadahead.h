#pragma once
// Log files read before anyone asks for them: the program starts reading the files of its command
// line while its windows are being made, and the document takes each piece when it opens that
// file. The reading runs on a thread of its own (a piece on the processor's threads); the owner
// starts it, and one thread at a time takes pieces, waiting for them when they are not read yet.
// What the reading throws is thrown again where its piece is taken; when no thread can be started,
// nothing is read ahead.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <wx/string.h>

#include "logpiece.h"

class CLogReadAhead {
public:
    // Starts reading `paths`, one after the other.
    explicit CLogReadAhead(const std::vector<wxString>& paths);
    // A reading still going on is stopped (at its next record) and waited for.
    ~CLogReadAhead();
    CLogReadAhead(const CLogReadAhead&) = delete;
    CLogReadAhead& operator=(const CLogReadAhead&) = delete;

    // True when `path` (as given) is read ahead and its piece not taken yet.
    bool Has(const wxString& path) const;
    // The piece of `path` (Has is true), once it is read; meanwhile `progress` is told the bytes
    // done so far, on the calling thread.
    SLogPiece Take(const wxString& path, const std::function<void(std::uint64_t)>& progress = {});

private:
    struct SFile {
        wxString path;
        std::uint64_t done = 0;  // bytes done so far
        bool read = false;
        bool taken = false;
        SLogPiece piece;
        std::exception_ptr error;
    };
    void Run();
    // The place of `path` among the files not taken yet, or none.
    std::size_t Find(const wxString& path) const;
    static constexpr std::size_t kNone = ~std::size_t(0);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SFile> m_files;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
