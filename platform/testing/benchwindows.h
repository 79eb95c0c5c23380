#pragma once
// Start-up of a benchmark that drives real windows: Google Benchmark reads its arguments, then
// the window application starts on the display. A benchmark's main calls it first and returns
// what it gives when that is not 0. Main thread only; failures are printed, never thrown.

namespace vostrel::bench {

// 0 when the benchmark may run; 1 for arguments the benchmark does not know, 2 when no window
// application could start (no display), having said so naming `what` ("the grid benchmark").
int StartWindowBench(int& argc, char** argv, const char* what);

}  // namespace vostrel::bench
