// The comparison of business objects: the identity test, the history lines that turn one object
// into another (byte for byte), the rows of the comparison dialog, and objects nested deeper than
// any recursion could walk.

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "bodkittest.h"
#include "compare.h"
#include "comparerows.h"

namespace {

using Object = std::unique_ptr<BusinessObject>;

// The builders return fresh objects owned by the caller, so two calls with equal arguments give
// separate objects that must compare as identical. A test can therefore build both sides on its
// own and vary just one argument to get one known difference.
class CompareTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite. The types have to be registered here because
    // the builders create objects by type name alone.
    static void SetUpTestSuite() {
        bodkittest::RegisterCustomer();
        // Next has the type TNode itself, which is what lets Chain nest to whatever depth it is
        // asked for.
        bodkittest::Register("TNode", {bodkittest::Attr("Value", "String"),
                                       bodkittest::Attr("Next", "TNode")});
    }

    // A customer "C1" named Ann with the address city `city` (none when empty) and one order
    // line per item.
    static Object Customer(const wxString& city, const std::vector<wxString>& items) {
        auto c = std::make_unique<BusinessObject>("TCustomer");
        c->setVerb("Create");
        // Comment is left unset on purpose: the tests rely on it being absent, for instance to see
        // QvIgnore for it or to tell an absent text from an empty one.
        c->setAttrValue("CustomerId", "C1");
        c->setAttrValue("Name", "Ann");
        // With no city there is no TAddress at all, rather than one with an empty City; the cases
        // for a new, a removed or a one-sided child depend on this.
        if (!city.empty()) {
            auto address = std::make_unique<BusinessObject>("TAddress");
            address->setVerb("Create");
            address->setAttrValue("City", city);
            c->setAttrValue("Address", std::move(address));
        }
        for (const wxString& item : items) {
            auto line = std::make_unique<BusinessObject>("TLine");
            line->setVerb("Create");
            // Qty stays absent, so a newly created line shows up in the history as Qty QvIgnore.
            line->setAttrValue("Item", item);
            // Setting Lines again adds an entry instead of replacing the earlier one: {"pen",
            // "ink"} gives pen at index 0 and ink at index 1.
            c->setAttrValue("Lines", std::move(line));
        }
        return c;
    }

    // A chain of `depth` nodes; the deepest holds `last`.
    static Object Chain(int depth, const wxString& last) {
        auto top = std::make_unique<BusinessObject>("TNode");
        BusinessObject* node = top.get();
        // Starts at 1 because the top node already counts: depth 3 runs twice and gives three
        // nodes, and depth 1 leaves the top node as the deepest.
        for (int i = 1; i < depth; ++i) {
            auto next = std::make_unique<BusinessObject>("TNode");
            // The raw pointer is taken before the move, since next is null afterwards and the loop
            // still has to step down into the node it just attached.
            BusinessObject* raw = next.get();
            node->setAttrValue("Next", std::move(next));
            node = raw;
        }
        // Only the deepest node gets a Value. Two chains of equal depth with different last values
        // therefore differ at the very end, and a comparison must walk the whole chain to notice.
        node->setAttrValue("Value", last);
        return top;
    }

    // Collects what CCompare reports for turning a into b, in order. "v" becomes the $v of each
    // line, and the prefix is put before the attribute path as it stands, so it must bring its own
    // dot: "TOrder(3)." leads to TOrder(3).CustomerId.
    static std::vector<wxString> Lines(const BusinessObject* a, const BusinessObject* b,
                                       const wxString& prefix = wxString()) {
        std::vector<wxString> lines;
        CCompare([&](const wxString& line) { lines.push_back(line); }).Compare(a, b, "v", prefix);
        return lines;
    }
};

