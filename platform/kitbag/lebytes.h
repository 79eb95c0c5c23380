#pragma once
// Little-endian numbers in stored byte records (settings values, clipboard records): appending
// a number of 1 to 8 bytes to a byte vector and reading one back from a position. The reader
// does not check bounds: callers check a record's length first. Pure functions; any thread.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lebytes {

// Appends the low `bytes` bytes of `value`, lowest first.
template <class Byte>
void Put(std::vector<Byte>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<Byte>(value >> (8 * i)));
}

// The number of `bytes` bytes at `in`, lowest first.
template <class Byte>
std::uint64_t Get(const Byte* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in[i])) << (8 * i);
    return value;
}

template <class Byte>
void PutInt32(std::vector<Byte>& out, std::int32_t value) {
    Put(out, static_cast<std::uint32_t>(value), 4);
}

template <class Byte>
std::int32_t GetInt32(const Byte* in) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(in, 4)));
}

// An IEEE double as its 8 bytes.
template <class Byte>
void PutDouble(std::vector<Byte>& out, double value) {
    Put(out, std::bit_cast<std::uint64_t>(value), 8);
}

template <class Byte>
double GetDouble(const Byte* in) {
    return std::bit_cast<double>(Get(in, 8));
}

}  // namespace lebytes
