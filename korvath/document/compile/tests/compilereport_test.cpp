// The compile report lines: their split, the Output line each becomes and the business-object check.
#include <gtest/gtest.h>

#include "compilereport.h"
#include "maptestmodel.h"

namespace {

// A map of one source, two destinations with verb code and three rules whose code-position
// numbers are 12, 13 and 14; the second destination's entry 31 has no key yet.
struct CCompiledMap {
    CCompiledMap() {
        auto in = std::make_unique<CBusObjIn>();
        in->m_strVarName = "Cust";
        objs.Add(std::move(in));
        auto first = std::make_unique<CBusObjOut>();
        first->m_strVarName = "Inv";
        // The third value is the key MapLine prints and the last the number it searches for.
        first->m_verbCodes.push_back(CVerbCode{"a();", "", "Inv.Lines", 30});
        objs.Add(std::move(first));
        auto second = std::make_unique<CBusObjOut>();
        second->m_strVarName = "Ship";
        second->m_verbCodes.push_back(CVerbCode{"b();", "", "", 31});
        // Repeats number 30 of the first destination, so that a lookup of 30 shows which object
        // wins.
        second->m_verbCodes.push_back(CVerbCode{"c();", "", "Ship.Again", 30});
        objs.Add(std::move(second));
        const char* paths[] = {"Inv.Total", "Inv.Name", "Ship.Date"};
        for (int i = 0; i < 3; ++i) {
            auto rule = std::make_unique<COperationCustom>();
            rule->m_dest = PathOf(paths[i]);
            // Inv.Total gets 12, Inv.Name 13 and Ship.Date 14, clear of the verb-code numbers 30
            // and 31.
            rule->m_nCodeNumber = 12 + i;
            rules.Add(std::move(rule));
        }
        // `indexes` was constructed before this body ran, over two empty lists, so it has to be
        // rebuilt once they are filled or the lookups by number would find no rule.
        indexes.Rebuild();
    }
    CBusObjs objs;
    COperations rules;
    // Declared after the two lists because it is built from them; members are constructed in the
    // order of their declaration.
    CMapIndexes indexes{objs, rules};
};

}  // namespace

TEST(CompileReport, ParseCompileErrorLine) {
    struct Case { const char* line; bool ok; int number; const char* message; };
    // The rows that fail each miss one condition: "Map\tjava..." has five tabs but does not start
    // with one, " \tA..." starts with a space, and "\tA\tB\t12\tD" has just four tabs. Their -1
    // and "?" are the starting values below, which proves that a refused line leaves both outputs
    // alone. In the second row "  7 " is trimmed to 7, and the sixth tab stays in "E\tF".
    const Case cases[] = {
        {"\tMap\tjava\t12\tError\tcannot find symbol", true, 12, "cannot find symbol"},
        {"\tA\tB\t  7 \tD\tE\tF", true, 7, "E\tF"},
        {"\t\t\t-3\t\t", true, -3, ""},
        {"\tA\tB\tabc\tD\tmsg", true, 0, "msg"},
        {"\tA\tB\t99999999999\tD\tmsg", true, 2147483647, "msg"},
        {"Map\tjava\t12\tError\tmsg\t", false, -1, "?"},
        {" \tA\tB\t12\tD\tmsg", false, -1, "?"},
        {"\tA\tB\t12\tD", false, -1, "?"},
        {"", false, -1, "?"},
    };
    for (const Case& c : cases) {
        int number = -1;
        wxString message = "?";
        EXPECT_EQ(ParseCompileErrorLine(c.line, number, message), c.ok) << c.line;
        EXPECT_EQ(number, c.number) << c.line;
        EXPECT_EQ(message, c.message) << c.line;
    }
}

