/*
 * Checks how a program is looked up on PATH and how it is started with a password. The scripts
 * live in a temporary folder, and the one that is started records its arguments and environment in
 * a file that the test reads back. The last test puts a function in place of the real start and
 * looks at what it is handed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/utils.h>

#include "program.h"
#include "testsupport.h"

using namespace vostrel::test;

namespace {
wxString Script(const TempDir& dir, const char* name, const std::string& body, bool executable) {
    wxString path = dir.Write(name, "#!/bin/sh\n" + body);
    chmod(path.utf8_string().c_str(), executable ? 0700 : 0600);
    return path;
}
}  // namespace

TEST(Program, FindsPathsAndNamesOnPath) {
    TempDir dir;
    const wxString tool = Script(dir, "bin/tool", "exit 0\n", true);
    Script(dir, "bin/plain", "exit 0\n", false);
    // The first folder does not exist and the second entry is empty; the lookup has to get past
    // both to reach the scripts.
    ScopedEnv path("PATH", "/nonexistent::" + dir.Path() + "/bin");
    struct Case { wxString setting; wxString found; };
    for (const Case& c : {Case{"tool", tool}, Case{tool, tool}, Case{"plain", ""},
                          Case{dir.Path() + "/bin/plain", ""}, Case{"missing", ""}, Case{"", ""},
                          Case{dir.Path() + "/bin/../bin/tool", tool}})
        EXPECT_EQ(FindProgram(c.setting), c.found) << c.setting;
}

TEST(Program, ArgumentsStayWholeAndThePasswordGoesInTheEnvironment) {
    TempDir dir;
    const wxString out = dir.File("out.txt");
    // Each argument is printed in its own brackets, so splitting or expansion by a shell would
    // show. The word unset appears only when the variable does not exist, not when it is merely
    // empty.
    const wxString prog = Script(dir, "show",
        "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + out.utf8_string() + "\"\n"
        "printf '|%s' \"${VOSTREL_PASSWORD-unset}\" >> \"" + out.utf8_string() + "\"\n", true);
    ScopedEnv inherited("VOSTREL_PASSWORD", "inherited");
    EXPECT_EQ(ExecuteWithPassword({prog, "-sA B", "x; rm -rf /", "$HOME"}, "pw 1",
                                  wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
    EXPECT_EQ(ReadFile(out), "[-sA B][x; rm -rf /][$HOME]|pw 1");
    // An empty password never reaches the child, not even the one this process inherited.
    EXPECT_EQ(ExecuteWithPassword({prog}, "", wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
    EXPECT_EQ(ReadFile(out), "|unset");
    EXPECT_EQ(ExecuteWithPassword({}, "x", wxEXEC_SYNC), -1);
}

TEST(Program, AnInstalledStarterGetsWhatTheProgramWouldHaveBeenGiven) {
    std::vector<wxString> seenArgv;
    wxEnvVariableHashMap seenEnv;
    SetProgramStarter([&](const std::vector<wxString>& argv, const wxEnvVariableHashMap& env, int) {
        seenArgv = argv;
        seenEnv = env;
        return 42L;
    });
    ScopedEnv inherited("VOSTREL_PASSWORD", "inherited");
    EXPECT_EQ(ExecuteWithPassword({"prog", "-sA"}, "pw", wxEXEC_ASYNC), 42);
    EXPECT_EQ(seenArgv, (std::vector<wxString>{"prog", "-sA"}));
    EXPECT_EQ(seenEnv["VOSTREL_PASSWORD"], "pw");
    EXPECT_EQ(ExecuteWithPassword({"prog"}, "", wxEXEC_ASYNC), 42);
    EXPECT_EQ(seenEnv.count("VOSTREL_PASSWORD"), 0u);
    // The installed function refers to locals of this test, so it has to be removed before they go
    // out of scope.
    SetProgramStarter(nullptr);
}
