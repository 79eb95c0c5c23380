// The map model records (copies, kinds, sorts, attribute paths) and the path and kind helpers.
#include <gtest/gtest.h>

#include "busobjs.h"
#include "mappaths.h"
#include "maptestmodel.h"
#include "operations.h"

// The lists hold objects of several derived classes behind base pointers, so a copy has to clone
// each object as its own class. Business objects go through copy construction here and operations
// through assignment.
TEST(ModelRecords, ListCopiesAreDeepAndKeepTheKinds) {
    CBusObjs objs;
    auto out = std::make_unique<CBusObjOut>();
    out->m_strVarName = "ObjClient";
    out->m_verbCodes.push_back({"code", "Create", "ObjClient", 7});
    objs.Add(std::move(out));
    auto tmp = std::make_unique<CBusObjTmp>();
    tmp->m_attrs.push_back({1, "String", "Total"});
    objs.Add(std::move(tmp));
    objs.Add(std::make_unique<CBusObjIn>());
    // A null pointer is refused with -1 and takes no slot, which is why the copy below counts 3
    // objects and not 4.
    EXPECT_EQ(objs.Add(nullptr), -1);

    CBusObjs copy = objs;
    ASSERT_EQ(copy.GetCount(), 3);
    // The cast gives null if the copy holds only a base object, so it checks the kind as well as
    // the presence.
    auto* outCopy = dynamic_cast<CBusObjOut*>(copy.GetAt(0));
    ASSERT_NE(outCopy, nullptr);
    EXPECT_NE(outCopy, objs.GetAt(0));
    EXPECT_EQ(outCopy->m_verbCodes, static_cast<CBusObjOut*>(objs.GetAt(0))->m_verbCodes);
    // Changing the nested verb code in the copy shows that the two objects share no data: the
    // source still says "Create".
    outCopy->m_verbCodes[0].m_strSetting = "Update";
    EXPECT_EQ(static_cast<CBusObjOut*>(objs.GetAt(0))->m_verbCodes[0].m_strSetting, "Create");
    EXPECT_EQ(dynamic_cast<CBusObjTmp*>(copy.GetAt(1))->m_attrs[0].m_strName, "Total");
    EXPECT_NE(dynamic_cast<CBusObjIn*>(copy.GetAt(2)), nullptr);
    // Index 3 is one past the last object; GetAt answers with null there, so callers can test the
    // result.
    EXPECT_EQ(copy.GetAt(3), nullptr);

    COperations rules;
    auto join = std::make_unique<COperationJoin>();
    join->m_sources = {PathOf("A.x"), PathOf("A.y")};
    // Three delimiters stand against two sources, the first of them empty. The copy has to keep
    // all three and not cut the list to the number of sources.
    join->m_delimiters = {"", ",", ";"};
    join->m_dest = PathOf("B.z");
    rules.Add(std::move(join));
    auto set = std::make_unique<COperationSetValue>();
    set->m_bIsString = true;
    set->m_strValue = "abc";
    rules.Add(std::move(set));
    // Built empty and assigned afterwards, so that the assignment operator runs and not the copy
    // constructor.
    COperations rulesCopy;
    rulesCopy = rules;
    auto* joinCopy = dynamic_cast<COperationJoin*>(rulesCopy.GetAt(0));
    ASSERT_NE(joinCopy, nullptr);
    EXPECT_EQ(joinCopy->m_delimiters.size(), 3u);
    EXPECT_EQ(joinCopy->m_dest, rules.GetAt(0)->m_dest);
    EXPECT_EQ(dynamic_cast<COperationSetValue*>(rulesCopy.GetAt(1))->m_strValue, "abc");
}

