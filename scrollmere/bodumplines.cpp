/*
 * Splits a dump's text into byte ranges once, then answers questions about positions by converting
 * between columns and byte offsets. The constructor fills the line table, the longest length and
 * the marks, and the const methods only read them. Copying and word moves first clamp the caller's
 * position, turn its column into an offset with ByteOf and work on bytes; word moves turn the
 * result back with ColumnOf. Length and Text index the table unchecked, so their line must be
 * below Count().
 */
#include "bodumplines.h"

#include <algorithm>
#include <cstring>

#include "logscan.h"

namespace {
bool IsDumpBreak(char c) { return c == '\r' || c == '\n'; }
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

CBODumpLines::CBODumpLines(const CBODump& dump) : m_text(dump.GetTextBytes()), m_latin1(dump.IsLatin1()) {
    const char* const base = m_text.data();
    const char* const end = base + m_text.size();
    const auto find = [end](const char* from, char c) {
        const void* at = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return at ? static_cast<const char*>(at) : end;
    };
    // At most a line a line feed or carriage return: the table is made once at its largest.
    std::size_t breaks = 0;
    for (const char c : {'\n', '\r'}) {
        std::size_t count = 0;
        for (const char* at = base; (at = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at))));)
            ++at, ++count;
        breaks = std::max(breaks, count);
    }
    m_lines.reserve(breaks + 1);
    // The next line feed and carriage return, each looked for again once passed.
    const char* p = base;
    const char* lf = find(p, '\n');
    const char* cr = find(p, '\r');
    for (;;) {
        // A break found earlier stays valid until `p` passes it, so neither search rescans text.
        // In a text without carriage returns `cr` stays at `end`, which `p` never passes, and is
        // looked for once.
        if (lf < p)
            lf = find(p, '\n');
        if (cr < p)
            cr = find(p, '\r');
        const char* const stop = std::min(lf, cr);
        const std::size_t index = m_lines.size();
        m_lines.push_back({std::uint64_t(p - base), std::uint64_t(stop - base)});
        const std::string_view bytes(p, static_cast<std::size_t>(stop - p));
        std::size_t chars = bytes.size();
        if (!m_latin1) {
            chars = 0;
            for (const char c : bytes)
                chars += !IsContinuation(c);
            if (chars != bytes.size() && bytes.size() > kStride) {
                // The entry is made even if no mark follows, because its presence tells ByteOf and
                // ColumnOf that the line is not ASCII. A line of 2500 two-byte characters (5000
                // bytes) gets an empty list and is walked from its start.
                std::vector<std::uint64_t>& marks = m_marks[index];
                std::size_t counted = 0;
                for (std::size_t b = 0; b < bytes.size(); ++b) {
                    if (IsContinuation(bytes[b]))
                        continue;
                    // `counted` is the number of characters before `b`, so marks[0] is the offset
                    // of character 4096 and marks[1] that of character 8192. Character 0 needs no
                    // mark.
                    if (counted > 0 && counted % kStride == 0)
                        marks.push_back(b);
                    ++counted;
                }
            }
        }
        m_longest = std::max(m_longest, chars);
        // Tested after the line is stored, so even an empty text yields one line, and Clamp and
        // End can subtract 1 from Count(). "a\r\n" gives the ranges 0-1 and 3-3.
        if (stop == end)
            break;
        p = stop;
        while (p < end && IsDumpBreak(*p))
            ++p;
    }
}

std::string_view CBODumpLines::LineBytes(std::size_t line) const {
    const SLine& l = m_lines[line];
    return m_text.substr(l.at, l.end - l.at);
}

std::size_t CBODumpLines::NextChar(std::string_view bytes, std::size_t byte) const {
    if (byte >= bytes.size())
        return bytes.size();
    // The length comes from the character's first byte; the cap at the line's end keeps a
    // character cut short there from leading past it.
    return m_latin1 ? byte + 1 : std::min(byte + logscan::Utf8Length(static_cast<unsigned char>(bytes[byte])), bytes.size());
}

