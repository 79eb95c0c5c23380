#pragma once
// CCodeTokenizer: what the code editor colours in rule and verb code: block and line comments,
// double-quoted strings, decimal numbers, keywords and constants. It works on the editor's UTF-8
// bytes, one line or range at a time, and carries the one state that crosses lines (inside a
// block comment) in and out. Bytes above 127 are neither letters nor digits. Windowless; a
// tokenizer is read by one thread at a time once its word lists are set. Any bytes are read
// without failing.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Styles of the colouring; CODE_PLAIN is text outside any token.
enum ECodeStyle { CODE_PLAIN = 0, CODE_COMMENT, CODE_NUMBER, CODE_STRING, CODE_KEYWORD,
                  CODE_CONSTANT, CODE_STYLE_COUNT };

// One coloured token: bytes [m_start, m_end) of the text given.
struct SCodeToken {
    size_t m_start;
    size_t m_end;
    ECodeStyle m_style;
    bool operator==(const SCodeToken&) const = default;
};

class CCodeTokenizer {
public:
    // The keywords and the constants false, true and null of rule code.
    CCodeTokenizer();

    // Adds the blank-separated words to the keywords or the constants.
    void AddKeywords(std::string_view words);
    void AddConstants(std::string_view words);
    // Exact, case-sensitive.
    bool IsKeyword(std::string_view word) const { return m_keywords.count(word) > 0; }
    bool IsConstant(std::string_view word) const { return m_constants.count(word) > 0; }

    // Appends the tokens of `text` to `tokens`, in order. With `inComment` the text starts inside
    // a block comment. A block comment runs to the first "*/" after its "/*" (or from the start),
    // a line comment and a string stop before a line break (a string includes its closing
    // quote). False when the text ends inside a block comment.
    bool Tokenize(std::string_view text, bool inComment, std::vector<SCodeToken>& tokens) const;

private:
    std::set<std::string, std::less<>> m_keywords;
    std::set<std::string, std::less<>> m_constants;
};
