// The document's helpers over the map model: copies across kinds, sources, names in code, use.
#include <gtest/gtest.h>

#include "korvathdoc.h"
#include "maputils.h"
#include "maptestmodel.h"

TEST(ModelRecords, CloneBusObjKeepsTheKindAndCopiesTheBase) {
    CBusObjOut out;
    out.m_strVarName = "ObjClient";
    out.m_rect = {-1, -1, 200, 300};
    // m_verbCodes is reached through CBusObjOut, not through the base, so its size in the clone
    // shows that the part beyond the base was copied too.
    out.m_verbCodes.push_back({"c", "s", "ObjClient", 1});
    auto clone = CKorvathDoc::CloneBusObj(&out);
    ASSERT_NE(dynamic_cast<CBusObjOut*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<CBusObjOut*>(clone.get())->m_verbCodes.size(), 1u);
    EXPECT_EQ(clone->m_rect, out.m_rect);
    // The source object and its clone are both temporaries. They live until the comparison has
    // been made, so the raw pointers stay valid for as long as they are needed.
    EXPECT_NE(dynamic_cast<CBusObjIn*>(CKorvathDoc::CloneBusObj(&*std::make_unique<CBusObjIn>()).get()),
              nullptr);
    EXPECT_EQ(CKorvathDoc::CloneBusObj(nullptr), nullptr);

    // Assigning across kinds copies the base part only.
    CBusObjIn in;
    static_cast<CBusObjBase&>(in) = out;
    EXPECT_EQ(in.m_strVarName, "ObjClient");
}

TEST(DocHelpers, CodeUsesName) {
    struct Case { const char* code; const char* name; bool uses; };
    // A use must be the whole name, in any case: a letter, digit or underscore touching it rules
    // the hit out, and so does "::" in front. A rejected hit must not end the search: in
    // "ObjClient2 ObjClient" the first hit fails on the "2" and the second one counts. An empty
    // name is never used.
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
    join.m_sources = {PathOf("A.x"), PathOf("A.y"), PathOf("A.z")};
    // The delimiters number one more than the sources: entry 0 stands before the first source and
    // entry i + 1 belongs to source i. Removing "A.y" at index 1 therefore drops entry 2, the "2",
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
    // "A.z" is now at index 1, so its delimiter would be entry 2 of a list that holds one entry.
    // The source still goes and the list stays as it is.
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
    EXPECT_EQ(doc.FindBusObjIndexByType("CLIENT"), 1);
    EXPECT_EQ(doc.FindBusObjIndexByType("Order"), -1);
    EXPECT_FALSE(doc.IsBusObjTypeUnused("Client"));
    // This check compares the type exactly, whereas FindBusObjIndexByType above finds "CLIENT" in
    // any case. The two cannot replace each other.
    EXPECT_TRUE(doc.IsBusObjTypeUnused("client"));
    EXPECT_EQ(doc.FindBusObjIndex(doc.m_busObjs.GetAt(1)), 1);
    EXPECT_EQ(doc.FindBusObjIndex(nullptr), -1);

    auto rule = std::make_unique<COperationCopy>();
    rule->m_dest = PathOf("ObjClient.Name");
    rule->m_sources = {PathOf("ObjCustomer.Name")};
    doc.m_operations.Add(std::move(rule));
    EXPECT_EQ(doc.FindOperationIndex("ObjClient.Name"), 0);
    // The lookup by destination is case-sensitive, unlike IsAttrUsed below, which looks at
    // destinations and sources in any case.
    EXPECT_EQ(doc.FindOperationIndex("objclient.name"), -1);
    for (const char* used : {"ObjClient.Name", "objcustomer.NAME"})
        EXPECT_TRUE(doc.IsAttrUsed(used)) << used;
    // Only a complete path counts as used; the object's name alone or a longer attribute name does
    // not.
    for (const char* unused : {"", "ObjClient", "ObjClient.Names"})
        EXPECT_FALSE(doc.IsAttrUsed(unused)) << unused;
}
