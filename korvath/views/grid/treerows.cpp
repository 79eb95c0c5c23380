/*
 * Keeps one record per node row in a vector and answers questions about the tree that the rows'
 * levels spell out in depth-first order. Row numbers count from 1, so the vector index is the row
 * less one. Inserting, removing and moving rows leave the parent links as they were, so
 * UpdateParentRows has to run before GetRootRow can be relied on again. The subtree and sibling
 * walks read only the levels.
 */
#include "treerows.h"

namespace {
const SRowState kNeverSet;
}

const SRowState& CTreeRows::Get(int row) const {
    return IsRow(row) ? m_rows[row - 1] : kNeverSet;
}

// The pointer goes into the vector: a later Insert or Remove can leave it dangling, and after a
// Move it may show another row's record.
SRowState* CTreeRows::Edit(int row) {
    return IsRow(row) ? &m_rows[row - 1] : nullptr;
}

bool CTreeRows::Insert(int before, int count) {
    if (before < 1 || before > Count() + 1 || count < 0)
        return false;
    m_rows.insert(m_rows.begin() + (before - 1), count, SRowState());
    return true;
}

bool CTreeRows::Remove(int first, int count) {
    if (count < 0 || first < 1 || first - 1 + count > Count())
        return false;
    auto begin = m_rows.begin() + (first - 1);
    m_rows.erase(begin, begin + count);
    return true;
}

bool CTreeRows::Move(int from, int to) {
    if (!IsRow(from) || !IsRow(to))
        return false;
    MoveElement(m_rows, from - 1, to - 1);
    return true;
}

bool CTreeRows::UpdateParentRows() {
    // byLevel[L] is the latest row seen at level L since the last level-0 row. Levels 0, 1, 2, 1
    // give the parents 1, 1, 2, 1; levels 0, 2 leave slot 1 at 0, so the second row gets parent 0.
    std::vector<int> byLevel;
    for (int r = 1; r <= Count(); ++r) {
        SRowState& state = m_rows[r - 1];
        const int level = state.level < 0 ? 0 : state.level;
        if (level == 0) {
            byLevel.assign(1, r);
            state.parent = r;
            continue;
        }
        if (byLevel.size() < static_cast<size_t>(level) + 1)
            byLevel.resize(level + 1, 0);
        byLevel[level] = r;
        state.parent = byLevel[level - 1];
    }
    return true;
}

int CTreeRows::GetRootRow(int row) const {
    if (!IsRow(row))
        return -1;
    if (Get(row).level == 0)
        return row;
    int parent = Get(row).parent;
    for (int steps = 0; parent > 0 && IsRow(parent) && steps < Count(); ++steps) {
        if (Get(parent).level == 0)
            return parent;
        parent = Get(parent).parent;
    }
    return -1;
}

int CTreeRows::FindRowByPath(const wxString& path) const {
    for (int r = 1; r <= Count(); ++r)
        if (m_rows[r - 1].label == path)
            return r;
    return -1;
}

bool CTreeRows::IsExpandable(int row) const {
    int family = 0, level = 0;
    return IsRow(row) && ParseTreeControl(Get(row).treeControl, family, level) &&
           family != kIndentControl;
}

bool CTreeRows::IsExpanded(int row) const {
    int family = 0, level = 0;
    return IsRow(row) && ParseTreeControl(Get(row).treeControl, family, level) &&
           family == kOpenControl;
}

bool CTreeRows::GetSubRows(int row, int& first, int& last) const {
    if (!IsExpanded(row)) {
        first = last = row;
        return false;
    }
    GetDescendantRows(row, first, last);
    return true;
}

void CTreeRows::GetDescendantRows(int row, int& first, int& last) const {
    first = row + 1;
    last = row;
    const int level = Get(row).level;
    for (int r = row + 1; r <= Count() && Get(r).level > level; ++r)
        last = r;
}

int CTreeRows::GetSiblingIndex(int row, int parentRow) const {
    if (parentRow == 0 || row > Count() || parentRow > Count())
        return -1;
    const int level = Get(row).level;
    int count = 0;
    for (int r = parentRow + 1; r <= row; ++r)
        if (Get(r).level == level)
            ++count;
    // The row itself was counted, hence the one taken off: with levels 0, 1, 2, 1, row 4 under row
    // 1 counts rows 2 and 4 and answers 1.
    return count - 1;
}

int CTreeRows::TreeControl(int family, int level) {
    if (level < 0 || level >= kLevelCount)
        return 0;
    return family + level;
}

bool CTreeRows::ParseTreeControl(int id, int& family, int& level) {
    // Each family covers kLevelCount ids: 1603 is kCloseControl at level 2, while 1551 falls in
    // the gap and leaves both outputs untouched.
    for (int f : {kOpenControl, kCloseControl, kIndentControl}) {
        if (id >= f && id < f + kLevelCount) {
            family = f;
            level = id - f;
            return true;
        }
    }
    return false;
}
