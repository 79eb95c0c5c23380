// The catalogue reader: sections of a good catalogue, catalogues that cannot be read, the call
// text of signatures, and the catalogue that the build puts beside the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dir.h>
#include <wx/utils.h>

#include <hostilefiles.h>
#include <jdtranslator.h>
#include <program.h>
#include <testsupport.h>

#include "apifile.h"

using vostrel::test::TempDir;

namespace {

const wxString kData = VOSTREL_TEST_DATA;

// Holds standard strings and vectors, so that EXPECT_EQ can compare whole lists and print them
// when they differ.
struct SSection {
    std::vector<std::string> templates, descriptions;
};

// Starts with empty lists on each call. ReadSection appends, so shared lists would mix the entries
// of several sections.
SSection Read(const CApiFile& file, const wxString& section) {
    wxArrayString templates, descriptions;
    file.ReadSection(section, templates, descriptions);
    SSection out;
    for (const wxString& t : templates)
        out.templates.push_back(t.utf8_string());
    for (const wxString& d : descriptions)
        out.descriptions.push_back(d.utf8_string());
    return out;
}

}  // namespace

// Each odd line of the catalogue exercises one rule: an entry before the first section, blanks and
// a carriage return after a header, two headers that differ only in case, an indented "[Map]" that
// is an ordinary entry, a second "[String]" whose entries must not appear, and a line longer than
// MaxLineChars.
TEST(ApiFile, ReadsTheEntriesOfOneSection) {
    TempDir dir;
    // Longer than the 511 characters of one piece, so that the "=" falls into the second piece and
    // the first is skipped as a line without one.
    const std::string longName(600, 'x');
    const wxString path = dir.Write(
        "api.txt",
        "Before=any section\n"
        "[String]  \r\n"
        "String BusObj.getString(String path)=the text\n"
        "a comment line without an equals sign\n"
        "trim({1}, {2})=cuts blanks   \n"
        "setVerb(String verb)=x.y\n"
        "\n"
        "[string]\n"
        "lower()=other case\n"
        " [Map]=is no section start\n"
        "[Map]\n"
        "getName()=name\n"
        "[String]\n"
        "again()=a later section of the same name\n"
        "[Long]\n" + longName + "=long\n");
    CApiFile file(path);
    ASSERT_TRUE(file.IsOpen()) << file.Reason();

    struct Case { const char* section; SSection expected; };
    const Case cases[] = {
        {"String",
         // A return type is dropped from the template, a class qualifier from the description.
         {{"BusObj.getString(String path)", "trim({1}, {2})", "setVerb(String verb)"},
          {"String getString(String path)=the text", "trim({1}, {2})=cuts blanks",
           "setVerb(String verb)=x.y"}}},
        {"string", {{"lower()", " [Map]"}, {"lower()=other case", " [Map]=is no section start"}}},
        {"Map", {{"getName()"}, {"getName()=name"}}},
        {"Absent", {}},
        // A line of 600 characters is read as a piece of 511 and one of 89 (with the "=").
        {"Long", {{std::string(89, 'x')}, {std::string(89, 'x') + "=long"}}},
    };
    // The section name is added to each failure message, since all cases share these two checks.
    for (const Case& c : cases) {
        const SSection got = Read(file, c.section);
        EXPECT_EQ(got.templates, c.expected.templates) << c.section;
        EXPECT_EQ(got.descriptions, c.expected.descriptions) << c.section;
    }
    // Reading appends; reading again starts over at the file's start.
    wxArrayString templates, descriptions;
    // The section has one entry, so two calls on the same lists must give two. One would mean that
    // the lists were cleared, or that the second call did not start again at the top.
    file.ReadSection("Map", templates, descriptions);
    file.ReadSection("Map", templates, descriptions);
    EXPECT_EQ(templates.size(), 2u);
}

