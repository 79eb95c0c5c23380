// Copies, kinds and sorts of the map model records, and the list helpers of the document.
#include <gtest/gtest.h>

#include "korvathdoc.h"
#include "maputils.h"

namespace {

// Checks the map records and the document's lookup helpers in memory, with no files involved. Path
// builds an attribute path from its text alone and leaves the other members at their defaults,
// which the comparisons rely on. The record tests cover copying, sorting and kind names. The
// helper tests then search and edit such records, and their tables show where case counts and
// where it does not.
COperationBase::BOAttrPath Path(const char* path) {
    COperationBase::BOAttrPath p;
    p.m_strPath = path;
    return p;
}

}  // namespace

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
    // A null record is refused with -1 and not stored, which is why the copy below has three
    // entries.
    EXPECT_EQ(objs.Add(nullptr), -1);

    CBusObjs copy = objs;
    ASSERT_EQ(copy.GetCount(), 3);
    auto* outCopy = dynamic_cast<CBusObjOut*>(copy.GetAt(0));
    ASSERT_NE(outCopy, nullptr);
    EXPECT_NE(outCopy, objs.GetAt(0));
    EXPECT_EQ(outCopy->m_verbCodes, static_cast<CBusObjOut*>(objs.GetAt(0))->m_verbCodes);
    // The copy is changed on purpose: had the two lists shared a record, the original would now
    // read "Update" as well.
    outCopy->m_verbCodes[0].m_strSetting = "Update";
    EXPECT_EQ(static_cast<CBusObjOut*>(objs.GetAt(0))->m_verbCodes[0].m_strSetting, "Create");
    EXPECT_EQ(dynamic_cast<CBusObjTmp*>(copy.GetAt(1))->m_attrs[0].m_strName, "Total");
    EXPECT_NE(dynamic_cast<CBusObjIn*>(copy.GetAt(2)), nullptr);
    // An index past the end gives null instead of failing.
    EXPECT_EQ(copy.GetAt(3), nullptr);

    COperations rules;
    auto join = std::make_unique<COperationJoin>();
    join->m_sources = {Path("A.x"), Path("A.y")};
    join->m_delimiters = {"", ",", ";"};
    join->m_dest = Path("B.z");
    rules.Add(std::move(join));
    auto set = std::make_unique<COperationSetValue>();
    set->m_bIsString = true;
    set->m_strValue = "abc";
    rules.Add(std::move(set));
    COperations rulesCopy;
    // The business objects above were copied by construction; this goes through assignment to an
    // existing list, which must also keep the kinds.
    rulesCopy = rules;
    auto* joinCopy = dynamic_cast<COperationJoin*>(rulesCopy.GetAt(0));
    ASSERT_NE(joinCopy, nullptr);
    EXPECT_EQ(joinCopy->m_delimiters.size(), 3u);
    EXPECT_EQ(joinCopy->m_dest, rules.GetAt(0)->m_dest);
    EXPECT_EQ(dynamic_cast<COperationSetValue*>(rulesCopy.GetAt(1))->m_strValue, "abc");
}

TEST(ModelRecords, CloneBusObjKeepsTheKindAndCopiesTheBase) {
    CBusObjOut out;
    out.m_strVarName = "ObjClient";
    out.m_rect = {-1, -1, 200, 300};
    out.m_verbCodes.push_back({"c", "s", "ObjClient", 1});
    auto clone = CKorvathDoc::CloneBusObj(&out);
    ASSERT_NE(dynamic_cast<CBusObjOut*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<CBusObjOut*>(clone.get())->m_verbCodes.size(), 1u);
    EXPECT_EQ(clone->m_rect, out.m_rect);
    // The temporary input object lives until the end of the full expression, so the pointer passed
    // in is valid while the clone is made.
    EXPECT_NE(dynamic_cast<CBusObjIn*>(CKorvathDoc::CloneBusObj(&*std::make_unique<CBusObjIn>()).get()),
              nullptr);
    EXPECT_EQ(CKorvathDoc::CloneBusObj(nullptr), nullptr);

    // Assigning across kinds copies the base part only.
    CBusObjIn in;
    static_cast<CBusObjBase&>(in) = out;
    EXPECT_EQ(in.m_strVarName, "ObjClient");
}

