/*
 * Compares two rules by one column: CompareRules has CompareAscending pick the field and then
 * applies the direction. Every comparison ends in ThreeWay.
 */
#include "rulesort.h"

#include "mappaths.h"
#include "operations.h"

namespace {

// Needs only operator<, and answers exactly -1, 0 or 1, so CompareRules can negate the result
// without overflow.
template <class T>
int ThreeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CompareFirstSources(const COperationBase& a, const COperationBase& b, bool byType) {
    // Compares whether each rule has a source, false before true: without a source in `a` but with
    // one in `b` the result is -1, and two rules without sources tie. Past this point both lists
    // have a front element.
    if (a.m_sources.empty() || b.m_sources.empty())
        return ThreeWay(!a.m_sources.empty(), !b.m_sources.empty());
    const auto& x = a.m_sources.front();
    const auto& y = b.m_sources.front();
    return byType ? ThreeWay(x.m_strAttrType, y.m_strAttrType) : ThreeWay(x.m_strPath, y.m_strPath);
}

int CompareAscending(const COperationBase& a, const COperationBase& b, int column) {
    switch (column) {
    case TABLE_COL_EXEC_ORDER:
        return ThreeWay(a.m_nExecOrder, b.m_nExecOrder);
    case TABLE_COL_SOURCE:
        return CompareFirstSources(a, b, false);
    case TABLE_COL_SOURCE_TYPE:
        return CompareFirstSources(a, b, true);
    case TABLE_COL_DEST:
        return ThreeWay(a.m_dest.m_strPath, b.m_dest.m_strPath);
    case TABLE_COL_DEST_TYPE:
        return ThreeWay(a.m_dest.m_strAttrType, b.m_dest.m_strAttrType);
    case TABLE_COL_RULE:
        return ThreeWay(GetOperationTypeName(&a), GetOperationTypeName(&b));
    case TABLE_COL_COMMENT:
        return ThreeWay(a.m_strComment, b.m_strComment);
    default:
        return 0;
    }
}

}  // namespace

int CompareRules(const COperationBase& a, const COperationBase& b, const SRuleSort& sort) {
    const int order = CompareAscending(a, b, sort.column);
    return sort.descending ? -order : order;
}