// Checks the status, the wording and the absence of entries together, because a refused catalogue
// must show nothing of what was read before the refusal.
TEST(ApiFile, ACatalogueThatCannotBeReadLeavesTheReaderClosed) {
    TempDir dir;
    struct Case { wxString path; CApiFile::EStatus status; const char* says; };
    // The binary case gives its length of 17 because a string built from the literal alone would
    // stop at the zero byte. The large case is nine bytes over the limit: "[String]" with its line
    // feed, then MaxCatalogueBytes blanks.
    std::vector<Case> cases = {
        {dir.File("absent.txt"), CApiFile::MISSING, "does not exist"},
        {dir.Write("binary.txt", std::string("[String]\nf()=a\0b\n", 17)), CApiFile::MALFORMED,
         "is not text"},
        {dir.Write("latin1.txt", "[String]\nf()=caf\xe9\n"), CApiFile::MALFORMED,
         "not UTF-8 text"},
        {dir.Write("empty.txt", ""), CApiFile::MALFORMED, "holds no section"},
        {dir.Write("nosection.txt", "getName()=name\n"), CApiFile::MALFORMED, "holds no section"},
        {dir.Write("large.txt", "[String]\n" + std::string(CApiFile::MaxCatalogueBytes, ' ')),
         CApiFile::MALFORMED, "is larger than 4 MB"},
    };
    // Each path from HostileFiles becomes a further case. One that exists must be reported as
    // UNREADABLE, one that does not as MISSING, with the words that the entry itself carries.
    for (const vostrel::test::SHostileFile& f :
         vostrel::test::HostileFiles(dir, kData + "/hostile", "api.txt"))
        cases.push_back({f.path, f.exists ? CApiFile::UNREADABLE : CApiFile::MISSING, f.says});
    for (const Case& c : cases) {
        CApiFile file(c.path);
        EXPECT_FALSE(file.IsOpen()) << c.path;
        EXPECT_EQ(file.Status(), c.status) << c.path;
        EXPECT_NE(file.Reason().Find(c.says), wxNOT_FOUND) << c.path << ": " << file.Reason();
        EXPECT_TRUE(Read(file, "String").templates.empty()) << c.path;
    }
}

// Covers where arguments and gaps meet: quoting, placeholders beyond the arguments, blanks around
// a parameter, and signatures with empty or absent parentheses.
TEST(ApiFile, FormatsTheCallOfASignature) {
    struct Case {
        std::vector<wxString> args;
        const char* signature;
        const char* prefix;
        const char* suffix;
        bool quote;
        const char* expected;
    };
    // An empty argument is still an argument, so "get({2})" with "" as the second gives get("")
    // and no gap. With two arguments "{3}" is out of range, and "{0}" and "{x}" hold no digit from
    // 1 to 9, so all three stay as gaps.
    const Case cases[] = {
        {{}, "getName(String attr)", "", "", true, "getName(<<String attr>>)"},
        {{"a", "b"}, "put({1}, {2})", "", "", true, "put(\"a\", \"b\")"},
        {{"a", "b"}, "put({1}, {2})", "", "", false, "put(a, b)"},
        {{}, "getVerb()", "", "", true, "getVerb()"},
        {{}, "getVerb(  )", "", "", true, "getVerb()"},
        {{"Customer", ""}, "getString({1}, index)", "", "", true,
         "getString(\"Customer\", <<index>>)"},
        {{"Customer", ""}, "get({2})", "", "", true, "get(\"\")"},
        {{"Customer", "Name"}, "f({3}, {0}, {x}, {1})", "", "", true,
         "f(<<{3}>>, <<{0}>>, <<{x}>>, \"Customer\")"},
        {{}, "setValue(name, value)", "", "", false, "setValue(<<name>>, <<value>>)"},
        {{"Name"}, "set({1}, Object value)", "Cust.", ";", true,
         "Cust.set(\"Name\", <<Object value>>);"},
        {{"Name"}, "set( {1} ,value)", "", "", false, "set(Name, <<value>>)"},
        {{}, "f(a,)", "", "", false, "f(<<a>>, <<>>)"},
        {{}, "noParentheses", "", "", false, "noParentheses()"},
    };
    for (const Case& c : cases) {
        wxArrayString args;
        for (const wxString& a : c.args)
            args.Add(a);
        EXPECT_EQ(FormatApiCall(args, c.signature, c.prefix, c.suffix, c.quote), c.expected)
            << c.signature;
    }
}

