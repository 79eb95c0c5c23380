#include <gtest/gtest.h>

#include "filter.h"
#include "recordstore.h"

namespace {
struct Records {
    CParseContext ctx;
    CRecordStore store;
    Records() { ctx.version = 2.1; }
    const CRecord& Add(std::string_view text) { return store.AddText(text, ctx); }
};
}  // namespace

TEST(Filter, ValueListsAreExactAndAllActiveMustMatch) {
    Records r;
    const CRecord& err = r.Add("[Time:2002/04/23 11:22:33.100] [Type:Error] [System:a] [Mesg:Disk TIME-OUT]");
    const CRecord& warn = r.Add("[Time:2002/04/23 11:22:34.000] [Type:Warning] [System:b] [Mesg:low]");
    const CRecord& upper = r.Add("[Time:2002/04/23 11:22:35.000] [Type:ERROR] [System:a] [Mesg:x]");
    const CRecord& errb = r.Add("[Time:2002/04/23 11:22:36.000] [Type:Err] [System:a]");

    CFilter f;
    EXPECT_TRUE(f.Match(err));  // nothing active: everything passes
    f.SetActive(FIELD_TYPE, true);
    f.SetValues(FIELD_TYPE, {"Error", "Warning"});
    EXPECT_TRUE(f.Match(err));
    EXPECT_TRUE(f.Match(warn));
    EXPECT_FALSE(f.Match(upper));
    EXPECT_FALSE(f.Match(errb));
    f.SetActive(FIELD_SYSTEM, true);
    f.SetValues(FIELD_SYSTEM, {"a"});
    EXPECT_TRUE(f.Match(err));
    EXPECT_FALSE(f.Match(warn));

    CFilter m;
    m.SetActive(FIELD_MESG, true);
    EXPECT_FALSE(m.Match(err));  // active with no text: nothing matches
    m.SetMessageText("", false);
    EXPECT_TRUE(m.Match(errb));  // an empty text is in every message
    m.SetMessageText("Time-out", false);
    EXPECT_FALSE(m.Match(err));
    m.SetMessageText("Time-out", true);
    EXPECT_TRUE(m.Match(err));
    EXPECT_TRUE(m.GetIgnoreCase());
    EXPECT_EQ(m.GetMessageText(), "Time-out");
}

TEST(Filter, TimeBoundsInSecondsInclusive) {
    Records r;
    const CRecord& at = r.Add("[Time:2002/04/23 11:22:33.999]");
    const CRecord& before = r.Add("[Time:2002/04/23 11:22:32.999]");
    const CRecord& after = r.Add("[Time:2002/04/24 00:00:00.000]");
    CFilter f;
    f.SetActive(FIELD_TIME, true);
    EXPECT_TRUE(f.Match(before));  // null bounds are no bounds
    f.m_start = CLogTime::FromParts(2002, 4, 23, 11, 22, 33);
    EXPECT_TRUE(f.Match(at));
    EXPECT_FALSE(f.Match(before));
    EXPECT_TRUE(f.Match(after));
    f.m_end = CLogTime::FromParts(2002, 4, 23, 23, 59, 59);
    EXPECT_TRUE(f.Match(at));
    EXPECT_FALSE(f.Match(after));
    // Bounds count only while the time filter is active.
    f.SetActive(FIELD_TIME, false);
    EXPECT_TRUE(f.Match(after));
}

// Many rows are tested in blocks side by side: the rows that pass come out as one test of each
// row in turn gives them, in the order of the rows asked for, behind those already there.
TEST(Filter, SelectGivesThePassingRowsInTheirOrder) {
    Records r;
    const char* const types[] = {"Error", "Warning", "Info", "Trace"};
    for (int i = 0; i < 200000; ++i)
        r.Add("[Type:" + std::string(types[i % 4]) + "] [System:s" + std::to_string(i % 7) + "] [Mesg:m" +
              std::to_string(i % 1000) + "]");
    std::vector<std::uint32_t> rows;
    for (std::uint32_t i = r.store.Size(); i-- > 0;)
        if (i % 3 != 0)
            rows.push_back(i);
    CFilter none, types2, mesg;
    types2.SetActive(FIELD_TYPE, true);
    types2.SetValues(FIELD_TYPE, {"Error", "Trace"});
    types2.SetActive(FIELD_SYSTEM, true);
    types2.SetValues(FIELD_SYSTEM, {"s1", "s2", "s3"});
    mesg.SetActive(FIELD_MESG, true);
    mesg.SetMessageText("M99", true);
    for (const CFilter* f : {&none, &types2, &mesg}) {
        std::vector<std::uint32_t> want = {7, 9}, got = {7, 9};
        for (std::uint32_t row : rows)
            if (f->Match(r.store[row]))
                want.push_back(row);
        f->Select(r.store, rows.data(), rows.size(), got);
        EXPECT_GT(want.size(), 2u);
        EXPECT_EQ(got, want);
    }
}
