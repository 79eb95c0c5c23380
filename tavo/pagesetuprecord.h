#pragma once
// CPageSetupRecord: the 80-byte record that steers the printing of the relationship tree, and its
// stored form: twenty 4-byte little-endian slots, the four margins as 8-byte IEEE doubles in
// slots 6 to 13, the last slot reserved (written as 0, never read). Three-state fields hold
// 0 = no, 1 = yes, 2 = ask each time. A plain value; any thread; reading fails with false.

#include <cstddef>
#include <cstdint>
#include <vector>

struct CPageSetupRecord {
    static constexpr std::size_t Size = 80;

    std::int32_t columnHeadersEveryPage = 1;
    std::int32_t resizeColumns = 2;
    std::int32_t smallerFont = 2;
    std::int32_t confirmFontSize = 1;
    std::int32_t adjustColumnWidths = 2;
    std::int32_t maximumPageArea = 1;
    double leftMargin = 0.4;
    double rightMargin = 0.4;
    double topMargin = 0.4;
    double bottomMargin = 0.4;
    std::int32_t headerEveryPage = 0;
    std::int32_t footer = 1;
    std::int32_t syncPreview = 1;
    std::int32_t horizontalLines = 1;
    std::int32_t verticalLines = 1;

    std::vector<std::uint8_t> ToBytes() const;
    // False, the record left as it was, unless `bytes` is exactly Size long.
    bool FromBytes(const std::vector<std::uint8_t>& bytes);
    bool operator==(const CPageSetupRecord& other) const { return ToBytes() == other.ToBytes(); }
};
