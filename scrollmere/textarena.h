#pragma once
// The texts that log records make up (a message joined around a cut-out dump, the full form of a
// record that does not fit the compact one), kept in blocks that are filled one after the other
// and freed together. A record store owns one; a thread that builds records for a store side by
// side with others fills one of its own, which the store then takes. One thread uses an arena at
// a time. A block the system cannot give throws std::bad_alloc.

#include <cstddef>
#include <vector>

#include "buffer.h"

class CTextArena {
public:
    // `size` bytes aligned to `align` (a power of two, at most 16); they stay where they are until
    // Clear.
    char* Alloc(std::size_t size, std::size_t align = 1) {
        m_used = (m_used + align - 1) & ~(align - 1);  // blocks themselves are aligned
        if (size > kBlock / 4 || m_used + size > m_cap || m_blocks.empty())
            return AllocSlow(size);
        char* p = m_blocks.back().data() + m_used;
        m_used += size;
        return p;
    }
    // Keeps every block of `other` (its texts stay where they are); this arena goes on filling its
    // own block.
    void Take(CTextArena&& other);
    // Bytes of the blocks held.
    std::size_t Bytes() const { return m_bytes; }
    void Clear();

private:
    static constexpr std::size_t kBlock = 1 << 20;

    // A large text in a block of its own, or a new block to fill.
    char* AllocSlow(std::size_t size);

    std::vector<CBuffer> m_blocks;  // the block being filled is the last one
    std::vector<CBuffer> m_kept;    // large texts, and the blocks of arenas taken in
    std::size_t m_used = 0, m_cap = 0, m_bytes = 0;
};
