// The server's map compiler: the class of a map compiles in the helper JVM and is kept with the
// map; the maps its code calls are found; each kind of fault gives its report line with the right
// code-position number; a helper that cannot start, answers garbage or dies mid-compile gives a
// clear line and the next compile starts a new one; compiling a text stores nothing.
#include <map>

#include <chrono>

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include "definitionfile.h"
#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "mapcompilerfixture.h"
#include "testsupport.h"

using hostlinktest::ShellHelper;
using vostrel::test::IsolatedHome;

// A character that is not an ASCII letter or digit becomes its hexadecimal code between
// underscores, after the prefix "Map". The underscore is replaced too: "a b" gives Mapa_20_b and
// "a_20_b" gives Mapa_5f_20_5f_b, so two map names cannot meet in one class.
TEST(MapClass, ClassNamesAreJavaNamesAndNeverShared) {
    struct Case { const char* map; const char* className; };
    // The code is the character's Unicode number, not its UTF-8 bytes: the two bytes c3 bc are one
    // character and give _fc_. The last literal is split because a hexadecimal escape in C++ would
    // take the following "d" as one more digit.
    for (const Case& c : {Case{"SalesOrderToInvoice", "MapSalesOrderToInvoice"},
                          Case{"a b", "Mapa_20_b"}, Case{"a_20_b", "Mapa_5f_20_5f_b"},
                          Case{"v1.2", "Mapv1_2e_2"}, Case{"s\xc3\xbc" "d", "Maps_fc_d"}})
        EXPECT_EQ(CJDMapClass::ClassNameFor(wxString::FromUTF8(c.map)), c.className) << c.map;
}

// A name counts only when a whole string literal is the first argument of a call to exactly
// runSubmap. A variable, a literal joined to something else, a longer identifier, a comment, a
// string that merely contains a call and an unclosed literal yield nothing. Java escapes are
// resolved: octal 101 is 65, the letter A.
TEST(MapClass, TheMapsCodeCallsByNameAreFound) {
    struct Case { const char* submap; const char* code; std::vector<wxString> called; };
    const Case cases[] = {
        {"", "runSubmap(\"A\", s);", {"A"}},
        {"A", "x = runSubmap (\n \"B\" ,s); y = runSubmap(\"A\", s);", {"A", "B"}},
        {"", "runSubmap(\"Sub\\\"Map\\u00fc\\101\", s)", {wxString::FromUTF8("Sub\"Map\xc3\xbc" "A")}},
        {"", "// runSubmap(\"A\", s)\n/* runSubmap(\"B\", s) */ s = \"runSubmap(\\\"C\\\", s)\";", {}},
        {"", "runSubmap(name, s); runSubmap(\"A\" + n, s); myrunSubmap(\"B\", s); runSubmapX(\"C\", s);",
         {}},
        {"", "runSubmap(\"open", {}},
    };
    for (const Case& c : cases) {
        // The whole piece is passed, not just its code, because a rule can name its map in the
        // submap field as well. In the second case "A" stands in both places and is still listed
        // once, before "B".
        CJDMapCode piece{7, "Dst", wxString::FromUTF8(c.code), c.submap};
        const wxArrayString called = CJDMapClass::CalledMaps(piece);
        EXPECT_EQ(std::vector<wxString>(called.begin(), called.end()), c.called) << c.code;
    }
}

TEST_F(MapCompiler, CompiledClassIsKeptUntilTheNextSave) {
    CJDMap* map = Store("Good", GoodMap());
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->IsMapCompiled());
    wxArrayString report;
    // The leftover line shows that a compile empties the report it is given, instead of adding to
    // it.
    report.push_back("left from before");
    EXPECT_TRUE(map->CompileMap(report));
    EXPECT_TRUE(report.empty()) << wxJoin(report, '\n');
    EXPECT_TRUE(map->IsMapCompiled());
    EXPECT_TRUE(StoredClass("Good").StartsWith("MapGood yv66vg"));  // a class file's magic
    // Refresh comes before the second check so that the compiled state must come from the
    // repository and not from what the object remembers of its own compile.
    ASSERT_EQ(map->Refresh(), 1);
    EXPECT_TRUE(map->IsMapCompiled());

    // Saving drops the stored class even though the text is the same, so a class cannot outlive
    // the text it was made from. StoredClass reads through a connection of its own and sees what
    // was really written.
    ASSERT_TRUE(map->SaveMap("Good", false));
    EXPECT_FALSE(map->IsMapCompiled());
    EXPECT_EQ(StoredClass("Good"), "");
}

