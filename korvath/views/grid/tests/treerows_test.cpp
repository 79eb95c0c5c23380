/*
 * Checks CTreeRows, a list of grid rows numbered from 1 whose integer levels make them a tree. The
 * helpers build rows from a list of levels and read parents or labels back as vectors, so a whole
 * tree is compared in one expectation. Parents are derived data: the tests that check them call
 * UpdateParentRows after setting levels, while the root walk gets hand-written parents to show how
 * it treats broken links. Further tests cover inserting, removing and moving rows, expanded
 * ranges, lookups and the ids of the tree controls.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "treerows.h"

namespace {

// Rows with the given levels, labelled "r1", "r2", ... in order.
CTreeRows Rows(std::initializer_list<int> levels) {
    // The parents are not rebuilt here; a test that reads them has to call UpdateParentRows
    // itself.
    CTreeRows rows;
    rows.Insert(1, static_cast<int>(levels.size()));
    int r = 1;
    for (int level : levels) {
        rows.Edit(r)->level = level;
        rows.Edit(r)->label = wxString::Format("r%d", r);
        ++r;
    }
    return rows;
}

std::vector<int> Parents(const CTreeRows& rows) {
    std::vector<int> parents;
    for (int r = 1; r <= rows.Count(); ++r)
        parents.push_back(rows.Get(r).parent);
    return parents;
}

std::vector<wxString> Labels(const CTreeRows& rows) {
    std::vector<wxString> labels;
    for (int r = 1; r <= rows.Count(); ++r)
        labels.push_back(rows.Get(r).label);
    return labels;
}

// The control id is built from the row's level as well as the family, so the level must be set
// before this call; changing it later would leave the old level in the id.
void SetControl(CTreeRows& rows, int row, int family) {
    rows.Edit(row)->treeControl = CTreeRows::TreeControl(family, rows.Get(row).level);
}

}  // namespace

// A level 0 row is its own parent. A deeper row belongs to the nearest row above it that is
// exactly one level higher in the tree, and gets 0 when there is none. In levels 0, 1, 2, 0, 2 the
// last row gets 0: row 2 has level 1, but row 4 has started a new tree in between.
TEST(TreeRows, ParentsFromLevels) {
    struct Case { std::vector<int> levels; std::vector<int> parents; };
    const Case cases[] = {
        {{}, {}},
        {{0}, {1}},
        {{0, 1, 1, 2, 0, 1}, {1, 1, 1, 3, 5, 5}},
        {{0, 2}, {1, 0}},
        {{1, 0}, {0, 2}},
        {{0, 1, 2, 3, 1, 2}, {1, 1, 2, 3, 1, 5}},
        {{0, 1, 2, 0, 2}, {1, 1, 2, 4, 0}},
    };
    for (const Case& c : cases) {
        CTreeRows rows;
        rows.Insert(1, static_cast<int>(c.levels.size()));
        for (size_t i = 0; i < c.levels.size(); ++i)
            rows.Edit(static_cast<int>(i) + 1)->level = c.levels[i];
        // The result is true even for no rows and for rows left with parent 0, so it does not tell
        // whether each row found a parent.
        EXPECT_TRUE(rows.UpdateParentRows());
        EXPECT_EQ(Parents(rows), c.parents) << testing::PrintToString(c.levels);
    }
}

// The steps run on one set of rows, each starting from what the step before left, so their order
// matters. Inserting two rows at 3 pushes r3 to row 5 with its label, and the new rows have empty
// labels.
TEST(TreeRows, StateMovesWithItsRowAndParentsAreRebuilt) {
    // Each step changes the rows, then the parents are rebuilt from the levels.
    struct Step { bool insert; int at; std::vector<int> levels; std::vector<int> parents;
                  std::vector<wxString> labels; };
    const Step steps[] = {
        {true, 3, {2, 2}, {1, 1, 2, 2, 1}, {"r1", "r2", "", "", "r3"}},
        {true, 6, {0}, {1, 1, 2, 2, 1, 6}, {"r1", "r2", "", "", "r3", ""}},
        {false, 2, {0, 0, 0}, {1, 1, 3}, {"r1", "r3", ""}},
        {false, 1, {0}, {0, 2}, {"r3", ""}},
    };
    CTreeRows rows = Rows({0, 1, 1});
    for (const Step& s : steps) {
        if (s.insert) {
            ASSERT_TRUE(rows.Insert(s.at, static_cast<int>(s.levels.size())));
            for (size_t i = 0; i < s.levels.size(); ++i)
                rows.Edit(s.at + static_cast<int>(i))->level = s.levels[i];
        } else {
            ASSERT_TRUE(rows.Remove(s.at, static_cast<int>(s.levels.size())));
        }
        rows.UpdateParentRows();
        EXPECT_EQ(Parents(rows), s.parents) << (s.insert ? "insert at " : "remove at ") << s.at;
        EXPECT_EQ(Labels(rows), s.labels);
    }
    // Positions outside the rows change nothing.
    EXPECT_FALSE(rows.Insert(0, 1));
    // Two rows are left, so 3 would be the last valid place to insert.
    EXPECT_FALSE(rows.Insert(4, 1));
    // The start is valid, but two rows from row 2 would reach row 3; the removal is refused as a
    // whole, not shortened.
    EXPECT_FALSE(rows.Remove(2, 2));
    EXPECT_FALSE(rows.Remove(0, 1));
    EXPECT_EQ(rows.Count(), 2);
}

// A root is reached when the walk arrives at a row of level 0. Being its own parent is not enough:
// row 2 with level 1 and parent 2 answers -1. The loop 1, 2, 3, 1 shows that the walk must also
// end when the links never reach a root.
TEST(TreeRows, RootRowFollowsParentsAndEndsOnStaleLinks) {
    struct Case { const char* what; std::vector<int> levels; std::vector<int> parents; int row;
                  int root; };
    const Case cases[] = {
        {"level 0 is its own root", {0, 1}, {1, 1}, 1, 1},
        {"two steps up", {0, 1, 2}, {1, 1, 2}, 3, 1},
        {"second tree", {0, 1, 0, 1, 2}, {1, 1, 3, 3, 4}, 5, 3},
        {"parent 0 ends the walk", {0, 2}, {1, 0}, 2, -1},
        {"stale loop of three", {1, 1, 1}, {2, 3, 1}, 1, -1},
        {"row its own parent", {0, 1}, {1, 2}, 2, -1},
        {"parent beyond the rows", {0, 1}, {1, 9}, 2, -1},
        {"row 0", {0}, {1}, 0, -1},
        {"row beyond the rows", {0}, {1}, 2, -1},
    };
    for (const Case& c : cases) {
        CTreeRows rows;
        rows.Insert(1, static_cast<int>(c.levels.size()));
        for (size_t i = 0; i < c.levels.size(); ++i) {
            rows.Edit(static_cast<int>(i) + 1)->level = c.levels[i];
            // Set by hand and not followed by UpdateParentRows, which would replace the broken
            // links under test.
            rows.Edit(static_cast<int>(i) + 1)->parent = c.parents[i];
        }
        EXPECT_EQ(rows.GetRootRow(c.row), c.root) << c.what;
    }
}

TEST(TreeRows, SubRowsOfExpandedRowsOnly) {
    // Levels 0, 1, 2, 2, 1, 0: rows 1 and 2 expanded, row 5 expanded without children, row 3
    // collapsed, row 4 a leaf.
    CTreeRows rows = Rows({0, 1, 2, 2, 1, 0});
    SetControl(rows, 1, CTreeRows::kOpenControl);
    SetControl(rows, 2, CTreeRows::kOpenControl);
    SetControl(rows, 3, CTreeRows::kCloseControl);
    SetControl(rows, 4, CTreeRows::kIndentControl);
    SetControl(rows, 5, CTreeRows::kOpenControl);
    struct Case { int row; bool expandable, expanded, answer; int first, last; };
    const Case cases[] = {
        {1, true, true, true, 2, 5},   {2, true, true, true, 3, 4},
        {3, true, false, false, 3, 3}, {4, false, false, false, 4, 4},
        {5, true, true, true, 6, 5},   {6, false, false, false, 6, 6},
        {0, false, false, false, 0, 0}, {7, false, false, false, 7, 7},
    };
    for (const Case& c : cases) {
        // Values no case expects, so the checks below prove that both outputs are written even
        // when the answer is false; they then hold the row asked for, also for rows 0 and 7, which
        // do not exist.
        int first = -9, last = -9;
        EXPECT_EQ(rows.IsExpandable(c.row), c.expandable) << c.row;
        EXPECT_EQ(rows.IsExpanded(c.row), c.expanded) << c.row;
        // Row 5 is expanded but has no children: the answer is true with the empty range 6 to 5,
        // so a loop from first to last runs zero times.
        EXPECT_EQ(rows.GetSubRows(c.row, first, last), c.answer) << c.row;
        EXPECT_EQ(first, c.first) << c.row;
        EXPECT_EQ(last, c.last) << c.row;
    }
}

TEST(TreeRows, FindSiblingAndTreeControls) {
    CTreeRows rows = Rows({0, 1, 2, 1, 1, 0});
    // Rows 2 and 4 now share a label, and the search must answer the upper one.
    rows.Edit(4)->label = "r2";
    EXPECT_EQ(rows.FindRowByPath("r2"), 2);
    EXPECT_EQ(rows.FindRowByPath("R2"), -1);
    EXPECT_EQ(rows.FindRowByPath(""), -1);
    EXPECT_EQ(CTreeRows().FindRowByPath(""), -1);

    struct Sibling { int row, parent, index; };
    // The index counts direct children from 0. Row 4 is second under row 1 because row 3, at level
    // 2, belongs to row 2 and is passed over. A row that is not a child of the given parent, or a
    // row number out of range, gives -1.
    for (const Sibling& s : {Sibling{2, 1, 0}, Sibling{4, 1, 1}, Sibling{5, 1, 2},
                             Sibling{3, 2, 0}, Sibling{5, 0, -1}, Sibling{7, 1, -1},
                             Sibling{2, 7, -1}, Sibling{1, 2, -1}})
        EXPECT_EQ(rows.GetSiblingIndex(s.row, s.parent), s.index) << s.row << " under " << s.parent;

    struct Control { int family, level, id; };
    // Levels 0 to 49 have ids; 50 and -1 give 0, which ParseTreeControl must refuse in turn.
    for (const Control& c : {Control{CTreeRows::kOpenControl, 0, 1501},
                             Control{CTreeRows::kCloseControl, 49, 1650},
                             Control{CTreeRows::kIndentControl, 1, 1702},
                             Control{CTreeRows::kOpenControl, 50, 0},
                             Control{CTreeRows::kIndentControl, -1, 0}}) {
        EXPECT_EQ(CTreeRows::TreeControl(c.family, c.level), c.id) << c.level;
        int family = 0, level = 0;
        EXPECT_EQ(CTreeRows::ParseTreeControl(c.id, family, level), c.id != 0);
        if (c.id) {
            EXPECT_EQ(family, c.family);
            EXPECT_EQ(level, c.level);
        }
    }
    int family = 0, level = 0;
    // The open family starts at 1501 for level 0, so 1551 would stand for level 50, one past the
    // last.
    EXPECT_FALSE(CTreeRows::ParseTreeControl(1551, family, level));
    EXPECT_FALSE(CTreeRows::ParseTreeControl(305, family, level));
}

// The target is the row's position after the move: moving 1 to 3 gives r2, r3, r1, r4. Moving a
// row onto itself succeeds without a change, and a position outside 1 to 4 fails without one.
TEST(TreeRows, MoveTakesARowWithItsStateToAnotherPlace) {
    struct Case { int from, to; bool moved; std::vector<wxString> labels; };
    for (const Case& c : {Case{1, 3, true, {"r2", "r3", "r1", "r4"}},
                          Case{4, 2, true, {"r1", "r4", "r2", "r3"}},
                          Case{2, 2, true, {"r1", "r2", "r3", "r4"}},
                          Case{0, 2, false, {"r1", "r2", "r3", "r4"}},
                          Case{2, 5, false, {"r1", "r2", "r3", "r4"}}}) {
        CTreeRows rows = Rows({0, 1, 1, 0});
        // A second field marks r1, to show that the whole row travels and not just its label.
        rows.Edit(1)->type = "first";
        EXPECT_EQ(rows.Move(c.from, c.to), c.moved) << c.from << ">" << c.to;
        EXPECT_EQ(Labels(rows), c.labels) << c.from << ">" << c.to;
        for (int r = 1; r <= rows.Count(); ++r)
            EXPECT_EQ(rows.Get(r).type == "first", rows.Get(r).label == "r1") << r;
    }
}