std::size_t CBODumpLines::PrevChar(std::string_view bytes, std::size_t byte) const {
    if (byte == 0)
        return 0;
    --byte;
    // Steps back over continuation bytes to the byte that begins the character, stopping at the
    // line's start if none is found.
    while (!m_latin1 && byte > 0 && IsContinuation(bytes[byte]))
        --byte;
    return byte;
}

std::size_t CBODumpLines::ByteOf(std::size_t line, std::size_t col) const {
    const std::string_view bytes = LineBytes(line);
    if (m_latin1)
        return std::min(col, bytes.size());
    std::size_t byte = 0, at = 0;
    const auto marks = m_marks.find(line);
    if (marks == m_marks.end()) {
        if (bytes.size() > kStride)  // a long line without marks is ASCII
            return std::min(col, bytes.size());
    } else if (const std::size_t k = std::min(col / kStride, marks->second.size()); k > 0) {
        // Starts from the last mark at or before the column. Column 10000 gives k = 2, so the walk
        // begins at marks[1] with `at` = 8192 and takes 1808 steps. For a column past the end, k
        // is capped at the last mark and the walk stops at the line's end.
        byte = marks->second[k - 1];
        at = k * kStride;
    }
    for (; at < col && byte < bytes.size(); ++at)
        byte = NextChar(bytes, byte);
    return byte;
}

std::size_t CBODumpLines::ColumnOf(std::size_t line, std::size_t byte) const {
    const std::string_view bytes = LineBytes(line);
    byte = std::min(byte, bytes.size());
    if (m_latin1)
        return byte;
    std::size_t from = 0, col = 0;
    const auto marks = m_marks.find(line);
    if (marks == m_marks.end()) {
        if (bytes.size() > kStride)
            return byte;
    } else {
        const std::vector<std::uint64_t>& m = marks->second;
        // The first mark beyond `byte`, so a mark equal to `byte` still counts as passed. With
        // marks 5000 and 9500, byte 9500 gives k = 2 and column 8192 with nothing left to count.
        const auto after = std::upper_bound(m.begin(), m.end(), std::uint64_t(byte));
        if (after != m.begin()) {
            const auto k = static_cast<std::size_t>(after - m.begin());
            from = m[k - 1];
            col = k * kStride;
        }
    }
    for (std::size_t b = from; b < byte; ++b)
        col += !IsContinuation(bytes[b]);
    return col;
}

std::size_t CBODumpLines::Length(std::size_t line) const {
    return ColumnOf(line, LineBytes(line).size());
}

CBODumpLines::SPos CBODumpLines::Clamp(SPos pos) const {
    // The line is settled first because the column's limit depends on it. A line past the last
    // becomes the last, but the column is kept as far as that line reaches.
    pos.line = std::min(pos.line, Count() - 1);
    pos.col = std::min(pos.col, Length(pos.line));
    return pos;
}

wxString CBODumpLines::Text(std::size_t line, std::size_t col, std::size_t count) const {
    const std::string_view bytes = LineBytes(line);
    const std::size_t from = ByteOf(line, col);
    std::size_t to = from;
    if (m_latin1)
        to = count >= bytes.size() - from ? bytes.size() : from + count;
    else
        for (std::size_t n = 0; n < count && to < bytes.size(); ++n)
            to = NextChar(bytes, to);
    const std::string_view part = bytes.substr(from, to - from);
    return CBODump::DecodeBytes(part, m_latin1);
}

void CBODumpLines::AppendUtf8(std::string& out, std::string_view bytes) const {
    if (!m_latin1) {
        out += bytes;
        return;
    }
    for (const char c : bytes)
        logscan::AppendLatin1AsUtf8(out, c);
}

