// A helper spoken to in lines: what it answers comes back line by line, its end is told to the
// reader and the writer (never as a signal that ends this process), and a program that cannot be
// started says why.
#include <gtest/gtest.h>

#include "pipedprogram.h"
#include "testsupport.h"

TEST(PipedProgram, LinesGoBothWaysAndTheEndIsTold) {
    CPipedProgram cat;
    ASSERT_TRUE(cat.Start({"/bin/cat"})) << cat.LastError();
    const std::string longLine(60000, 'x');  // less than a pipe holds: cat answers as it reads
    for (const std::string& line : {std::string("one"), std::string(""), longLine}) {
        ASSERT_TRUE(cat.WriteLine(line));
        std::string back;
        ASSERT_TRUE(cat.ReadLine(back));
        EXPECT_EQ(back, line);
    }

    CPipedProgram quits;
    ASSERT_TRUE(quits.Start({"/bin/sh", "-c", "printf 'last\\nunfinished'"}));
    std::string line;
    EXPECT_TRUE(quits.ReadLine(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(quits.ReadLine(line));
    EXPECT_EQ(quits.LastError(), "the program ended");
    EXPECT_FALSE(quits.WriteLine(std::string(1 << 20, 'y')));
    EXPECT_EQ(quits.LastError(), "the program no longer reads its input");
}

TEST(PipedProgram, AProgramThatCannotStartSaysWhy) {
    vostrel::test::TempDir dir;
    const wxString notExecutable = dir.Write("helper", "#!/bin/sh\n");
    struct Case { std::vector<wxString> argv; const char* why; };
    for (const Case& c : {Case{{}, "no program given"},
                          Case{{"/nonexistent/helper"}, "No such file or directory"},
                          Case{{notExecutable}, "Permission denied"}}) {
        CPipedProgram p;
        EXPECT_FALSE(p.Start(c.argv));
        EXPECT_EQ(p.LastError(), c.why);
        EXPECT_FALSE(p.IsRunning());
    }
}
