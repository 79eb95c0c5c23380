// The workbench's rules without windows: variable names, the editor's checks and its clearing of
// values, the collaboration list and the Batch Send input.

#include <map>

#include <gtest/gtest.h>

#include "bodkittest.h"
#include "workbenchrules.h"

namespace {

using namespace ProbeletRules;

TEST(WorkbenchRules, EveryForbiddenCharacterIsRefusedWhereverItStands) {
    // The comparison with ForbiddenNameCharacters is for equality, so it also fixes the order of
    // the characters and fails when one is added.
    const wxString forbidden = "~`!@#$%^&*()-+=|'<,>.?/{}[];: \t\"\\";
    EXPECT_EQ(ForbiddenNameCharacters(), forbidden);
    // Each character is tried alone, last, first and in the middle of a name, so a check of one
    // end only would fail.
    for (wxUniChar c : forbidden) {
        const wxString ch(c);
        for (const wxString& name : {ch, "a" + ch, ch + "a", "Customer_0" + ch + "1"})
            EXPECT_FALSE(IsValidVariableName(name)) << "[" << name << "]";
    }
    // Only the forbidden set counts: a leading digit, a lone underscore and letters beyond ASCII
    // pass. The empty name passes too, and refusing it is left to CheckEditorEntry.
    const wxString accepted[] = {"", "a", "Customer_0", "_", "42", "x_1_y", wxString::FromUTF8("\u00e9t\u00e9")};
    for (const wxString& name : accepted)
        EXPECT_TRUE(IsValidVariableName(name)) << "[" << name << "]";
}

TEST(WorkbenchRules, LabelsSplitAtTheFirstPeriod) {
    EXPECT_EQ(InstanceLabel("c1", "Create"), "c1.Create");
    EXPECT_EQ(VariablePart("c1.Create"), "c1");
    EXPECT_EQ(VerbPart("c1.Create"), "Create");
    EXPECT_EQ(VariablePart("c1."), "c1");
    EXPECT_EQ(VerbPart("c1."), "");
    // Only the first period is a border, so a verb may hold others. A valid variable name holds
    // none, which keeps the split unambiguous.
    EXPECT_EQ(VerbPart("c1.a.b"), "a.b");
}

TEST(WorkbenchRules, UniqueNamesTakeTheFirstFreeNumber) {
    struct Case {
        std::vector<wxString> taken;
        const char* name;
    };
    // With 0 and 2 taken the gap at 1 is filled, so the number is the lowest free one and not one
    // past the highest.
    const Case cases[] = {
        {{}, "Customer_0"},
        {{"Customer_0", "Customer_2"}, "Customer_1"},
        {{"Customer_0", "Customer_1"}, "Customer_2"},
        {{"customer_0", "Address_0"}, "Customer_0"},  // case-sensitive, over all definitions
    };
    for (const Case& c : cases) {
        const auto taken = [&](const wxString& n) {
            return std::find(c.taken.begin(), c.taken.end(), n) != c.taken.end();
        };
        EXPECT_EQ(MakeUniqueName("Customer", taken), c.name);
    }
}

TEST(WorkbenchRules, EditorChecksNameAndVerbInOrder) {
    // The number is how many instances hold the name. "twice" is held by two, so its refusal must
    // come back with a count of 2.
    const std::map<wxString, int> instances{{"c1", 1}, {"twice", 2}};
    const auto taken = [&](const wxString& n) {
        const auto it = instances.find(n);
        return it == instances.end() ? 0 : it->second;
    };
    struct Case {
        EditorMode mode;
        const char *name, *verb;
        int verbs;
        const char* record;
        const char* message;
        int times;
    };
    const char* notSet = "The business object name is not set";
    const char* noVerb = "The business object verb is not set";
    const char* invalid = "Please enter a valid string";
    const char* exists = "Business Object with this name already exist";
    // Some rows break two rules to fix the order: "a{" without a verb reports the verb, not the
    // bad character. An empty verb passes when no verbs are offered. Editing c1 under its own name
    // passes although the map counts it, because an unchanged name is never looked up; renaming it
    // to "twice" is.
    const Case cases[] = {
        {EditorMode::Create, "", "Create", 2, "", notSet, 1},
        {EditorMode::Edit, "", "", 2, "c1", notSet, 1},
        {EditorMode::ResponseEdit, "", "Create", 2, "", "", 0},
        {EditorMode::Create, "c2", "", 2, "", noVerb, 1},
        {EditorMode::Create, "c2", "", 0, "", "", 0},
        {EditorMode::Create, "a.b", "Create", 1, "", invalid, 1},
        {EditorMode::Create, "a{", "", 1, "", noVerb, 1},
        {EditorMode::Create, "a b", "Create", 1, "", invalid, 1},
        {EditorMode::Create, "c1", "Create", 1, "", exists, 1},
        {EditorMode::Create, "twice", "Create", 1, "", exists, 2},
        {EditorMode::Create, "C1", "Create", 1, "", "", 0},
        {EditorMode::Edit, "c1", "Create", 1, "c1", "", 0},
        {EditorMode::Edit, "twice", "Create", 1, "c1", exists, 2},
        {EditorMode::Edit, "c9", "Create", 1, "c1", "", 0},
    };
    for (const Case& c : cases) {
        const SEditorRefusal r = CheckEditorEntry({c.mode, c.name, c.verb, c.verbs}, c.record, taken);
        EXPECT_EQ(r.m_message, c.message) << c.name;
        EXPECT_EQ(r.m_times, c.times) << c.name;
    }
}

TEST(WorkbenchRules, ClearingKeepsTheLastAttributeOfEveryObject) {
    bodkittest::RegisterCustomer();
    BusinessObject c("TCustomer");
    c.setDefaultAttrValues();
    c.setAttrValue("CustomerId", "C1");
    c.setAttrValue("Comment", "kept");
    auto address = std::make_unique<BusinessObject>("TAddress");
    address->setAttrValue("Street", "Main");
    address->setAttrValue("City", "Rome");
    c.setAttrValue("Address", std::move(address));
    auto line = std::make_unique<BusinessObject>("TLine");
    line->setAttrValue("Item", "pen");
    line->setAttrValue("Qty", "3");
    c.setAttrValue("Lines", std::move(line));

    ClearValues(c);
    EXPECT_TRUE(c.isAttrNull("CustomerId"));
    EXPECT_EQ(c.getAttrText("Comment"), "kept");
    BusinessObject* a = c.getAttrObject("Address");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isAttrNull("Street"));
    EXPECT_EQ(a->getAttrText("City"), "Rome");
    // A single object assigned to the container attribute is expected as its element 0.
    BusinessObject* l = c.getAttrContainer("Lines")->getObject(0);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isAttrNull("Item"));
    // Qty is cleared although it was the last value set here: the place in the object's definition
    // decides which attribute is kept, not the order of the calls.
    EXPECT_TRUE(l->isAttrNull("Qty"));
}

