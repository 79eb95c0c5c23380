/*
 * Supplies the defaults shared by all objects and the reading half of the clipboard record, whose
 * writing half is in CJDParticipant::PrepareClipboardData.
 */
#include "jdobj.h"

#include <atomic>

#include "datamanager.h"

int CJDObj::Refresh(int) { return m_manager && m_manager->IsLoggedOn() ? 1 : 0; }

std::uint64_t CJDObj::NextToken() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::vector<unsigned char> CJDObj::PrepareClipboardData(int) const { return {}; }

bool CJDObj::ReadClipboardData(const void* data, size_t size, int& kind, std::uint32_t& pid,
                               std::uint64_t& token) {
    if (!data || size != kClipboardRecordSize)
        return false;
    const auto* p = static_cast<const unsigned char*>(data);
    // Builds the number from the highest byte down, so the result depends neither on the host's
    // byte order nor on alignment: 05 00 00 00 gives 5.
    auto word = [p](int at, int bytes) {
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | p[at + i];
        return v;
    };
    kind = static_cast<int>(static_cast<std::int32_t>(word(0, 4)));
    pid = static_cast<std::uint32_t>(word(4, 4));
    token = word(8, 8);
    return true;
}
