// Text helpers, the token reader, the compiler report line parser and the message boxes.
#include <gtest/gtest.h>

#include <messageservice.h>

#include "maputils.h"

// Pins down the exact results of the text helpers, the token reader and the message box wrappers.
// The token reader carries state from one call to the next, so the order of its calls is part of
// what is checked. The message boxes are answered from a script and recorded, so no window opens.
TEST(MapUtils, SmallTextHelpers) {
    EXPECT_EQ(IntToString(-42), "-42");
    // Inserted text is not searched for placeholders again: the "%2" that arrives with the first
    // argument stays as it is.
    EXPECT_EQ(FormatText("%1 and %2", "a%2", "b"), "a%2 and b");
    EXPECT_EQ(FormatResString(776, "Orders"), "Cannot open map 'Orders'");
    EXPECT_EQ(LoadResString(123456), "");

    wxArrayString names;
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA"})
        names.push_back(name);
    SortNoCase(names);
    // Names equal but for case keep their input order, so "Alpha" stays ahead of "ALPHA".
    EXPECT_EQ(std::vector<wxString>(names.begin(), names.end()),
              (std::vector<wxString>{"Alpha", "ALPHA", "beta", "gamma"}));
}

// The result says whether another token follows, so the last token arrives together with false. An
// empty text continues the previous one.
TEST(MapUtils, NextTokenReadsOneAhead) {
    wxString token;
    EXPECT_TRUE(NextToken("Inst.Name", ".", token));
    EXPECT_EQ(token, "Inst");
    EXPECT_FALSE(NextToken("", ".", token));
    EXPECT_EQ(token, "Name");
    EXPECT_FALSE(NextToken("", ".", token));
    EXPECT_EQ(token, "");

    // Empty tokens are skipped; a new text restarts.
    EXPECT_TRUE(NextToken("..a..b.", ".", token));
    EXPECT_EQ(token, "a");
    EXPECT_TRUE(NextToken("x y", " ", token));
    EXPECT_EQ(token, "x");
    EXPECT_FALSE(NextToken("Inst", ".", token));
    EXPECT_EQ(token, "Inst");
}

TEST(MapUtils, MessageBoxesCarryTheApplicationName) {
    CScopedScriptedMessages messages;
    // Answers are handed out in order, one per box.
    messages->answers = {wxCANCEL, wxNO, wxOK};
    EXPECT_EQ(AppMessageBox(nullptr, 751, wxYES_NO | wxCANCEL), wxCANCEL);
    EXPECT_EQ(AppMessageBoxFormat(nullptr, 756, "Customer", wxOK | wxCANCEL), wxNO);
    EXPECT_EQ(AppMessageBoxText(nullptr, "Plain text"), wxOK);
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_EQ(messages->shown[0].text, "Map has been changed.  Do you want to save it?");
    EXPECT_EQ(messages->shown[1].text,
              "Business object type \"Customer\" already exists in map. Continue adding it in map?");
    EXPECT_EQ(messages->shown[2].text, "Plain text");
    for (const auto& shown : messages->shown)
        EXPECT_EQ(shown.caption, "Korvath");
    EXPECT_EQ(messages->shown[0].style, wxYES_NO | wxCANCEL);
}
