#pragma once
// Byte helpers that the record engine's sources share on their hot paths: white space and
// trimming, ASCII lower case, searching, reading a leading number, the length of a UTF-8
// character, a Latin-1 character made UTF-8, and the made-up name "BusObj".
// Internal to scrollmere_engine (its callers use record.h, recordstore.h and logtext.h). Plain
// functions over views of text that the caller owns: any thread may call them, and none fails.
// They run for every field of every record read, so they are inline in each source that uses them.

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace logscan {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline std::string_view Trim(std::string_view v) {
    std::size_t b = 0, e = v.size();
    while (b < e && IsSpace(v[b]))
        ++b;
    while (e > b && IsSpace(v[e - 1]))
        --e;
    return v.substr(b, e - b);
}

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Position of `needle` in `hay` from `from`, or npos.
inline std::size_t Search(std::string_view hay, std::string_view needle, std::size_t from = 0) {
    // Short needles in short texts: find the first letter, then compare.
    if (needle.empty() || from > hay.size() || hay.size() - from < needle.size())
        return std::string_view::npos;
    const char* p = hay.data() + from;
    const char* last = hay.data() + hay.size() - needle.size();
    while (p <= last) {
        p = static_cast<const char*>(std::memchr(p, needle[0], static_cast<std::size_t>(last - p) + 1));
        if (!p)
            break;
        if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0)
            return static_cast<std::size_t>(p - hay.data());
        ++p;
    }
    return std::string_view::npos;
}

// atoi over a piece of text: leading white space, a sign, digits; saturates instead of
// overflowing.
inline long AtoL(std::string_view v) {
    std::size_t i = 0;
    while (i < v.size() && IsSpace(v[i]))
        ++i;
    bool neg = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        neg = v[i++] == '-';
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > INT_MAX)
            n = INT_MAX;
    }
    return static_cast<long>(neg ? -n : n);
}

// The length of the UTF-8 sequence that a lead byte opens (1 for a byte that opens none).
inline std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// Appends the Latin-1 character `c` to `out` as UTF-8: itself below 0x80, else two bytes.
inline void AppendLatin1AsUtf8(std::string& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
        out += c;
    } else {
        out += char(0xC0 | (byte >> 6));
        out += char(0x80 | (byte & 0x3F));
    }
}

// The name of a business object whose dump gives none. One object for every source, so that a
// field can be told to hold this made-up text (and no bytes of the file) by its address.
inline constexpr char kBusObjText[] = "BusObj";
inline constexpr std::string_view kBusObj = kBusObjText;

}  // namespace logscan