TEST(WorkbenchRules, CollaborationNamesSplitAtEachBlank) {
    struct Case {
        const char* names;
        std::vector<wxString> list;
    };
    // Two blanks in a row give an empty name between them, but a blank at the end adds none, since
    // nothing is left to split.
    const Case cases[] = {
        {"", {}},
        {"OrderSync", {"OrderSync"}},
        {"OrderSync CustomerSync", {"OrderSync", "CustomerSync"}},
        {"a  b", {"a", "", "b"}},
        {"a ", {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCollabNames(c.names), c.list) << c.names;
}

TEST(WorkbenchRules, BatchEntryIsCheckedAndReadAsDecimals) {
    struct Case {
        const char *attribute, *initial, *count, *message;
        long first, number;
    };
    // The refused rows show the order of the checks: attribute, initial value, count. Text that is
    // no number is not refused: "many" reads as 0 and "4x" as 4.
    const Case cases[] = {
        {"  ", "1", "2", "Please specify a value for the attribute", 0, 0},
        {"Id", " ", "2", "Please specify an initial value", 0, 0},
        {"Id", "1", "", "Please specify a value for the count", 0, 0},
        {" Id ", " 10 ", " 5", "", 10, 5},
        {"Id", "10", "many", "", 10, 0},
        {"Id", "-3", "4x", "", -3, 4},
    };
    for (const Case& c : cases) {
        // CheckBatchEntry trims its arguments in place, so each row needs copies it can change; "
        // Id " must come back as "Id".
        wxString attribute = c.attribute, initial = c.initial, count = c.count;
        // Starting at -1, which no row expects, shows that the function itself stores both
        // numbers, even a 0.
        long first = -1, number = -1;
        EXPECT_EQ(CheckBatchEntry(attribute, initial, count, first, number), c.message);
        if (wxString(c.message).empty()) {
            EXPECT_EQ(attribute, "Id");
            EXPECT_EQ(first, c.first) << c.initial;
            EXPECT_EQ(number, c.number) << c.count;
        }
    }
}

}  // namespace
