#pragma once
// CDelimiterLexer: the tokens of one line of code as the unmatched-delimiter check sees them
// (comment marks, brackets, quotes, anything else), and ReadCodeLine, which cuts a code text into
// those lines. Windowless; a lexer is used by one thread. It reads any characters (NULs too)
// without failing; the line it reads must outlive it.

#include <wx/string.h>

class CDelimiterLexer {
public:
    enum Token {
        END_OF_LINE = 0,
        LINE_COMMENT,     // "//"
        COMMENT_OPEN,     // "/*"
        COMMENT_CLOSE,    // "*/"
        BRACKET_OPEN,     // "["
        BRACKET_CLOSE,    // "]"
        PAREN_OPEN,       // "("
        PAREN_CLOSE,      // ")"
        BRACE_OPEN,       // "{"
        BRACE_CLOSE,      // "}"
        DOUBLE_QUOTE,
        SINGLE_QUOTE,
        OTHER,
    };

    explicit CDelimiterLexer(const wxString& line) : m_line(line) {}

    // The next token; END_OF_LINE from the end on. Blanks and tabs are skipped; a backslash
    // hides the character after it.
    Token Next();

private:
    const wxString& m_line;
    size_t m_pos = 0;
};

// The line that starts at `pos` in `text`: the characters up to a line feed, a carriage return or
// the end. `pos` moves past the whole run of line breaks that follows, so an empty line inside a
// text is never returned; "" only at the end of the text.
wxString ReadCodeLine(const wxString& text, size_t& pos);
