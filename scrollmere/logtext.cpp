/*
 * Compares and searches raw log bytes without regard to case, and converts them to and from
 * wxString. Comparing and searching ASCII stays in byte loops that allocate nothing. Where bytes
 * of 0x80 and above matter, NextCodePoint decodes them, FoldCase lowers them and Folded gathers
 * the result as UTF-32, on which the comparison or search then runs.
 */
#include "logtext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "logscan.h"

using logscan::AtoL;
using logscan::Lower;

namespace logtext {

namespace {

bool IsAscii(std::string_view v) {
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Next code point of UTF-8 text; a byte that does not begin a valid sequence reads as its
// Latin-1 character.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes that the lead byte calls for: 0xE2 gives 2, while 0x80 to
    // 0xC1 and 0xF5 upward give -1 and stand for themselves.
    int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? (c < 0xF0 ? 2 : -1) : c >= 0xC2 ? 1 : -1;
    // A sequence cut short by the end of the text is also read as single bytes, which keeps s[i +
    // k] below inside the view.
    if (c < 0x80 || extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return c;
    }
    // The mask keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6)
    // | 0x29 gives 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Lower case of a character: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals.
char32_t FoldCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // The two ranges named here pair an odd capital with the even code after it, so 0x139
        // becomes 0x13A; the other branch moves even codes up, so 0x100 becomes 0x101.
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddPairs ? (c % 2 ? c + 1 : c) : (c % 2 ? c : c + 1);
    }
    return c;
}

std::u32string Folded(std::string_view s) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        out.push_back(FoldCase(NextCodePoint(s, i)));
    return out;
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // Stretches of the same ASCII bytes are passed over eight at a time.
    while (i + 8 <= n) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        // Equal blocks with a high bit set are not skipped: i could land inside a UTF-8 sequence,
        // and the folding below would decode from its middle.
        if (x != y || (x & 0x8080808080808080ull) != 0)
            break;
        i += 8;
    }
    for (; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) {
            // All before i is equal ASCII apart from case, so the tails alone decide.
            const int r = Folded(a.substr(i)).compare(Folded(b.substr(i)));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        char lx = Lower(char(x)), ly = Lower(char(y));
        if (lx != ly)
            return static_cast<unsigned char>(lx) < static_cast<unsigned char>(ly) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool ContainsNoCase(std::string_view text, std::string_view pattern) {
    if (pattern.empty())
        return true;
    if (!IsAscii(pattern))
        return Folded(text).find(Folded(pattern)) != std::u32string::npos;
    if (pattern.size() > text.size())
        return false;
    const char first = Lower(pattern[0]);
    const char firstUp = (first >= 'a' && first <= 'z') ? char(first - 'a' + 'A') : first;
    // The length check above keeps this subtraction from wrapping, and i <= last keeps text[i + k]
    // in range.
    const std::size_t last = text.size() - pattern.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (text[i] != first && text[i] != firstUp)
            continue;
        std::size_t k = 1;
        while (k < pattern.size() && Lower(text[i + k]) == Lower(pattern[k]))
            ++k;
        if (k == pattern.size())
            return true;
    }
    return false;
}

wxString ToWx(std::string_view bytes) {
    if (bytes.empty())
        return wxString();
    if (IsAscii(bytes))
        return wxString::FromAscii(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not UTF-8; as the input is not empty here,
    // an empty result means failure.
    wxString s = wxString::FromUTF8(bytes.data(), bytes.size());
    if (s.empty())
        s = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return s;
}

std::string FromWx(const wxString& text) { return text.utf8_string(); }

long LeadingNumber(std::string_view text) { return AtoL(text); }

}  // namespace logtext
