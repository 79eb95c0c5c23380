#pragma once
// The raw text of a business-object dump (bodump.h) as lines, for a view that lays out only the
// lines in sight. Every run of line breaks in the dump's text ends a line, so no line is empty
// but the first of a text that begins with a break and the last of one that ends with a break
// (an empty text is one empty line). The lines are found in one pass over the text and cost two
// numbers each; a line's characters are decoded only where they are asked for, so that any part
// of a line of a hundred megabytes is reached and shown as fast as a short line.
//
// A position is a line and a column, the characters (code points) before it in its line; a
// column beyond a line's end stands for its end. Latin-1 dumps give their text as the dump's
// other texts do. The dump must outlive the lines. Reading never fails, and any number of
// threads may read at once.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "bodump.h"

class CBODumpLines {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct SPos {
        std::size_t line = 0, col = 0;
        auto operator<=>(const SPos&) const = default;
    };

    explicit CBODumpLines(const CBODump& dump);

    std::size_t Count() const { return m_lines.size(); }
    // The characters of `line`, and the most characters that any line holds.
    std::size_t Length(std::size_t line) const;
    std::size_t Longest() const { return m_longest; }
    // No more than `count` characters of `line` from column `col`.
    wxString Text(std::size_t line, std::size_t col = 0, std::size_t count = npos) const;
    // The text between two positions (in either order) as UTF-8, lines joined by `lineEnd`.
    std::string Copy(SPos from, SPos to, std::string_view lineEnd) const;
    // The whole text so.
    std::string All(std::string_view lineEnd) const { return Copy({}, End(), lineEnd); }
    // The end of the text: the end of its last line.
    SPos End() const { return {Count() - 1, Length(Count() - 1)}; }
    // `pos` as a position that exists: its line's end when its column is beyond it.
    SPos Clamp(SPos pos) const;

    // Where Ctrl+Right and Ctrl+Left go from `pos`: the start of the next word (after the rest of
    // the word or run of signs at `pos` and the blanks after it), and the start of the word
    // before; from a line's end to the next line's start, from its start to the end of the line
    // before. A word is a run of letters, digits, '_' and characters beyond ASCII; a run of other
    // signs counts as one.
    SPos WordRight(SPos pos) const;
    SPos WordLeft(SPos pos) const;
    // The word, run of signs or run of blanks that a double click at `pos` selects: its start and
    // its end.
    std::pair<SPos, SPos> WordAt(SPos pos) const;

private:
    // A line's bytes in the dump's text.
    struct SLine {
        std::uint64_t at = 0, end = 0;
    };
    // A column's bytes are found from the mark before it: every kStride-th character of a long
    // line that is not ASCII has its byte offset kept.
    static constexpr std::size_t kStride = 4096;

    std::string_view LineBytes(std::size_t line) const;
    // The byte offset in `line` of column `col` (its end when beyond it), and the column of a
    // byte offset that begins a character.
    std::size_t ByteOf(std::size_t line, std::size_t col) const;
    std::size_t ColumnOf(std::size_t line, std::size_t byte) const;
    // The byte offsets of the character after and before the one at `byte` of `line`.
    std::size_t NextChar(std::string_view bytes, std::size_t byte) const;
    std::size_t PrevChar(std::string_view bytes, std::size_t byte) const;
    // The kind of character at `byte`: 0 blank, 1 word, 2 other sign.
    int KindAt(std::string_view bytes, std::size_t byte) const;
    // Appends bytes of the text as UTF-8.
    void AppendUtf8(std::string& out, std::string_view bytes) const;

    std::string_view m_text;
    bool m_latin1 = false;
    std::vector<SLine> m_lines;
    std::size_t m_longest = 0;
    // The marks of the long lines that are not ASCII: the byte offsets (in the line) of their
    // characters kStride, 2 kStride, ... A long line without an entry is ASCII.
    std::unordered_map<std::size_t, std::vector<std::uint64_t>> m_marks;
};
