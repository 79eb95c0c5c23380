// The "CF_JDOBJ" business-object record: what is built reads back, and a malformed record is
// refused.
#include <functional>

#include <gtest/gtest.h>

#include "shellservices.h"

namespace {

using Record = std::vector<unsigned char>;

// Reads `bytes` bytes with the lowest first: 17, 0, 0, 0 give 17. At most four fit, since a fifth
// would shift a 32-bit unsigned by 32.
unsigned LE(const Record& r, std::size_t offset, int bytes) {
    unsigned value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<unsigned>(r[offset + i]) << (8 * i);
    return value;
}

}  // namespace

// Checks the bytes at fixed offsets and not through the reader alone, so that a builder and a
// reader changed in the same way would still fail. Texts that are too long are cut, not refused:
// 70 server characters come back as 63 and 300 name characters as 255, which leaves one byte for
// the NUL in fields of 64 and 256.
TEST(BusObjClipData, BuiltRecordHasItsLayoutAndReadsBack) {
    struct Case { wxString server, name, readServer, readName; };
    const wxString longName(wxUniChar(0xE9), 200);  // 400 bytes of two-byte characters
    const Case cases[] = {
        {"demo", "Customer", "demo", "Customer"},
        {"", "Client", "", "Client"},
        {wxString('s', 70), wxString('n', 300), wxString('s', 63), wxString('n', 255)},
        // A cut never splits a character: 127 two-byte characters fill 254 of the 255 bytes.
        {"demo", longName, "demo", longName.Left(127)},
    };
    for (const Case& c : cases) {
        const Record record = BuildBusObjClipData(c.server, c.name);
        ASSERT_EQ(record.size(), std::size_t(JDOBJ_RECORD_SIZE)) << c.name;
        EXPECT_EQ(LE(record, 0, 2), 3u);
        // The OR is zero exactly when both fields are, so this one check covers bytes 2 to 7.
        EXPECT_EQ(LE(record, 2, 2) | LE(record, 4, 4), 0u);
        EXPECT_EQ(LE(record, 328, 4), 17u);
        for (std::size_t i = 332; i < record.size(); ++i)
            EXPECT_EQ(record[i], 0) << i;
        EXPECT_EQ(record[8 + 63], 0) << "the server name's NUL stays inside its field";
        EXPECT_EQ(record[72 + 255], 0) << "the name's NUL stays inside its field";

        CJdObjBusObj read;
        ASSERT_TRUE(ReadBusObjClipData(record.data(), record.size(), read)) << c.name;
        EXPECT_EQ(read.m_strServer, c.readServer);
        EXPECT_EQ(read.m_strName, c.readName);
    }
}

// Each case spoils one thing in a copy of a good record, so that a refusal can come from that
// alone. The high-byte cases catch a reader that compares a single byte: r[1] = 1 turns the record
// kind 3 into 259.
TEST(BusObjClipData, MalformedRecordsAreRefused) {
    const Record good = BuildBusObjClipData("demo", "Customer");
    struct Case { const char* what; std::function<void(Record&)> spoil; };
    const Case cases[] = {
        {"empty", [](Record& r) { r.clear(); }},
        {"short by one byte", [](Record& r) { r.pop_back(); }},
        {"a byte too long", [](Record& r) { r.push_back(0); }},
        {"a participant record", [](Record& r) { r[0] = 5; }},
        {"record kind with a high byte", [](Record& r) { r[1] = 1; }},
        {"another object kind", [](Record& r) { r[328] = 2; }},
        {"object kind with a high byte", [](Record& r) { r[331] = 1; }},
        {"name not ended inside its field",
         [](Record& r) { std::fill(r.begin() + 72, r.begin() + 328, 'x'); }},
        {"server not ended inside its field",
         [](Record& r) { std::fill(r.begin() + 8, r.begin() + 72, 'x'); }},
        {"empty name", [](Record& r) { std::fill(r.begin() + 72, r.begin() + 328, 0); }},
        {"name not UTF-8", [](Record& r) { r[72] = 0xFF; }},
    };
    for (const Case& c : cases) {
        Record record = good;
        c.spoil(record);
        // The preset texts show whether a refused read has written to its output.
        CJdObjBusObj read{"kept", "kept"};
        EXPECT_FALSE(ReadBusObjClipData(record.data(), record.size(), read)) << c.what;
        EXPECT_EQ(read.m_strName, "kept") << c.what;
    }
    CJdObjBusObj read;
    // The size is the right one, so the refusal must come from the null pointer.
    EXPECT_FALSE(ReadBusObjClipData(nullptr, JDOBJ_RECORD_SIZE, read));
}
