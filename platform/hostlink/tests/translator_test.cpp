// The code translator: the Java of every rule kind and of the verb-code templates compiles against
// the map runtime library and does what the rule says when run (a Submap between attributes of
// cardinality n maps every child); conversion levels; rules that cannot be written fail; texts
// that reach the code cannot change the program.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using vostrel::test::TempDir;

namespace {

// Feeds rules to CJDTranslator and judges the Java it writes mostly by running it. The main test
// turns each rule into a method of one generated class, compiles that class with the runtime
// sources found here, and compares the values its main prints with the expected ones. The helpers
// build attributes, write the verb templates and drive the JDK tools through a shell. The
// remaining tests need no JDK: they check conversion levels, refused rules, literal escaping and
// the effect of a server logon on the generated code.
const wxString kRuntimeDir = CJDTranslator::RuntimeSourceDir() + "/vostrel/map";

// javac and java from JAVA_HOME or PATH.
wxString FindJdkTool(const wxString& tool) {
    wxString home;
    // JAVA_HOME wins when it holds the tool; otherwise the search falls through to PATH. An empty
    // result means not found, which CompileAndRun reports.
    if (wxGetEnv("JAVA_HOME", &home) && wxFileExists(home + "/bin/" + tool))
        return home + "/bin/" + tool;
    wxString path;
    wxGetEnv("PATH", &path);
    wxStringTokenizer dirs(path, ":");
    while (dirs.HasMoreTokens()) {
        const wxString candidate = dirs.GetNextToken() + "/" + tool;
        if (wxFileExists(candidate))
            return candidate;
    }
    return "";
}

// Runs a command line (arguments already quoted) with its error output joined to its output.
int Run(const wxString& command, std::string& output) {
    output.clear();
    // popen hands the text to a shell, so callers must pass each path through Quote first.
    FILE* pipe = popen((command + " 2>&1").utf8_string().c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t n;
    // Appends by length, so a zero byte in the output does not cut it short.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // This is the wait status, not the plain exit code, so callers may only compare it with 0. A
    // pipe that could not be opened gives -1, which also counts as failure.
    return pclose(pipe);
}

// Nothing is special to the shell inside single quotes except the quote itself, so each one closes
// the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
wxString Quote(const wxString& arg) {
    wxString quoted = arg;
    quoted.Replace("'", "'\\''");
    return "'" + quoted + "'";
}

wxString Numbered(const wxString& source) {
    wxString out;
    int line = 1;
    // Blank lines must be returned too, or the numbers would drift from those in javac's messages:
    // "a", an empty line and "b" are numbered 1, 2 and 3.
    wxStringTokenizer lines(source, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
        out += wxString::Format("%4d  %s\n", line++, lines.GetNextToken());
    return out;
}

// Compiles `source` as class `className` together with the runtime library into `dir`, then runs
// its main. False (with the reason in `output`) when either fails.
bool CompileAndRun(const TempDir& dir, const wxString& className, const wxString& source,
                   std::string& output) {
    const wxString javac = FindJdkTool("javac"), java = FindJdkTool("java");
    if (javac.empty() || java.empty()) {
        output = "javac or java not found (install default-jdk-headless)";
        return false;
    }
    // Java requires a public class to sit in a file of its own name, so className must match the
    // class declared in source.
    const wxString file = dir.Write(className + ".java", source.utf8_string());
    const wxString classes = dir.File("classes");
    wxMkdir(classes);
    // With every lint check on and warnings treated as errors, generated code that merely causes a
    // warning fails the test.
    wxString command = Quote(javac) + " -encoding UTF-8 -Xlint:all -Werror -d " + Quote(classes);
    wxArrayString runtime;
    wxDir::GetAllFiles(kRuntimeDir, &runtime, "*.java");
    // Stops with a clear reason here; otherwise the compiler would report every runtime type as
    // unknown.
    if (runtime.empty()) {
        output = "no runtime sources in " + kRuntimeDir.utf8_string();
        return false;
    }
    for (const wxString& f : runtime)
        command += " " + Quote(f);
    command += " " + Quote(file);
    // On a compile error the numbered source follows the messages, so a reported line can be
    // looked up in the test log.
    if (Run(command, output) != 0) {
        output += "\n" + Numbered(source).utf8_string();
        return false;
    }
    // Run clears output first, so on success it holds only what the program printed. An uncaught
    // exception or a non-zero System.exit makes the result false.
    return Run(Quote(java) + " -cp " + Quote(classes) + " " + className, output) == 0;
}

// The text's UTF-16 units in hex, as the test map prints its values.
std::string Utf16Hex(const wxString& text) {
    std::string out;
    for (wxUniChar c : text) {
        wxUint32 v = c.GetValue();
        if (v > 0xffff) {
            // Splits a character above U+FFFF into a surrogate pair, as Java stores it. U+1F600
            // leaves 0xf600; its upper part 0x3d gives d83d and its low ten bits 0x200 give de00.
            v -= 0x10000;
            out += wxString::Format("%04x%04x", 0xd800 + (v >> 10), 0xdc00 + (v & 0x3ff)).utf8_string();
        } else {
            out += wxString::Format("%04x", v).utf8_string();
        }
    }
    return out;
}

// Builds one end of a rule. The default is a single empty delimiter of level 1, which puts nothing
// between values in a join and picks the second part when used as a split destination.
CJDBusObjAttr Attr(const wxString& bo, const wxString& boType, const wxString& path,
                   const wxString& type, CJDDelimiterList delimiters = {CJDDelimiter("", 1)}) {
    CJDBusObjAttr a;
    a.SetBOName(bo);
    a.SetBODefName(boType);
    a.SetBODefVer("2.0.0");
    a.SetAttrName(path);
    a.SetType(type);
    a.SetDelimiters(std::move(delimiters));
    return a;
}
// A temporary variable differs from a business-object attribute in having no definition name.
CJDBusObjAttr Tmp(const wxString& bo, const wxString& path, const wxString& type) {
    return Attr(bo, "", path, type);
}
// A constant travels as an attribute whose name is the value written as Java source, with no
// object and no type. Text therefore needs its own quotes, as in Const("\"abc\"").
CJDBusObjAttr Const(const wxString& value) {
    return Attr("", "", value, "");
}
// One delimiter per character, as the session passes them.
CJDDelimiterList Chars(const wxString& text, int level) {
    // Chars(",;", 1) gives two delimiters, "," and ";", both of level 1, rather than one
    // two-character separator.
    CJDDelimiterList list;
    for (wxUniChar c : text)
        list.emplace_back(wxString(c), level);
    return list;
}

// The verb code of the verb view's templates (top-level or child destination; constant verb or
// a source business object's verb), with the values inserted as given.
wxString VerbCode(int sourceKind, const wxString& srcBo, const wxString& srcAttr,
                  const wxString& destBo, const wxString& destAttr, const wxString& destType,
                  const wxString& verb) {
    // Lines are kept with their tab count and only joined at the end, so the nesting of the Java
    // stays readable in the calls below.
    std::vector<std::pair<int, wxString>> lines;
    auto L = [&](int tabs, const wxString& text) { lines.emplace_back(tabs, text); };
    // The message is placed inside a Java string literal. The quotes around getName() close and
    // reopen that literal, so the map's name is fetched when the code runs.
    const wxString message =
        destAttr.empty()
            ? wxString::Format("Invalid data encountered when attempting to set the verb of business object "
                               "'%s' while running map \\'\" + getName() + \"\\'.", destBo)
            : wxString::Format("Invalid data encountered when attempting to set the verb of '%s' attribute of "
                               "business object '%s' while running map \\'\" + getName() + \"\\'.",
                               destAttr, destBo);
    // Writes the null check for one variable. Its last line closes a brace that it did not open:
    // the caller must already have written the "{" of the retrieve block.
    auto validation = [&](const wxString& var, const wxString& what) {
        L(2, "if(dataValidationLevel >= 1)");
        L(2, "{");
        L(3, "if(" + var + " == null)");
        L(3, "{");
        L(4, "String warningMessage = \"" + message + " The " + what + " was \\'null\\'.\";");
        L(0, "");
        L(4, "//");
        L(4, "// Log a warning about this failure.");
        L(4, "//");
        L(4, "logWarning(warningMessage);");
        L(4, "if(failOnInvalidData)");
        L(4, "{");
        L(5, "//");
        L(5, "// Fail the map execution with a warning message");
        L(5, "//");
        L(5, "throw new MapFailureException(warningMessage);");
        L(4, "}");
        L(3, "}");
        L(2, "}");
        L(1, "}");
    };
    L(0, "{");
    L(1, "String _zm_VerbSourceValue = null;");
    L(0, "");
    L(1, "//");
    L(1, "// RETRIEVE SOURCE");
    L(1, "//");
    L(1, "{");
    // Kind 0 uses the constant verb. Any other kind reads the verb from srcBo itself when srcAttr
    // is empty, or from the child it names.
    if (sourceKind == 0) {
        L(2, "// Setting to a constant verb <" + verb + ">");
        L(2, "_zm_VerbSourceValue = \"" + verb + "\";");
    } else if (srcAttr.empty()) {
        L(2, "// Get verb from top level business object");
        L(2, "_zm_VerbSourceValue = " + srcBo + ".getVerb();");
    } else {
        L(2, "// Get verb from child business object");
        L(2, "BusObj _zm_fromBusObj = " + srcBo + ".getBusObj(\"" + srcAttr + "\");");
        // A missing source child leaves the value null instead of raising an exception, and the
        // validation that follows deals with it.
        L(2, "if(_zm_fromBusObj != null)");
        L(2, "{");
        L(3, "_zm_VerbSourceValue = _zm_fromBusObj.getVerb();");
        L(2, "}");
    }
    L(0, "");
    validation("_zm_VerbSourceValue", "source value");
    L(0, "");
    // Declared outside the retrieve block, because the final setVerb below needs it after that
    // block has closed.
    L(1, "BusObj _zm_VerbDestBusObj = null;");
    L(0, "");
    L(1, "//");
    L(1, "// RETRIEVE DESTINATION");
    L(1, "//");
    L(1, "{");
    if (destAttr.empty()) {
        L(2, "//Setting verb to that of top level business object");
        L(2, "_zm_VerbDestBusObj = " + destBo + ";");
    } else {
        L(2, "//Setting verb to that of child business object");
        L(2, "_zm_VerbDestBusObj = " + destBo + ".getBusObj(\"" + destAttr + "\");");
        // A missing destination child is created, but attached only when there is a verb to set,
        // so a null source does not leave an empty child behind.
        L(2, "if(_zm_VerbDestBusObj == null)");
        L(2, "{");
        L(3, "_zm_VerbDestBusObj = new BusObj(\"" + destType + "\");");
        L(3, "if((_zm_VerbSourceValue != null) && (_zm_VerbDestBusObj != null))");
        L(4, destBo + ".setWithCreate(\"" + destAttr + "\", _zm_VerbDestBusObj);");
        L(2, "}");
    }
    L(0, "");
    validation("_zm_VerbDestBusObj", "destination business object");
    L(0, "");
    L(0, "");
    // With validation off, or set only to warn, execution gets here with nulls; the test then
    // skips the assignment.
    L(1, "if((_zm_VerbSourceValue != null) && (_zm_VerbDestBusObj != null))");
    L(1, "{");
    L(2, "_zm_VerbDestBusObj.setVerb(_zm_VerbSourceValue);");
    L(1, "}");
    L(0, "}");
    wxString code;
    // Lines are joined by newlines with none after the last, and empty lines get no tabs.
    for (size_t i = 0; i < lines.size(); ++i)
        code += (i ? "\n" : "") + (lines[i].second.empty() ? wxString() : wxString('\t', lines[i].first) +
                                                                              lines[i].second);
    return code;
}

// A text that would break out of a string literal or a line comment if written as it is.
const wxString kHostile = wxString::FromUTF8(
    "q\"uote'; System.exit(3); \" \\ back\\u000a \\u0022 \\\\u0022 nl\n cr\r tab\t */ /* // "
    "\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80 \x01"
    "7 end\\");

}  // namespace

TEST(TranslatorTest, RuleAndVerbCodeCompilesAndRuns) {
    CJDTranslator t;
    // The definitions the server would read: which child attributes hold many objects.
    std::map<wxString, std::vector<CRepoAttr>> definitions;
    // Builds a child-object attribute, where cardinality "n" means many children and "1" a single
    // one.
    auto child = [](const char* name, const char* type, const char* cardinality) {
        CRepoAttr a;
        a.name = name;
        a.typeName = type;
        a.cardinality = cardinality;
        a.isSimple = false;
        return a;
    };
    definitions["Customer"] = {child("Address", "Address", "n"), child("Parent", "Customer", "1")};
    definitions["Contact"] = {child("Places", "Address", "n"), child("Homes", "Address", "n"),
                              child("Sub", "Contact", "1"), child("Home", "Address", "1")};
    // Answers for Customer and Contact only and returns false for other types such as Address. It
    // reads the map by reference, so definitions must stay alive while rules are generated.
    t.SetDefinitionReader([&](const wxString& type, CRepoDef& def) {
        const auto found = definitions.find(type);
        if (found == definitions.end())
            return false;
        def.name = type;
        def.attrs = found->second;
        return true;
    });
    // One rule: how to write its code, the Java expression that reads its result, and the value
    // expected there.
    struct Rule {
        const char* label;
        std::function<bool(wxString&)> generate;
        const char* check;   // Java expression of the result in main (m is the map)
        wxString expected;   // "<null>": the result is null
    };
    const wxString kNull = "<null>";
    const wxString sep = wxString::FromUTF8("\"\\u000a\n\\ \xc3\xa9");
    // All rules run on one map object and the results are printed only after the last one. A new
    // rule should write to a destination of its own, or it may overwrite what an earlier rule's
    // check reads.
    const std::vector<Rule> rules = {
        {"move", [&](wxString& c) { return t.Icopy({Attr("ObjCustomer", "Customer", "First", "String")},
                                                   {Attr("ObjContact", "Contact", "GivenName", "String")}, c); },
         "m.ObjContact.get(\"GivenName\")", "Ann"},
        {"move string to integer", [&](wxString& c) { return t.Icopy({Attr("ObjCustomer", "Customer", "Age", "String")},
                                                   {Attr("ObjContact", "Contact", "Age", "Integer")}, c); },
         "m.ObjContact.get(\"Age\")", "42"},
        {"move double to integer", [&](wxString& c) { return t.Icopy({Attr("ObjCustomer", "Customer", "Score", "Double")},
                                                   {Attr("ObjContact", "Contact", "Rank", "Integer")}, c); },
         "m.ObjContact.get(\"Rank\")", "3"},
        {"move unconvertible value", [&](wxString& c) { return t.Icopy({Attr("ObjCustomer", "Customer", "First", "String")},
                                                   {Attr("ObjContact", "Contact", "Count", "Integer")}, c); },
         "m.ObjContact.get(\"Count\")", kNull},
        {"move through multiple child", [&](wxString& c) {
             return t.Icopy({Attr("ObjCustomer", "Customer", "Address[0].City", "String")},
                            {Attr("ObjContact", "Contact", "Location[0].Town", "String")}, c); },
         "m.ObjContact.get(\"Location[0].Town\")", "Oslo"},
        {"move child object", [&](wxString& c) {
             // Moves the whole first address rather than one value; reading Home.City shows that
             // its contents came along.
             return t.Icopy({Attr("ObjCustomer", "Customer", "Address[0]", "Address")},
                            {Attr("ObjContact", "Contact", "Home", "Address")}, c); },
         "m.ObjContact.get(\"Home.City\")", "Oslo"},
        {"move from temporary", [&](wxString& c) { return t.Icopy({Tmp("ObjTemporary", "Count", "Integer")},
                                                   {Attr("ObjContact", "Contact", "Visits", "Long")}, c); },
         "m.ObjContact.get(\"Visits\")", "5"},
        {"move to temporary", [&](wxString& c) { return t.Icopy({Attr("ObjCustomer", "Customer", "Last", "String")},
                                                   {Tmp("ObjTemporary", "LastName", "String")}, c); },
         "m.getTmpBusObj(\"ObjTemporary\").get(\"LastName\")", "Lee"},
        {"join", [&](wxString& c) {
             // A level 1 delimiter goes before its value and a level 2 delimiter after it: "<" and
             // Ann, a space and 42, "/" and Lee, then ">" give "<Ann 42/Lee>".
             return t.Ijoin({Attr("ObjCustomer", "Customer", "First", "String", Chars("<", 1)),
                             Attr("ObjCustomer", "Customer", "Age", "Integer", Chars(" ", 1)),
                             [] { auto a = Attr("ObjCustomer", "Customer", "Last", "String", Chars("/", 1));
                                  // Adds the closing delimiter by changing a copy of the list and
                                  // setting it back.
                                  auto d = a.GetDelimiters(); d.emplace_back(">", 2); a.SetDelimiters(d); return a; }()},
                            {Attr("ObjContact", "Contact", "FullName", "String")}, c); },
         "m.ObjContact.get(\"FullName\")", "<Ann 42/Lee>"},
        {"join with escaped separators", [&](wxString& c) {
             return t.Ijoin({Attr("ObjCustomer", "Customer", "First", "String"),
                             Attr("ObjCustomer", "Customer", "Last", "String", {CJDDelimiter(sep, 1)})},
                            {Attr("ObjContact", "Contact", "Joined", "LongText")}, c); },
         "m.ObjContact.get(\"Joined\")", "Ann" + sep + "Lee"},
        {"split", [&](wxString& c) {
             // The source's delimiters are alternatives, and the destination's level is a
             // zero-based part number. "Lee,Ann;7" splits into Lee, Ann and 7, so level 1 picks
             // Ann.
             return t.Isplit({Attr("ObjCustomer", "Customer", "Name", "String", Chars(",;", 1))},
                             {Attr("ObjContact", "Contact", "Middle", "String", {CJDDelimiter("", 1)})}, c); },
         "m.ObjContact.get(\"Middle\")", "Ann"},
        {"split to integer", [&](wxString& c) {
             return t.Isplit({Attr("ObjCustomer", "Customer", "Name", "String", Chars(",;", 1))},
                             {Attr("ObjContact", "Contact", "Code", "Integer", {CJDDelimiter("", 2)})}, c); },
         "m.ObjContact.get(\"Code\")", "7"},
        {"split beyond the parts", [&](wxString& c) {
             // Only the comma separates here, giving "Lee" and "Ann;7". Part 5 does not exist, and
             // the result is null rather than an error.
             return t.Isplit({Attr("ObjCustomer", "Customer", "Name", "String", Chars(",", 1))},
                             {Attr("ObjContact", "Contact", "Extra", "String", {CJDDelimiter("", 5)})}, c); },
         "m.ObjContact.get(\"Extra\")", kNull},
        {"set value text", [&](wxString& c) { return t.Icopy({Const("\"" + kHostile + "\"")},
                                                   {Attr("ObjContact", "Contact", "Note", "String")}, c); },
         "m.ObjContact.get(\"Note\")", kHostile},
        {"set value number", [&](wxString& c) { return t.Icopy({Const("17")},
                                                   {Attr("ObjContact", "Contact", "Level", "Integer")}, c); },
         "m.ObjContact.get(\"Level\")", "17"},
        {"set value null", [&](wxString& c) { return t.Icopy({Const("null")},
                                                   {Attr("ObjContact", "Contact", "GivenName2", "String")}, c); },
         "m.ObjContact.get(\"GivenName2\")", kNull},
        {"set value name", [&](wxString& c) { return t.Icopy({Const("Integer.MAX_VALUE")},
                                                   {Attr("ObjContact", "Contact", "Max", "Long")}, c); },
         "m.ObjContact.get(\"Max\")", "2147483647"},
        {"submap to child with condition", [&](wxString& c) {
             // The map name must come back unchanged in spite of its quote and escape-like text.
             // The condition has a ")" inside a string literal, which must not count as a closing
             // bracket, and the literal's length of 3 shows that the accented letter survived as
             // one character.
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "Address[0]", "Address")},
                                 {Attr("ObjContact", "Contact", "Sub", "Contact")}, "Sub\"Map\\u000a", "ZmMap",
                                 wxString::FromUTF8("ObjCustomer.get(\"First\") != null && \"a)\xc3\xa9\".length() == 3"), c); },
         "m.ObjContact.get(\"Sub.GivenName\")", "Sub\"Map\\u000a:Address"},
        {"submap to top-level object", [&](wxString& c) {
             // An empty attribute path stands for the business object itself, on either side.
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "", "Customer")},
                                 {Attr("ObjResult", "Contact", "", "Contact")}, "Whole", "ZmMap", "", c); },
         "m.ObjResult.get(\"GivenName\")", "Whole:Customer"},
        {"submap of every child", [&](wxString& c) {
             // Both attributes have cardinality n, so index 0 on each side means every child: Oslo
             // and Bergen both arrive, and the check prints "2:Oslo,Bergen".
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "Address[0]", "Address")},
                                 {Attr("ObjContact", "Contact", "Places[0]", "Address")}, "Each", "ZmMap", "", c); },
         "m.ObjContact.getBusObjArray(\"Places\").size() + \":\" + m.ObjContact.get(\"Places[0].Origin\") + "
         "\",\" + m.ObjContact.get(\"Places[1].Origin\")", "2:Oslo,Bergen"},
        {"submap of every child named without index", [&](wxString& c) {
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "Address", "Address")},
                                 {Attr("ObjContact", "Contact", "Homes", "Address")}, "Each", "ZmMap", "", c); },
         "m.ObjContact.getBusObjArray(\"Homes\").size() + \":\" + m.ObjContact.get(\"Homes[1].Origin\")",
         "2:Bergen"},
        {"submap of every child inside a child", [&](wxString& c) {
             // The cardinality has to be found by walking the path: Parent leads to another
             // Customer, whose Address is n. That parent has one address, so the result is
             // "1:Paris".
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "Parent.Address", "Address")},
                                 {Attr("ObjResult", "Contact", "Places", "Address")}, "Each", "ZmMap", "", c); },
         "m.ObjResult.getBusObjArray(\"Places\").size() + \":\" + m.ObjResult.get(\"Places[0].Origin\")",
         "1:Paris"},
        {"submap of one child by its index", [&](wxString& c) {
             // An index other than 0 names a single child, so only Bergen is mapped and it lands
             // in Homes[0].
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "Address[1]", "Address")},
                                 {Attr("ObjResult", "Contact", "Homes[0]", "Address")}, "One", "ZmMap", "", c); },
         "m.ObjResult.getBusObjArray(\"Homes\").size() + \":\" + m.ObjResult.get(\"Homes[0].Origin\")",
         "1:Bergen"},
        {"submap of every child to a single child", [&](wxString& c) {
             // Home has cardinality 1, so there is no loop and the first address, Oslo, is the one
             // mapped.
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "Address", "Address")},
                                 {Attr("ObjResult", "Contact", "Home", "Address")}, "First", "ZmMap", "", c); },
         "m.ObjResult.get(\"Home.Origin\")", "Oslo"},
        {"submap whose condition fails", [&](wxString& c) {
             // The false condition keeps the call from running, so Skipped stays unset. This rule
             // also shows that an empty map type is accepted.
             return t.CallSubMap({Attr("ObjCustomer", "Customer", "", "Customer")},
                                 {Attr("ObjContact", "Contact", "Skipped", "Contact")}, "Never", "", "1 > 2", c); },
         "m.ObjContact.get(\"Skipped\")", kNull},
        {"verb constant top level", [&](wxString& c) {
             // The verb rules take their text from VerbCode and bypass the translator, so they can
             // fail only when compiled or run.
             c = VerbCode(0, "", "", "ObjContact", "", "", "Create"); return true; },
         "m.ObjContact.getVerb()", "Create"},
        {"verb from child to child", [&](wxString& c) {
             // No earlier rule writes this Address, so the template has to create the child before
             // it can set the verb Update on it.
             c = VerbCode(1, "ObjCustomer", "Address", "ObjResult", "Address", "Address", ""); return true; },
         "m.ObjResult.getBusObj(\"Address\").getVerb()", "Update"},
        {"verb from top level", [&](wxString& c) {
             c = VerbCode(1, "ObjCustomer", "", "ObjResult", "", "", ""); return true; },
         "m.ObjResult.getVerb()", "Retrieve"},
    };

    wxString methods, calls, checks;
    for (size_t i = 0; i < rules.size(); ++i) {
        wxString code;
        ASSERT_TRUE(rules[i].generate(code)) << rules[i].label << ": " << t.GetLastError();
        ASSERT_FALSE(code.empty()) << rules[i].label;
        // The expected values include non-ASCII text, so this holds only if such characters are
        // written as escapes, in conditions as well as in literals.
        for (wxUniChar ch : code)
            ASSERT_LT(ch.GetValue(), 0x80u) << rules[i].label << ": the code is not ASCII";
        // Each rule gets a method of its own, so local variables that share a name in two rules do
        // not clash. The label comment helps to find the rule in a compile error.
        methods += wxString::Format("\t// %s\n\tvoid rule%d()\n\t{\n", rules[i].label, static_cast<int>(i)) + code +
                   "\n\t}\n\n";
        calls += wxString::Format("\t\tm.rule%d();\n", static_cast<int>(i));
        // Prints "index=value" with the value in hex, because some values contain line breaks that
        // would otherwise split the line.
        checks += wxString::Format("\t\tSystem.out.println(\"%d=\" + hex(%s));\n", static_cast<int>(i),
                                   rules[i].check);
    }
    const wxString source =
        "import vostrel.map.*;\n\n"
        "public class RuleMap extends BaseMap\n{\n"
        "\tBusObj ObjCustomer = new BusObj(\"Customer\");\n"
        "\tBusObj ObjContact = new BusObj(\"Contact\");\n"
        "\tBusObj ObjResult = new BusObj(\"Contact\");\n\n"
        "\tRuleMap()\n\t{\n\t\tsuper(\"RuleMap\");\n\t}\n\n" +
        methods +
        "\tstatic String hex(Object value)\n\t{\n"
        "\t\tif (value == null) return \"<null>\";\n"
        "\t\tStringBuilder b = new StringBuilder();\n"
        "\t\tfor (char c : value.toString().toCharArray()) b.append(String.format(\"%04x\", (int) c));\n"
        "\t\treturn b.toString();\n\t}\n\n"
        "\tpublic static void main(String[] args)\n\t{\n"
        "\t\tRuleMap m = new RuleMap();\n"
        "\t\tm.setDataValidation(1, false);\n"
        "\t\tBaseMap.setLogSink((level, map, text) -> { });\n"
        "\t\tBaseMap.setSubmapRunner((name, sources) -> {\n"
        "\t\t\tBusObj r = new BusObj(\"Contact\");\n"
        "\t\t\tr.set(\"GivenName\", name + \":\" + sources[0].getType());\n"
        "\t\t\tr.set(\"Origin\", sources[0].getString(\"City\"));\n"
        "\t\t\treturn new BusObj[] { r };\n\t\t});\n"
        "\t\tm.ObjCustomer.set(\"First\", \"Ann\");\n"
        "\t\tm.ObjCustomer.set(\"Last\", \"Lee\");\n"
        "\t\tm.ObjCustomer.set(\"Age\", \"42\");\n"
        "\t\tm.ObjCustomer.set(\"Score\", \"3.75\");\n"
        "\t\tm.ObjCustomer.set(\"Name\", \"Lee,Ann;7\");\n"
        "\t\tm.ObjCustomer.setVerb(\"Retrieve\");\n"
        "\t\tBusObj address = new BusObj(\"Address\");\n"
        "\t\taddress.set(\"City\", \"Oslo\");\n"
        "\t\taddress.setVerb(\"Update\");\n"
        "\t\tm.ObjCustomer.setWithCreate(\"Address[0]\", address);\n"
        "\t\tm.ObjCustomer.setWithCreate(\"Address[1].City\", \"Bergen\");\n"
        "\t\tm.ObjCustomer.setWithCreate(\"Parent.Address[0].City\", \"Paris\");\n"
        "\t\tm.getTmpBusObj(\"ObjTemporary\").set(\"Count\", \"5\");\n" +
        calls + checks + "\t}\n}\n";

    TempDir dir;
    std::string output;
    ASSERT_TRUE(CompileAndRun(dir, "RuleMap", source, output)) << output;

    std::map<int, std::string> results;
    wxStringTokenizer lines(wxString::FromUTF8(output), "\n");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        long index;
        // A line whose text before "=" is not a number is ignored, so other program output does no
        // harm.
        if (line.BeforeFirst('=').ToLong(&index))
            results[static_cast<int>(index)] = line.AfterFirst('=').utf8_string();
    }
    for (size_t i = 0; i < rules.size(); ++i) {
        // A null prints as "<null>" while real text prints as hex digits, so a value that happened
        // to read "<null>" could not be mistaken for one.
        const std::string expected =
            rules[i].expected == kNull ? std::string("<null>") : Utf16Hex(rules[i].expected);
        // Looking up an index that was not printed yields an empty string, so a lost result line
        // also shows up as a mismatch.
        EXPECT_EQ(results[static_cast<int>(i)], expected) << rules[i].label << "\n" << output;
    }
}

