// A log read in pieces on several threads must give what one thread gives: the same result, the
// same bounds of the times, and the same records with the same fields, whatever the pieces' length.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "logreader.h"
#include "testsupport.h"

using vostrel::test::TempDir;

namespace {

wxString DataFile(const char* name) { return wxString(VOSTREL_TEST_DATA) + "/" + name; }

struct SRead {
    SReadResult result;
    CRecordStore store;
    CParseContext ctx;
};

SRead ReadWith(const wxString& path, const SReadPlan& plan, const std::atomic<bool>* cancel = nullptr,
               const std::function<void(std::uint64_t)>& progress = {}) {
    SRead r;
    // A context starts from the time it was made; two reads compared start from the same bound.
    r.ctx.earliest = {std::numeric_limits<std::int64_t>::max(), CLogTime::VALID};
    r.result = CLogReader::Read(path, r.store, r.ctx, progress, cancel, plan);
    return r;
}

// Every value a record gives, as text, for comparing two reads.
std::string Describe(const CRecord& r) {
    std::string d;
    for (int f = 0; f < FIELD_COUNT; ++f) {
        d += r.Field(f);
        d += '|';
    }
    const CLogTime t = r.GetTime();
    d += std::to_string(t.secs) + "/" + std::to_string(int(t.status)) + "/" + std::to_string(r.GetMilliseconds()) +
         "/" + std::to_string(r.GetKind()) + "/" + std::to_string(r.GetMsgNumber());
    return d;
}

std::string Describe(const CLogTime& t) { return std::to_string(t.secs) + "/" + std::to_string(int(t.status)); }

// Expects `got` to be `want`, or, for a stopped read, to hold the first records of `want`.
void ExpectSameRead(const SRead& want, const SRead& got, const std::string& what, bool stopped = false) {
    const SReadResult &a = want.result, &b = got.result;
    EXPECT_EQ(b.status, a.status) << what;
    EXPECT_EQ(b.format, a.format) << what;
    EXPECT_EQ(b.size, a.size) << what;
    EXPECT_EQ(b.shrank, a.shrank) << what;
    EXPECT_DOUBLE_EQ(got.ctx.version, want.ctx.version) << what;
    std::uint32_t count = got.store.Size();
    if (!stopped) {
        EXPECT_EQ(b.bytesRead, a.bytesRead) << what;
        EXPECT_DOUBLE_EQ(b.version, a.version) << what;
        EXPECT_EQ(b.count, a.count) << what;
        EXPECT_EQ(Describe(got.ctx.earliest), Describe(want.ctx.earliest)) << what;
        EXPECT_EQ(Describe(got.ctx.latest), Describe(want.ctx.latest)) << what;
        count = static_cast<std::uint32_t>(a.count);
    }
    ASSERT_LE(count, want.store.Size()) << what;
    ASSERT_EQ(got.store.Size(), count) << what;
    ASSERT_EQ(static_cast<std::uint32_t>(b.count), count) << what;
    for (std::uint32_t i = 0; i < got.store.Size(); ++i)
        ASSERT_EQ(Describe(got.store[i]), Describe(want.store[i])) << what << ", record " << i;
}

// A log with lines as long as a field can hold and longer: a long message, a field beyond 64 KB
// of its record, a dump of many lines, a long line that goes on with a record, short records.
std::string LongLines() {
    std::string log = "[Version:3.0.0]\r\n";
    log += "[Time:2003/01/02 08:00:01.000] [Type:Info] [Mesg:" + std::string(300000, 'm') + "]\r\n";
    log += "[Time:2003/01/02 08:00:02.000] [Mesg:" + std::string(70000, 'a') + "] [System:late]\r\n";
    log += "[Time:2003/01/02 08:00:03.000] [Type:Error] [Mesg:a dump StartBO:Big>\r\n";
    for (int i = 0; i < 300; ++i)
        log += "  field" + std::to_string(i) + " = value\r\n";
    log += "EndBO:Big> after it]\r\n";
    log += "[Time:2003/01/02 08:00:04.000] [Type:Warning] [Mesg:goes on]\r\n" + std::string(200000, 'c') + "\r\n";
    for (int i = 0; i < 50; ++i)
        log += "[Time:2003/01/02 08:01:" + std::to_string(10 + i) + ".000] [Type:Trace] [Mesg:short " +
               std::to_string(i) + "]\r\n";
    return log;
}

// A log of many records of the given format: one-line records, dumps over several lines, lines
// that go on with a record, empty lines, tabs, times out of order, some of them invalid.
std::string ManyRecords(int format, int records) {
    std::mt19937 rng(static_cast<unsigned>(format * 7919 + records));
    const char* const types[] = {"Info", "Error", "Warning", "Trace", "Flow Trace"};
    std::string log = format == 3 ? "[Version:3.0.0]\r\n" : "";
    char time[64];
    for (int i = 0; i < records; ++i) {
        const unsigned r = rng();
        if (r % 29 == 0)
            std::snprintf(time, sizeof time, "2003/02/30 10:00:00.000");  // no date: not a start
        else
            std::snprintf(time, sizeof time, "2003/01/%02u %02u:%02u:%02u.%03u", 1 + r % 28, (r >> 5) % 24,
                          (r >> 10) % 60, (r >> 16) % 60, (r >> 3) % 1000);
        const char* type = types[(r >> 7) % 5];
        const std::string mesg = "message " + std::to_string(i) + ((r & 64) ? "\twith a tab" : "");
        std::string line;
        if (format == 3)
            line = std::string((r & 0x300) == 0 ? "\t" : "") + "[Time:" + time + "] [System:s" +
                   std::to_string(r % 5) + "] [Type:" + type + "] [MsgID:" + std::to_string(r % 900) + "] [Mesg:" +
                   mesg;
        else if (format == 2)
            line = std::string("[") + time + "] [s" + std::to_string(r % 5) + "] " + type + " " +
                   std::to_string(1 + r % 900) + ": " + mesg;
        else
            line = std::string(time) + ": " + type + ": " + mesg;
        if (r % 11 == 0) {
            line += " StartBO:Order>\r\n";
            for (unsigned k = 0; k < 1 + r % 7; ++k)
                line += "  Id" + std::to_string(k) + " = " + std::to_string(r % 1000) + "\r\n";
            line += "EndBO:Order> after";
        }
        if (r % 13 == 0)
            line += "\r\n\r\nand a line that goes on with it";
        log += line + (format == 3 ? "]\r\n" : "\r\n");
    }
    return log;
}

}  // namespace

