// The shell's logic without windows: the command line, the preferences and window placement, the
// Output bar's line rule, the list find box and the Tools launcher's arguments.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <kitbag.h>
#include <testsupport.h>

#include "cmdlineinfomap.h"
#include "korvathsettings.h"
#include "listfind.h"
#include "outputtext.h"
#include "toollauncher.h"

using vostrel::test::IsolatedHome;
using vostrel::test::ReadFile;
using vostrel::test::ScopedEnv;
using vostrel::test::TempDir;

// Each row gives the arguments and the fields expected after Parse. Together they fix that a flag
// starts with - or /, that its letter may be in either case, that the value follows the letter
// directly and may hold spaces, and that the last of two equal flags wins: -sone -stwo gives
// "two". The text after -n is dropped, and unknown or bare flags change nothing.
TEST(CommandLine, LettersAndValues) {
    struct Case {
        std::vector<wxString> args;
        const char *server, *user, *password, *map;
        bool newMap;
    };
    const Case cases[] = {
        {{"-sdemo", "-uann", "-psecret", "-mOrders"}, "demo", "ann", "secret", "Orders", false},
        {{"/SDemo", "/UAnn", "/PSe Cret", "/MOrd"}, "Demo", "Ann", "Se Cret", "Ord", false},
        {{"-sone", "-stwo"}, "two", "", "", "", false},
        {{"-nWhatever", "-mX"}, "", "", "", "X", true},
        {{"-N"}, "", "", "", "", true},
        {{"-x", "-", "/"}, "", "", "", "", false},
        {{"-p"}, "", "", "", "", false},
    };
    ScopedEnv noEnv("VOSTREL_PASSWORD", wxString());
    // Parse falls back to this variable when no -p gives a password, so one left in the
    // environment of whoever runs the tests would break the rows that expect an empty password.
    wxUnsetEnv("VOSTREL_PASSWORD");
    for (const Case& c : cases) {
        CCmdLineInfoMap info;
        info.Parse(c.args);
        EXPECT_EQ(info.m_strServer, c.server) << c.args[0];
        EXPECT_EQ(info.m_strUser, c.user) << c.args[0];
        EXPECT_EQ(info.m_strPassword, c.password) << c.args[0];
        EXPECT_EQ(info.m_strMapName, c.map) << c.args[0];
        EXPECT_EQ(info.m_bNewMap, c.newMap) << c.args[0];
    }
    // An argument without a flag character is collected as a file, with its name unchanged.
    CCmdLineInfoMap plain;
    plain.Parse({"orders.xml"});
    ASSERT_EQ(plain.m_files.size(), 1u);
    EXPECT_EQ(plain.m_files[0], "orders.xml");
}

// A full path and a flag can both begin with a slash, so the file system decides: an existing file
// or directory goes to m_files, while the path of the missing gone.zmm is read as a flag and adds
// no file. A lone "/" is the exception, as it names the root directory and still yields nothing.
TEST(CommandLine, SlashBeginsAFlagUnlessItBeginsThePathOfSomethingThere) {
    TempDir dir;
    const wxString map = dir.Write("orders.zmm", "<map/>");
    struct Case { wxString arg; const char* server; std::vector<wxString> files; };
    for (const Case& c : {Case{map, "", {map}}, Case{dir.Path(), "", {dir.Path()}},
                          Case{"/sDemo", "Demo", {}}, Case{dir.File("gone.zmm"), "", {}},
                          Case{"/", "", {}}, Case{"relative.zmm", "", {"relative.zmm"}}}) {
        CCmdLineInfoMap info;
        info.ParseArgument(c.arg);
        EXPECT_EQ(info.m_strServer, c.server) << c.arg;
        EXPECT_EQ(info.m_files, c.files) << c.arg;
    }
}

