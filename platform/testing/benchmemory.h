#pragma once
// What a benchmark reads of its own process's memory: the resident memory now and at its peak,
// and where the peak is counted from. Linux only (/proc/self); header only, so that benchmarks
// without windows take it without the window start-up. Any thread; a value that cannot be read
// is 0.

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace vostrel::bench {

// A value of /proc/self/status in kB, `field` with its colon: "VmRSS:" (resident now) or
// "VmHWM:" (the peak resident since the last ResetPeak, else since the start).
inline long long ResidentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::char_traits<char>::length(field));
    return 0;
}

// The same in bytes.
inline long long ResidentBytes(const char* field) {
    return ResidentKb(field) * 1024;
}

// Counts the peak (VmHWM) afresh from the memory resident now.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// ResetPeak after the heap has handed its free memory back, so that the resident memory read
// next as the base holds only what is in use.
inline void TrimAndResetPeak() {
    malloc_trim(0);
    ResetPeak();
}

}  // namespace vostrel::bench
