// The rule table's decisions that need no window: the sort comparison, the typed execution
// orders and the row moves of a drag.
#include <gtest/gtest.h>

#include <memory>

#include "execorders.h"
#include "operations.h"
#include "rowmoves.h"
#include "rulesort.h"

namespace {

std::unique_ptr<COperationBase> Rule(int id, int exec, const char* dest, const char* source,
                                     const char* kind = "", const char* comment = "") {
    std::unique_ptr<COperationBase> rule;
    const wxString k = kind;
    if (k == "Move")
        rule = std::make_unique<COperationCopy>();
    else if (k == "Join")
        rule = std::make_unique<COperationJoin>();
    else
        rule = std::make_unique<COperationBase>();
    rule->m_nDisplayOrder = id;
    rule->m_nExecOrder = exec;
    rule->m_dest.m_strPath = dest;
    rule->m_dest.m_strAttrType = wxString(dest).AfterLast('.');
    if (*source) {
        COperationBase::BOAttrPath path;
        path.m_strPath = source;
        path.m_strAttrType = wxString(source).AfterLast('.');
        rule->m_sources.push_back(path);
    }
    rule->m_strComment = comment;
    return rule;
}

// The display orders (the rules' ids) after a stable sort of the rules by the comparison.
std::vector<int> SortedIds(COperations& rules, SRuleSort sort) {
    rules.StableSort([&](const COperationBase& a, const COperationBase& b) {
        return CompareRules(a, b, sort) < 0;
    });
    std::vector<int> ids;
    for (const auto& rule : rules)
        ids.push_back(rule->m_nDisplayOrder);
    return ids;
}

}  // namespace