TEST(ModelRecords, SortsAreAscendingAndStable) {
    COperations rules;
    // Rules 1 and 3 share execution order 1, so they show the stability: they keep their insertion
    // order and come first, then rule 2 (order 2) and rule 0 (order 3), giving "1320".
    const int exec[] = {3, 1, 2, 1};
    const int display[] = {1, 4, 2, 3};
    for (int i = 0; i < 4; ++i) {
        auto rule = std::make_unique<COperationCopy>();
        rule->m_nExecOrder = exec[i];
        rule->m_nDisplayOrder = display[i];
        // The comment carries the insertion index, which lets the lambda below spell the current
        // order as a string.
        rule->m_strComment = wxString::Format("%d", i);
        rules.Add(std::move(rule));
    }
    auto order = [&rules] {
        wxString s;
        for (const auto& rule : rules)
            s += rule->m_strComment;
        return s;
    };
    rules.SortByExecOrder();
    EXPECT_EQ(order(), "1320");
    // This sorts the list already reordered by execution. The display orders are all different, so
    // the earlier order leaves no trace: 1, 2, 3, 4 belong to rules 0, 2, 3, 1.
    rules.SortByDisplayOrder();
    EXPECT_EQ(order(), "0231");
}

TEST(ModelRecords, AttrPathParts) {
    struct Case { const char* path; const char* var; const char* attr; };
    // The variable is the part before the first dot and the attribute the part after the last one,
    // without its index. A path with no dot is all variable and has an empty attribute.
    const Case cases[] = {
        {"Inst.Items[0].Price", "Inst", "Price"},
        {"Inst.Items", "Inst", "Items"},
        {"Inst.Items[0]", "Inst", "Items"},
        {"Inst", "Inst", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        COperationBase::BOAttrPath p = PathOf(c.path);
        EXPECT_EQ(p.GetBOVarName(), c.var) << c.path;
        EXPECT_EQ(p.GetAttrName(), c.attr) << c.path;
    }
    COperationBase::BOAttrPath p = PathOf("A.b");
    // The path text stays equal, so the inequality below has to come from the flag or the type:
    // comparing paths looks at more than the text.
    p.m_bMultiCard = true;
    p.m_strAttrType = "String";
    EXPECT_TRUE(p != PathOf("A.b"));
    // Emptying has to reset the flag and the type too, or the path would still differ from a
    // default one.
    p.Empty();
    EXPECT_FALSE(p != COperationBase::BOAttrPath());
}

TEST(ModelRecords, RuleKindNames) {
    COperationCopy copy;
    COperationJoin join;
    COperationSplit split;
    COperationSubMap submap;
    COperationCustom custom;
    COperationSetValue setValue;
    // A plain base object has no kind of its own and gets an empty name, the same answer as a null
    // pointer.
    COperationBase incomplete;
    struct Case { const COperationBase* rule; const char* name; };
    for (const Case& c : {Case{&copy, "Move"}, Case{&join, "Join"}, Case{&split, "Split"},
                          Case{&submap, "Submap"}, Case{&custom, "Custom"},
                          Case{&setValue, "Set Value"}, Case{&incomplete, ""},
                          Case{nullptr, ""}})
        EXPECT_EQ(GetOperationTypeName(c.rule), c.name) << c.name;
}


TEST(MapPaths, StripIndexes) {
    struct Case { const char* path; const char* stripped; };
    // Every closed index is cut, whatever its depth or number of digits, while a "[" that is never
    // closed stays in the path as it is.
    const Case cases[] = {
        {"Inst.Items[0].Lines[0].Price", "Inst.Items.Lines.Price"},
        {"Inst.Items[12]", "Inst.Items"},
        {"Inst.Name", "Inst.Name"},
        {"Inst.Items[0", "Inst.Items[0"},
        {"Inst]a[0]", "Inst]a[0]"},  // a "]" before any "[" ends the cutting
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripIndexes(c.path), c.stripped) << c.path;
}

TEST(MapPaths, IsMappableAttr) {
    struct Case { const char* path; bool mappable; };
    // The last part of the path decides, compared as a whole and without regard to case:
    // "ObjectEventIdX" passes, and the bare name without a variable is refused. An empty path is
    // not mappable either.
    const Case cases[] = {
        {"Inst.ObjectEventId", false},
        {"Inst.objecteventid", false},
        {"Inst.Items[0].OBJECTEVENTID", false},
        {"ObjectEventId", false},
        {"Inst.ObjectEventIdX", true},
        {"Inst.Name", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMappableAttr(c.path), c.mappable) << c.path;
}


TEST(MapPaths, CountChar) {
    EXPECT_EQ(CountChar("Inst.Items[0].Price", '.'), 2);
    EXPECT_EQ(CountChar("", '.'), 0);
}
