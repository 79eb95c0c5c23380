/*
 * Cuts a code text into lines and a line into the tokens that matter for matching delimiters. Each
 * call to Next() goes on from where the last one stopped. It keeps no memory of open quotes or
 * comments, so its caller must track those.
 */
#include "delimiterlexer.h"

#include <algorithm>

namespace {

bool IsLineBreak(wxUniChar c) {
    return c == '\n' || c == '\r';
}

}  // namespace

CDelimiterLexer::Token CDelimiterLexer::Next() {
    const size_t length = m_line.length();
    for (;;) {
        while (m_pos < length && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t'))
            ++m_pos;
        if (m_pos >= length)
            return END_OF_LINE;
        const wxUniChar c = m_line[m_pos++];
        // The zero stands for "nothing follows", so a "/" or "*" that ends the line comes out as
        // OTHER.
        const wxUniChar next = m_pos < length ? m_line[m_pos] : wxUniChar(0);
        switch (c.GetValue()) {
        case '\\':
            // A backslash that ends the line has nothing to hide; stepping on regardless would
            // push m_pos beyond the length.
            if (m_pos < length)
                ++m_pos;
            continue;
        case '/':
            if (next == '*' || next == '/') {
                ++m_pos;
                return next == '*' ? COMMENT_OPEN : LINE_COMMENT;
            }
            return OTHER;
        case '*':
            if (next == '/') {
                ++m_pos;
                return COMMENT_CLOSE;
            }
            return OTHER;
        case '[': return BRACKET_OPEN;
        case ']': return BRACKET_CLOSE;
        case '(': return PAREN_OPEN;
        case ')': return PAREN_CLOSE;
        case '{': return BRACE_OPEN;
        case '}': return BRACE_CLOSE;
        case '"': return DOUBLE_QUOTE;
        case '\'': return SINGLE_QUOTE;
        default: return OTHER;
        }
    }
}

wxString ReadCodeLine(const wxString& text, size_t& pos) {
    const size_t length = text.length();
    const size_t start = std::min(pos, length);
    size_t end = start;
    while (end < length && !IsLineBreak(text[end]))
        ++end;
    // This also pulls a `pos` beyond the text back to its length.
    pos = end;
    while (pos < length && IsLineBreak(text[pos]))
        ++pos;
    return text.substr(start, end - start);
}