TEST(TranslatorTest, ConversionLevels) {
    const CJDTranslator t;
    // Widening is safe only if every value survives. Integer to Double qualifies, but Integer to
    // Float does not: a float has 24 significant bits, so 16777217 would become 16777216. Type
    // names are case-sensitive, and an object type converts only to itself.
    const struct { const char* from; const char* to; int level; } cases[] = {
        {"String", "String", JDCONV_SAFE},        {"Integer", "String", JDCONV_SAFE},
        {"Boolean", "LongText", JDCONV_SAFE},     {"Date", "String", JDCONV_SAFE},
        {"Integer", "Long", JDCONV_SAFE},         {"Integer", "Double", JDCONV_SAFE},
        {"Float", "Double", JDCONV_SAFE},         {"LongText", "String", JDCONV_SAFE},
        {"Address", "Address", JDCONV_SAFE},      {"String", "Integer", JDCONV_POSSIBLE_LOSS},
        {"String", "Boolean", JDCONV_POSSIBLE_LOSS}, {"String", "Date", JDCONV_POSSIBLE_LOSS},
        {"Long", "Integer", JDCONV_POSSIBLE_LOSS}, {"Integer", "Float", JDCONV_POSSIBLE_LOSS},
        {"Double", "Float", JDCONV_POSSIBLE_LOSS}, {"Double", "Long", JDCONV_POSSIBLE_LOSS},
        {"Boolean", "Integer", JDCONV_INCOMPATIBLE}, {"Integer", "Boolean", JDCONV_INCOMPATIBLE},
        {"Date", "Double", JDCONV_INCOMPATIBLE},  {"String", "Address", JDCONV_INCOMPATIBLE},
        {"Address", "String", JDCONV_INCOMPATIBLE}, {"Address", "Customer", JDCONV_INCOMPATIBLE},
        {"", "String", JDCONV_INCOMPATIBLE},      {"string", "String", JDCONV_INCOMPATIBLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.ConversionLevel(c.from, c.to), c.level) << c.from << " -> " << c.to;
}

TEST(TranslatorTest, RulesThatCannotBeWrittenFail) {
    CJDTranslator t;
    // This source and destination are valid together, so a case that replaces one of them is
    // refused because of the replacement.
    const auto src = Attr("ObjCustomer", "Customer", "First", "String");
    const auto dst = Attr("ObjContact", "Contact", "GivenName", "String");
    const struct { const char* label; std::function<bool(wxString&)> generate; } cases[] = {
        {"move with two sources", [&](wxString& c) { return t.Icopy({src, src}, {dst}, c); }},
        {"move without destination", [&](wxString& c) { return t.Icopy({src}, {}, c); }},
        {"incompatible types", [&](wxString& c) { return t.Icopy({Attr("ObjCustomer", "Customer", "Active", "Boolean")},
                                                      {Attr("ObjContact", "Contact", "Age", "Integer")}, c); }},
        {"instance name not an identifier", [&](wxString& c) { return t.Icopy({Attr("Obj Customer", "Customer", "First", "String")}, {dst}, c); }},
        {"instance name a keyword", [&](wxString& c) { return t.Icopy({Attr("class", "Customer", "First", "String")}, {dst}, c); }},
        {"malformed path", [&](wxString& c) { return t.Icopy({Attr("ObjCustomer", "Customer", "Address[x].City", "String")}, {dst}, c); }},
        {"empty attribute", [&](wxString& c) { return t.Icopy({src}, {Attr("ObjContact", "Contact", "", "Contact")}, c); }},
        {"set value expression", [&](wxString& c) { return t.Icopy({Const("1); System.exit(0); (1")}, {dst}, c); }},
        {"set value unterminated text", [&](wxString& c) { return t.Icopy({Const("\"abc")}, {dst}, c); }},
        {"set value into object", [&](wxString& c) { return t.Icopy({Const("\"abc\"")}, {Attr("ObjContact", "Contact", "Home", "Address")}, c); }},
        {"join object source", [&](wxString& c) { return t.Ijoin({src, Attr("ObjCustomer", "Customer", "Address", "Address")}, {dst}, c); }},
        {"split negative index", [&](wxString& c) { return t.Isplit({src}, {Attr("ObjContact", "Contact", "X", "String", {CJDDelimiter("", -1)})}, c); }},
        {"submap without name", [&](wxString& c) { return t.CallSubMap({Attr("ObjCustomer", "Customer", "", "Customer")}, {Attr("ObjResult", "Contact", "", "Contact")}, "", "ZmMap", "", c); }},
        {"submap of other type", [&](wxString& c) { return t.CallSubMap({Attr("ObjCustomer", "Customer", "", "Customer")}, {Attr("ObjResult", "Contact", "", "Contact")}, "M", "Other", "", c); }},
        {"submap of simple source", [&](wxString& c) { return t.CallSubMap({src}, {Attr("ObjResult", "Contact", "", "Contact")}, "M", "ZmMap", "", c); }},
    };
    for (const auto& c : cases) {
        // Starts with text in it, so the check for empty shows that a refused rule clears the
        // caller's string instead of leaving old code there.
        wxString code = "old";
        EXPECT_FALSE(c.generate(code)) << c.label;
        EXPECT_TRUE(code.empty()) << c.label;
        EXPECT_FALSE(t.GetLastError().empty()) << c.label;
    }

    // Conditions that would leave the "if" or hide code in a comment or an escape.
    for (const char* condition : {"true) { System.exit(1); } if (true", "a; b", "x // y", "x /* y */", "(a",
                                  "a)", "\"open", "a \\u0029 b", "\"\\u0022\"", "s -> s", "a\nb", "{ }", "@x"}) {
        wxString code = "old";
        EXPECT_FALSE(t.CallSubMap({Attr("ObjCustomer", "Customer", "", "Customer")},
                                  {Attr("ObjResult", "Contact", "", "Contact")}, "M", "ZmMap", condition, code))
            << condition;
        EXPECT_TRUE(code.empty()) << condition;
    }
}

TEST(TranslatorTest, StringLiteralsEscapeEverythingThatCouldEndThem) {
    const struct { wxString text; const char* literal; } cases[] = {
        {"a\"b", "\"a\\\"b\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"\\u000a", "\"\\\\u000a\""},
        {"line\nbreak\r", "\"line\\nbreak\\r\""},
        {wxString("\x01") + "7", "\"\\0017\""},
        {wxString::FromUTF8("\xc3\xa9\xf0\x9f\x98\x80"), "\"\\u00e9\\ud83d\\ude00\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CJDTranslator::JavaStringLiteral(c.text), c.literal);
    // Digits, underscores and dollar signs are accepted after the first letter. Below, null and
    // int are refused although their spelling fits, because Java reserves them.
    EXPECT_TRUE(CJDTranslator::IsJavaIdentifier("ObjCustomer_2$"));
    for (const char* bad : {"", "2Obj", "Obj Customer", "null", "int", "Obj-1"})
        EXPECT_FALSE(CJDTranslator::IsJavaIdentifier(bad)) << bad;
}

// The server's translator knows the server's definitions while logged on to it: a Submap between
// two attributes of cardinality n maps every child, one between single children one object.
TEST(TranslatorTest, ServerObjectHandsOutItsTranslator) {
    // Declared first, so the repository made next lands in the isolated home and that home
    // outlasts the manager.
    vostrel::test::IsolatedHome home;
    hostlinktest::MakeRepository("translatortest", "ann", "pw");
    ASSERT_EQ(hostlinktest::ImportDefinitions("translatortest",
                                              wxString(VOSTREL_TEST_DATA) + "/definitions.txt"),
              "");
    CDataManager* manager = CDataManager::InitInstance();
    auto* server = static_cast<CJDServer*>(manager->GetObjectA(JDOBJ_SERVER, "translatortest", 1));
    ASSERT_NE(server, nullptr);
    CJDTranslator* translator = server->IGetTranslator();
    ASSERT_NE(translator, nullptr);
    // Repeated calls hand out the same object, so the pointer taken here also sees the effect of
    // the later logon.
    EXPECT_EQ(translator, server->IGetTranslator());

    struct Case { const char* from; const char* to; const char* type; bool everyChild; };
    // Index 0 or no index on a cardinality n attribute covers every child; index 1 names one
    // child, and Customer is a single child.
    const Case cases[] = {{"Lines[0]", "Lines[0]", "Line", true},
                          {"Lines", "Lines", "Line", true},
                          {"Lines[1]", "Lines[0]", "Line", false},
                          {"Customer", "Customer", "Party", false}};
    // The logged-off pass must come first, because the server stays logged on from the second pass
    // until the end.
    for (bool loggedOn : {false, true}) {
        if (loggedOn) {
            ASSERT_EQ(manager->LogToServer("translatortest", "ann", "pw"), 1);
        }
        for (const Case& c : cases) {
            wxString code;
            ASSERT_TRUE(translator->CallSubMap({Attr("ObjIn", "Order", c.from, c.type)},
                                               {Attr("ObjOut", "Order", c.to, c.type)}, "Copy", "ZmMap",
                                               "", code))
                << translator->GetLastError();
            // The rule is written in both states, but the loop over children appears only when the
            // definitions can be read. Without them Lines is handled as a single object.
            EXPECT_EQ(code.Contains("for (int _zm_child"), loggedOn && c.everyChild)
                << c.from << (loggedOn ? " logged on" : "") << "\n" << code;
        }
    }
    CDataManager::ExitInstance();
}
