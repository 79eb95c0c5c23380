/*
 * Reads small sample logs with SLogPiece::Read and checks the result, the records and the context
 * that come back together in a piece. Further tests cover files that give no records, a read that
 * is cancelled, and TakeInto, which moves the records of several pieces into one store while it
 * extends the index lists and the context shared by them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <wx/filename.h>

#include "logpiece.h"

namespace {

// The macro is wrapped in a wxString first because two plain literals can't be joined with +. An
// empty name gives the data folder itself, which serves below as a path that exists but can't be
// opened as a log.
wxString Data(const char* name) { return wxString(VOSTREL_TEST_DATA) + "/" + name; }

std::string Mesg(const SLogPiece& piece, std::uint32_t i) { return std::string(piece.store[i].Field(FIELD_MESG)); }

}  // namespace

TEST(LogPiece, ReadsEachFormatIntoAStoreOfItsOwn) {
    struct Case { const char* file; int format; double version; int count; const char* first; const char* last; };
    for (const Case& c : {Case{"tagged.log", 3, 2.1, 3, "Queue full", "Slow commit"},
                          Case{"format2.log", 2, 2.0, 2, "Queue full", "Queue drained"},
                          Case{"format1.log", 1, 1.3, 2, "Queue full", "Queue drained after a retry"}}) {
        std::vector<std::uint64_t> told;
        const SLogPiece piece = SLogPiece::Read(Data(c.file), [&](std::uint64_t done) { told.push_back(done); });
        const SReadResult& res = piece.result;
        const std::uint64_t size = wxFileName::GetSize(Data(c.file)).GetValue();
        EXPECT_EQ(res.status, SReadResult::OK) << c.file;
        EXPECT_EQ(res.format, c.format) << c.file;
        EXPECT_DOUBLE_EQ(res.version, c.version) << c.file;
        EXPECT_DOUBLE_EQ(piece.context.version, c.version) << c.file;
        EXPECT_EQ(res.size, size) << c.file;
        EXPECT_EQ(res.bytesRead, size) << c.file;
        EXPECT_FALSE(res.shrank) << c.file;
        // Stops here on a wrong count: with an empty store, Size() - 1 below would wrap round to a
        // huge index.
        ASSERT_EQ(res.count, c.count) << c.file;
        ASSERT_EQ(piece.store.Size(), static_cast<std::uint32_t>(c.count)) << c.file;
        EXPECT_EQ(piece.store[0].Field(FIELD_TYPE), "Error") << c.file;
        EXPECT_EQ(Mesg(piece, 0), c.first) << c.file;
        EXPECT_EQ(Mesg(piece, piece.store.Size() - 1), c.last) << c.file;
        EXPECT_EQ(piece.context.latest.secs, CLogTime::FromParts(2003, 1, 2, 8, 0, 2).secs) << c.file;
        ASSERT_FALSE(told.empty()) << c.file;
        // The last progress report has to be the full file size, so a caller's display ends at the
        // whole.
        EXPECT_EQ(told.back(), size) << c.file;
    }
}

TEST(LogPiece, FilesWithoutRecordsSayWhy) {
    struct Case { wxString path; SReadResult::EStatus status; bool bytes; };
    // The two UNKNOWN_FORMAT cases differ in the bytes read: unknown.log has content that fits no
    // format, empty.log has nothing to read.
    for (const Case& c : {Case{Data("missing.log"), SReadResult::MISSING, false},
                          Case{Data("unknown.log"), SReadResult::UNKNOWN_FORMAT, true},
                          Case{Data("empty.log"), SReadResult::UNKNOWN_FORMAT, false},
                          Case{Data(""), SReadResult::OPEN_ERROR, false}}) {
        const SLogPiece piece = SLogPiece::Read(c.path);
        EXPECT_EQ(piece.result.status, c.status) << c.path;
        EXPECT_EQ(piece.result.bytesRead > 0, c.bytes) << c.path;
        EXPECT_EQ(piece.result.count, 0) << c.path;
        EXPECT_EQ(piece.store.Size(), 0u) << c.path;
        // An error text comes with MISSING and OPEN_ERROR; for an unknown format it stays empty.
        EXPECT_EQ(piece.result.error.empty(), c.status != SReadResult::MISSING && c.status != SReadResult::OPEN_ERROR)
            << c.path;
    }
}

TEST(LogPiece, CancelKeepsTheRecordsSoFar) {
    // The flag is set before the read begins, yet the first record is kept and the status is still
    // OK. A caller can't tell from the status alone that the read was stopped.
    const std::atomic<bool> cancel{true};
    const SLogPiece piece = SLogPiece::Read(Data("tagged.log"), {}, &cancel);
    EXPECT_EQ(piece.result.status, SReadResult::OK);
    ASSERT_EQ(piece.result.count, 1);
    ASSERT_EQ(piece.store.Size(), 1u);
    EXPECT_EQ(Mesg(piece, 0), "Queue full");
}

TEST(LogPiece, TakenRecordsFollowThoseThereWithTheirIndexes) {
    CRecordStore store;
    CParseContext ctx;
    CFilter errors;
    errors.SetActive(FIELD_TYPE, true);
    errors.SetValues(FIELD_TYPE, {"Error"});
    std::vector<std::uint32_t> all, filtered;
    for (const char* file : {"tagged.log", "format1.log"}) {
        SLogPiece piece = SLogPiece::Read(Data(file));
        // Appends to both lists with indexes into the shared store: the first file fills 0 to 2,
        // the second 3 and 4. The first record of each file is an error, so the filtered list
        // becomes 0 and 3. The piece is left empty.
        piece.TakeInto(store, ctx, errors, all, filtered);
        EXPECT_EQ(piece.store.Size(), 0u) << file;
    }
    ASSERT_EQ(store.Size(), 5u);
    EXPECT_EQ(all, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(filtered, (std::vector<std::uint32_t>{0, 3}));
    EXPECT_EQ(store[3].Field(FIELD_MESG), "Queue full");
    EXPECT_EQ(store[4].Field(FIELD_MESG), "Queue drained after a retry");
    // The version is the last file's; the time bounds take in both files.
    EXPECT_DOUBLE_EQ(ctx.version, 1.3);
    EXPECT_EQ(ctx.earliest.secs, CLogTime::FromParts(2003, 1, 2, 7, 59, 59).secs);
    EXPECT_EQ(ctx.latest.secs, CLogTime::FromParts(2003, 1, 2, 8, 0, 2).secs);
}
