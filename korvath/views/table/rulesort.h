#pragma once
// The order of the rule table's sort by a column: a three-way comparison of two rules by the
// column's content. Windowless and stateless; any thread.

class COperationBase;

// The rule table's columns.
enum {
    TABLE_COL_EXEC_ORDER = 1,
    TABLE_COL_SOURCE = 2,
    TABLE_COL_SOURCE_TYPE = 3,
    TABLE_COL_DEST = 4,
    TABLE_COL_DEST_TYPE = 5,
    TABLE_COL_RULE = 6,
    TABLE_COL_COMMENT = 7,
    TABLE_COL_COUNT = 7,
};

// What a sort orders by: the column (TABLE_COL_...) and the direction.
struct SRuleSort {
    int column = 0;
    bool descending = false;
};

// Whether `a` comes before (< 0) or after (> 0) `b` in the sort, 0 when they tie, so that a
// stable sort keeps tied rules in their order. Ascending by the column: the execution order; the
// first source's path or type (a rule without sources first); the destination's path or type; the
// kind's name (empty for an incomplete rule); the comment. Texts compare case-sensitively, by
// character code. Descending reverses every answer; any other column ties.
int CompareRules(const COperationBase& a, const COperationBase& b, const SRuleSort& sort);
