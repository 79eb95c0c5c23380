/*
 * Checks that the page setup and the column widths of the tree survive being stored as raw bytes,
 * and that unusable bytes give the defaults. Stored and Store reach the registry section directly,
 * past CTavoSettings, so the tests can see and plant exact bytes. The two values are judged apart:
 * a bad one does not spoil the other.
 */
#include <gtest/gtest.h>

#include "registry.h"
#include "tavosettings.h"
#include "testsupport.h"

using vostrel::test::IsolatedHome;

namespace {
std::vector<std::uint8_t> Stored(const char* section) {
    std::vector<std::uint8_t> bytes;
    CZMUtilWinRegistry("Tavo", section).GetBinary("BinDataDump", bytes);
    return bytes;
}
void Store(const char* section, const std::vector<std::uint8_t>& bytes) {
    CZMUtilWinRegistry("Tavo", section).SetBinary("BinDataDump", bytes);
}
}  // namespace

TEST(PageSetupRecord, DefaultIsWrittenLittleEndianInItsSlots) {
    const std::vector<std::uint8_t> bytes = CPageSetupRecord().ToBytes();
    ASSERT_EQ(bytes.size(), 80u);
    // 0.4 as an IEEE double is 0x3FD999999999999A.
    const std::vector<std::uint8_t> margin{0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xD9, 0x3F};
    // Six 4-byte numbers, four 8-byte margins and six more numbers make 24 + 32 + 24 = 80 bytes.
    // Moving a field would misread values that are already stored, so every byte is fixed here.
    const std::vector<std::uint8_t> expected = vostrel::test::Concat<std::uint8_t>({
        {1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0},
        margin, margin, margin, margin,
        {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}});
    EXPECT_EQ(bytes, expected);

    CPageSetupRecord changed;
    changed.resizeColumns = 0;
    changed.bottomMargin = 1.25;
    changed.verticalLines = 0;
    CPageSetupRecord back;
    ASSERT_TRUE(back.FromBytes(changed.ToBytes()));
    EXPECT_EQ(back, changed);
    // Compared on its own, so that the margin does not depend on the record's comparison operator.
    EXPECT_EQ(back.bottomMargin, 1.25);
}

TEST(TavoSettings, FirstStartWritesTheDefaults) {
    IsolatedHome home;
    CTavoSettings settings;
    settings.Load();
    // No setting was changed, yet Save writes both values.
    settings.Save();
    EXPECT_EQ(Stored("Page Setup"), CPageSetupRecord().ToBytes());
    EXPECT_EQ(Stored("Tree Columns"),
              (std::vector<std::uint8_t>{140, 0, 0, 0, 140, 0, 0, 0, 140, 0, 0, 0, 140, 0, 0, 0}));
}

TEST(TavoSettings, StoredValuesOfAnotherLengthAreIgnored) {
    // The lowest byte comes first: 20, 1, 0, 0 is 20 + 256 = 276, which shows that more than one
    // byte of a width is read.
    const std::vector<std::uint8_t> widths{10, 0, 0, 0, 20, 1, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0};
    CPageSetupRecord custom;
    // These two fields differ from the defaults, so an accepted record can be told from a refused
    // one.
    custom.footer = 0;
    custom.leftMargin = 2.5;
    std::vector<std::uint8_t> longer = custom.ToBytes();
    // One byte too many is enough to refuse the record.
    longer.push_back(0);
    std::vector<std::uint8_t> shorter = custom.ToBytes();
    shorter.resize(40);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pageSetup, columns;
        CPageSetupRecord record;
        std::array<int, 4> widths;
    };
    // Widths are taken together or not at all: a single width of 0 brings back 140 for all four.
    for (const Case& c : {
             Case{"whole values", custom.ToBytes(), widths, custom, {10, 276, 30, 40}},
             Case{"record too long", longer, widths, CPageSetupRecord(), {10, 276, 30, 40}},
             Case{"record cut", shorter, widths, CPageSetupRecord(), {10, 276, 30, 40}},
             Case{"widths cut", custom.ToBytes(), {10, 0, 0, 0, 20, 0, 0, 0}, custom,
                  {140, 140, 140, 140}},
             Case{"widths too long", custom.ToBytes(), vostrel::test::Concat<std::uint8_t>({widths, {1}}),
                  custom, {140, 140, 140, 140}},
             Case{"width 1 of 0", custom.ToBytes(),
                  {10, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0}, custom, {140, 140, 140, 140}},
         }) {
        // Declared inside the loop, so that each case starts with a home of its own.
        IsolatedHome home;
        Store("Page Setup", c.pageSetup);
        Store("Tree Columns", c.columns);
        CTavoSettings settings;
        settings.Load();
        EXPECT_EQ(settings.GetPageSetup(), c.record) << c.what;
        EXPECT_EQ(settings.GetColumnWidths(), c.widths) << c.what;
    }
}

TEST(TavoSettings, WidthsSurviveASaveAndLoad) {
    IsolatedHome home;
    CTavoSettings settings;
    settings.Load();
    settings.SetColumnWidth(0, 300);
    settings.SetColumnWidth(3, 75);
    settings.SetColumnWidth(4, 1);  // no such column
    settings.Save();
    CTavoSettings again;
    again.Load();
    EXPECT_EQ(again.GetColumnWidths(), (std::array<int, 4>{300, 140, 140, 75}));
}