TEST_F(CompareTest, IdentityFollowsEveryKindOfAttribute) {
    struct Case {
        const char* what;
        std::function<void(BusinessObject&)> change;
        bool identical;
    };
    // Two results are easy to get wrong: a different verb does not count as a difference, while an
    // empty Comment against an absent one does. Entry indexes start at 0, so index 1 is the ink
    // line.
    const Case cases[] = {
        {"unchanged", [](BusinessObject&) {}, true},
        {"a text changed", [](BusinessObject& o) { o.setAttrValue("Name", "Bob"); }, false},
        {"a text's case changed", [](BusinessObject& o) { o.setAttrValue("Name", "ann"); }, false},
        {"a text made absent", [](BusinessObject& o) { o.setAttrNull("Name"); }, false},
        {"an absent text given", [](BusinessObject& o) { o.setAttrValue("Comment", ""); }, false},
        {"the verb changed", [](BusinessObject& o) { o.setVerb("Update"); }, true},
        {"a child's text changed",
         [](BusinessObject& o) { o.getAttrObject("Address")->setAttrValue("City", "Rome"); }, false},
        {"the child removed", [](BusinessObject& o) { o.setAttrNull("Address"); }, false},
        {"an entry's text changed",
         [](BusinessObject& o) { o.getAttrContainer("Lines")->getObject(1)->setAttrValue("Qty", "7"); },
         false},
        {"an entry emptied",
         [](BusinessObject& o) { o.getAttrContainer("Lines")->setObject(1, nullptr); }, false},
        {"an entry added",
         [](BusinessObject& o) { o.setAttrValue("Lines", std::make_unique<BusinessObject>("TLine")); },
         false},
        {"the container emptied",
         [](BusinessObject& o) { o.getAttrContainer("Lines")->removeAllObjects(); }, false},
    };
    const Object a = Customer("Paris", {"pen", "ink"});
    for (const Case& c : cases) {
        // Each case changes its own clone, so a stays as built for the cases after it, including
        // those that reach into the address or the lines.
        Object b = a->clone();
        c.change(*b);
        EXPECT_EQ(CCompare::IsIdentical(a.get(), b.get()), c.identical) << c.what;
        // Both directions are checked because a difference may exist on one side only, such as an
        // added entry or a removed child.
        EXPECT_EQ(CCompare::IsIdentical(b.get(), a.get()), c.identical) << c.what << " (reversed)";
    }
    // A null object is identical to nothing, not even to another null. Containers follow another
    // rule, checked below: there null equals empty.
    EXPECT_FALSE(CCompare::IsIdentical(a.get(), nullptr));
    EXPECT_FALSE(CCompare::IsIdentical(nullptr, a.get()));
    EXPECT_FALSE(CCompare::IsIdentical(nullptr, nullptr));

    // An empty container and an absent one show no difference.
    Object empty = Customer("Paris", {});
    Object withEmpty = empty->clone();
    // Puts a container with no entries where the other object has none, which is a different state
    // from never having set Lines.
    withEmpty->setAttrContainer("Lines", std::make_unique<BusObjContainer>("TLine"));
    EXPECT_TRUE(CCompare::IsIdentical(empty.get(), withEmpty.get()));
    EXPECT_FALSE(CCompare::AreContainersIdentical(a->getAttrContainer("Lines"), nullptr));
    EXPECT_TRUE(CCompare::AreContainersIdentical(nullptr, withEmpty->getAttrContainer("Lines")));
}

