// The rows in sight of a dump's tree: every item open at the start, closing and opening items,
// the parent of a row, and the levels shown of a dump nested deeper than the tree shows.
#include "bodumprows.h"

#include <string>

#include <gtest/gtest.h>

namespace {
// The rows as "depth label=value" lines, a '+' after an open row and a '-' after a closed one.
std::string Shown(const CBODumpRows& rows) {
    std::string s;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        s += std::to_string(rows.Row(i).depth) + " " + (rows.Label(i) + "=" + rows.Value(i)).utf8_string();
        if (rows.CanExpand(i))
            s += rows.IsExpanded(i) ? " +" : " -";
        s += "\n";
    }
    return s;
}

const char* const kOrder =
    "StartBO:Order>\nBusinessObject: Order\nVerb: Create\nId = 7\nCustomer = x\n"
    "StartBO:Customer>\nBusinessObject: Customer\nVerb: Update\nName = Joe\nAddress = y\n"
    "StartBO:Address>\nBusinessObject: Address\nVerb: Update\nCity = Paris\nEndBO:Address>\n"
    "EndBO:Customer>\nTotal = 12\nEndBO:Order>\n";
}  // namespace

TEST(BODumpRows, OpenAtTheStartThenClosedAndOpenedKeepingInnerState) {
    const CBODump dump(kOrder);
    CBODumpRows rows(dump);
    const std::string all =
        "0 Id=7\n0 Customer[0].Update=x +\n1 Customer= +\n2 Name=Joe\n2 Address[0].Update=y +\n"
        "3 Address= +\n4 City=Paris\n0 Total=12\n";
    EXPECT_EQ(Shown(rows), all);
    EXPECT_EQ(rows.ParentRow(0), CBODumpRows::npos);
    EXPECT_EQ(rows.ParentRow(6), 5u);
    EXPECT_EQ(rows.ParentRow(4), 2u);
    EXPECT_EQ(rows.ParentRow(7), CBODumpRows::npos);

    // Closing the inner object, then the outer one; opening the outer one shows the inner one
    // still closed.
    EXPECT_EQ(rows.Collapse(4), 2u);
    EXPECT_EQ(rows.Collapse(1), 3u);
    EXPECT_EQ(Shown(rows), "0 Id=7\n0 Customer[0].Update=x -\n0 Total=12\n");
    EXPECT_EQ(rows.Expand(1), 3u);
    EXPECT_EQ(Shown(rows), "0 Id=7\n0 Customer[0].Update=x +\n1 Customer= +\n2 Name=Joe\n"
                           "2 Address[0].Update=y -\n0 Total=12\n");
    EXPECT_EQ(rows.Expand(4), 2u);
    EXPECT_EQ(Shown(rows), all);

    // Rows without children, and rows already in the asked state, change nothing.
    for (std::size_t row : {0u, 3u, 6u, 7u}) {
        EXPECT_EQ(rows.Expand(row), 0u) << row;
        EXPECT_EQ(rows.Collapse(row), 0u) << row;
    }
    EXPECT_EQ(rows.Expand(1), 0u);
    EXPECT_EQ(Shown(rows), all);
}

// A hundred thousand items side by side, and objects nested 20,000 deep: the tree shows its
// levels down to the deepest one shown and one row saying where it stops; building, closing,
// opening and freeing never recurse.
TEST(BODumpRows, LargeAndDeepDumps) {
    std::string flat = "StartBO:Top>\nBusinessObject: Top\n";
    for (int i = 0; i < 100000; ++i)
        flat += "A" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    const CBODump wide(wxString::FromUTF8(flat));
    CBODumpRows wideRows(wide);
    ASSERT_EQ(wideRows.Count(), 100000u);
    EXPECT_EQ(wideRows.Label(99999), "A99999");
    EXPECT_EQ(wideRows.Value(99999), "99999");

    std::string deep = "StartBO:Top>\nBusinessObject: Top\n";
    for (int i = 0; i < 20000; ++i)
        deep += "Child = " + std::to_string(i) + "\nStartBO:Node>\nBusinessObject: Node\n";
    const CBODump nested(wxString::FromUTF8(deep));
    CBODumpRows rows(nested);
    ASSERT_EQ(rows.Count(), std::size_t(CBODumpRows::MaxDepth) + 1);
    for (std::size_t i = 0; i < rows.Count(); ++i)
        ASSERT_EQ(rows.Row(i).depth, int(i));
    const std::size_t last = rows.Count() - 1;
    EXPECT_EQ(rows.Label(last), CBODumpRows::DeeperLabel);
    EXPECT_EQ(rows.Value(last), CBODumpRows::DeeperText());
    EXPECT_FALSE(rows.CanExpand(last));
    EXPECT_TRUE(rows.IsExpanded(last - 1));
    EXPECT_EQ(rows.ParentRow(last), last - 1);
    EXPECT_EQ(rows.Collapse(0), last);
    EXPECT_EQ(rows.Count(), 1u);
    EXPECT_EQ(rows.Expand(0), last);
    EXPECT_EQ(rows.Label(last), CBODumpRows::DeeperLabel);
}