// The three parts cover the variable alone, the variable beside -p, where the argument wins, and
// neither of them. In the last, server and user are given but HasLogin is false, so those two
// without a password do not make a login.
TEST(CommandLine, PasswordFromTheEnvironmentIsTakenOnceAndRemoved) {
    {
        ScopedEnv env("VOSTREL_PASSWORD", "fromenv");
        CCmdLineInfoMap info;
        info.Parse({"-sdemo", "-uann"});
        EXPECT_EQ(info.m_strPassword, "fromenv");
        EXPECT_TRUE(info.HasLogin());
        // Parse removes the variable from the process itself, so programs started later do not
        // inherit the password.
        EXPECT_FALSE(wxGetEnv("VOSTREL_PASSWORD", nullptr)) << "not handed on by accident";
    }
    {
        ScopedEnv env("VOSTREL_PASSWORD", "fromenv");
        CCmdLineInfoMap info;
        info.Parse({"-sdemo", "-uann", "-pgiven"});
        EXPECT_EQ(info.m_strPassword, "given");
    }
    ScopedEnv env("VOSTREL_PASSWORD", wxString());
    wxUnsetEnv("VOSTREL_PASSWORD");
    CCmdLineInfoMap info;
    info.Parse({"-sdemo", "-uann"});
    EXPECT_FALSE(info.HasLogin());
}

TEST(Preferences, DefaultsOfAnEmptyProfileAndRoundTrip) {
    // The isolated home has no stored profile, so the first load shows the built-in defaults.
    IsolatedHome home;
    CKorvathAppPreferences p = CKorvathSettings::LoadPreferences();
    EXPECT_TRUE(p.m_bOpenMapValidation);
    EXPECT_TRUE(p.m_bCloseMapBeforeDelete);
    EXPECT_TRUE(p.m_bDisplayDeleteMapWarning);
    EXPECT_TRUE(p.m_bSaveMapBeforeCompile);
    EXPECT_FALSE(p.m_bAutoAdjustExecOrder);
    EXPECT_FALSE(p.m_bShowFullAttrPath);
    EXPECT_TRUE(p.m_bShowBoVarName);
    EXPECT_FALSE(p.m_bShareCodeWnd);
    EXPECT_EQ(p.m_nTabSize, 4);
    EXPECT_EQ(p.m_keys[COPY_KEY], 8u);
    EXPECT_EQ(p.m_keys[SPLIT_KEY], 32u);
    EXPECT_EQ(p.m_keys[CUSTOM_KEY], 0u);
    EXPECT_TRUE(CKorvathSettings::LoadMaximized());

    // Each value written here differs from its default, for example 8 instead of 32 for the split
    // key, so a load that ignored the file would fail the checks below.
    p.m_bCloseMapBeforeDelete = false;
    p.m_bShareCodeWnd = true;
    p.m_nTabSize = 100;  // kept as stored: the sheet applies the range
    p.m_keys[SPLIT_KEY] = 8;
    CKorvathSettings::SavePreferences(p);
    CKorvathAppPreferences q = CKorvathSettings::LoadPreferences();
    EXPECT_FALSE(q.m_bCloseMapBeforeDelete);
    EXPECT_TRUE(q.m_bShareCodeWnd);
    EXPECT_EQ(q.m_nTabSize, 100);
    EXPECT_EQ(q.m_keys[SPLIT_KEY], 8u);
    // The file's text is checked as well as the round trip, because a section or key renamed in
    // both load and save would still pass the round trip but lose the preferences users already
    // have.
    std::string file = ReadFile(CZMUtilWinRegistry::ProfilePath("Korvath"));
    EXPECT_NE(file.find("[Preferences]"), std::string::npos);
    EXPECT_NE(file.find("ShareCodeWnd=1"), std::string::npos);
    EXPECT_NE(file.find("Split_Key=8"), std::string::npos);

    // A stored non-zero flag other than 1 reads as on.
    CZMUtilWinRegistry("Korvath", "Preferences").SetInt("ShowFullAttrPath", 7);
    EXPECT_TRUE(CKorvathSettings::LoadPreferences().m_bShowFullAttrPath);
}

