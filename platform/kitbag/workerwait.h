#pragma once
// Running work on a worker thread while the UI thread waits for its end. The worker tells the UI
// thread of its progress and of its end; the UI thread sleeps until one of them comes, then lets
// the windows paint and size themselves (user input stays queued until the work is over, unless
// RunSilent is asked to take it) and shows the progress. Work that tells its progress gets the
// windows painted each time it tells it; work that cannot tell any (a call waiting on another
// process) is run by RunSilent, which also wakes the UI thread after a short wait without news.
// RunSilent may let the windows take the user's input meanwhile (clicks, keys, menus); the
// handlers of that input ask IsTakingInput() so as not to start what depends on the work, and a
// Watch tells when such waits begin and end. Events that other threads post (CallAfter,
// wxQueueEvent) wait for the end in every case. Run from the UI thread only.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

class CWorkerWait {
public:
    // Tells the bytes done so far; any thread of the work may call it.
    using BytesDoneFn = std::function<void(std::uint64_t done)>;

    // Runs `work` on a worker thread and returns once it has ended. `shown` gets, on the UI
    // thread, the bytes done last told. What `work` throws is thrown again here. When no thread
    // can be started the work runs here, telling `shown` directly.
    static void Run(const std::function<void(const BytesDoneFn&)>& work,
                    const std::function<void(std::uint64_t done)>& shown);

    // What the windows do with the user's input while the UI thread waits: leave it queued until
    // the work is over, or handle it meanwhile.
    enum class Input { Queued, Taken };

    // Runs `work`, which tells nothing, on a worker thread and returns once it has ended; the
    // windows paint and size themselves, and with Input::Taken handle the user's input, at least
    // every `paintEvery` meanwhile. What `work` throws is thrown again here; when no thread can
    // be started the work runs here. A handler of the input taken may wait again: the waits nest.
    static void RunSilent(const std::function<void()>& work, std::chrono::milliseconds paintEvery,
                          Input input = Input::Queued);

    // True on the UI thread while a wait that takes input runs (nested ones included).
    static bool IsTakingInput();

private:
    class InputScope;

public:
    // While it lives, tells `told` on the UI thread when the outermost wait that takes input
    // begins (true) and once it has ended (false). Made and destroyed on the UI thread.
    class Watch {
    public:
        explicit Watch(std::function<void(bool waiting)> told);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        friend class CWorkerWait::InputScope;
        std::function<void(bool waiting)> m_told;
    };

private:
    CWorkerWait() = default;
    // Worker side: a new position, and the end (with what the work threw, if anything).
    void Tell(std::uint64_t done);
    void End(std::exception_ptr error);
    // Both kinds: `paintEvery` zero paints only when the work tells something.
    static void Run(const std::function<void(const BytesDoneFn&)>& work,
                    const std::function<void(std::uint64_t done)>& shown,
                    std::chrono::milliseconds paintEvery, Input input);
    // UI side: paints (and with Input::Taken handles input) and shows the progress until the end
    // has been told, painting also after `paintEvery` without news when it is not zero.
    void WaitForEnd(const std::function<void(std::uint64_t done)>& shown,
                    std::chrono::milliseconds paintEvery, Input input);

    std::mutex m_mutex;
    std::condition_variable m_told;
    std::uint64_t m_done = 0;
    bool m_news = false;  // a position not yet shown
    bool m_ended = false;
    std::exception_ptr m_error;
};
