/*
 * Runs a read as an SJob shared by the worker, its queued events and m_current, so the job lives
 * until the last of them lets go. m_current tells the window thread which job still counts; an
 * event of another job calls no callback. The worker collects the types, waits on the job's
 * condition variable until the registration event or a drop wakes it, then parses and queues the
 * hand-over.
 */
#include "testresultreader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include <bodkit.h>

#include "korvathdoc.h"

// One read: its texts, the objects made of them, and where the two threads stand.
struct CTestResultReader::SJob {
    wxArrayString texts;
    std::vector<std::unique_ptr<BusinessObject>> objects;
    std::mutex mutex;
    std::condition_variable changed;
    bool registered = false;  // the window thread has registered the types (under mutex)
    bool dropped = false;     // the read was dropped (under mutex)
    std::atomic<bool> ended{false};

    bool Dropped() {
        std::lock_guard<std::mutex> lock(mutex);
        return dropped;
    }
    void Drop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            dropped = true;
        }
        changed.notify_all();
    }
};

CTestResultReader::CTestResultReader(RegisterFn registerTypes, DoneFn done)
    : m_register(std::move(registerTypes)), m_done(std::move(done)) {}

CTestResultReader::~CTestResultReader() {
    Cancel();
    // The wait comes before the members and the event handler base go, because a worker calls
    // CallAfter on this object up to its end.
    JoinWorkers(true);
}

void CTestResultReader::Read(wxArrayString&& texts) {
    Cancel();
    // Joins only the workers that have ended, so a dropped one still parsing does not hold up the
    // window thread.
    JoinWorkers(false);
    auto job = std::make_shared<SJob>();
    job->texts.swap(texts);
    m_current = job;
    m_workers.emplace_back(job, std::thread([this, job] { Work(job); }));
}

void CTestResultReader::Cancel() {
    if (m_current)
        m_current->Drop();
    m_current.reset();
}

bool CTestResultReader::IsWorking() const {
    return std::any_of(m_workers.begin(), m_workers.end(),
                       [](const auto& worker) { return !worker.first->ended; });
}

void CTestResultReader::JoinWorkers(bool all) {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (!all && !it->first->ended) {
            ++it;
            continue;
        }
        // A worker may be waiting for a registration event that cannot run while this thread
        // blocks in join; the drop wakes it.
        it->first->Drop();
        it->second.join();
        it = m_workers.erase(it);
    }
}

void CTestResultReader::Work(const std::shared_ptr<SJob>& job) {
    std::vector<wxString> types;
    for (const wxString& text : job->texts)
        for (const wxString& type : CKorvathDoc::SpecNamesInMessage(text))
            if (std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
    CallAfter([this, job, types] {
        if (job == m_current)
            m_register(types);
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            job->registered = true;
        }
        job->changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(job->mutex);
        job->changed.wait(lock, [&] { return job->registered || job->dropped; });
    }
    for (wxString& text : job->texts) {
        if (job->Dropped())
            break;
        job->objects.push_back(BusObjAndSpecSerializer::deSerialize(text));
        wxString().swap(text);  // the text's memory goes once it is read
    }
    if (!job->Dropped())
        CallAfter([this, job] {
            if (job != m_current)
                return;
            // Cleared before the callback, so that IsReading is already false inside it and a Read
            // started there is not undone afterwards.
            m_current.reset();
            m_done(std::move(job->objects));
        });
    // Set before the last event is queued: whoever that event wakes must already see this worker
    // as ended.
    job->ended = true;
    // The window thread hears of the end, so that a wait for IsWorking to turn false ends.
    CallAfter([] {});
}
