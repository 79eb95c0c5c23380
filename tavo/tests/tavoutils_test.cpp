/*
 * Checks how attributes are reached by a text path such as Lines[2].Notes[0].Text.
 * CAttrPathStep::Split takes one step off the front of a path. GetAttrValueText and
 * SetAttrValueText follow a whole path from a business object: the first answers with empty text
 * where the way ends, the second makes the objects that are missing. Types come from the
 * specifications, so asking for one needs no object along the path.
 */
#include <gtest/gtest.h>

#include "bodkittest.h"
#include "tavoutils.h"

using namespace bodkittest;

namespace {
// A customer with three order lines whose items are "L0", "L1", "L2".
std::unique_ptr<BusinessObject> CustomerWithLines(int count) {
    RegisterCustomer();
    auto customer = std::make_unique<BusinessObject>("TCustomer");
    customer->setAttrValue("CustomerId", "C7");
    // Setting Lines again appends a line instead of replacing the last one, so a count of 13 gives
    // L0 to L12.
    for (int i = 0; i < count; ++i) {
        auto line = std::make_unique<BusinessObject>("TLine");
        line->setAttrValue("Item", wxString::Format("L%d", i));
        customer->setAttrValue("Lines", std::move(line));
    }
    return customer;
}
}  // namespace

TEST(AttrPath, SplitsOneComponentAtATime) {
    struct Case { const char* path; const char* head; long index; bool valid; const char* rest; };
    // An empty head means that the step has no index and rest names the attribute itself. An index
    // that is not a number reads as 0 and stays valid, while 4000000000, above 2147483647, is
    // marked invalid. Without an index Address is dropped, and only City is left.
    for (const Case& c : {Case{"CustomerId", "", 0, true, "CustomerId"},
                          Case{"Address[0].City", "Address", 0, true, "City"},
                          Case{"Lines[12].Item", "Lines", 12, true, "Item"},
                          Case{"Lines[2].Notes[0].Text", "Lines", 2, true, "Notes[0].Text"},
                          Case{"Lines[x].Item", "Lines", 0, true, "Item"},
                          Case{"Lines[4000000000].Item", "Lines", 0, false, "Item"},
                          Case{"Address.City", "", 0, true, "City"}}) {
        const CAttrPathStep step = CAttrPathStep::Split(c.path);
        EXPECT_EQ(step.head, c.head) << c.path;
        EXPECT_EQ(step.index, c.index) << c.path;
        EXPECT_EQ(step.indexValid, c.valid) << c.path;
        EXPECT_EQ(step.rest, c.rest) << c.path;
    }
}

TEST(TavoUtils, ReadsValuesAlongPaths) {
    // Thirteen lines give the last one a two-digit index: if only the first digit were read,
    // Lines[12] would return L1.
    auto customer = CustomerWithLines(13);
    customer->getAttrContainer("Lines")->getObject(2)->setAttrValue(
        "Notes", std::make_unique<BusinessObject>("TNote"));
    customer->getAttrContainer("Lines")->getObject(2)->getAttrContainer("Notes")->getObject(0)
        ->setAttrValue("Text", "fragile");
    struct Case { const char* path; const char* value; };
    for (const Case& c : {Case{"CustomerId", "C7"}, Case{"Comment", ""},
                          Case{"Address[0].City", ""},        // no address yet
                          Case{"Lines[1].Item", "L1"},
                          Case{"Lines[12].Item", "L12"},      // the whole index counts
                          Case{"Lines[13].Item", ""},         // past the end
                          Case{"Lines[2].Notes[0].Text", "fragile"},
                          Case{"Lines[1].Notes[0].Text", ""}, // no notes on that line
                          Case{"Lines[4000000000].Item", ""},
                          Case{"Address.City", ""}})          // City of the customer: none
        EXPECT_EQ(CTavoUtils::GetAttrValueText(c.path, customer.get()), c.value) << c.path;
    // A null object is answered with empty text too.
    EXPECT_EQ(CTavoUtils::GetAttrValueText("CustomerId", nullptr), "");
}

