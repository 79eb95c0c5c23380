/*
 * Reads a list of files in order on one background thread and hands each piece to the caller that
 * asks for it. Run publishes byte counts and results under m_mutex and signals m_changed; Take
 * claims an entry and waits on that signal. m_files keeps its size while the thread runs, so
 * references to its entries stay valid.
 */
#include "logreadahead.h"

#include <system_error>

CLogReadAhead::CLogReadAhead(const std::vector<wxString>& paths) {
    for (const wxString& path : paths)
        m_files.emplace_back().path = path;
    if (m_files.empty())
        return;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_files.clear();  // no thread: the files are read when they are opened
    }
}

CLogReadAhead::~CLogReadAhead() {
    // Must come before the join: Run checks it between files and the reader gets it as its cancel
    // flag.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CLogReadAhead::Run() {
    for (SFile& file : m_files) {
        if (m_stop)
            break;
        SLogPiece piece;
        std::exception_ptr error;
        try {
            piece = SLogPiece::Read(file.path, [this, &file](std::uint64_t done) {
                {
                    std::lock_guard lock(m_mutex);
                    file.done = done;
                }
                m_changed.notify_all();
            }, &m_stop);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(m_mutex);
            file.piece = std::move(piece);
            file.error = error;
            file.read = true;
        }
        m_changed.notify_all();
    }
}

std::size_t CLogReadAhead::Find(const wxString& path) const {
    // A path listed twice has two entries; once the first is taken, the search finds the second.
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i].path == path && !m_files[i].taken)
            return i;
    return kNone;
}

bool CLogReadAhead::Has(const wxString& path) const {
    std::lock_guard lock(m_mutex);
    return Find(path) != kNone;
}

SLogPiece CLogReadAhead::Take(const wxString& path, const std::function<void(std::uint64_t)>& progress) {
    std::unique_lock lock(m_mutex);
    const std::size_t at = Find(path);
    if (at == kNone) {
        lock.unlock();
        return SLogPiece::Read(path, progress);
    }
    SFile* file = &m_files[at];
    file->taken = true;
    std::uint64_t told = 0;
    while (!file->read) {
        m_changed.wait(lock, [&] { return file->read || file->done != told; });
        told = file->done;
        if (!file->read && progress) {
            // The lock is released during the callback so that the reading thread can go on
            // updating; `read` is tested again once it is held.
            lock.unlock();
            progress(told);
            lock.lock();
        }
    }
    if (file->error)
        std::rethrow_exception(file->error);
    return std::move(file->piece);
}
