/*
 * Checks how CCommandLine tells options from plain arguments, which of two repeated options
 * counts, and how a password is blanked in argv.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "commandline.h"

TEST(CommandLine, OptionsAreCaseBlindWithTheValueBehindTheLetter) {
    CCommandLine cl({"-sServerA", "-UAdmin", "/pSecret", "-m", "map.log", "-x1", "-"}, "supmn");
    EXPECT_EQ(cl.Value('s'), "ServerA");
    EXPECT_EQ(cl.Value('u'), "Admin");
    EXPECT_EQ(cl.Value('P'), "Secret");
    ASSERT_TRUE(cl.Has('m'));
    // A value has to be attached to its letter, so -m is present but empty and map.log stays a
    // plain argument.
    EXPECT_EQ(cl.Value('m'), "");
    EXPECT_FALSE(cl.Has('n'));
    // Unknown letters and lone dashes are plain arguments.
    EXPECT_EQ(cl.Plain(), (std::vector<wxString>{"map.log", "-x1", "-"}));
}

TEST(CommandLine, ARepeatedOptionKeepsTheLaterOrTheFirst) {
    const std::vector<wxString> args{"-sOne", "-uX-sThree", "-STwo"};
    // Letters match in either case, so -STwo repeats -sOne and, coming last, wins by default.
    EXPECT_EQ(CCommandLine(args, "su").Value('s'), "Two");
    EXPECT_EQ(CCommandLine(args, "su", CCommandLine::Repeat::FirstWins).Value('s'), "One");
}

TEST(CommandLine, ScrubOptionBlanksThePassword) {
    char prog[] = "korvath", s[] = "-sSrv", p[] = "-PHunter2", q[] = "/pX";
    char* argv[] = {prog, s, p, q};
    CCommandLine::ScrubOption(4, argv, 'p');
    EXPECT_STREQ(argv[1], "-sSrv");
    EXPECT_STREQ(argv[2], "-P       ");
    EXPECT_STREQ(argv[3], "/p ");
}
