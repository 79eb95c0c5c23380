#pragma once
// What Scrollmere's document shows of its long work: the progress of reading, the reading itself
// on a worker thread while the windows wait for it, and a long sort that the user may stop. The
// main frame implements it (the status bar and the windows it builds); tests install fakes. Called
// on the UI thread only, except the function that tells a worker's progress.

#include <cstdint>
#include <functional>

#include <wx/string.h>

#include "sorter.h"

class ILogProgress {
public:
    // Tells the bytes done so far; any thread of the work may call it.
    using BytesDoneFn = std::function<void(std::uint64_t done)>;

    virtual ~ILogProgress() = default;
    // Shows the progress of work on `total` bytes, with `text` beside it.
    virtual void StartProgress(std::uint64_t total, const wxString& text) = 0;
    // Sets the position (bytes done so far).
    virtual void SetProgress(std::uint64_t done) = 0;
    virtual void EndProgress() = 0;
    // Runs `work` on a worker thread and returns once it has ended. What `work` tells the function
    // it is handed becomes the position. Meanwhile the windows keep painting and user input waits
    // until the work is over. What `work` throws is thrown again here.
    virtual void RunWorker(const std::function<void(const BytesDoneFn&)>& work) = 0;
    // Runs `job` here, handing it the function it asks now and then how far it is (0..1); that
    // function answers false once the user has asked to stop. A job that runs longer than a
    // moment shows a window with `text` and a Cancel button. Returns what `job` returns.
    virtual bool RunStoppable(const wxString& text, const std::function<bool(const KeepGoingFn&)>& job) = 0;
};
