#pragma once
// CTavoSettings: Tavo's stored settings in the profile "Tavo": the page-setup record (section
// "Page Setup") and the four widths of the tree's columns (section "Tree Columns", four 32-bit
// little-endian numbers, column 0 first), each as the raw value "BinDataDump". A value that is
// missing, malformed or not of its exact length is ignored and the default used; a stored width
// of column 1 of 0 resets all four. Owned by the tree view; UI thread; never fails (a value that
// cannot be written stays unwritten).

#include <array>

#include "pagesetuprecord.h"

class CTavoSettings {
public:
    static constexpr int ColumnCount = 4;
    static constexpr int DefaultColumnWidth = 140;

    // Reads both values; missing or unusable ones take the defaults.
    void Load();
    // Writes both values.
    void Save() const;

    const CPageSetupRecord& GetPageSetup() const { return m_pageSetup; }
    void SetPageSetup(const CPageSetupRecord& record) { m_pageSetup = record; }
    const std::array<int, ColumnCount>& GetColumnWidths() const { return m_widths; }
    void SetColumnWidth(int column, int width);

private:
    CPageSetupRecord m_pageSetup;
    std::array<int, ColumnCount> m_widths{DefaultColumnWidth, DefaultColumnWidth,
                                          DefaultColumnWidth, DefaultColumnWidth};
};
