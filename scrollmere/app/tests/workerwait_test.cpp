// Work on a worker thread while the UI thread waits: what the work tells reaches the UI thread
// while the work runs, commands wait until it is over, and what it throws comes back; a wait that
// takes input is told to its watches and leaves what other threads post for its end.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <wx/event.h>

#include "guitestsupport.h"
#include "workerwait.h"

using namespace vostrel::test;

TEST(WorkerWait, ShowsWhatTheWorkTellsAndCommandsWaitForItsEnd) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint64_t> shown;
    std::thread::id workerId;
    bool handled = false;
    wxEvtHandler target;
    target.Bind(wxEVT_MENU, [&](wxCommandEvent&) { handled = true; });
    CWorkerWait::Run(
        [&](const CWorkerWait::BytesDoneFn& tell) {
            workerId = std::this_thread::get_id();
            wxQueueEvent(&target, new wxCommandEvent(wxEVT_MENU, wxID_OPEN));  // a command meanwhile
            tell(100);
            // The work goes on only once the UI thread has shown it, so the UI thread must wake
            // for the notice while the work still runs.
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !shown.empty(); });
        },
        [&](std::uint64_t done) {
            std::lock_guard lock(mutex);
            shown.push_back(done);
            changed.notify_all();
        });
    EXPECT_NE(workerId, std::this_thread::get_id());
    EXPECT_EQ(shown, std::vector<std::uint64_t>{100});
    EXPECT_FALSE(handled);
    PumpEvents();
    EXPECT_TRUE(handled);
}

TEST(WorkerWait, WhatTheWorkThrowsComesBack) {
    EXPECT_THROW(CWorkerWait::Run([](const CWorkerWait::BytesDoneFn&) { throw std::runtime_error("disk gone"); },
                                  [](std::uint64_t) {}),
                 std::runtime_error);
}

// Whichever input a silent wait takes, what the work posts to the UI thread (a command, a call)
// waits for its end; only a wait that takes input is told to the watches, once at its begin and
// once at its end, and shows in IsTakingInput meanwhile.
TEST(WorkerWait, AWaitTakingInputIsToldAndLeavesPostedEventsForItsEnd) {
    struct Case {
        CWorkerWait::Input input;
        std::vector<std::pair<bool, bool>> told;  // (waiting, IsTakingInput) at each notice
    };
    for (const Case& c : {Case{CWorkerWait::Input::Queued, {}},
                          Case{CWorkerWait::Input::Taken, {{true, true}, {false, false}}}}) {
        SCOPED_TRACE(c.input == CWorkerWait::Input::Taken ? "taken" : "queued");
        std::vector<std::pair<bool, bool>> told;
        const CWorkerWait::Watch watch([&](bool waiting) {
            told.emplace_back(waiting, CWorkerWait::IsTakingInput());
        });
        bool command = false, call = false;
        wxEvtHandler target;
        target.Bind(wxEVT_MENU, [&](wxCommandEvent&) { command = true; });
        CWorkerWait::RunSilent(
            [&] {
                wxQueueEvent(&target, new wxCommandEvent(wxEVT_MENU, wxID_OPEN));
                target.CallAfter([&] { call = true; });
            },
            std::chrono::milliseconds(5), c.input);
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(CWorkerWait::IsTakingInput());
        EXPECT_FALSE(command);
        EXPECT_FALSE(call);
        WaitUntil([&] { return command && call; });
    }
}
