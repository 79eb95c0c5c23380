#pragma once
// Lines that tell a benchmark driving Tavo from outside what the program did and when. Off unless
// the environment variable VOSTREL_TAVO_TRACE is "1" at start; then each line goes to the
// standard output at once, as "<microseconds of the system's monotonic clock> <what>" (the clock
// that other processes read alike). UI thread only.

#include <chrono>

#include <wx/string.h>

class wxWindow;

namespace tavotrace {

using Clock = std::chrono::steady_clock;

bool On();
// Writes `what` stamped with `at`.
void Line(const wxString& what, Clock::time_point at = Clock::now());
// Writes "controls" and, for each child of `window` with an id of its own, "<id>:<x>,<y>,<w>,<h>":
// where it is on the screen.
void Controls(wxWindow& window);

}  // namespace tavotrace
