#pragma once
// Generator of large server logs for the benchmarks: realistic records in format 1, format 2 or
// the tagged format, with multi-line business-object dumps now and then; and the machine's load,
// which the benchmarks print beside their figures.

#include <cstdint>
#include <string>

// Writes about `bytes` bytes of log in `format` (1, 2 or 3 = tagged) to `path`; returns the
// number of records written, or -1 when the file can't be written.
long long GenerateLog(const std::string& path, int format, std::uint64_t bytes, unsigned seed = 1);

// "load average 1.2 3.4 5.6": the machine's load over the last 1, 5 and 15 minutes.
std::string LoadAverage();
