/*
 * Runs numbered tasks on a short-lived group of threads that draw their numbers from one shared
 * counter. The calling thread sleeps on a condition variable, or wakes regularly to ask the watch,
 * until all tasks are finished or a stop is flagged. It then joins the threads and passes on the
 * first exception caught.
 */
#include "taskteam.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

unsigned CTaskTeam::ProcessorThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

bool CTaskTeam::Run(std::size_t count, unsigned threads, const Task& task, const Watch& watch) {
    if (count == 0)
        return true;
    // Eight threads for three tasks become three, and zero becomes one; the clamp needs count to
    // be at least 1, which the return above ensures.
    const unsigned wanted = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, count));
    if (wanted == 1) {
        for (std::size_t i = 0; i < count; ++i)
            task(i, 0);
        return true;
    }
    std::atomic<std::size_t> next{0}, finished{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    std::exception_ptr error;
    auto member = [&](unsigned thread) {
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count)
                break;
            try {
                task(i, thread);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!error)
                    error = std::current_exception();
                stop = true;
                ended.notify_all();
            }
            // Only the last task sees count here. Taking the mutex keeps the notification from
            // falling between the waiter's check and its sleep.
            if (finished.fetch_add(1) + 1 == count) {
                std::lock_guard lock(mutex);
                ended.notify_all();
            }
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(wanted);
    try {
        for (unsigned t = 0; t < wanted; ++t)
            pool.emplace_back(member, t);
    } catch (const std::system_error&) {
        // If some threads did start, they share out all the tasks among themselves.
        if (pool.empty())
            member(0);  // no thread to be had: the work runs here
    }
    bool stopped = false;
    {
        std::unique_lock lock(mutex);
        auto over = [&] { return finished.load() >= count || stop.load(); };
        while (!over()) {
            if (!watch) {
                ended.wait(lock, over);
                continue;
            }
            ended.wait_for(lock, std::chrono::milliseconds(30));
            if (over())
                continue;
            // Unlocked, so a slow watch does not hold up threads that need the mutex to report.
            lock.unlock();
            const bool go = watch(finished.load());
            lock.lock();
            if (!go) {
                stopped = true;
                stop = true;
            }
        }
    }
    // The threads use this function's locals by reference, so they must end before it returns.
    for (std::thread& t : pool)
        t.join();
    if (error)
        std::rethrow_exception(error);
    return !stopped;
}
