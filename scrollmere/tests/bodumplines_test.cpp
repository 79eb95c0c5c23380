// The raw text of a dump as lines: where lines begin and end, a line's characters read from any
// column of a long line, the text between two positions, and the word moves of the raw view.
#include "bodumplines.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
using SPos = CBODumpLines::SPos;

// The lines as "a|b|c".
std::string Joined(const CBODumpLines& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.Count(); ++i)
        s += (i ? "|" : "") + lines.Text(i).utf8_string();
    return s;
}
}  // namespace

// Every run of line breaks ends a line, as in the raw text; the whole text is the raw text.
TEST(BODumpLines, LinesAreTheRawTextsLines) {
    struct Case { std::string bytes; const char* lines; };
    const Case cases[] = {
        {"", ""},
        {"a", "a"},
        {"a\r\n\r\n\nb\rc\n", "a|b|c|"},
        {"\r\n\nab\r\n", "|ab|"},
        {"\n", "|"},
        {"StartBO:X>\nName = Zo\u00eb\n", "StartBO:X>|Name = Zo\u00eb|"},
        {"Name = Zo\xeb\r\nx", "Name = Zo\u00eb|x"},  // Latin-1
    };
    for (const Case& c : cases) {
        const CBODump dump(c.bytes);
        const CBODumpLines lines(dump);
        EXPECT_EQ(Joined(lines), c.lines) << c.bytes;
        wxString raw = dump.GetRawText();
        raw.Replace("\r\n", "\n");
        EXPECT_EQ(wxString::FromUTF8(lines.All("\n")), raw) << c.bytes;
    }
}

// A file's text ends at its first NUL byte: the lines are those before it.
TEST(BODumpLines, AFilesLinesEndAtItsFirstNul) {
    const CBODump dump(std::string("a\nb\0c\nd", 7), {}, CBODump::ETextEnd::FirstNul);
    EXPECT_EQ(Joined(CBODumpLines(dump)), "a|b");
}

