#pragma once
// The row state of a tree-in-rows grid and the algorithms over it: one record per node row (label,
// value word, level, parent row, multiple cardinality, type name, class data, type number and the
// tree cell's control id), kept in row order so that a record moves with its row when rows are
// inserted or removed. Windowless: the grids (CZMGridWndPlus, CZMGridViewPlus) own one through
// their table and answer their row operations from it. UI thread only, like the grid that owns it.
//
// Rows are numbered as the map views count them: 1 to Count(), in depth-first order (a node's
// descendants follow it directly); row 0 is the column-header row and holds no state. An invalid
// row number is never trusted: getters answer the never-set value, setters do nothing.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/string.h>

// The state of one node row; the values below are those of a row never written.
struct SRowState {
    wxString label;           // the node's key: the attribute path in the map views
    std::uint32_t value = 0;  // a word of the grid's choosing
    int level = 0;            // nesting level, 0 for a top-level node
    int parent = 0;           // row of the parent node; a level-0 row's own row once rebuilt
    bool multiple = false;    // an attribute of cardinality other than one
    wxString type;            // the node's type name
    int classData = 0;        // an integer of the grid's choosing
    int typeNum = 0;          // the attribute's type number
    int treeControl = 0;      // control id of the tree cell (1501 + L, 1601 + L, 1701 + L), 0 none
    void* data = nullptr;     // the row-header cell's item data, a pointer of the grid's choosing
};

// Moves element `from` of a vector so that it stands at `to`, the elements between shifting by one.
template <class T>
void MoveElement(std::vector<T>& items, size_t from, size_t to) {
    const auto at = [&](size_t i) { return items.begin() + static_cast<std::ptrdiff_t>(i); };
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else if (to < from)
        std::rotate(at(to), at(from), at(from + 1));
}

class CTreeRows {
public:
    // Pixels of indentation per tree level, and the number of levels that have tree cells.
    static constexpr int kIndentStep = 10;
    static constexpr int kLevelCount = 50;
    // Control ids of the tree cells of level L: expanded (minus box), collapsed (plus box), leaf.
    static constexpr int kOpenControl = 1501;
    static constexpr int kCloseControl = 1601;
    static constexpr int kIndentControl = 1701;

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool IsRow(int row) const { return row >= 1 && row <= Count(); }
    // The state of a row; the never-set state for an invalid row.
    const SRowState& Get(int row) const;
    // The state of a valid row for writing; null for an invalid row.
    SRowState* Edit(int row);

    // Inserts `count` never-set rows so that the first of them is row `before` (1 to Count() + 1);
    // false and nothing inserted for another position or a negative count.
    bool Insert(int before, int count);
    // Removes `count` rows from row `first`; false and nothing removed when they are not all rows.
    bool Remove(int first, int count);
    // Moves row `from` so that it becomes row `to`, the rows between shifting by one; false and
    // nothing moved unless both are rows.
    bool Move(int from, int to);

    // Rebuilds every parent link from the levels: a level-0 row becomes its own parent, a deeper
    // row gets the nearest row above it one level up, or 0 when its level jumps by more than one.
    bool UpdateParentRows();
    // The level-0 row above a row (itself for a level-0 row), following the parent links; -1 when
    // the walk ends without one. The walk takes at most Count() steps, so that stale links that
    // form a loop end it too.
    int GetRootRow(int row) const;
    // The first row whose label equals the path exactly (case-sensitive); -1 when none.
    int FindRowByPath(const wxString& path) const;
    // Whether the row's tree cell is a box (expanded or collapsed), and an expanded one.
    bool IsExpandable(int row) const;
    bool IsExpanded(int row) const;
    // The rows below an expanded row: first = row + 1 and last = the last deeper row that follows
    // (last < first when there is none); false with first = last = row for a row not expanded.
    bool GetSubRows(int row, int& first, int& last) const;
    // The rows of a row's subtree whatever its tree cell: first = row + 1 to last (empty when
    // last < first).
    void GetDescendantRows(int row, int& first, int& last) const;
    // The position of the row among the rows of its level between the parent row and itself
    // (0 for the first); -1 when parentRow is 0, a number is beyond Count() or there is none.
    int GetSiblingIndex(int row, int parentRow) const;

    // The tree cell control of a family (kOpenControl, kCloseControl, kIndentControl) for a level;
    // 0 when the level has no tree cells (below 0 or kLevelCount and above).
    static int TreeControl(int family, int level);
    // The level and family of a tree cell control id; false for an id of no tree cell.
    static bool ParseTreeControl(int id, int& family, int& level);

private:
    std::vector<SRowState> m_rows;
};
