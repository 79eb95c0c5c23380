/*
 * Checks how two typed bounds become a range: Read takes the leading number of each and reports
 * one that is out of range, and a descending range can be turned round with Swap.
 */
#include <gtest/gtest.h>

#include "retrieverange.h"

TEST(RetrieveRange, BoundsAreReadAsLeadingNumbers) {
    struct Case {
        const char *from, *to;
        bool ok;
        long fromId, toId;
        const char *fromText, *toText;
        bool descending;
    };
    // Text that starts with no number counts as 0, and empty text is also shown as "0". 5000000000
    // is refused because it exceeds 2147483647.
    for (const Case& c : {
             Case{"", "", true, 0, 0, "0", "0", false},
             Case{"5", "", true, 5, 0, "5", "0", true},
             Case{"12abc", "20", true, 12, 20, "12abc", "20", false},
             Case{"abc", "7", true, 0, 7, "abc", "7", false},
             Case{"-3", "2147483647", true, -3, 2147483647, "-3", "2147483647", false},
             Case{"5000000000", "1", false, 0, 0, "", "", false},
             Case{"1", "99999999999999999999", false, 0, 0, "", "", false},
         }) {
        CRetrieveRange range;
        wxString error;
        EXPECT_EQ(range.Read(c.from, c.to, error), c.ok) << c.from << ".." << c.to;
        // The remaining values of a refused case are fillers, so only the message is checked.
        if (!c.ok) {
            EXPECT_NE(error.Find("out of range"), wxNOT_FOUND) << error;
            continue;
        }
        EXPECT_EQ(range.from, c.fromId) << c.from;
        EXPECT_EQ(range.to, c.toId) << c.to;
        EXPECT_EQ(range.fromText, c.fromText);
        EXPECT_EQ(range.toText, c.toText);
        EXPECT_EQ(range.IsDescending(), c.descending) << c.from << ".." << c.to;
    }
    CRetrieveRange range;
    wxString error;
    range.Read("5", "", error);
    // The question already names the bounds in rising order, before Swap has exchanged them.
    EXPECT_EQ(range.DescendingQuestion(),
              "The interval must be specified in increasing order. Proceed with 0..5?");
    range.Swap();
    EXPECT_EQ(range.from, 0);
    EXPECT_EQ(range.to, 5);
}
