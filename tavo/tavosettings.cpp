/*
 * Keeps the page setup and column widths in memory between Load and Save. Load puts the defaults
 * in place before each read, so a failed read leaves them standing; setters change memory only,
 * and nothing is stored until Save.
 */
#include "tavosettings.h"

#include "lebytes.h"
#include "registry.h"

namespace {
const char* const kProfile = "Tavo";
const char* const kPageSetup = "Page Setup";
const char* const kTreeColumns = "Tree Columns";
const char* const kValue = "BinDataDump";
}  // namespace

void CTavoSettings::Load() {
    m_pageSetup = CPageSetupRecord();
    std::vector<std::uint8_t> bytes;
    if (CZMUtilWinRegistry(kProfile, kPageSetup).GetBinary(kValue, bytes))
        m_pageSetup.FromBytes(bytes);

    m_widths.fill(DefaultColumnWidth);
    bytes.clear();
    if (CZMUtilWinRegistry(kProfile, kTreeColumns).GetBinary(kValue, bytes) &&
        bytes.size() == sizeof(std::int32_t) * ColumnCount) {
        // The size test above guarantees 16 bytes, so the last read, at offset 12, stays inside.
        // Save writes the widths in this same order.
        for (int i = 0; i < ColumnCount; ++i)
            m_widths[i] = lebytes::GetInt32(bytes.data() + 4 * i);
        if (m_widths[1] == 0)
            m_widths.fill(DefaultColumnWidth);
    }
}

void CTavoSettings::Save() const {
    CZMUtilWinRegistry(kProfile, kPageSetup).SetBinary(kValue, m_pageSetup.ToBytes());
    std::vector<std::uint8_t> bytes;
    for (int w : m_widths)
        lebytes::PutInt32(bytes, w);
    CZMUtilWinRegistry(kProfile, kTreeColumns).SetBinary(kValue, bytes);
}

void CTavoSettings::SetColumnWidth(int column, int width) {
    if (column >= 0 && column < ColumnCount)
        m_widths[column] = width;
}