TEST_F(MapCompiler, EachFaultGivesItsReportLine) {
    // This map stays stored for the whole test, because the case of a submap that does not compile
    // refers to it by name.
    CJDMapContent broken = GoodMap();
    broken.m_rules[0].m_strCode = "nothing();\n";
    Store("Broken", broken);
    struct Case {
        const char* name;
        std::function<void(CJDMapContent&)> spoil;
        const char* line;      // the report line up to its message
        const char* message;   // part of the message
    };
    const Case cases[] = {
        {"rule code", [](CJDMapContent& c) { c.m_rules[1].m_strCode = "int x = 1;\nnothing(x);\n"; },
         "\tBad\trule\t12\t2\t", "cannot find symbol"},
        {"verb code", [](CJDMapContent& c) { c.m_verbCodes[0].m_strCode = "Dst.setVerb(42);"; },
         "\tBad\tverb code\t20\t1\t", "int cannot be converted to java.lang.String"},
        {"local declarations", [](CJDMapContent& c) { c.m_strLocalDeclaration = "int a;\nint = 2;"; },
         "Map 'Bad', local declarations, line 2: ", "expected"},
        {"file declarations", [](CJDMapContent& c) { c.m_strFileDeclaration += "import no.such.Type;"; },
         "Map 'Bad', file declarations, line 2: ", "no.such"},
        {"business object gone",
         [](CJDMapContent& c) { c.m_busObjs[0].m_strType = "Vanished"; },
         "Map 'Bad': business object 'Src' is of type 'Vanished', which is not on the server.", ""},
        {"missing submap", [](CJDMapContent& c) { c.m_rules[0].m_strSubmap = "Nowhere"; },
         "\tBad\trule\t7\t0\tSubmap 'Nowhere' does not exist on the server.", ""},
        {"missing map called from rule code",
         [](CJDMapContent& c) {
             c.m_rules[0].m_strCode = "BusObj[] r = runSubmap(\"Nowhere\", new BusObj[] { Src });\n";
         },
         "\tBad\trule\t7\t0\tSubmap 'Nowhere' does not exist on the server.", ""},
        {"missing map called from verb code",
         [](CJDMapContent& c) { c.m_verbCodes[0].m_strCode = "runSubmap ( \"Nowhere\" , null);\n"; },
         "\tBad\tverb code\t20\t0\tSubmap 'Nowhere' does not exist on the server.", ""},
        {"submap that does not compile", [](CJDMapContent& c) { c.m_rules[1].m_strSubmap = "Broken"; },
         "\tBad\trule\t12\t0\tSubmap 'Broken' is not compiled and does not compile; compile it "
         "to see its errors.", ""},
        {"unclosed brace", [](CJDMapContent& c) { c.m_rules[0].m_strCode = "if (true) {\nint x;\n"; },
         "\tBad\trule\t7\t2\t", ""},
        {"brace closed once too often", [](CJDMapContent& c) { c.m_verbCodes[0].m_strCode = "}\n"; },
         "\tBad\tverb code\t20\t1\t", ""},
        {"two braces left open", [](CJDMapContent& c) { c.m_rules[1].m_strCode = "{ {\nint x;\n"; },
         "\tBad\trule\t12\t", ""},
        // The comment runs to the end of the class: the compiler's line about the end of the file
        // leads back to the rule too.
        {"unclosed comment", [](CJDMapContent& c) { c.m_rules[0].m_strCode = "int x; /* open\nint y;\n"; },
         "\tBad\trule\t7\t", ""},
        {"unclosed comment in local declarations",
         [](CJDMapContent& c) { c.m_strLocalDeclaration = "int a; /* open\n"; },
         "Map 'Bad', local declarations, line ", ""},
        {"unclosed comment in verb code",
         [](CJDMapContent& c) { c.m_verbCodes[0].m_strCode = "/*\nDst.setVerb(\"Create\");\n"; },
         "\tBad\tverb code\t20\t", ""},
        {"instance name not a Java name", [](CJDMapContent& c) { c.m_busObjs[1].m_strName = "class"; },
         "Map 'Bad': the business object 'class' cannot be compiled: its name is not a Java name.",
         ""},
    };
    // Each case spoils a fresh GoodMap and saves it again under the same name, so faults do not
    // add up from case to case.
    for (const Case& c : cases) {
        CJDMapContent content = GoodMap();
        c.spoil(content);
        CJDMap* map = Store("Bad", content);
        wxArrayString report;
        EXPECT_FALSE(map->CompileMap(report)) << c.name;
        // This has to end the test: with an empty report the loop below would check nothing and
        // pass.
        ASSERT_FALSE(report.empty()) << c.name;
        // A brace that does not match may give the compiler more errors: each leads to the rule.
        for (const wxString& line : report) {
            EXPECT_TRUE(line.StartsWith(c.line)) << c.name << ": " << line;
            EXPECT_TRUE(line.Contains(c.message)) << c.name << ": " << line;
        }
        // The label decides here: a case whose name contains "brace" or "unclosed" may give
        // several lines, while another must give exactly one. Keep this in mind when naming a new
        // case.
        if (!wxString(c.name).Contains("brace") && !wxString(c.name).Contains("unclosed")) {
            EXPECT_EQ(report.size(), 1u) << c.name << ": " << wxJoin(report, '\n');
        }
        EXPECT_FALSE(map->IsMapCompiled()) << c.name;
        EXPECT_EQ(StoredClass("Bad"), "") << c.name;
    }
}

