/*
 * Checks SortRows, which reorders a list of record numbers by one or more keys. SortRecords holds
 * the store and that list; a test adds tagged texts, sorts the list and reads it back through
 * Field. Small sets are compared with orders written out by hand, large random ones with
 * std::stable_sort driven by CRecord::Compare. Since the large tests compare the numbers
 * themselves, a swap of two equal rows fails them too. The progress callback can stop a sort,
 * which must then leave the list untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "recordstore.h"
#include "sorter.h"

namespace {
struct SortRecords {
    CParseContext ctx;
    CRecordStore store;
    std::vector<std::uint32_t> rows;
    SortRecords() { ctx.version = 2.1; }
    void Add(std::string_view text) {
        store.AddText(text, ctx);
        // The record just added is the last one, so its number is the size less one.
        rows.push_back(store.Size() - 1);
    }
    std::vector<std::string> Field(int f) const {
        std::vector<std::string> out;
        for (auto r : rows)
            out.emplace_back(store[r].Field(f));
        return out;
    }
};

// The first pair is the leading key; a later one decides only where those before it are equal.
CSortKeys Keys(std::initializer_list<std::pair<int, bool>> keys) {
    CSortKeys k;
    for (auto [field, asc] : keys) {
        k.fields[k.count] = field;
        k.ascending[k.count] = asc;
        ++k.count;
    }
    return k;
}
}  // namespace

TEST(Sort, TimeWithMillisecondsNumbersAndCaseBlindText) {
    SortRecords r;
    r.Add("[Time:2002/04/23 11:22:33.500] [Type:Error] [MsgID:1200] [Mesg:a]");
    r.Add("[Time:2002/04/23 11:22:33.050] [Type:ERROR] [MsgID:900] [Mesg:b]");
    r.Add("[Time:2002/04/22 23:00:00.000] [Type:warning] [Mesg:c]");
    r.Add("[Time:2002/04/23 11:22:33.5] [Type:Info] [MsgID:12] [Mesg:d]");

    // The digits after the dot count milliseconds, so on 23 April .5 (5) comes before .050 (50)
    // and .500 (500); c is a day earlier.
    ASSERT_TRUE(SortRows(r.store, r.rows, Keys({{FIELD_TIME, true}})));
    EXPECT_EQ(r.Field(FIELD_MESG), (std::vector<std::string>{"c", "d", "b", "a"}));
    // Compared as numbers, 12 comes before 900 and 1200, while as text 1200 would come before 900.
    // The record without a number comes first.
    ASSERT_TRUE(SortRows(r.store, r.rows, Keys({{FIELD_MSGID, true}})));
    EXPECT_EQ(r.Field(FIELD_MESG), (std::vector<std::string>{"c", "d", "b", "a"}));
    ASSERT_TRUE(SortRows(r.store, r.rows, Keys({{FIELD_MSGID, false}})));
    EXPECT_EQ(r.Field(FIELD_MESG), (std::vector<std::string>{"a", "b", "d", "c"}));
    // Error and ERROR are equal; the second key decides between them.
    ASSERT_TRUE(SortRows(r.store, r.rows, Keys({{FIELD_TYPE, true}, {FIELD_MESG, false}})));
    EXPECT_EQ(r.Field(FIELD_MESG), (std::vector<std::string>{"b", "a", "d", "c"}));
    // SortRecords equal on every key keep their order.
    ASSERT_TRUE(SortRows(r.store, r.rows, Keys({{FIELD_TYPE, false}})));
    // The sort before left b ahead of a, and their types are equal, so b stays ahead.
    EXPECT_EQ(r.Field(FIELD_MESG), (std::vector<std::string>{"c", "d", "b", "a"}));
    // No keys: nothing moves.
    auto before = r.rows;
    EXPECT_TRUE(SortRows(r.store, r.rows, CSortKeys()));
    EXPECT_EQ(r.rows, before);
}

TEST(Sort, LongTextsAndNonAsciiCompareInFull) {
    SortRecords r;
    // Two pairs differ only in case and in their last character, so an order taken from the first
    // few letters cannot settle them.
    for (const char* m : {"prefix-same-b", "PREFIX-SAME-a", "\xc3\x89t\xc3\xa9 2", "\xc3\xa9T\xc3\x89 1", "z", "prefix"})
        r.Add(std::string("[Mesg:") + m + "]");
    ASSERT_TRUE(SortRows(r.store, r.rows, Keys({{FIELD_MESG, true}})));
    EXPECT_EQ(r.Field(FIELD_MESG), (std::vector<std::string>{"prefix", "PREFIX-SAME-a", "prefix-same-b", "z",
                                                             "\xc3\xa9T\xc3\x89 1", "\xc3\x89t\xc3\xa9 2"}));
}

TEST(Sort, ThreeKeysOnManyRecordsMatchAReferenceSortAndCancelLosesNothing) {
    SortRecords r;
    std::mt19937 rng(7);
    const char* types[] = {"Error", "error", "Warning", "Info", "Trace"};
    const char* systems[] = {"srv1", "srv2", "SRV1", "a-much-longer-system-name-1", "a-much-longer-system-name-2"};
    const int n = 70000;
    for (int i = 0; i < n; ++i)
        r.Add("[Time:2002/04/23 11:" + std::to_string(rng() % 60) + ":" + std::to_string(rng() % 60) + "." +
              std::to_string(rng() % 3) + "] [Type:" + types[rng() % 5] + "] [System:" + systems[rng() % 5] +
              "] [MsgID:" + std::to_string(rng() % 50) + "]");
    const CSortKeys keys = Keys({{FIELD_TYPE, true}, {FIELD_SYSTEM, false}, {FIELD_TIME, true}});
    // Both sorts start from the same order, and a stable result is unique, so the lists must agree
    // number by number.
    auto reference = r.rows;
    std::stable_sort(reference.begin(), reference.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CRecord::Compare(r.store[a], r.store[b], keys.fields, keys.ascending, keys.count) < 0;
    });

    // Stopped half-way: the rows are exactly as before.
    auto rows = r.rows;
    int calls = 0;
    // The first report lets the sort go on and the second stops it.
    EXPECT_FALSE(SortRows(r.store, rows, keys, [&](double) { return ++calls < 2; }));
    EXPECT_EQ(rows, r.rows);

    double last = 0;
    ASSERT_TRUE(SortRows(r.store, rows, keys, [&](double f) { last = f; return true; }));
    EXPECT_EQ(rows, reference);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] != reference[i]) {
            ADD_FAILURE() << i << ": " << r.store[rows[i]].ToTaggedLine() << " vs " << r.store[reference[i]].ToTaggedLine();
            break;
        }
    EXPECT_DOUBLE_EQ(last, 1.0);
    // The rows began as 0 to n - 1, so once put in number order they must be that again: none lost
    // and none doubled.
    auto sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> all(n);
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(sorted, all);
}

TEST(Sort, LongCommonPrefixesAndLateNonAsciiMatchAReferenceSort) {
    SortRecords r;
    std::mt19937 rng(11);
    const char* heads[] = {"Business object moved to the next state; subscribers ", "business OBJECT moved to the next state; ",
                           "Order \xc3\x89t\xc3\xa9 ", "Order \xc3\xa9T\xc3\x89 ", "short"};
    for (int i = 0; i < 20000; ++i)
        r.Add(std::string("[Type:") + (rng() % 2 ? "Error" : "ERROR") + "] [Mesg:" + heads[rng() % 5] +
              std::to_string(rng() % 300) + "] [MsgID:" + std::to_string(rng() % 4) + "]");
    // Four heads that differ beyond case, 300 endings and 4 numbers give at most 4,800 different
    // keys for 20,000 rows, and Error equals ERROR, so many rows tie on all three keys and put
    // stability to the test.
    const CSortKeys keys = Keys({{FIELD_MESG, false}, {FIELD_TYPE, true}, {FIELD_MSGID, true}});
    auto reference = r.rows;
    std::stable_sort(reference.begin(), reference.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CRecord::Compare(r.store[a], r.store[b], keys.fields, keys.ascending, keys.count) < 0;
    });
    ASSERT_TRUE(SortRows(r.store, r.rows, keys));
    EXPECT_EQ(r.rows, reference);
}

namespace {
// SortRecords with few types, many equal messages and times, in random order.
void AddMixed(SortRecords& r, int n, unsigned seed) {
    std::mt19937 rng(seed);
    const char* types[] = {"Error", "error", "Warning", "Info", "Trace"};
    const char* heads[] = {"Time-out while waiting for reply ", "time-out WHILE waiting for reply ", "Order ",
                           "Connection to the database was re-established after ", "x"};
    for (int i = 0; i < n; ++i)
        r.Add("[Time:2002/04/23 11:" + std::to_string(rng() % 60) + ":" + std::to_string(rng() % 60) + "." +
              std::to_string(rng() % 4) + "] [Type:" + types[rng() % 5] + "] [MsgID:" + std::to_string(rng() % 40) +
              "] [Mesg:" + heads[rng() % 5] + std::to_string(rng() % 500) + "]");
}

// Takes the rows by value, so the caller's list stays as it was; equal rows keep the order they
// come in.
std::vector<std::uint32_t> Reference(const SortRecords& r, std::vector<std::uint32_t> rows, const CSortKeys& keys) {
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CRecord::Compare(r.store[a], r.store[b], keys.fields, keys.ascending, keys.count) < 0;
    });
    return rows;
}
}  // namespace

// Turning the direction of the keys of a sorted table only reverses the order of its groups of
// equal rows: each group keeps its order, exactly as a full stable sort leaves it. Small tables
// run on the calling thread, large ones on worker threads.
TEST(Sort, TurningTheDirectionGivesTheOrderOfAFullSort) {
    for (int n : {40, 200000}) {
        SortRecords r;
        AddMixed(r, n, 5);
        for (const CSortKeys& keys : {Keys({{FIELD_TYPE, true}}), Keys({{FIELD_MESG, true}}),
                                      Keys({{FIELD_TIME, true}}), Keys({{FIELD_TYPE, true}, {FIELD_MSGID, false}})}) {
            ASSERT_TRUE(SortRows(r.store, r.rows, keys));
            // A stable sort leaves ordered rows alone, so this holds exactly when the rows are in
            // key order.
            ASSERT_EQ(r.rows, Reference(r, r.rows, keys)) << n;
            // Already in order: nothing moves.
            auto before = r.rows;
            ASSERT_TRUE(SortRows(r.store, r.rows, keys));
            EXPECT_EQ(r.rows, before) << n;
            CSortKeys turned = keys;
            for (int k = 0; k < turned.count; ++k)
                turned.ascending[k] = !turned.ascending[k];
            // Worked out before the turn, from the order the turn starts with. Rows A1 A2 B1 must
            // become B1 A1 A2; reading the list backwards would give B1 A2 A1.
            const auto expected = Reference(r, r.rows, turned);
            // Without this, a call that moves nothing could pass.
            ASSERT_NE(expected, r.rows);
            ASSERT_TRUE(SortRows(r.store, r.rows, turned));
            EXPECT_EQ(r.rows, expected) << n << " field " << keys.fields[0];
        }
    }
}

// The sort on worker threads gives exactly the stable order, and a stop at any point, from the
// first report to the last before the rows are written, leaves every row where it was.
TEST(Sort, ThreadedSortMatchesAReferenceSortAndStopsAnywhere) {
    SortRecords r;
    AddMixed(r, 400000, 9);  // 160,000 messages share their first seven letters
    const CSortKeys keys = Keys({{FIELD_MESG, false}, {FIELD_TYPE, true}, {FIELD_TIME, true}});
    const auto reference = Reference(r, r.rows, keys);
    const auto original = r.rows;
    auto rows = original;
    ASSERT_TRUE(SortRows(r.store, rows, keys));
    EXPECT_EQ(rows, reference);
    // A report at or above stopAt stops the sort: 0.0 ends it at the first one, and 0.99 needs a
    // report that late to come while the rows are still unwritten.
    for (double stopAt : {0.0, 0.04, 0.07, 0.5, 0.95, 0.99}) {
        rows = original;
        EXPECT_FALSE(SortRows(r.store, rows, keys, [&](double f) { return f < stopAt; })) << stopAt;
        EXPECT_EQ(rows, original) << stopAt;
    }
}
