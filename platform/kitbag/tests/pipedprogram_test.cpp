// A helper spoken to in lines: what it answers comes back line by line, its end is told to the
// reader and the writer (never as a signal that ends this process, also when it goes away in the
// middle of a line), and a program that cannot be started says why.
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

    // A program that goes away while a line is half written.
    CPipedProgram stopsReading;
    ASSERT_TRUE(stopsReading.Start({"/bin/sh", "-c", "head -c 1000 > /dev/null"}));
    EXPECT_FALSE(stopsReading.WriteLine(std::string(1 << 20, 'z')));
    EXPECT_EQ(stopsReading.LastError(), "the program no longer reads its input");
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

// Lines of every length, as a helper writes them in one go: short ones around a line of megabytes,
// thousands of short ones, and a long line followed by a short one, each whole and in order.
TEST(PipedProgram, LinesOfEveryLengthComeBackWholeAndInOrder) {
    CPipedProgram writer;
    ASSERT_TRUE(writer.Start({"/bin/sh", "-c",
                              "printf 'a\\nbb\\n'; head -c 3000000 /dev/zero | tr '\\0' x; "
                              "printf '\\nc\\n'; seq 1 20000; head -c 200000 /dev/zero | tr '\\0' y; "
                              "printf '\\n\\nlast'"}))
        << writer.LastError();
    std::vector<std::string> expected{"a", "bb", std::string(3000000, 'x'), "c"};
    for (int i = 1; i <= 20000; ++i)
        expected.push_back(std::to_string(i));
    expected.push_back(std::string(200000, 'y'));
    expected.push_back("");
    std::string line;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(writer.ReadLine(line)) << "line " << i << ": " << writer.LastError();
        ASSERT_EQ(line.size(), expected[i].size()) << "line " << i;
        ASSERT_EQ(line, expected[i]) << "line " << i;
    }
    EXPECT_FALSE(writer.ReadLine(line)) << "an unfinished last line is no line";
}