TEST_F(CompareTest, HistoryLinesTurnTheFirstObjectIntoTheSecond) {
    struct Case {
        const char* what;
        std::function<Object()> a, b;
        std::vector<wxString> lines;
    };
    // Absent values are written as QvIgnore and empty ones as QvBlank. Paths use the type name,
    // not the attribute name: TAddress.City, TLine(1).Item. A new child or entry needs its create
    // line before the lines that fill it. Removed children and entries produce no line, so those
    // cases expect an empty list.
    const Case cases[] = {
        {"identical objects", [] { return Customer("Paris", {"pen"}); },
         [] { return Customer("Paris", {"pen"}); }, {}},
        {"a new object: every simple attribute, absent ones ignored", [] { return Object(); },
         [] { return Customer(wxString(), {}); },
         {"bo setattr $v CustomerId C1", "bo setattr $v Name Ann", "bo setattr $v Comment QvIgnore"}},
        {"a text emptied and one made absent", [] { return Customer("Paris", {}); },
         [] {
             Object o = Customer("Paris", {});
             o->setAttrValue("CustomerId", "");
             o->setAttrNull("Name");
             return o;
         },
         {"bo setattr $v CustomerId QvBlank", "bo setattr $v Name QvIgnore"}},
        {"a changed child", [] { return Customer("Paris", {}); },
         [] { return Customer("Rome", {}); }, {"bo setattr $v TAddress.City Rome"}},
        {"a new child", [] { return Customer(wxString(), {}); },
         [] { return Customer("Rome", {}); },
         {"bo setattr $v TAddress [bo create TAddress Create]",
          "bo setattr $v TAddress.Street QvIgnore", "bo setattr $v TAddress.City Rome"}},
        {"a removed child", [] { return Customer("Rome", {}); },
         [] { return Customer(wxString(), {}); }, {}},
        {"a container that gained a third entry", [] { return Customer("Paris", {"pen", "ink"}); },
         [] { return Customer("Paris", {"pen", "nib", "pad"}); },
         {"bo setattr $v TLine(1).Item nib", "bo setattr $v TLine [bo create TLine Create]",
          "bo setattr $v TLine(2).Item pad", "bo setattr $v TLine(2).Qty QvIgnore"}},
        {"a container that lost an entry", [] { return Customer("Paris", {"pen", "ink"}); },
         [] { return Customer("Paris", {"pen"}); }, {}},
        {"a container made from nothing", [] { return Customer("Paris", {}); },
         [] { return Customer("Paris", {"pen"}); },
         {"bo setattr $v TLine [bo create TLine Create]", "bo setattr $v TLine(0).Item pen",
          "bo setattr $v TLine(0).Qty QvIgnore"}},
        {"a value that a Tcl word cannot hold as it is", [] { return Customer("Paris", {}); },
         [] {
             Object o = Customer("Paris", {});
             // Unquoted, Tcl would split this value at the spaces and run [exit] as a command; the
             // braces keep it one literal word.
             o->setAttrValue("Name", "a b [exit]");
             return o;
         },
         {"bo setattr $v Name {a b [exit]}"}},
    };
    for (const Case& c : cases) {
        const Object a = c.a();
        const Object b = c.b();
        EXPECT_EQ(Lines(a.get(), b.get()), c.lines) << c.what;
    }
    const Object b = Customer("Paris", {});
    // With no first object the whole of b is written, beginning with CustomerId, its first
    // attribute.
    EXPECT_EQ(Lines(nullptr, b.get(), "TOrder(3).")[0], "bo setattr $v TOrder(3).CustomerId C1");
    EXPECT_TRUE(Lines(b.get(), nullptr).empty());
}