std::string CBODumpLines::Copy(SPos from, SPos to, std::string_view lineEnd) const {
    from = Clamp(from);
    to = Clamp(to);
    // Compared only after clamping, so that both ends exist. Positions order by line, then column,
    // and with `from` first, b - a below cannot go under zero on a single line.
    if (to < from)
        std::swap(from, to);
    std::string out;
    for (std::size_t line = from.line; line <= to.line; ++line) {
        const std::string_view bytes = LineBytes(line);
        const std::size_t a = line == from.line ? ByteOf(line, from.col) : 0;
        const std::size_t b = line == to.line ? ByteOf(line, to.col) : bytes.size();
        // Put before each line but the first, so nothing trails the last. The dump's own breaks
        // are not copied: "a\n\nb" joined by "\r\n" becomes "a\r\nb".
        if (line > from.line)
            out += lineEnd;
        AppendUtf8(out, bytes.substr(a, b - a));
    }
    return out;
}

// `byte` must be below the size of `bytes`; callers test that first or pass the offset of a
// preceding character.
int CBODumpLines::KindAt(std::string_view bytes, std::size_t byte) const {
    const auto c = static_cast<unsigned char>(bytes[byte]);
    if (c == ' ' || c == '\t')
        return 0;
    // Characters beyond ASCII belong to words, whatever the locale.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80 ? 1 : 2;
}

CBODumpLines::SPos CBODumpLines::WordRight(SPos pos) const {
    pos = Clamp(pos);
    const std::string_view bytes = LineBytes(pos.line);
    std::size_t byte = ByteOf(pos.line, pos.col);
    if (byte >= bytes.size())
        return pos.line + 1 < Count() ? SPos{pos.line + 1, 0} : pos;
    const int kind = KindAt(bytes, byte);
    // From a blank, only the blanks are skipped. In "foo  bar", column 1 runs to 3 over the word,
    // then to 5 over the blanks. Trailing blanks lead to the line's end, and only the next move
    // crosses to the next line.
    if (kind != 0)
        while (byte < bytes.size() && KindAt(bytes, byte) == kind)
            byte = NextChar(bytes, byte);
    while (byte < bytes.size() && KindAt(bytes, byte) == 0)
        byte = NextChar(bytes, byte);
    return {pos.line, ColumnOf(pos.line, byte)};
}

CBODumpLines::SPos CBODumpLines::WordLeft(SPos pos) const {
    pos = Clamp(pos);
    if (pos.col == 0)
        return pos.line > 0 ? SPos{pos.line - 1, Length(pos.line - 1)} : pos;
    const std::string_view bytes = LineBytes(pos.line);
    std::size_t byte = ByteOf(pos.line, pos.col);
    while (byte > 0 && KindAt(bytes, PrevChar(bytes, byte)) == 0)
        byte = PrevChar(bytes, byte);
    // Blanks may have reached the line's start, where there is no preceding character whose kind
    // could be read.
    if (byte > 0) {
        const int kind = KindAt(bytes, PrevChar(bytes, byte));
        while (byte > 0 && KindAt(bytes, PrevChar(bytes, byte)) == kind)
            byte = PrevChar(bytes, byte);
    }
    return {pos.line, ColumnOf(pos.line, byte)};
}

std::pair<CBODumpLines::SPos, CBODumpLines::SPos> CBODumpLines::WordAt(SPos pos) const {
    pos = Clamp(pos);
    const std::string_view bytes = LineBytes(pos.line);
    std::size_t start = ByteOf(pos.line, pos.col);
    // At a line's end, the run before it.
    if (start >= bytes.size()) {
        if (start == 0)
            return {pos, pos};
        start = PrevChar(bytes, start);
    }
    // The run grows both ways from this character. In "ab, cd", column 2 selects the comma alone
    // (2 to 3), and column 6, the line's end, selects "cd" (4 to 6).
    const int kind = KindAt(bytes, start);
    std::size_t end = start;
    while (end < bytes.size() && KindAt(bytes, end) == kind)
        end = NextChar(bytes, end);
    while (start > 0 && KindAt(bytes, PrevChar(bytes, start)) == kind)
        start = PrevChar(bytes, start);
    return {{pos.line, ColumnOf(pos.line, start)}, {pos.line, ColumnOf(pos.line, end)}};
}