TEST(CompareRules, EveryColumnBothDirectionsTiesKeepTheirOrder) {
    struct Case { int column; std::vector<int> ascending, descending; };
    // Rules 1 to 5 in this order; 2 and 4 tie in every column, 3 has no source, 1 and 3 no kind.
    const Case cases[] = {
        {1, {3, 2, 4, 5, 1}, {1, 5, 2, 4, 3}},
        {2, {3, 5, 2, 4, 1}, {1, 2, 4, 5, 3}},
        {3, {3, 5, 2, 4, 1}, {1, 2, 4, 5, 3}},
        {4, {5, 2, 4, 1, 3}, {3, 1, 2, 4, 5}},
        {5, {5, 2, 4, 1, 3}, {3, 1, 2, 4, 5}},
        {6, {1, 3, 2, 4, 5}, {2, 4, 5, 1, 3}},
        {7, {5, 1, 2, 4, 3}, {3, 2, 4, 1, 5}},
        {0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {8, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        for (bool descending : {false, true}) {
            COperations rules;
            rules.Add(Rule(1, 9, "D.e", "S.z", "", "b"));
            rules.Add(Rule(2, 2, "D.b", "S.m", "Move", "c"));
            rules.Add(Rule(3, 1, "D.f", "", "", "z"));
            rules.Add(Rule(4, 2, "D.b", "S.m", "Move", "c"));
            rules.Add(Rule(5, 5, "D.a", "S.a", "Move", "a"));
            EXPECT_EQ(SortedIds(rules, {c.column, descending}),
                      descending ? c.descending : c.ascending)
                << "column " << c.column << (descending ? " descending" : " ascending");
        }
    }
}

TEST(CompareRules, AnswersEqualOnlyOnTies) {
    auto a = Rule(1, 3, "D.a", "S.a");
    auto b = Rule(2, 3, "D.b", "");
    EXPECT_EQ(CompareRules(*a, *b, {1, false}), 0);
    EXPECT_EQ(CompareRules(*a, *b, {1, true}), 0);
    EXPECT_GT(CompareRules(*a, *b, {2, false}), 0);
    EXPECT_LT(CompareRules(*a, *b, {2, true}), 0);
    EXPECT_LT(CompareRules(*a, *b, {4, false}), 0);
    EXPECT_GT(CompareRules(*a, *b, {4, true}), 0);
}

TEST(ExecOrders, AutoAdjustOverTheOthers) {
    struct Case { std::vector<int> others; int order; bool accepted; std::vector<int> raised; };
    const Case cases[] = {
        // Orders 1, 2, 3: the rule at 3 typed 2 raises the former 2.
        {{1, 2}, 2, true, {1}},
        // 5 is refused for any of them.
        {{2, 3}, 5, false, {}},
        {{1, 3}, 5, false, {}},
        {{1, 2}, 5, false, {}},
        // 4 for the rule at 1 moves no one; for the rule at 3 it is refused.
        {{2, 3}, 4, true, {}},
        {{1, 2}, 4, false, {}},
        // Typing the lowest order moves every other rule at or above it.
        {{1, 2}, 1, true, {0, 1}},
        {{3, 1, 1}, 1, true, {0, 1, 2}},
        {{}, 1, true, {}},
        {{}, 2, false, {}},
        {{}, 0, true, {}},
        {{1, 2}, -1, false, {}},
        // No order leaves a rule without one after it: 2147483647 is refused, and so is an
        // order that would raise a rule to it or past it.
        {{2147483647}, 2147483647, false, {}},
        {{2147483646}, 2147483647, false, {}},
        {{5, 2147483646}, 5, false, {}},
        {{5, 2147483647}, 5, false, {}},
        {{5, 2147483645}, 5, true, {0, 1}},
        {{2147483645}, 2147483646, true, {}},
        {{2147483647}, 3, true, {}},
    };
    for (const Case& c : cases) {
        const SExecOrderAdjust got = AdjustExecOrders(c.others, c.order);
        EXPECT_EQ(got.accepted, c.accepted) << c.order << " over " << c.others.size();
        EXPECT_EQ(got.raised, c.raised) << c.order << " over " << c.others.size();
    }
}

TEST(ExecOrders, TypedTextIsASignAndDigits) {
    struct Case { const char* text; bool ok; int order; };
    const Case cases[] = {
        {"", true, 0},          {"  ", true, 0},         {"7", true, 7},
        {" +12 ", true, 12},    {"-3", true, -3},        {"0042", true, 42},
        {"99999999999", true, 2147483647},               {"-99999999999", true, -2147483647 - 1},
        {"1.5", false, 99},     {"abc", false, 99},      {"12a", false, 99},
        {"+", false, 99},       {"-", false, 99},        {"1 2", false, 99},
    };
    for (const Case& c : cases) {
        int order = 99;
        EXPECT_EQ(ParseExecOrder(c.text, order), c.ok) << c.text;
        EXPECT_EQ(order, c.order) << c.text;
    }
}

TEST(RowMoves, MarkedRowsLandBeforeTheTargetInTheirOrder) {
    // Applies the moves to rows named 1..n and answers the rows' order.
    auto apply = [](int n, const std::vector<SRowMove>& moves) {
        std::vector<int> rows;
        for (int r = 1; r <= n; ++r)
            rows.push_back(r);
        for (const SRowMove& m : moves) {
            const int row = rows[m.from - 1];
            rows.erase(rows.begin() + (m.from - 1));
            rows.insert(rows.begin() + (m.to - 1), row);
        }
        return rows;
    };
    struct Case { std::vector<bool> marks; int target; std::vector<int> order; };
    const Case cases[] = {
        // One row down, one row up.
        {{true, false, false, false, false}, 4, {2, 3, 1, 4, 5}},
        {{false, false, false, true, false}, 2, {1, 4, 2, 3, 5}},
        // A group of three rows down before the last row and up to the top.
        {{false, true, true, true, false, false}, 6, {1, 5, 2, 3, 4, 6}},
        {{false, false, false, true, true, true}, 1, {4, 5, 6, 1, 2, 3}},
        // Rows on both sides of the target.
        {{true, false, false, true, false}, 3, {2, 1, 4, 3, 5}},
        // Dropped on itself: nothing changes.
        {{false, true, true, false}, 2, {1, 2, 3, 4}},
        {{false, false, false}, 2, {1, 2, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(apply(static_cast<int>(c.marks.size()), PlanRowMoves(c.marks, c.target)), c.order)
            << "target " << c.target;
}