TEST(ModelRecords, SortsAreAscendingAndStable) {
    COperations rules;
    // Rules 1 and 3 share the execution order 1, which makes stability visible. Sorted by
    // execution order the rules are 1, 3, 2, 0, and sorted by display order they are 0, 2, 3, 1.
    const int exec[] = {3, 1, 2, 1};
    const int display[] = {1, 4, 2, 3};
    for (int i = 0; i < 4; ++i) {
        auto rule = std::make_unique<COperationCopy>();
        rule->m_nExecOrder = exec[i];
        rule->m_nDisplayOrder = display[i];
        // The comment holds the starting index, so joining the comments spells out the current
        // order.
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
    rules.SortByDisplayOrder();
    EXPECT_EQ(order(), "0231");
}

TEST(ModelRecords, AttrPathParts) {
    struct Case { const char* path; const char* var; const char* attr; };
    // The variable is the part before the first dot. The attribute is the part after the last dot
    // with its index removed, so "Inst.Items[0]" gives "Items", and a path without a dot has no
    // attribute.
    const Case cases[] = {
        {"Inst.Items[0].Price", "Inst", "Price"},
        {"Inst.Items", "Inst", "Items"},
        {"Inst.Items[0]", "Inst", "Items"},
        {"Inst", "Inst", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        COperationBase::BOAttrPath p = Path(c.path);
        EXPECT_EQ(p.GetBOVarName(), c.var) << c.path;
        EXPECT_EQ(p.GetAttrName(), c.attr) << c.path;
    }
    COperationBase::BOAttrPath p = Path("A.b");
    p.m_bMultiCard = true;
    p.m_strAttrType = "String";
    // The path text is the same on both sides, so the difference comes from the other members.
    // Empty must reset those too, or the last check would still see a difference.
    EXPECT_TRUE(p != Path("A.b"));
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
    // A plain base record has no kind, and like a null rule it gets an empty name instead of an
    // error.
    COperationBase incomplete;
    struct Case { const COperationBase* rule; const char* name; };
    for (const Case& c : {Case{&copy, "Move"}, Case{&join, "Join"}, Case{&split, "Split"},
                          Case{&submap, "Submap"}, Case{&custom, "Custom"},
                          Case{&setValue, "Set Value"}, Case{&incomplete, ""},
                          Case{nullptr, ""}})
        EXPECT_EQ(GetOperationTypeName(c.rule), c.name) << c.name;
}

TEST(DocHelpers, CodeUsesName) {
    struct Case { const char* code; const char* name; bool uses; };
    // Case is ignored, but the name must stand alone. A letter, digit, underscore or colon
    // directly before it rules a match out, while a dot or bracket after it does not. In
    // "ObjClient2 ObjClient" the first hit fails and the search has to go on to the second.
    const Case cases[] = {
        {"x = objclient.getString(\"a\");", "ObjClient", true},
        {"ObjClient", "ObjClient", true},
        {"f(OBJCLIENT)", "ObjClient", true},
        {"a ObjClient b", "objclient", true},
        {"xObjClient.get()", "ObjClient", false},
        {"1ObjClient", "ObjClient", false},
        {"ObjClient_2 = 1", "ObjClient", false},
        {"a::ObjClient", "ObjClient", false},
        {"ObjClient2 ObjClient", "ObjClient", true},
        {"", "ObjClient", false},
        {"ObjClient", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKorvathDoc::CodeUsesName(c.code, c.name), c.uses) << c.code;
}

TEST(DocHelpers, BusObjVarNameAndSources) {
    struct Case { const char* path; const char* var; };
    for (const Case& c : {Case{"Inst.Items[0].Price", "Inst"}, Case{"Inst", "Inst"}, Case{"", ""}})
        EXPECT_EQ(CKorvathDoc::GetBusObjVarName(c.path), c.var) << c.path;

    COperationJoin join;
    join.m_sources = {Path("A.x"), Path("A.y"), Path("A.z")};
    // A Join holds one delimiter more than it has sources: entry 0 stands before the first source
    // and entry i + 1 belongs to source i. Removing "A.y", source 1, therefore takes out entry 2
    // and leaves "<", "1", "3".
    join.m_delimiters = {"<", "1", "2", "3"};
    EXPECT_EQ(CKorvathDoc::FindSourceIndex("a.Y", &join), 1);
    EXPECT_EQ(CKorvathDoc::FindSourceIndex("A.y", nullptr), -1);
    EXPECT_TRUE(CKorvathDoc::RemoveOperationSource("A.y", &join));
    ASSERT_EQ(join.m_sources.size(), 2u);
    EXPECT_EQ(join.m_sources[1].m_strPath, "A.z");
    EXPECT_EQ(join.m_delimiters, (std::vector<wxString>{"<", "1", "3"}));
    EXPECT_FALSE(CKorvathDoc::RemoveOperationSource("A.y", &join));
    EXPECT_FALSE(CKorvathDoc::RemoveOperationSource("A.x", nullptr));

    // The last source of a Join whose delimiter list is short removes no delimiter.
    join.m_delimiters = {"<"};
    // "A.z" is now source 1 and would take delimiter 2, but the list holds a single entry. The
    // source still goes and the list stays as it is.
    EXPECT_TRUE(CKorvathDoc::RemoveOperationSource("A.z", &join));
    EXPECT_EQ(join.m_delimiters.size(), 1u);
}

TEST(DocHelpers, TypesAndAttributesInUse) {
    CKorvathDoc doc;
    auto in = std::make_unique<CBusObjIn>();
    in->m_strBOType = "Customer";
    doc.m_busObjs.Add(std::move(in));
    auto out = std::make_unique<CBusObjOut>();
    out->m_strBOType = "Client";
    doc.m_busObjs.Add(std::move(out));
    // Finding an object by type ignores case, while IsBusObjTypeUnused compares exactly: "client"
    // counts as unused although "Client" is in the map.
    EXPECT_EQ(doc.FindBusObjIndexByType("CLIENT"), 1);
    EXPECT_EQ(doc.FindBusObjIndexByType("Order"), -1);
    EXPECT_FALSE(doc.IsBusObjTypeUnused("Client"));
    EXPECT_TRUE(doc.IsBusObjTypeUnused("client"));

    auto rule = std::make_unique<COperationCopy>();
    rule->m_dest = Path("ObjClient.Name");
    rule->m_sources = {Path("ObjCustomer.Name")};
    doc.m_operations.Add(std::move(rule));
    // FindOperationIndex wants the exact case, unlike IsAttrUsed below.
    EXPECT_EQ(doc.FindOperationIndex("ObjClient.Name"), 0);
    EXPECT_EQ(doc.FindOperationIndex("objclient.name"), -1);
    // One path is the rule's destination and the other its source, so both sides count as use.
    for (const char* used : {"ObjClient.Name", "objcustomer.NAME"})
        EXPECT_TRUE(doc.IsAttrUsed(used)) << used;
    // The whole path has to match: neither the bare variable nor a longer attribute name counts,
    // and an empty path is not in use.
    for (const char* unused : {"", "ObjClient", "ObjClient.Names"})
        EXPECT_FALSE(doc.IsAttrUsed(unused)) << unused;
}