TEST(CompileReport, EachLineBecomesItsOutputLine) {
    struct Case { const char* line; const char* output; bool keyGiven; };
    // Number 99 belongs to nothing, so the line falls back: without its leading tab the next tab
    // is at 8, and the text from position 10 on begins with "ava". For "\tnote\tx" that start
    // would be 6, the length of the remaining text, so nothing follows the colon.
    const Case cases[] = {
        {"\tOrderMap\tjava\t 12 \terror\tcannot find symbol",
         "Compile Error: at destination attribute <Inv.Total>: cannot find symbol", false},
        {"\tOrderMap\tjava\t14\terror\t';' expected",
         "Compile Error: at destination attribute <Ship.Date>: ';' expected", false},
        // The first destination in list order holding the number wins.
        {"\tOrderMap\tjava\t30\terror\tbad verb", "Compile Error: at business object "
                                                  "<Inv.Lines>: bad verb", false},
        {"\tOrderMap\tjava\t31\terror\tbad", "Compile Error: at business object <Ship>: bad",
         true},
        // Structured lines that lead nowhere keep their first field and the rest from the second
        // character after the next tab.
        {"\tOrderMap\tjava\t99\terror\tlost", "Compile Error: OrderMap: ava\t99\terror\tlost",
         false},
        {"\tnote\tx", "Compile Error: note: ", false},
        {"\tno further tab", "no further tab", false},
        {"javac: 1 error", "javac: 1 error", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // A new map for each line, since the row with number 31 writes a key into it.
        CCompiledMap map;
        // Starts as the opposite of what is expected, so the row passes only if MapLine sets the
        // flag itself, also for plain and empty lines.
        bool keyGiven = !c.keyGiven;
        EXPECT_EQ(CCompileReport::MapLine(c.line, map.indexes, map.objs, keyGiven), c.output)
            << c.line;
        EXPECT_EQ(keyGiven, c.keyGiven) << c.line;
    }
}

TEST(CompileReport, AKeylessEntryKeepsTheKeyItWasGiven) {
    CCompiledMap map;
    bool keyGiven = false;
    const wxString line = "\tM\tjava\t31\terror\tbad";
    CCompileReport::MapLine(line, map.indexes, map.objs, keyGiven);
    EXPECT_TRUE(keyGiven);
    // Position 2 is the second destination, after the source "Cust" and the destination "Inv"; its
    // first entry is the one numbered 31.
    auto* ship = dynamic_cast<CBusObjOut*>(map.objs.GetAt(2));
    EXPECT_EQ(ship->m_verbCodes[0].m_strKeyPath, "Ship");
    // The same line again: the entry now has its key, so the map does not change and must not be
    // reported as changed.
    CCompileReport::MapLine(line, map.indexes, map.objs, keyGiven);
    EXPECT_FALSE(keyGiven) << "a key is given once";
}

TEST(CompileReport, BusObjProblem) {
    struct Case { bool any; int sources, destinations; const char* line; };
    // The second row is a map that has business objects, but neither a source nor a destination
    // among them, as with temporary objects alone.
    const Case cases[] = {
        {false, 0, 0, "Map \"M\" contains no business object. Specify source and destination "
                      "business objects in map."},
        {true, 0, 0, "Map \"M\" contains no source and destination business objects. Specify "
                     "source and destination business objects in map."},
        {true, 0, 2, "Map \"M\" contains no source business object. Specify the source business "
                     "object in map."},
        {true, 1, 0, "Map \"M\" contains no destination business object. Specify the "
                     "destination business object in map."},
        {true, 1, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCompileReport::BusObjProblem("M", c.any, c.sources, c.destinations), c.line)
            << c.sources << " " << c.destinations;
}

TEST(CompileReport, TheTargetOfAnOutputLine) {
    struct Case { const char* line; bool ok; bool verbCode; const char* key; };
    // In the second row the key ends at the first ">: ", although the message contains another. An
    // empty key is refused, and so is a line with spaces before the prefix, because the prefix
    // must open the line.
    const Case cases[] = {
        {"Compile Error: at destination attribute <Inv.Total>: cannot find symbol", true, false,
         "Inv.Total"},
        {"Compile Error: at business object <Ship>: a <b>: c", true, true, "Ship"},
        {"Compile Error: at business object <>: empty", false, false, "?"},
        {"Compile Error: OrderMap: ava\t99", false, false, "?"},
        {"Map compilation failed.", false, false, "?"},
        {"  Compile Error: at destination attribute <Inv.Total>: x", false, false, "?"},
    };
    for (const Case& c : cases) {
        bool verbCode = false;
        // A refused line must leave this "?" in place.
        wxString key = "?";
        EXPECT_EQ(CCompileReport::TargetOfLine(c.line, verbCode, key), c.ok) << c.line;
        EXPECT_EQ(verbCode, c.verbCode) << c.line;
        EXPECT_EQ(key, c.key) << c.line;
    }
}
