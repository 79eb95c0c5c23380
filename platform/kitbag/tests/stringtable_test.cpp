/*
 * Checks lookup of held and unknown ids, and formatting of texts with and without a placeholder.
 */
#include <gtest/gtest.h>

#include "stringtable.h"

TEST(StringTable, LookupAndFormat) {
    const CStringTable table{{100, "Map <%1> opened."}, {101, "Plain"}};
    EXPECT_EQ(table.Get(101), "Plain");
    EXPECT_EQ(table.Get(999), "");
    EXPECT_EQ(table.Format(100, "Orders"), "Map <Orders> opened.");
    EXPECT_EQ(table.Format(101, "x"), "Plain");
}
