#include "workerwait.h"

#include <memory>
#include <system_error>
#include <thread>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

namespace {

// Lets the windows paint and size themselves; user input stays queued. Outside a running event
// loop a loop of the application's kind is made for the round; without an application (a program
// without windows) there is nothing to paint.
void PaintWindows() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        return;
    }
    if (!wxTheApp || !wxTheApp->GetTraits())
        return;
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    if (!loop)
        return;
    wxEventLoopActivator active(loop.get());
    loop->YieldFor(wxEVT_CATEGORY_UI);
}

}  // namespace

void CWorkerWait::Run(const std::function<void(const BytesDoneFn&)>& work,
                      const std::function<void(std::uint64_t done)>& shown) {
    Run(work, shown, std::chrono::milliseconds::zero());
}

void CWorkerWait::RunSilent(const std::function<void()>& work,
                            std::chrono::milliseconds paintEvery) {
    Run([&work](const BytesDoneFn&) { work(); }, [](std::uint64_t) {}, paintEvery);
}

void CWorkerWait::Run(const std::function<void(const BytesDoneFn&)>& work,
                      const std::function<void(std::uint64_t done)>& shown,
                      std::chrono::milliseconds paintEvery) {
    CWorkerWait wait;
    std::thread worker;
    try {
        worker = std::thread([&wait, &work] {
            std::exception_ptr error;
            try {
                work([&wait](std::uint64_t done) { wait.Tell(done); });
            } catch (...) {
                error = std::current_exception();
            }
            wait.End(error);
        });
    } catch (const std::system_error&) {
        work(shown);  // no thread to be had: the work runs here
        return;
    }
    wait.WaitForEnd(shown, paintEvery);
    worker.join();
    if (wait.m_error)
        std::rethrow_exception(wait.m_error);
}

void CWorkerWait::Tell(std::uint64_t done) {
    {
        std::lock_guard lock(m_mutex);
        m_done = done;
        m_news = true;
    }
    m_told.notify_one();
}

void CWorkerWait::End(std::exception_ptr error) {
    {
        std::lock_guard lock(m_mutex);
        m_error = error;
        m_ended = true;
    }
    m_told.notify_one();
}

void CWorkerWait::WaitForEnd(const std::function<void(std::uint64_t done)>& shown,
                             std::chrono::milliseconds paintEvery) {
    std::unique_lock lock(m_mutex);
    while (!m_ended) {
        lock.unlock();
        PaintWindows();
        lock.lock();
        const auto told = [this] { return m_news || m_ended; };
        if (paintEvery > std::chrono::milliseconds::zero())
            m_told.wait_for(lock, paintEvery, told);
        else
            m_told.wait(lock, told);
        if (m_news && !m_ended) {
            m_news = false;
            const std::uint64_t done = m_done;
            lock.unlock();
            shown(done);
            lock.lock();
        }
    }
}
