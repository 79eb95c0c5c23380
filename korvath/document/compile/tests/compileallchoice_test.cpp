// The choice of the Compile All Maps dialog: the boxes following each click, the flags written
// back, the confirmation question.
#include <gtest/gtest.h>

#include <functional>

#include "compileallchoice.h"

namespace {

// Maps A (new), B (old), C (old), D (new), everything checked.
wxArrayString Names() {
    wxArrayString names;
    for (const char* name : {"A", "B", "C", "D"})
        names.push_back(name);
    return names;
}

struct CChoice {
    // SetMaps receives the addresses of the fixture's own arrays. Their member initialisers have
    // already run when this body starts, so the choice sees four filled entries.
    CChoice() { choice.SetMaps(&names, &compile, &convert); }
    // The boxes as one text: "Set All" Compile and Convert, then each map's Compile and Convert
    // ("-" for none).
    wxString Boxes() const {
        wxString text = choice.GetSetAllCompile() + choice.GetSetAllConvert();
        for (int i = 0; i < choice.GetMapCount(); ++i) {
            // An empty text means that the map has no Convert box. It is written as "-" so that
            // each map still takes two characters: "1-" is a new map to compile, "01" an old one
            // to convert only.
            wxString convert = choice.GetConvertBox(i);
            text += " " + choice.GetCompileBox(i) + (convert.empty() ? "-" : convert);
        }
        return text;
    }
    wxArrayString names = Names();
    std::vector<int> compile{1, 1, 1, 1};
    std::vector<int> convert{0, 1, 1, 0};
    CCompileAllChoice choice;
};

}  // namespace

TEST(CompileAllChoice, BoxesFollowEachClickAndFlagsFollowTheBoxes) {
    using Clicks = std::function<void(CCompileAllChoice&)>;
    // One row: the clicks to make, then the expected box text in the form of CChoice::Boxes, the
    // flags in both arrays and the two counts. In the box text "2" is the mixed state of a Set All
    // box: clearing B's Convert box gives "22 1- 00 11 1-", as B then differs from the other maps
    // in both columns.
    struct Case {
        const char* what;
        Clicks clicks;
        const char* boxes;
        std::vector<int> compile, convert;
        int convertCount, compileCount;
    };
    const Case cases[] = {
        {"nothing changed", [](CCompileAllChoice&) {}, "11 1- 11 11 1-", {1, 1, 1, 1},
         {0, 1, 1, 0}, 2, 4},
        {"Set All Compile cleared keeps the Convert boxes",
         [](CCompileAllChoice& c) { c.SetAllCompile("0"); }, "01 0- 01 01 0-", {0, 0, 0, 0},
         {0, 1, 1, 0}, 2, 0},
        {"a Convert box cleared clears its Compile box",
         [](CCompileAllChoice& c) { c.SetConvertBox(1, "0"); }, "22 1- 00 11 1-", {1, 0, 1, 1},
         {0, 0, 1, 0}, 1, 3},
        {"checking the Compile box again checks the Convert box",
         [](CCompileAllChoice& c) { c.SetConvertBox(1, "0"); c.SetCompileBox(1, "1"); },
         "22 1- 11 11 1-", {1, 1, 1, 1}, {0, 1, 1, 0}, 2, 4},
        {"Set All Convert cleared: maps to compile are converted anyway",
         [](CCompileAllChoice& c) { c.SetAllConvert("0"); }, "10 1- 11 11 1-", {1, 1, 1, 1},
         {0, 1, 1, 0}, 2, 4},
        {"only conversions left",
         [](CCompileAllChoice& c) { c.SetAllCompile("0"); c.SetAllConvert("0");
                                    // With both columns cleared, C's box alone is checked again.
                                    // Set All Convert turns mixed because B stays clear, and no
                                    // Compile box follows: "02 0- 00 01 0-", one conversion and
                                    // nothing to compile.
                                    c.SetConvertBox(2, "1"); },
         "02 0- 00 01 0-", {0, 0, 0, 0}, {0, 0, 1, 0}, 1, 0},
        {"Set All Compile checked again checks every box",
         [](CCompileAllChoice& c) { c.SetAllConvert("0"); c.SetAllCompile("0");
                                    // Checking Set All Compile must bring back the Convert boxes
                                    // of B and C and the Set All Convert box as well, although the
                                    // click was in the other column.
                                    c.SetAllCompile("1"); },
         "11 1- 11 11 1-", {1, 1, 1, 1}, {0, 1, 1, 0}, 2, 4},
        {"a new map never gets a Convert box",
         [](CCompileAllChoice& c) { c.SetConvertBox(0, "1"); c.SetCompileBox(3, "0"); },
         "21 1- 11 11 0-", {1, 1, 1, 0}, {0, 1, 1, 0}, 2, 3},
        {"the mixed value of Set All changes no box",
         [](CCompileAllChoice& c) { c.SetCompileBox(0, "0"); c.SetAllCompile("2"); },
         "21 0- 11 11 1-", {0, 1, 1, 1}, {0, 1, 1, 0}, 2, 3},
    };
    for (const Case& c : cases) {
        // Clicks change the boxes and the arrays, so each row starts from a new fixture.
        CChoice t;
        c.clicks(t.choice);
        // Neither count can rightly be -1, so a count that GetSelection left unset would show.
        int convertCount = -1, compileCount = -1;
        // The arrays are compared after this call, which finishes the choice. The boxes are read
        // after it too, so the expected text also holds once the selection has been taken.
        t.choice.GetSelection(convertCount, compileCount);
        EXPECT_EQ(t.Boxes(), c.boxes) << c.what;
        EXPECT_EQ(t.compile, c.compile) << c.what;
        EXPECT_EQ(t.convert, c.convert) << c.what;
        EXPECT_EQ(convertCount, c.convertCount) << c.what;
        EXPECT_EQ(compileCount, c.compileCount) << c.what;
    }
}