TEST_F(CompareTest, DialogRowsShowEachDifferenceUnderItsParent) {
    struct Row {
        int depth;
        const char *name, *type, *first, *second;
    };
    struct Case {
        const char* what;
        std::function<Object()> a, b;
        std::vector<Row> rows;
    };
    // A child's row is named by its type (TAddress), a container's by its attribute (Lines). Once
    // a container differs, its equal entries are listed too, as [0] is, but without rows beneath
    // them. A child or entry on one side only lists its simple attributes even where both cells
    // are empty, like Street.
    const Case cases[] = {
        {"a changed text", [] { return Customer("Paris", {}); },
         [] {
             Object o = Customer("Paris", {});
             o->setAttrValue("Name", "Bob");
             return o;
         },
         {{0, "Name", "String", "Ann", "Bob"}}},
        {"a changed child", [] { return Customer("Paris", {}); },
         [] { return Customer("Rome", {}); },
         {{0, "TAddress", "TAddress", "Present", "Present"}, {1, "City", "String", "Paris", "Rome"}}},
        {"a child on the first side only", [] { return Customer("Paris", {}); },
         [] { return Customer(wxString(), {}); },
         {{0, "TAddress", "TAddress", "Present", "Not Present"},
          {1, "Street", "String", "", ""},
          {1, "City", "String", "Paris", ""}}},
        {"containers of different lengths", [] { return Customer("Paris", {"pen", "ink"}); },
         [] { return Customer("Paris", {"pen", "nib", "pad"}); },
         {{0, "Lines", "TLine", "Present", "Present"},
          {1, "[0]", "", "Present", "Present"},
          {1, "[1]", "", "Present", "Present"},
          {2, "Item", "String", "ink", "nib"},
          {1, "[2]", "", "Not Present", "Present"},
          {2, "Item", "String", "", "pad"},
          {2, "Qty", "Integer", "", ""}}},
        {"a container on the second side only", [] { return Customer("Paris", {}); },
         [] { return Customer("Paris", {"pen"}); },
         {{0, "Lines", "TLine", "Not Present", "Present"},
          {1, "[0]", "", "Not Present", "Present"},
          {2, "Item", "String", "", "pen"},
          {2, "Qty", "Integer", "", ""}}},
        {"identical containers beside a change", [] { return Customer("Paris", {"pen"}); },
         [] {
             Object o = Customer("Paris", {"pen"});
             // Lines is equal on both sides, so it must add no row, not even a Present one.
             o->setAttrValue("CustomerId", "C2");
             return o;
         },
         {{0, "CustomerId", "String", "C1", "C2"}}},
    };
    for (const Case& c : cases) {
        const Object a = c.a();
        const Object b = c.b();
        const std::vector<SCompareRow> rows = CCompareRows::Build(*a, *b);
        // Must stop the test on a mismatch, because the loop below indexes c.rows by the position
        // in rows.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        std::vector<int> lastAtDepth;
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row& e = c.rows[r];
            EXPECT_EQ(rows[r].m_depth, e.depth) << c.what << " row " << r;
            EXPECT_EQ(rows[r].m_name, e.name) << c.what << " row " << r;
            EXPECT_EQ(rows[r].m_type, e.type) << c.what << " row " << r;
            EXPECT_EQ(rows[r].m_first, e.first) << c.what << " row " << r;
            EXPECT_EQ(rows[r].m_second, e.second) << c.what << " row " << r;
            // Drops the entries of deeper levels left by an earlier branch and makes room for this
            // one. In the case with three entries, row 3 (Item, depth 2) finds parent 2, which is
            // [1]; row 4 ([2], depth 1) finds parent 0; rows 5 and 6 then find parent 4. This
            // works because a parent comes before its children.
            lastAtDepth.resize(e.depth + 1);
            EXPECT_EQ(rows[r].m_parent, e.depth ? lastAtDepth[e.depth - 1] : -1) << c.what;
            lastAtDepth[e.depth] = static_cast<int>(r);
        }
    }
}

TEST_F(CompareTest, DeeplyNestedObjectsAreWalkedWithoutRecursion) {
    // Deep enough that one stack frame per level would be likely to overflow the stack. The chains
    // are also destroyed when the test ends, so that has to cope with the depth as well.
    const int depth = 200000;
    const Object a = Chain(depth, "x");
    const Object same = Chain(depth, "x");
    const Object other = Chain(depth, "y");
    EXPECT_TRUE(CCompare::IsIdentical(a.get(), same.get()));
    EXPECT_FALSE(CCompare::IsIdentical(a.get(), other.get()));
    EXPECT_TRUE(Lines(a.get(), same.get()).empty());
    // The path names only the innermost object, TNode.Value, not the 199999 steps leading to it.
    // Full paths would make the output for a whole new chain grow with the square of the depth.
    EXPECT_EQ(Lines(a.get(), other.get()), std::vector<wxString>{"bo setattr $v TNode.Value y"});
    EXPECT_TRUE(CCompareRows::Build(*a, *same).empty());
    const std::vector<SCompareRow> rows = CCompareRows::Build(*a, *other);
    // The top node has no row of its own: the 199999 nested nodes give one row each, at depths 0
    // to 199998, and the differing Value adds the last one at depth 199999.
    ASSERT_EQ(rows.size(), static_cast<size_t>(depth));
    EXPECT_EQ(rows.back().m_depth, depth - 1);
    EXPECT_EQ(rows.back().m_first, "x");
    EXPECT_EQ(rows.back().m_second, "y");
    // Each of the 200000 nodes gives a Value line, QvIgnore for all but the deepest, and each of
    // the 199999 nested ones also a create line: 399999 in all.
    EXPECT_EQ(Lines(nullptr, other.get()).size(), static_cast<size_t>(2 * depth - 1));
}

}  // namespace