// CompileMapText compiles a text that is not saved, under the name of the map it is called on. The
// test compares the stored text and class before and after one failing and one successful compile.
TEST_F(MapCompiler, CompilingATextStoresNothing) {
    CJDMap* map = Store("Stored", GoodMap());
    wxArrayString report;
    ASSERT_TRUE(map->CompileMap(report));
    const wxString classBefore = StoredClass("Stored");

    CJDMapContent reduced = GoodMap();
    // Only rule 12 is left, with the fault on its first line, so the report must say 12 and 1.
    // These numbers can only come from the text passed in, since the stored map's code compiles.
    reduced.m_rules = {{12, "Dst.Name", "undefined();\n", {}}};
    m_contents["reduced text"] = reduced;
    EXPECT_FALSE(map->CompileMapText("reduced text", report));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_TRUE(report[0].StartsWith("\tStored\trule\t12\t1\t")) << report[0];

    reduced.m_rules[0].m_strCode = "Dst.setWithCreate(\"Name\", \"x\");\n";
    // m_contents holds a copy, so the corrected rule has to be put there again before the reader
    // can return it.
    m_contents["reduced text"] = reduced;
    EXPECT_TRUE(map->CompileMapText("reduced text", report)) << wxJoin(report, '\n');
    EXPECT_TRUE(report.empty());

    wxString text;
    // Store saves a map's own name as its text, so "Stored" here means that "reduced text" did not
    // replace it.
    ASSERT_TRUE(map->LoadMap(text, false));
    EXPECT_EQ(text, "Stored");
    ASSERT_EQ(map->Refresh(), 1);
    EXPECT_TRUE(map->IsMapCompiled());
    EXPECT_EQ(StoredClass("Stored"), classBefore);
}

TEST_F(MapCompiler, AFailingHelperGivesALineAndTheNextCompileStartsANewOne) {
    CJDMap* map = Store("Good", GoodMap());
    struct Case {
        const char* name;
        std::vector<wxString> helper;
        const char* line;
        int limitMs = 0;  // the compile's time limit when not 0
    };
    // The helper first writes READY 1, then reads a request and answers in lines up to an END
    // line. Each script breaks this at a different point. An END OK with no class before it counts
    // as garbage. With exec, sleep takes over the shell's process, so ending the helper leaves no
    // child behind. The limit of 200 ms appears in the message as 0.2 seconds.
    const Case cases[] = {
        {"no such program", {"/nonexistent/java"},
         "The map compiler cannot start: /nonexistent/java: No such file or directory."},
        {"ends before it is ready", ShellHelper("exit 1"),
         "The map compiler did not start: /bin/sh ended before it was ready"},
        {"answers garbage when started", ShellHelper("echo hello"),
         "The map compiler did not start: it answered 'hello'."},
        {"dies mid-compile", ShellHelper("echo 'READY 1'; read request; kill -9 $$"),
         "The map compiler stopped during the compile: the program ended."},
        {"answers garbage", ShellHelper("echo 'READY 1'; read request; echo nonsense"),
         "The map compiler answered what it should not: 'nonsense'."},
        {"claims success without a class", ShellHelper("echo 'READY 1'; read r; echo 'END OK'"),
         "The map compiler answered what it should not: 'END OK'."},
        {"never finishes", ShellHelper("echo 'READY 1'; read request; exec sleep 600"),
         "The map compiler did not finish within 0.2 seconds; the compile was stopped.", 200},
    };
    for (const Case& c : cases) {
        dm->SetMapCompilerCommand(c.helper);
        if (c.limitMs)
            dm->MapCompiler()->SetTimeLimit(std::chrono::milliseconds(c.limitMs));
        wxArrayString report;
        EXPECT_FALSE(map->CompileMap(report)) << c.name;
        ASSERT_EQ(report.size(), 1u) << c.name;
        EXPECT_TRUE(report[0].StartsWith(c.line)) << c.name << ": " << report[0];
        EXPECT_FALSE(map->IsMapCompiled()) << c.name;
    }
    // Back to the real helper: compiles again, twice with the same JVM.
    dm->SetMapCompilerCommand({});
    for (int round = 0; round < 2; ++round) {
        wxArrayString report;
        EXPECT_TRUE(map->CompileMap(report)) << wxJoin(report, '\n');
    }
}

