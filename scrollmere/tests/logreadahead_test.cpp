/*
 * Gives CLogReadAhead four files, takes their pieces in a different order and compares each with a
 * direct SLogPiece::Read of the same path. Has tells whether a piece is still to be taken, and
 * Take hands it over; a later Take of that path reads the file again.
 */
#include <gtest/gtest.h>

#include <string>

#include "logreadahead.h"
#include "testsupport.h"

using vostrel::test::TempDir;

namespace {

wxString Data(const char* name) { return wxString(VOSTREL_TEST_DATA) + "/" + name; }

// A tagged log of `records` records, large enough to be read in pieces.
std::string Tagged(int records, const char* text) {
    std::string log = "[Version:3.0.0]\r\n";
    // The seconds run from 10 to 59 and start over, so they keep two digits: record 49 has 59,
    // record 50 has 10 again.
    for (int i = 0; i < records; ++i)
        log += "[Time:2003/01/02 08:00:" + std::to_string(10 + i % 50) + ".000] [Type:Info] [Mesg:" + text + " " +
               std::to_string(i) + " of a log that is long enough to be read in pieces]\r\n";
    return log;
}

std::string Messages(const SLogPiece& piece) {
    std::string all;
    for (std::uint32_t i = 0; i < piece.store.Size(); ++i)
        all += std::string(piece.store[i].Field(FIELD_MESG)) + "\n";
    return all;
}

}  // namespace

// Files read ahead give, taken in any order, what reading them gives; each piece is taken once,
// after which the file is read as it is then.
TEST(LogReadAhead, TakenPiecesAreThoseOfAReadAndEachIsTakenOnce) {
    TempDir dir;
    const wxString big = dir.Write("big.log", Tagged(40000, "first"));
    CLogReadAhead ahead({Data("format1.log"), big, Data("missing.log"), Data("tagged.log")});
    struct Case { wxString path; SReadResult::EStatus status; int count; };
    for (const Case& c : {Case{Data("tagged.log"), SReadResult::OK, 3}, Case{big, SReadResult::OK, 40000},
                          Case{Data("missing.log"), SReadResult::MISSING, 0},
                          Case{Data("format1.log"), SReadResult::OK, 2}}) {
        // This holds for the missing file too: its failed read is kept as a piece with the status
        // MISSING.
        ASSERT_TRUE(ahead.Has(c.path)) << c.path;
        const SLogPiece taken = ahead.Take(c.path);
        EXPECT_FALSE(ahead.Has(c.path)) << c.path;
        const SLogPiece read = SLogPiece::Read(c.path);
        EXPECT_EQ(taken.result.status, c.status) << c.path;
        EXPECT_EQ(taken.result.count, c.count) << c.path;
        EXPECT_EQ(taken.result.format, read.result.format) << c.path;
        EXPECT_EQ(Messages(taken), Messages(read)) << c.path;
    }
    // The file is rewritten after its piece was taken, so the count tells the two apart: 7 records
    // from a new read, 40000 from the old piece.
    dir.Write("big.log", Tagged(7, "second"));
    const SLogPiece again = ahead.Take(big);
    ASSERT_EQ(again.result.count, 7);
    EXPECT_EQ(std::string(again.store[0].Field(FIELD_MESG)), "second 0 of a log that is long enough to be read in pieces");
}
