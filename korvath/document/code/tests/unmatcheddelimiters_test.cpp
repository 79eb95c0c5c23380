// The unmatched-delimiter check over code texts: what is reported, at which line, in which order.
#include <gtest/gtest.h>

#include <string>

#include "delimiterlexer.h"
#include "unmatcheddelimiters.h"

namespace {

// The report of `code` as one text, a line per report line.
std::string Report(const wxString& code, bool* balanced = nullptr) {
    wxArrayString report;
    const bool ok = CheckUnmatchedDelimiters(code, report);
    if (balanced)
        *balanced = ok;
    return wxJoin(report, '\n', '\0').ToStdString();
}

}  // namespace

TEST(UnmatchedDelimiters, ReportsByNonEmptyLine) {
    struct Case { const char* code; const char* report; };
    const Case cases[] = {
        {"", ""},
        {"a = b(c[1]) + {d};", ""},
        // Line numbers count non-empty lines only.
        {"int a;\n\n\r\nint b;\n\nfoo(1;\n", "line : 3 - Unbalanced token ("},
        {")\n{", "line : 1 - Unbalanced token )\nline : 2 - Unbalanced token {"},
        {"{\n)", "line : 1 - Unbalanced token {\nline : 2 - Unbalanced token )"},
        // A string closes on its own line or is reported there.
        {"s = \"abc\ndef\";", "line : 1 - Unbalanced token \"\nline : 2 - Unbalanced token \""},
        {"s = \"(\";", ""},
        {"c = '(';", "line : 1 - Unbalanced token ("},
        {"c = 'a;", "line : 1 - Unbalanced token '"},
        // A bracket between single quotes still counts.
        {"c = '[' + ']'", ""},
        {"c = 'x[';", "line : 1 - Unbalanced token ["},
        // A block comment hides everything up to its end, across lines.
        {"/* ( [\n { \" */ x = 1;\n(", "line : 3 - Unbalanced token ("},
        {"/* never closed (\n{", ""},
        {"a(); // ( [ {", ""},
        // "//" inside a string ends the line's scan, leaving the string open.
        {"u = \"http://host\";", "line : 1 - Unbalanced token \""},
        // A backslash hides the character after it.
        {"s = \"a\\\"b\";", ""},
        {"x = \\(;", ""},
        // A text that begins with line breaks is checked like any other.
        {"\n(", "line : 1 - Unbalanced token ("},
        {"\r\n\r\nfoo(\n}", "line : 1 - Unbalanced token (\nline : 2 - Unbalanced token }"},
        // A double quote between single quotes starts no string.
        {"if (c == '\"') { x = 1; }", ""},
        {"q = '\"'; (", "line : 1 - Unbalanced token ("},
    };
    for (const Case& c : cases) {
        bool balanced = false;
        EXPECT_EQ(Report(c.code, &balanced), c.report) << c.code;
        EXPECT_EQ(balanced, std::string(c.report).empty()) << c.code;
    }
}

TEST(UnmatchedDelimiters, LeftTokensOfOneLineComeInStackOrder) {
    EXPECT_EQ(Report("((\"'[]]{}}"),
              "line : 1 - Unbalanced token \"\nline : 1 - Unbalanced token (\n"
              "line : 1 - Unbalanced token (");
    EXPECT_EQ(Report("]) }'x"),
              "line : 1 - Unbalanced token '\nline : 1 - Unbalanced token ]\n"
              "line : 1 - Unbalanced token }\nline : 1 - Unbalanced token )");
}

TEST(UnmatchedDelimiters, AnyCharactersAreCheckedWithoutFailing) {
    wxString all;
    for (int c = 0; c < 0x300; ++c)
        all += wxUniChar(c);
    for (const wxString& code : {all, wxString(all).Append(all.Mid(1)), wxString("\\"),
                                 wxString("/"), wxString("*"), wxString(1000, '(')}) {
        wxArrayString report;
        CheckUnmatchedDelimiters(code, report);
    }
    wxArrayString report;
    EXPECT_FALSE(CheckUnmatchedDelimiters(wxString(1000, '('), report));
    EXPECT_EQ(report.size(), 1000u);
}

TEST(DelimiterLexer, TokensOfALine) {
    using L = CDelimiterLexer;
    const wxString line = " \t/* */ // [ ] ( ) { } \" ' x / * \\( *";
    L lexer(line);
    for (L::Token expected : {L::COMMENT_OPEN, L::COMMENT_CLOSE, L::LINE_COMMENT, L::BRACKET_OPEN,
                              L::BRACKET_CLOSE, L::PAREN_OPEN, L::PAREN_CLOSE, L::BRACE_OPEN,
                              L::BRACE_CLOSE, L::DOUBLE_QUOTE, L::SINGLE_QUOTE, L::OTHER, L::OTHER,
                              L::OTHER, L::OTHER, L::END_OF_LINE, L::END_OF_LINE})
        EXPECT_EQ(lexer.Next(), expected);
}

TEST(DelimiterLexer, ReadCodeLineSkipsRunsOfLineBreaks) {
    const wxString text = "one\r\n\r\ntwo\n\nthree";
    size_t pos = 0;
    for (const char* expected : {"one", "two", "three", "", ""})
        EXPECT_EQ(ReadCodeLine(text, pos), expected);
}
