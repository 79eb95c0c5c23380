#pragma once
// Work cut into numbered tasks and run side by side on the processor threads the process may use:
// the log engine's reading and sorting. The calling thread starts the team's threads and waits for
// them; the tasks run on those threads and must touch only what is theirs (their own part of the
// work, and scratch kept per thread). What a task throws stops the tasks not yet begun and is
// thrown again to the caller. When no thread can be started, or one is asked for, the tasks run on
// the calling thread.

#include <cstddef>
#include <functional>

class CTaskTeam {
public:
    // A task: its number, and the number of the thread it runs on (0 up to the threads used), so
    // that each thread can keep scratch of its own.
    using Task = std::function<void(std::size_t task, unsigned thread)>;
    // Asked now and then while the tasks run, with the number finished so far; false skips the
    // tasks not yet begun.
    using Watch = std::function<bool(std::size_t finished)>;

    // The processor threads this process may run on (its affinity, so that a process kept to one
    // core counts one); at least 1.
    static unsigned ProcessorThreads();

    // Runs task(i, thread) for every i in [0, count) on up to `threads` threads, each taking the
    // next task when it has ended one. While they run, the calling thread asks `watch` (when
    // given) about every 30 ms. Returns false when `watch` stopped the work: tasks that had begun
    // have ended, the others never ran.
    static bool Run(std::size_t count, unsigned threads, const Task& task, const Watch& watch = {});
};