// Any part of a long line, read from any column: lines of characters of one to four bytes, of
// ASCII only, and of Latin-1, each far longer than what a view shows.
TEST(BODumpLines, PartsOfLongLinesFromAnyColumn) {
    std::string utf8, ascii, latin1;
    wxString utf8Text, asciiText, latin1Text;
    const char* const pieces[] = {"a", "\u00e9", "\u20ac", "\U0001F600", "b", "c"};
    for (int i = 0; i < 15000; ++i) {
        utf8 += pieces[i % 6];
        ascii += char('a' + i % 26);
        latin1 += char(i % 3 == 0 ? '\xe9' : 'x');
    }
    utf8Text = wxString::FromUTF8(utf8);
    asciiText = wxString::FromUTF8(ascii);
    latin1Text = wxString(latin1.data(), wxConvISO8859_1, latin1.size());
    struct Case { const char* what; std::string bytes; wxString text; };
    const Case cases[] = {{"UTF-8", "short\n" + utf8 + "\nend", "short\n" + utf8Text + "\nend"},
                          {"ASCII", "short\n" + ascii + "\nend", "short\n" + asciiText + "\nend"},
                          {"Latin-1", "short\n" + latin1 + "\nend", "short\n" + latin1Text + "\nend"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CBODump dump(c.bytes);
        const CBODumpLines lines(dump);
        ASSERT_EQ(lines.Count(), 3u);
        const wxString line = c.text.AfterFirst('\n').BeforeLast('\n');
        ASSERT_EQ(lines.Length(1), line.length());
        EXPECT_EQ(lines.Longest(), line.length());
        EXPECT_EQ(lines.Length(0), 5u);
        for (std::size_t col = 0; col <= line.length() + 2; col += col < 10 ? 1 : 97)
            EXPECT_EQ(lines.Text(1, col, 5), line.Mid(col, 5)) << col;
        for (std::size_t col : {4095u, 4096u, 4097u, 8191u, 8192u, 12288u, 14999u, 15000u})
            EXPECT_EQ(lines.Text(1, col, 3), line.Mid(col, 3)) << col;
        EXPECT_EQ(lines.Text(1), line);
        EXPECT_EQ(lines.End(), (SPos{2, 3}));
        EXPECT_EQ(lines.Clamp({1, 99999}), (SPos{1, line.length()}));
        EXPECT_EQ(lines.Clamp({7, 1}), (SPos{2, 1}));
        // From the middle of the long line to the middle of the last one.
        EXPECT_EQ(wxString::FromUTF8(lines.Copy({1, 9000}, {2, 2}, "\n")), line.Mid(9000) + "\nen");
    }
}

// The text between two positions, in either order, lines joined by the line end asked for;
// columns beyond a line's end stand for its end.
TEST(BODumpLines, TextBetweenTwoPositions) {
    const CBODump dump(std::string("Name = Jo\xeb\r\n\r\nCity = Paris\nZip"));  // Latin-1
    const CBODumpLines lines(dump);
    struct Case { SPos from, to; const char* lineEnd; const char* text; };
    const Case cases[] = {
        {{0, 7}, {0, 10}, "\n", "Jo\u00eb"},
        {{0, 10}, {0, 7}, "\n", "Jo\u00eb"},
        {{0, 9}, {1, 4}, "\n", "\u00eb\nCity"},
        {{0, 9}, {1, 4}, "\r\n", "\u00eb\r\nCity"},
        {{0, 50}, {1, 0}, "\n", "\n"},
        {{1, 7}, {9, 9}, "\n", "Paris\nZip"},
        {{2, 1}, {2, 1}, "\n", ""},
        {{0, 0}, {2, 3}, "\n", "Name = Jo\u00eb\nCity = Paris\nZip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString::FromUTF8(lines.Copy(c.from, c.to, c.lineEnd)), wxString::FromUTF8(c.text))
            << c.from.line << ":" << c.from.col << " " << c.to.line << ":" << c.to.col;
}

// Ctrl+Right and Ctrl+Left go from word to word (letters, digits and '_'; a run of other signs
// counts as one), over the blanks, and from line to line; a double click takes the run it hits.
TEST(BODumpLines, WordMovesAndTheWordAtAPosition) {
    const CBODump dump(std::string("  Name_1 = \u00e9t\u00e9,\tx\r\nEnd"));
    const CBODumpLines lines(dump);
    // Column:  0 1 2..7 (Name_1) 8 9(=) 10 11..13 (été) 14(,) 15(\t) 16(x) 17
    std::vector<SPos> right = {{0, 0}};
    for (SPos at = {0, 0}; at != lines.End();) {
        at = lines.WordRight(at);
        right.push_back(at);
    }
    EXPECT_EQ(right, (std::vector<SPos>{{0, 0}, {0, 2}, {0, 9}, {0, 11}, {0, 14}, {0, 16}, {0, 17},
                                        {1, 0}, {1, 3}}));
    std::vector<SPos> left = {lines.End()};
    for (SPos at = lines.End(); at != SPos{0, 0};) {
        at = lines.WordLeft(at);
        left.push_back(at);
    }
    EXPECT_EQ(left, (std::vector<SPos>{{1, 3}, {1, 0}, {0, 17}, {0, 16}, {0, 14}, {0, 11}, {0, 9},
                                       {0, 2}, {0, 0}}));
    struct Case { SPos at; SPos start, end; };
    const Case cases[] = {
        {{0, 4}, {0, 2}, {0, 8}},    // in a word
        {{0, 2}, {0, 2}, {0, 8}},    // at its start
        {{0, 8}, {0, 8}, {0, 9}},    // a blank
        {{0, 12}, {0, 11}, {0, 14}}, // letters beyond ASCII
        {{0, 14}, {0, 14}, {0, 15}}, // a sign
        {{0, 17}, {0, 16}, {0, 17}}, // a line's end: the run before it
        {{1, 1}, {1, 0}, {1, 3}},    // the next line
    };
    for (const Case& c : cases) {
        const auto [start, end] = lines.WordAt(c.at);
        EXPECT_EQ(start, c.start) << c.at.col;
        EXPECT_EQ(end, c.end) << c.at.col;
    }
    // The empty first line of a text that begins with a line end.
    const CBODump startsEmpty(std::string("\nx"));
    const auto [start, end] = CBODumpLines(startsEmpty).WordAt({0, 0});
    EXPECT_EQ(start, (SPos{0, 0}));
    EXPECT_EQ(end, (SPos{0, 0}));
}
