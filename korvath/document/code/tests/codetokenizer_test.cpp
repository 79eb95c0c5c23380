// The tokens the code editor colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codetokenizer.h"

namespace {

// The tokens of `text` as "style:text" items joined by "|".
std::string Tokens(std::string_view text, bool inComment = false, bool* closed = nullptr) {
    // Indexed by m_style, so the order must match the style values, and a new style needs a name
    // here.
    static const char* const kNames[] = {"plain", "comment", "number", "string", "keyword",
                                         "constant"};
    CCodeTokenizer tokenizer;
    std::vector<SCodeToken> tokens;
    const bool ok = tokenizer.Tokenize(text, inComment, tokens);
    if (closed)
        *closed = ok;
    std::string out;
    for (const SCodeToken& t : tokens) {
        // Every test that uses this helper thus also checks that no token is empty; m_end is
        // exclusive.
        EXPECT_LT(t.m_start, t.m_end);
        out += (out.empty() ? "" : "|") + std::string(kNames[t.m_style]) + ":" +
               std::string(text.substr(t.m_start, t.m_end - t.m_start));
    }
    return out;
}

}  // namespace

// Text that gets no colour yields no item: in "x = 0x1F;" only the "0" is a number, and "x1F" is
// left out like any other name. A number must start with a digit, so ".5" gives "5", while "2.e"
// keeps its dot but drops an "e" without digits.
TEST(CodeTokenizer, ColouredTokens) {
    struct Case { const char* text; const char* tokens; };
    const Case cases[] = {
        {"int x = 12;", "keyword:int|number:12"},
        {"return null;", "keyword:return|constant:null"},
        {"String s; boolean b; Int i; NULL", ""},
        {"if (a) { b = true; } else c = false;", "keyword:if|constant:true|keyword:else|constant:false"},
        {"x = 0x1F;", "number:0"},
        {"x = 1.5e3 + 2.e + 7e+2 + .5;", "number:1.5e3|number:2.|number:7e+2|number:5"},
        {"name2 = _int + int_;", ""},
        {"s = \"a /* b\" + 1;", "string:\"a /* b\"|number:1"},
        {"s = \"open\nint", "string:\"open|keyword:int"},
        {"a // int \"x\"\r\nint", "comment:// int \"x\"|keyword:int"},
        {"/*a**/int", "comment:/*a**/|keyword:int"},
        {"/*/ int */ do", "comment:/*/ int */|keyword:do"},
        {"a /* one\ntwo */ b", "comment:/* one\ntwo */"},
        {"caf\xc3\xa9 int", "keyword:int"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// Tokenize returns false while a block comment is still open at the end of the text, and that
// state goes in as `inComment` with the next piece. An empty text inside a comment gives no token
// but leaves the comment open.
TEST(CodeTokenizer, BlockCommentStateCrossesLines) {
    struct Case { const char* text; bool inComment; const char* tokens; bool closed; };
    const Case cases[] = {
        {"int a; /* open", false, "keyword:int|comment:/* open", false},
        {"still int", true, "comment:still int", false},
        {"", true, "", false},
        {"end */ int", true, "comment:end */|keyword:int", true},
        {"*/", true, "comment:*/", true},
        {"int", false, "keyword:int", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check below can't pass unless the
        // helper wrote the result.
        bool closed = !c.closed;
        EXPECT_EQ(Tokens(c.text, c.inComment, &closed), c.tokens) << c.text;
        EXPECT_EQ(closed, c.closed) << c.text;
    }
}

TEST(CodeTokenizer, AddedWordsAndAnyBytes) {
    CCodeTokenizer tokenizer;
    // The blanks before, between and after the words must not matter.
    tokenizer.AddKeywords("  String  boolean ");
    tokenizer.AddConstants("NONE");
    EXPECT_TRUE(tokenizer.IsKeyword("String") && tokenizer.IsKeyword("boolean"));
    EXPECT_TRUE(tokenizer.IsConstant("NONE") && !tokenizer.IsConstant("none"));
    // "Int" differs from the keyword "int" only by case, so this pins case-sensitive matching.
    EXPECT_FALSE(tokenizer.IsKeyword("") || tokenizer.IsKeyword("Int"));

    std::string bytes;
    // 7919 is odd, so every run of 256 steps goes through all 256 byte values once, in a scattered
    // order (0, 239, 222, ...); 4096 steps make 16 such runs.
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919) & 0xff);
    std::vector<SCodeToken> tokens;
    tokenizer.Tokenize(bytes, false, tokens);
    size_t last = 0;
    for (const SCodeToken& t : tokens) {
        // Tokens may touch but must not overlap or go backwards.
        EXPECT_LE(last, t.m_start);
        EXPECT_LE(t.m_end, bytes.size());
        last = t.m_end;
    }
}