namespace {

// The Java text that fills a gap "<<Type name>>" of a call: a value of the type.
wxString GapValue(const wxString& gap) {
    // A gap without a blank is taken whole as the type, since BeforeFirst returns the full text
    // when the character is absent.
    const wxString type = gap.BeforeFirst(' ');
    if (type == "int")
        return "0";
    if (type == "boolean")
        return "false";
    // The cast gives the null a type. With a bare null, javac could not choose between overloads
    // that take different classes.
    return "(" + type + ") null";
}

}  // namespace

// The catalogue that the build puts beside the programs: each call, with its symbols and gaps
// filled as a user would, compiles against the map runtime inside a map's rule code, beside the
// built-in variables that the Execution Context category lists; the relationship calls run and
// reach the server's relationship calls with the relationship and participant chosen (what
// those do on the server's instances is the map runtime's test).
TEST(ApiFile, EveryCallOfTheShippedCatalogueCompiles) {
    // The default constructor looks beside the running executable, so the catalogue has to lie in
    // the folder of the test program.
    const CApiFile file;
    ASSERT_TRUE(file.IsOpen()) << CApiFile::DefaultPath() << ": " << file.Reason();
    // These fill "{1}" and "{2}". The last check of the test looks for the same two words, in this
    // order, in the output of the Java program.
    wxArrayString args;
    args.Add("Customer");
    args.Add("Name");
    wxString calls, relationshipCalls;
    int count = 0, relationshipCount = 0;
    for (const char* section : {"Business Object", "Map", "Relationship", "String",
                                "Execution Context", "Dtp"}) {
        wxArrayString templates, descriptions;
        file.ReadSection(section, templates, descriptions);
        for (size_t i = 0; i < templates.size(); ++i) {
            // Instance calls of a business object are made on one, those of the map on itself.
            wxString receiver;
            // A dot before the parenthesis means that the call already names what it is made on,
            // and a "new " expression needs no receiver. Only the remaining business object calls
            // get one, and their description decides between the array and the single object.
            const wxString head = templates[i].BeforeFirst('(');
            if (wxString(section) == "Business Object" && !head.Contains(".") &&
                !head.StartsWith("new "))
                receiver = descriptions[i].Contains("on a BusObjArray") ? "items." : "obj.";
            wxString call = FormatApiCall(args, templates[i], receiver, ";", true);
            // Each round replaces the first gap, until none is left. "getName(<<String attr>>);"
            // becomes "getName((String) null);", because the text between the marks starts two
            // characters after open and is close - open - 2 long.
            for (size_t open; (open = call.find("<<")) != wxString::npos;) {
                const size_t close = call.find(">>", open);
                ASSERT_NE(close, wxString::npos) << call;
                call = call.substr(0, open) + GapValue(call.substr(open + 2, close - open - 2)) +
                       call.substr(close + 2);
            }
            calls += "\t\t" + call + "\n";
            ++count;
            // Relationship calls are collected a second time because they are also run. The calls
            // of the other sections are only compiled.
            if (wxString(section) == "Relationship") {
                relationshipCalls += "\t\t" + call + "\n";
                ++relationshipCount;
            }
        }
    }
    // Without these two checks, a catalogue whose sections were renamed or emptied would produce a
    // class with no calls, which compiles and passes.
    ASSERT_GT(count, 0);
    ASSERT_GT(relationshipCount, 0);

    TempDir dir;
    // The main method installs a proxy in place of the server's relationships. It prints the
    // method name and the first two arguments, then returns a value that fits the return type: a
    // null for a method returning int would make the proxy throw, hence the 0 there.
    const wxString source = dir.Write(
        "ApiCalls.java",
        ("import vostrel.map.*;\n\npublic class ApiCalls extends BaseMap\n{\n"
         "\tApiCalls()\n\t{\n\t\tsuper(\"ApiCalls\");\n\t}\n\n"
         "\tvoid calls(BusObj obj, BusObjArray items)\n\t{\n" + calls +
         "\t\tBusObj generic = zmGenericBO;\n\t\tString initiator = strInitiator;\n\t}\n\n"
         "\tvoid relationshipCalls()\n\t{\n" + relationshipCalls + "\t}\n\n"
         // The server's relationship calls, each telling what reached it.
         "\tpublic static void main(String[] args)\n\t{\n"
         "\t\tBaseMap.setRelationships((Relationships) java.lang.reflect.Proxy.newProxyInstance(\n"
         "\t\t\tRelationships.class.getClassLoader(), new Class<?>[] { Relationships.class },\n"
         "\t\t\t(proxy, method, a) -> {\n"
         "\t\t\t\tSystem.out.println(method.getName() + \" \" + a[0] + \" \" + a[1]);\n"
         "\t\t\t\tClass<?> r = method.getReturnType();\n"
         "\t\t\t\treturn r == int.class ? (Object) 0 : r == int[].class ? (Object) new int[0]\n"
         "\t\t\t\t\t: r == Object[].class ? (Object) new Object[0] : null;\n"
         "\t\t\t}));\n"
         "\t\tnew ApiCalls().relationshipCalls();\n\t}\n}\n")
            .utf8_string());
    // A missing compiler fails the test rather than skipping it, so a machine that runs this test
    // needs a JDK.
    const wxString javac = FindProgram("javac");
    ASSERT_FALSE(javac.empty()) << "javac not found (install default-jdk-headless)";
    wxArrayString runtime;
    // The runtime is compiled from its sources together with the generated class, so the calls are
    // checked against the current sources and not against an earlier build of them.
    wxDir::GetAllFiles(CJDTranslator::RuntimeSourceDir() + "/vostrel/map", &runtime, "*.java");
    ASSERT_FALSE(runtime.empty());
    // Paths stand in quotes because they may contain blanks. The class files go to the temporary
    // folder, which is the class path of the run below. Lint warnings do not fail the test, as
    // only the exit code is checked.
    wxString command = "\"" + javac + "\" -encoding UTF-8 -Xlint:all -d \"" + dir.Path() +
                       "\" \"" + source + "\"";
    for (const wxString& f : runtime)
        command += " \"" + f + "\"";
    wxArrayString output, errors;
    // Waits for the compiler and collects its output. A launch that fails gives a nonzero result
    // too, so it also ends the test here.
    const long rc = wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    ASSERT_EQ(rc, 0) << wxJoin(errors, '\n') << "\n" << calls;

    const wxString java = FindProgram("java");
    ASSERT_FALSE(java.empty()) << "java not found (install default-jdk-headless)";
    // Emptied so that the count below covers only lines printed by the Java program and none left
    // from the compiler.
    output.clear();
    errors.clear();
    EXPECT_EQ(wxExecute("\"" + java + "\" -cp \"" + dir.Path() + "\" ApiCalls", output, errors,
                        wxEXEC_SYNC | wxEXEC_NODISABLE),
              0)
        << wxJoin(errors, '\n') << "\n" << relationshipCalls;
    // The proxy prints one line per call that reaches it, so a call that never got there, or one
    // that caused several, changes the count.
    EXPECT_EQ(static_cast<int>(output.size()), relationshipCount) << wxJoin(output, '\n');
    // The proxy ends each line with the two arguments it received, so this fails when a call
    // passes them in the wrong order or drops one.
    for (const wxString& line : output)
        EXPECT_TRUE(line.EndsWith(" Customer Name")) << line;
}
