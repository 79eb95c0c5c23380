/*
 * Cuts code text into coloured byte ranges in one pass from left to right, choosing the kind of
 * token from the next one or two bytes. The constructor fills two word sets, which callers can
 * extend; Tokenize only reads them, to decide whether a whole word gets a colour. Text that
 * matches nothing is skipped without a token, so gaps between tokens are plain. A caller going
 * line by line passes the negated result of one call as inComment of the next.
 */
#include "codetokenizer.h"

namespace {

// Plain range comparisons do not depend on the locale and accept negative char values, which the
// bytes above 127 can be.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsWordStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Digits continue a word but cannot start one: "x1" is one word, "1x" a number followed by a word.
bool IsWordChar(char c) {
    return IsWordStart(c) || IsDigit(c);
}

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// Adds each blank-separated word of `words` to `set`.
void AddWords(std::set<std::string, std::less<>>& set, std::string_view words) {
    // Two blanks in a row give end == pos and add nothing, so "a  b" yields just a and b; words
    // already in the set are ignored.
    size_t pos = 0;
    while (pos < words.size()) {
        size_t end = words.find(' ', pos);
        if (end == std::string_view::npos)
            end = words.size();
        if (end > pos)
            set.emplace(words.substr(pos, end - pos));
        pos = end + 1;
    }
}

// The end of a decimal number at `pos` as strtod reads one: digits, a point and digits, an
// exponent only when a digit follows its sign.
size_t NumberEnd(std::string_view text, size_t pos) {
    const size_t n = text.size();
    while (pos < n && IsDigit(text[pos]))
        ++pos;
    if (pos < n && text[pos] == '.') {
        ++pos;
        while (pos < n && IsDigit(text[pos]))
            ++pos;
    }
    // The exponent is looked at through exp first, and pos moves only once a digit is found:
    // "1e+5" is read whole, while "1e+" ends after the 1 and leaves the e to be read as a word.
    if (pos < n && (text[pos] == 'e' || text[pos] == 'E')) {
        size_t exp = pos + 1;
        if (exp < n && (text[exp] == '+' || text[exp] == '-'))
            ++exp;
        if (exp < n && IsDigit(text[exp])) {
            pos = exp;
            while (pos < n && IsDigit(text[pos]))
                ++pos;
        }
    }
    return pos;
}

}  // namespace

CCodeTokenizer::CCodeTokenizer() {
    // The literals are joined into one string, so the blank at the end of a line keeps its last
    // word apart from the next line's first.
    AddKeywords("int short long double float char void new this try catch throw throws return "
                "switch case break default const import package include class public private "
                "protected static if else for while do");
    AddConstants("false true null");
}

void CCodeTokenizer::AddKeywords(std::string_view words) {
    AddWords(m_keywords, words);
}

void CCodeTokenizer::AddConstants(std::string_view words) {
    AddWords(m_constants, words);
}

bool CCodeTokenizer::Tokenize(std::string_view text, bool inComment,
                              std::vector<SCodeToken>& tokens) const {
    const size_t n = text.size();
    size_t pos = 0;
    bool closed = true;
    while (pos < n) {
        const size_t start = pos;
        const char c = text[pos];
        const char next = pos + 1 < n ? text[pos + 1] : '\0';
        if (inComment || (c == '/' && next == '*')) {
            const size_t close = text.find("*/", inComment ? pos : pos + 2);
            closed = close != std::string_view::npos;
            pos = closed ? close + 2 : n;
            // The carried-in state holds for the first token only.
            inComment = false;
            tokens.push_back({start, pos, CODE_COMMENT});
        } else if (c == '/' && next == '/') {
            while (pos < n && !IsLineBreak(text[pos]))
                ++pos;
            tokens.push_back({start, pos, CODE_COMMENT});
        } else if (c == '"') {
            ++pos;
            // An unclosed string ends at the line break, so its colour does not spill into the
            // next line.
            while (pos < n && text[pos] != '"' && !IsLineBreak(text[pos]))
                ++pos;
            if (pos < n && text[pos] == '"')
                ++pos;
            tokens.push_back({start, pos, CODE_STRING});
        } else if (IsDigit(c)) {
            pos = NumberEnd(text, pos);
            tokens.push_back({start, pos, CODE_NUMBER});
        } else if (IsWordStart(c)) {
            // The whole word is taken before the lookup, so the "for" in "format" is not coloured.
            // A word in both sets counts as a keyword.
            while (pos < n && IsWordChar(text[pos]))
                ++pos;
            const std::string_view word = text.substr(start, pos - start);
            if (IsKeyword(word))
                tokens.push_back({start, pos, CODE_KEYWORD});
            else if (IsConstant(word))
                tokens.push_back({start, pos, CODE_CONSTANT});
        } else {
            // Like the other branches this moves at least one byte on, so the loop ends for any
            // input.
            ++pos;
        }
    }
    // inComment is still set here only if the text was empty, so an empty line inside a block
    // comment keeps the comment open.
    return closed && !inComment;
}
