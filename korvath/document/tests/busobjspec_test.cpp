// Specifications built from server definitions into Bodkit's directory.
#include <gtest/gtest.h>

#include <bodkit.h>
#include <hostlink.h>
#include <repository.h>

#include "busobjspecbuilder.h"

namespace {

CRepoAttr Attr(const char* name, const char* type, const char* cardinality = "1") {
    CRepoAttr a;
    a.name = name;
    a.typeName = type;
    a.cardinality = cardinality;
    return a;
}

}  // namespace

// The definition comes from Assign, with no manager behind the object, so the build works from
// these values alone.
TEST(BusObjSpecBuilder, RegistersTheDefinitionOnce) {
    CRepoDef def;
    def.name = "KdSpecCustomer";
    def.verbs = {{"Create", "x"}, {"Update", ""}};
    CRepoAttr name = Attr("Name", "String");
    name.isKey = true;
    name.maxLength = "40";
    name.defaultValue = "none";
    name.comment = "the name";
    def.attrs = {name, Attr("Count", "Integer"), Attr("Lines", "KdSpecLine", "n"),
                 Attr("Flag", "boolean"), Attr("Seen", "Boolean"), Attr("Text", "LongText")};
    CJDBusObjDef server(nullptr, def.name);
    server.Assign(def);

    BusObjSpec* spec = BuildBusObjSpec(&server);
    ASSERT_NE(spec, nullptr);
    const int latest = QvVersion::getLATEST();
    // Compares pointers, not content: the directory must hold the very specification that the
    // build returned.
    EXPECT_EQ(spec, getTheBusObjSpecDirectory().find("KdSpecCustomer",
                                                     QvVersion(latest, latest, latest)));
    ASSERT_EQ(spec->getVerbsListSet().size(), 2u);
    EXPECT_EQ(spec->getVerbsListSet()[0], charStr("Create"));
    EXPECT_EQ(spec->getVerbsListSet()[1], charStr("Update"));

    struct Case { const char* attr; int typeNum; bool multiple; };
    // Type names count with their case: "Boolean" gives 1, but "boolean" gives 0, the number that
    // the business-object type KdSpecLine gets too. Of the cardinalities used here, "n" makes an
    // attribute multiple and "1" does not.
    const Case cases[] = {{"Name", 5, false}, {"Count", 2, false}, {"Lines", 0, true},
                          {"Flag", 0, false}, {"Seen", 1, false}, {"Text", 7, false}};
    ASSERT_EQ(spec->getAttrCount(), 6);
    // The index also fixes the order: attribute i of the specification comes from attribute i of
    // the definition.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BOAttrType* attr = spec->getAttr(static_cast<int>(i));
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(attr->getName(), cases[i].attr);
        EXPECT_EQ(attr->getTypeNum(), cases[i].typeNum) << cases[i].attr;
        EXPECT_EQ(attr->isMultipleCard(), cases[i].multiple) << cases[i].attr;
    }
    const BOAttrType* first = spec->getAttr(0);
    EXPECT_TRUE(first->isKey());
    // The definition carries the length as the text "40", the specification as a number.
    EXPECT_EQ(first->getMaxLength(), 40);
    EXPECT_EQ(first->getDefault(), "none");
    EXPECT_EQ(first->getComments(), "the name");
    EXPECT_EQ(spec->getAttr(2)->getTypeName(), "KdSpecLine");

    // A second definition of the same name leaves the directory's specification as it was.
    CRepoDef changed;
    changed.name = def.name;
    // One attribute instead of six, so that a rebuilt specification would show in the count.
    changed.attrs = {Attr("Other", "String")};
    CJDBusObjDef server2(nullptr, def.name);
    server2.Assign(changed);
    EXPECT_EQ(BuildBusObjSpec(&server2), spec);
    EXPECT_EQ(spec->getAttrCount(), 6);
}

TEST(BusObjSpecBuilder, UnreadableDefinitionsRegisterNothing) {
    EXPECT_EQ(BuildBusObjSpec(nullptr), nullptr);
    CDataManager* manager = CDataManager::InitInstance();
    {
        // Gets no definition through Assign. The inner scope destroys it before ExitInstance is
        // called on the manager it was made with.
        CJDBusObjDef offline(manager, "KdSpecOffline");
        EXPECT_EQ(BuildBusObjSpec(&offline), nullptr);
    }
    CDataManager::ExitInstance();
    // A failed build must not leave an entry behind that a later find would take for a real
    // specification.
    EXPECT_EQ(getTheBusObjSpecDirectory().find("KdSpecOffline"), nullptr);
}

TEST(BusObjSpecBuilder, ServerObjectsByNameCaseBlind) {
    // By character code 'B' (66) comes before 'a' (97), so a comparison that minds the case would
    // fail both checks.
    CJDBusObjDef a(nullptr, "alpha"), b(nullptr, "Beta");
    EXPECT_TRUE(LessJDObjName(&a, &b));
    EXPECT_FALSE(LessJDObjName(&b, &a));
}