TEST(TavoUtils, SettingCreatesTheObjectsOnTheWay) {
    auto customer = CustomerWithLines(0);
    // The customer starts without an address, and following the path makes one.
    EXPECT_TRUE(CTavoUtils::SetAttrValueText("Address[0].City", "Lyon", BOTYPE_STRING, customer.get()));
    ASSERT_NE(customer->getAttrObject("Address"), nullptr);
    EXPECT_EQ(customer->getAttrObject("Address")->getAttrText("City"), "Lyon");

    EXPECT_TRUE(CTavoUtils::SetAttrValueText("Lines[2].Notes[0].Text", "n", BOTYPE_STRING, customer.get()));
    EXPECT_EQ(CTavoUtils::GetAttrValueText("Lines[2].Notes[0].Text", customer.get()), "n");
    EXPECT_EQ(CTavoUtils::GetAttrValueText("Lines[0].Item", customer.get()), "");

    auto lined = CustomerWithLines(13);
    EXPECT_TRUE(CTavoUtils::SetAttrValueText("Lines[12].Item", "last", BOTYPE_STRING, lined.get()));
    EXPECT_EQ(lined->getAttrContainer("Lines")->getObject(12)->getAttrText("Item"), "last");
    EXPECT_EQ(lined->getAttrContainer("Lines")->getObject(1)->getAttrText("Item"), "L1");

    // Both calls are refused, and the count below shows that the impossible index made no lines on
    // the way.
    EXPECT_FALSE(CTavoUtils::SetAttrValueText("Lines[4000000000].Item", "x", BOTYPE_STRING, lined.get()));
    EXPECT_FALSE(CTavoUtils::SetAttrValueText("NoSuch", "x", BOTYPE_STRING, lined.get()));
    EXPECT_EQ(lined->getAttrContainer("Lines")->getObjectCount(), 13);
}

TEST(TavoUtils, TypesComeFromTheSpecifications) {
    auto customer = CustomerWithLines(0);
    struct Case { const char* path; int type; const char* name; };
    for (const Case& c : {Case{"CustomerId", 5, "String"}, Case{"Comment", 7, "LongText"},
                          Case{"Address[0].City", 5, "String"},   // no address object needed
                          Case{"Lines[3].Qty", 2, "Integer"}, Case{"Lines", 0, "Object"},
                          Case{"NoSuch", -1, ""}}) {
        EXPECT_EQ(CTavoUtils::GetAttrTypeNum(c.path, customer.get()), c.type) << c.path;
        EXPECT_EQ(CTavoUtils::GetTypeName(CTavoUtils::GetAttrTypeNum(c.path, customer.get())), c.name)
            << c.path;
    }
    EXPECT_EQ(CTavoUtils::GetTypeName(9), "");
}

TEST(TavoUtils, ValuesMustFitTheirType) {
    struct Case { const char* value; int type; bool ok; };
    // Empty text fits an integer. The twenty-digit number fails on its range, not its form. A
    // decimal comma is refused, and TRUE shows that capitals are accepted for a boolean.
    for (const Case& c : {Case{"", BOTYPE_INTEGER, true}, Case{"42", BOTYPE_INTEGER, true},
                          Case{"-7", BOTYPE_INTEGER, true}, Case{"4.2", BOTYPE_INTEGER, false},
                          Case{"abc", BOTYPE_INTEGER, false}, Case{"99999999999999999999", BOTYPE_INTEGER, false},
                          Case{"3.5", BOTYPE_DOUBLE, true}, Case{"1e3", BOTYPE_FLOAT, true},
                          Case{"3,5", BOTYPE_DOUBLE, false}, Case{"TRUE", BOTYPE_BOOLEAN, true},
                          Case{"yes", BOTYPE_BOOLEAN, false}, Case{"anything", BOTYPE_STRING, true}})
        EXPECT_EQ(CTavoUtils::IsValueOfType(c.value, c.type), c.ok) << c.value << " " << c.type;
}
