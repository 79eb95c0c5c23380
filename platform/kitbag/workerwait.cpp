#include "workerwait.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

namespace {

// The waits that take input running now, and the watches told of them (UI thread only).
int g_inputWaits = 0;
std::vector<CWorkerWait::Watch*> g_watches;

// Lets the windows paint and size themselves, and handle the user's input too when `input` is
// Taken; the events of other categories (those other threads post among them) stay queued.
// Outside a running event loop a loop of the application's kind is made for the round; without
// an application (a program without windows) there is nothing to paint.
void PaintWindows(CWorkerWait::Input input) {
    const long categories = input == CWorkerWait::Input::Taken
                                ? wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT
                                : wxEVT_CATEGORY_UI;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(categories);
        return;
    }
    if (!wxTheApp || !wxTheApp->GetTraits())
        return;
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    if (!loop)
        return;
    wxEventLoopActivator active(loop.get());
    loop->YieldFor(categories);
}

}  // namespace

CWorkerWait::Watch::Watch(std::function<void(bool waiting)> told) : m_told(std::move(told)) {
    g_watches.push_back(this);
}

CWorkerWait::Watch::~Watch() {
    g_watches.erase(std::remove(g_watches.begin(), g_watches.end(), this), g_watches.end());
}

// Counts one wait that takes input for its life; the watches hear of the outermost one.
class CWorkerWait::InputScope {
public:
    explicit InputScope(Input input) : m_counted(input == Input::Taken) {
        if (m_counted && g_inputWaits++ == 0)
            Tell(true);
    }
    ~InputScope() {
        if (m_counted && --g_inputWaits == 0)
            Tell(false);
    }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    // A watch told may end another one: each is looked up again before it is told.
    static void Tell(bool waiting) {
        const std::vector<Watch*> watches = g_watches;
        for (Watch* watch : watches)
            if (std::find(g_watches.begin(), g_watches.end(), watch) != g_watches.end() &&
                watch->m_told)
                watch->m_told(waiting);
    }
    const bool m_counted;
};

bool CWorkerWait::IsTakingInput() { return g_inputWaits > 0; }

void CWorkerWait::Run(const std::function<void(const BytesDoneFn&)>& work,
                      const std::function<void(std::uint64_t done)>& shown) {
    Run(work, shown, std::chrono::milliseconds::zero(), Input::Queued);
}

void CWorkerWait::RunSilent(const std::function<void()>& work,
                            std::chrono::milliseconds paintEvery, Input input) {
    Run([&work](const BytesDoneFn&) { work(); }, [](std::uint64_t) {}, paintEvery, input);
}

void CWorkerWait::Run(const std::function<void(const BytesDoneFn&)>& work,
                      const std::function<void(std::uint64_t done)>& shown,
                      std::chrono::milliseconds paintEvery, Input input) {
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
    {
        const InputScope scope(input);
        wait.WaitForEnd(shown, paintEvery, input);
    }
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
                             std::chrono::milliseconds paintEvery, Input input) {
    std::unique_lock lock(m_mutex);
    while (!m_ended) {
        lock.unlock();
        PaintWindows(input);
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
