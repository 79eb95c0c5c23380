#pragma once
// The rows of the comparison dialog for two business objects: a tree of rows with four texts
// (name, type, the first side, the second side), flattened in display order, each row naming its
// parent. Built with a stack of its own, so an object nested to any depth gives its rows in
// constant stack space. The texts are UTF-8, as objects keep their values: the rows of objects of
// many items are copied out of them without a conversion. A value type; any thread; building
// never fails.

#include <string>
#include <vector>

class BusinessObject;

struct SCompareRow {
    std::string m_name, m_type, m_first, m_second;
    int m_parent = -1;  // index of the parent row; -1 for a row under the root
    int m_depth = 0;    // 0 for a row under the root
};

class CCompareRows {
public:
    // The rows that show how `a` differs from `b` (both present), in display order: a row comes
    // before its children and after the rows of its elder siblings' subtrees.
    static std::vector<SCompareRow> Build(const BusinessObject& a, const BusinessObject& b);
};