TEST(LogReader, PiecesOnManyThreadsReadWhatOneThreadReads) {
    TempDir dir;
    struct Case {
        wxString path;
        int format;
        int count;
        std::vector<std::size_t> pieces;  // lengths of the pieces to try
    };
    const std::vector<std::size_t> small = {1, 2, 7, 31, 64, 256};
    const Case cases[] = {
        {DataFile("tagged.log"), 3, 3, small},
        {DataFile("format2.log"), 2, 2, small},
        {DataFile("format1.log"), 1, 2, small},
        {DataFile("unknown.log"), -1, 0, small},
        // Dumps across pieces, tab-led records, lines that look like starts, ties of the earliest
        // and of the latest time, no line end at the end.
        {DataFile("pieces/tagged-dumps.log"), 3, 8, small},
        // A first record whose line starts no record; an empty last line.
        {DataFile("pieces/tagged-first.log"), 3, 3, small},
        // No record start after the first record's line.
        {DataFile("pieces/tagged-nostart.log"), 3, 1, small},
        // An empty line where the first record should be: no records.
        {DataFile("pieces/tagged-emptyfirst.log"), 3, 0, small},
        {DataFile("pieces/format2.log"), 2, 4, small},
        {DataFile("pieces/format1.log"), 1, 3, small},
        {dir.Write("long.log", LongLines()), 3, 54, {997, 4096, 65536, 150001}},
        {dir.Write("many3.log", ManyRecords(3, 3000)), 3, -1, {61, 1000, 8192, 100000}},
        {dir.Write("many2.log", ManyRecords(2, 3000)), 2, -1, {61, 1000, 8192, 100000}},
        {dir.Write("many1.log", ManyRecords(1, 3000)), 1, -1, {61, 1000, 8192, 100000}},
    };
    for (const Case& c : cases) {
        const SRead one = ReadWith(c.path, SReadPlan{1, 0});
        EXPECT_EQ(one.result.format, c.format) << c.path;
        if (c.count >= 0) {
            EXPECT_EQ(one.result.count, c.count) << c.path;
        }
        for (std::size_t piece : c.pieces) {
            for (unsigned threads : {2u, 5u}) {
                std::vector<std::uint64_t> told;
                const SRead many = ReadWith(c.path, SReadPlan{threads, piece}, nullptr,
                                            [&](std::uint64_t done) { told.push_back(done); });
                const std::string what = c.path.utf8_string() + " in pieces of " + std::to_string(piece) +
                                         " on " + std::to_string(threads) + " threads";
                ExpectSameRead(one, many, what);
                if (one.result.size > 0) {
                    ASSERT_FALSE(told.empty()) << what;
                    EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << what;
                    EXPECT_EQ(told.back(), one.result.size) << what;
                }
            }
        }
    }
}

// A stop keeps the records of the file's beginning, as one thread read them: a stop while the
// file is read keeps none, one while the pieces are built those of the pieces before the stop and
// of the pieces it stopped, up to where it stopped.
TEST(LogReader, AStopInPiecesKeepsTheFirstRecords) {
    TempDir dir;
    const wxString path = dir.Write("many.log", ManyRecords(3, 20000));
    const SRead one = ReadWith(path, SReadPlan{1, 0});
    const std::uint64_t size = one.result.size;
    for (std::uint64_t stopAt : {std::uint64_t(1), size * 6 / 10, size * 8 / 10, size * 95 / 100}) {
        std::atomic<bool> cancel{false};
        const SRead part = ReadWith(path, SReadPlan{4, 20000}, &cancel, [&](std::uint64_t done) {
            if (done >= stopAt)
                cancel = true;
        });
        const std::string what = "stopped at " + std::to_string(stopAt) + " of " + std::to_string(size);
        if (stopAt == 1) {
            EXPECT_EQ(part.result.count, 0) << what;
        }
        ExpectSameRead(one, part, what, true);
    }
}