// The script answers one compile, then waits in its second read. That read returns when the input
// closes, and only then is the file made, whose path the script receives as $0.
TEST_F(MapCompiler, TheHelperEndsAtDisconnect) {
    CJDMap* map = Store("Good", GoodMap());
    vostrel::test::TempDir dir;
    const wxString ended = dir.File("ended");
    // A helper that leaves a file behind once its input is closed.
    dm->SetMapCompilerCommand(ShellHelper(
        "echo 'READY 1'; read request; echo 'DIAG 0 once'; echo 'END FAILED'; read more; "
        "touch \"$0\"",
        ended));
    wxArrayString report;
    EXPECT_FALSE(map->CompileMap(report));
    EXPECT_EQ(wxJoin(report, '\n'), "Map 'Good': once");
    EXPECT_FALSE(wxFileExists(ended));
    dm->Disconnect();
    // There is no waiting here, so the check relies on Disconnect returning only after the helper
    // has ended.
    EXPECT_TRUE(wxFileExists(ended));
}

// The protocol is made of lines, so an escaped text must not hold a line feed. The backslash needs
// escaping as well: otherwise a text with a backslash followed by n would come back as a line
// feed.
TEST(MapCompilerProtocol, EscapingRoundTrips) {
    for (const char* text : {"", "plain", "a\\nb", "line\nend\r\n", "\\", "tab\there \xc3\xa9"}) {
        const wxString t = wxString::FromUTF8(text);
        const std::string escaped = CJDMapCompiler::Escape(t);
        EXPECT_EQ(escaped.find('\n'), std::string::npos) << text;
        EXPECT_EQ(CJDMapCompiler::Unescape(escaped), t) << text;
    }
}

// A map whose submaps are not compiled compiles them first, so that maps compile in any order,
// also when they call each other or call them from code.
TEST_F(MapCompiler, SubmapsThatAreNotCompiledAreCompiledFirst) {
    // Only the submap field changes and the code stays GoodMap's, so the field alone makes the
    // callee a map to compile first.
    auto calling = [](const wxString& callee) {
        CJDMapContent c = GoodMap();
        c.m_rules[1].m_strSubmap = callee;
        return c;
    };
    Store("Caller", calling("Middle"));
    Store("Middle", calling("Caller"));
    Store("Last", GoodMap());
    // Changing a content after Store still takes effect: the saved text is just the map's name,
    // and the reader looks the content up when the map is compiled.
    m_contents["Middle"].m_rules[0].m_strSubmap = "Last";
    // A map that code calls by name is compiled first too.
    Store("Coded", GoodMap());
    m_contents["Last"].m_verbCodes[0].m_strCode += "runSubmap(\"Coded\", new BusObj[] { Src });\n";
    // Only Caller is compiled directly. It needs Middle, which needs Last and again Caller; Last
    // needs Coded through its verb code. The circle has to end at Caller, whose compile is still
    // under way.
    CJDMap* caller = dm->GetJDMap("Caller", "2.0.0");
    wxArrayString report;
    EXPECT_TRUE(caller->CompileMap(report)) << wxJoin(report, '\n');
    for (const char* name : {"Caller", "Middle", "Last", "Coded"}) {
        EXPECT_NE(StoredClass(name), "") << name;
        CJDMap* map = dm->GetJDMap(name, "2.0.0");
        ASSERT_EQ(map->Refresh(), 1);
        EXPECT_TRUE(map->IsMapCompiled()) << name;
    }
}