TEST(CompileAllChoice, TheShortestArrayCountsTheMapsAndTheConvertColumnNeedsAnOldMap) {
    // The first three fields are array lengths, `oldMap` is the position of the one convert flag
    // that is set (-1 for none), and the last two are the expected map count and Convert column.
    // With lengths 4, 2 and 4 only two maps count, and the old map at 1 is among them. With one
    // name, the old map at 1 falls outside and the column is hidden.
    struct Case { size_t names, compile, convert; int oldMap; int maps; bool column; };
    const Case cases[] = {
        {4, 4, 4, 1, 4, true}, {4, 2, 4, 1, 2, true}, {4, 4, 3, 2, 3, true},
        {1, 4, 4, 1, 1, false}, {4, 4, 4, -1, 4, false}, {0, 4, 4, 1, 0, false},
    };
    for (const Case& c : cases) {
        wxArrayString names;
        for (size_t i = 0; i < c.names; ++i)
            names.push_back(wxString::Format("Map%zu", i));
        // Every compile flag is set, so the compile count below must equal the number of maps
        // counted.
        std::vector<int> compile(c.compile, 1), convert(c.convert, 0);
        // `oldMap` has to be smaller than the row's convert length, as the index is not checked.
        if (c.oldMap >= 0)
            convert[c.oldMap] = 1;
        CCompileAllChoice choice;
        choice.SetMaps(&names, &compile, &convert);
        EXPECT_EQ(choice.GetMapCount(), c.maps) << c.names << c.compile << c.convert;
        EXPECT_EQ(choice.ShowsConvertColumn(), c.column) << c.names << c.compile << c.convert;
        int convertCount = 0, compileCount = 0;
        choice.GetSelection(convertCount, compileCount);
        EXPECT_EQ(compileCount, c.maps);
        // Flags beyond the counted maps must survive: with one name, the compile array still holds
        // four.
        EXPECT_EQ(compile.size(), c.compile) << "the arrays keep their lengths";
    }
}

TEST(CompileAllChoice, Question) {
    struct Case { int compile, convert; const char* text; };
    // The plural starts above one, so zero reads "0 Map", and the part in brackets is left out
    // when there is nothing to convert.
    const Case cases[] = {
        {1, 0, "Do you want to compile 1 Map?"},
        {3, 2, "Do you want to compile 3 Maps (with 2 conversions)?"},
        {0, 1, "Do you want to compile 0 Map (with 1 conversion)?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCompileAllChoice::Question(c.compile, c.convert), c.text);
}