// Stored positions are relative to the work area, and WindowRect adds its origin: 10,25 becomes
// 110,55. A left or top edge that falls below 0 is moved to 0 and the size shrinks by the same
// amount, so -150 gives 100 - 150 = -50 and a width of 500 - 50 = 450. A negative size becomes 0.
TEST(WindowPlacement, RectangleFromTheStoredValues) {
    const wxRect work(100, 30, 1000, 800);
    struct Case { CWindowPlacement p; wxRect expected; };
    const Case cases[] = {
        {{10, 25, 980, 750, true}, wxRect(110, 55, 980, 750)},
        // A negative left edge becomes 0 and the right edge stays where it was.
        {{-150, 25, 500, 400, false}, wxRect(0, 55, 450, 400)},
        {{10, -60, 500, 400, false}, wxRect(110, 0, 500, 370)},
        {{10, 25, 0, 400, false}, wxRect(110, 55, 0, 400)},
        {{10, 25, 500, -5, false}, wxRect(110, 55, 500, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKorvathSettings::WindowRect(c.p, work), c.expected) << c.p.m_x << "," << c.p.m_y;

    IsolatedHome home;
    CWindowPlacement def = CKorvathSettings::LoadPlacement(work);
    EXPECT_EQ(def.m_x, 10);
    EXPECT_EQ(def.m_y, 25);
    EXPECT_EQ(def.m_w, 980);
    EXPECT_EQ(def.m_h, 750);
    EXPECT_TRUE(def.m_bMaximized);

    // Saving subtracts the origin of the work area, 300 - 100 and 230 - 30, and WindowRect adds it
    // again, so the last check gets the same rectangle back.
    CKorvathSettings::SavePlacement(wxRect(300, 230, 640, 480), true, work);
    CWindowPlacement stored = CKorvathSettings::LoadPlacement(work);
    EXPECT_EQ(stored.m_x, 200);
    EXPECT_EQ(stored.m_y, 200);
    EXPECT_EQ(stored.m_w, 640);
    EXPECT_EQ(stored.m_h, 480);
    EXPECT_TRUE(stored.m_bMaximized);
    EXPECT_EQ(CKorvathSettings::WindowRect(stored, work), wxRect(300, 230, 640, 480));
}

// The text starts as "x\n" to show that earlier output stays untouched. A line that already ends
// in \n is taken as it is, including \r\n, while a lone \r at the end is replaced by \n. Breaks
// inside the line stay, and an empty line still adds one break.
TEST(OutputText, OneLineBreakPerLine) {
    struct Case { const char* line; const char* expected; };
    const Case cases[] = {
        {"", "x\n\n"},
        {"abc", "x\nabc\n"},
        {"abc\n", "x\nabc\n"},
        {"abc\r\n", "x\nabc\r\n"},
        {"abc\r", "x\nabc\n"},
        {"two\nlines", "x\ntwo\nlines\n"},
    };
    for (const Case& c : cases) {
        wxString text = "x\n";
        AppendOutputLine(text, c.line);
        EXPECT_EQ(text, c.expected) << c.line;
    }
}

// A row matches when it begins with the text, ignoring case: "ab" finds "Abc" and "abd" but not
// "xab", and "X" finds "xab".
TEST(ListFind, NextAndPreviousOverRows) {
    const std::vector<wxString> rows = {"Abc", "abd", "xab"};
    auto text = [&](int r) { return rows[r]; };
    const int n = 3;
    CListFind find;
    // TextChanged reports the first match but leaves the position at -1, which is why the
    // following Next returns row 0 again instead of row 1.
    EXPECT_EQ(find.TextChanged("ab", n, text), 0);
    EXPECT_EQ(find.GetPosition(), -1);
    EXPECT_EQ(find.Next(n, text), 0) << "Next starts at the top again";
    EXPECT_EQ(find.Next(n, text), 1);
    EXPECT_EQ(find.Next(n, text), -1) << "no wrapping";
    EXPECT_EQ(find.GetPosition(), 1) << "a miss keeps the position";
    EXPECT_EQ(find.Previous(n, text), 0);
    // Unlike Next, a Previous that finds nothing does move the position, back to -1.
    EXPECT_EQ(find.Previous(n, text), -1);
    EXPECT_EQ(find.GetPosition(), -1);
    EXPECT_EQ(find.Previous(n, text), -1) << "nothing before none";

    EXPECT_EQ(find.TextChanged("abcd", n, text), -1) << "longer than every row";
    EXPECT_EQ(find.TextChanged("X", n, text), 2);
    EXPECT_EQ(find.TextChanged("", n, text), -1);
    EXPECT_EQ(find.Next(n, text), -1) << "an empty text does nothing";
}

// When connected, the session's login is used and the current one ignored; otherwise the current
// one counts. Without a server nothing is passed on, so {"", "bob", "pw2"} gives no arguments and
// an empty password. The password is never among the arguments expected here.
TEST(ToolLauncher, LoginAndArguments) {
    const CToolLogin session{"live", "ann", "pw1"};
    struct Case {
        bool connected;
        CToolLogin current;
        std::vector<wxString> expected;
        const char* password;
    };
    const Case cases[] = {
        {true, {"other", "bob", "pw2"}, {"-slive", "-uann"}, "pw1"},
        {false, {"demo", "bob", ""}, {"-sdemo", "-ubob"}, ""},
        {false, {"demo", "", "pw2"}, {"-sdemo"}, "pw2"},
        {false, {"", "bob", "pw2"}, {}, ""},
        {false, {"", "", ""}, {}, ""},
    };
    for (const Case& c : cases) {
        CToolLogin login = ToolLogin(c.connected, session, c.current);
        EXPECT_EQ(ToolArguments(login, {}), c.expected) << c.current.m_strServer;
        EXPECT_EQ(login.m_strPassword, c.password) << c.current.m_strServer;
    }
    EXPECT_EQ(FindToolEntry(32808)->m_program, std::string("tesselin"));
    EXPECT_EQ(FindToolEntry(32803), nullptr);
}

TEST(ToolLauncher, StartsFromAnArgumentVectorWithThePasswordInTheEnvironment) {
    IsolatedHome home;
    TempDir dir;
    // The tool writes what it got into a pipe; reading it waits for the tool.
    wxString out = dir.Pipe("out");
    // The script prints each argument in brackets on its own line, so a split or joined argument
    // would show. ${VOSTREL_PASSWORD-unset} prints "unset" only if the variable is absent; one
    // that is set but empty would print nothing after "env=".
    wxString script = dir.Write("tool.sh", "#!/bin/sh\n{ for a in \"$@\"; do echo \"[$a]\"; done; "
                                           "echo \"env=${VOSTREL_PASSWORD-unset}\"; } > \"" +
                                               out.utf8_string() + "\"\n");
    // The script is started as a program, so it needs execute permission.
    chmod(script.utf8_string().c_str(), 0700);

    const CToolEntry* flowloom = FindToolEntry(32805);
    EXPECT_EQ(ResolveToolProgram(*flowloom, dir.Path()), wxString()) << "not on the path";
    // A configured path counts only if something is there; a missing one resolves to an empty
    // string, just like no path at all.
    CKorvathSettings::SetToolPath("Flowloom", dir.File("missing"));
    EXPECT_EQ(ResolveToolProgram(*flowloom, dir.Path()), wxString());
    CKorvathSettings::SetToolPath("Flowloom", script);
    ASSERT_EQ(ResolveToolProgram(*flowloom, dir.Path()), script);

    // The semicolon, spaces and $( ) would be acted on if a shell saw them. Each value must arrive
    // as one unchanged argument, and the password only through the environment.
    CToolLogin login{"demo; rm -rf x", "ann $(id)", "s3cret"};
    ASSERT_NE(StartTool(script, ToolArguments(login, {}), login.m_strPassword), 0);
    EXPECT_EQ(ReadFile(out), "[-sdemo; rm -rf x]\n[-uann $(id)]\nenv=s3cret\n");

    // The parent now has the variable set, so the tool sees "unset" only if StartTool removes it
    // from the child's environment when the password is empty.
    ScopedEnv inherited("VOSTREL_PASSWORD", "leak");
    ASSERT_NE(StartTool(script, ToolArguments({"demo", "ann", ""}, {}), wxString()), 0);
    EXPECT_EQ(ReadFile(out), "[-sdemo]\n[-uann]\nenv=unset\n")
        << "an empty password is neither a bare -p nor an inherited one";
}
