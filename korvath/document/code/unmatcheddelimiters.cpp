#include "unmatcheddelimiters.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "delimiterlexer.h"

namespace {

using Lexer = CDelimiterLexer;

// One unbalanced token: its line number and character.
struct SUnbalanced {
    int line;
    char token;
};

// Open and unopened tokens by kind, each a stack of line numbers.
class CDelimiterStacks {
public:
    enum Stack { DQUOTE, SQUOTE, BRACKET, BRACKET_CLOSE, BRACE, BRACE_CLOSE, PAREN, PAREN_CLOSE,
                 COUNT };

    void Push(Stack s, int line) { m_stacks[s].push_back(line); }
    // Pops `s`; false when it was empty.
    bool Pop(Stack s) {
        if (m_stacks[s].empty())
            return false;
        m_stacks[s].pop_back();
        return true;
    }
    // A closer pops its opener's stack, or stays as an unopened closer (the stack after it).
    void Close(Stack opener, int line) {
        if (!Pop(opener))
            Push(static_cast<Stack>(opener + 1), line);
    }
    // What is left, stack by stack in the order of Stack, each from its top down.
    std::vector<SUnbalanced> Left() const {
        static const char kTokens[COUNT] = {'"', '\'', '[', ']', '{', '}', '(', ')'};
        std::vector<SUnbalanced> left;
        for (int s = 0; s < COUNT; ++s)
            for (auto it = m_stacks[s].rbegin(); it != m_stacks[s].rend(); ++it)
                left.push_back({*it, kTokens[s]});
        return left;
    }

private:
    std::vector<int> m_stacks[COUNT];
};

}  // namespace

bool CheckUnmatchedDelimiters(const wxString& code, wxArrayString& report) {
    CDelimiterStacks stacks;
    bool inComment = false;
    size_t pos = 0;
    // Line breaks before the first line are skipped like those between lines.
    while (pos < code.length() && (code[pos] == '\n' || code[pos] == '\r'))
        ++pos;
    for (int line = 1; pos < code.length(); ++line) {
        const wxString text = ReadCodeLine(code, pos);
        bool inString = false, inChar = false;
        Lexer lexer(text);
        for (Lexer::Token t = lexer.Next(); t != Lexer::END_OF_LINE && t != Lexer::LINE_COMMENT;
             t = lexer.Next()) {
            if (inComment || inString) {
                if (t == Lexer::COMMENT_CLOSE) {
                    inComment = false;
                } else if (t == Lexer::DOUBLE_QUOTE && inString) {
                    stacks.Pop(CDelimiterStacks::DQUOTE);
                    inString = false;
                }
                continue;
            }
            switch (t) {
            case Lexer::COMMENT_OPEN: inComment = true; break;
            case Lexer::BRACKET_OPEN: stacks.Push(CDelimiterStacks::BRACKET, line); break;
            case Lexer::PAREN_OPEN: stacks.Push(CDelimiterStacks::PAREN, line); break;
            case Lexer::BRACE_OPEN: stacks.Push(CDelimiterStacks::BRACE, line); break;
            case Lexer::BRACKET_CLOSE: stacks.Close(CDelimiterStacks::BRACKET, line); break;
            case Lexer::PAREN_CLOSE: stacks.Close(CDelimiterStacks::PAREN, line); break;
            case Lexer::BRACE_CLOSE: stacks.Close(CDelimiterStacks::BRACE, line); break;
            case Lexer::DOUBLE_QUOTE:
                // A double quote between single quotes is a character, not a string.
                if (!inChar) {
                    stacks.Push(CDelimiterStacks::DQUOTE, line);
                    inString = true;
                }
                break;
            case Lexer::SINGLE_QUOTE:
                if (inChar)
                    stacks.Pop(CDelimiterStacks::SQUOTE);
                else
                    stacks.Push(CDelimiterStacks::SQUOTE, line);
                inChar = !inChar;
                break;
            default: break;
            }
        }
    }
    std::vector<SUnbalanced> left = stacks.Left();
    std::stable_sort(left.begin(), left.end(),
                     [](const SUnbalanced& a, const SUnbalanced& b) { return a.line < b.line; });
    for (const SUnbalanced& u : left)
        report.Add(wxString::Format("line : %d - Unbalanced token %c", u.line, u.token));
    return report.empty();
}
