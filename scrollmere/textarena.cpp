/*
 * Supplies an arena with blocks and merges arenas by moving whole blocks, so texts handed out keep
 * their addresses.
 */
#include "textarena.h"

#include <utility>

char* CTextArena::AllocSlow(std::size_t size) {
    // Texts above 262,144 bytes go elsewhere, so the block being filled keeps its free room.
    if (size > kBlock / 4) {
        m_kept.emplace_back(size);
        m_bytes += size;
        return m_kept.back().data();
    }
    m_blocks.emplace_back(kBlock);
    m_bytes += kBlock;
    m_used = size;
    m_cap = kBlock;
    return m_blocks.back().data();
}

void CTextArena::Take(CTextArena&& other) {
    for (auto& b : other.m_blocks)
        m_kept.push_back(std::move(b));
    for (auto& b : other.m_kept)
        m_kept.push_back(std::move(b));
    m_bytes += other.m_bytes;
    other.Clear();
}

void CTextArena::Clear() {
    m_blocks.clear();
    m_kept.clear();
    m_used = m_cap = m_bytes = 0;
}
