#pragma once
// Blocks of memory for the log engine's texts, records and sort work, and the pool that keeps
// large blocks given back for the next one. A CBuffer owns its block and frees (or keeps) it when
// destroyed; one buffer is used by one thread at a time, and the pool behind them is safe from any
// thread. A block the system cannot give throws std::bad_alloc.

#include <cstddef>

// A block of memory for texts, records and sort work. Large blocks are anonymous pages that the
// system may back with huge pages, so reading a big file costs few page faults. The contents of a
// new block are undefined.
class CBuffer {
public:
    CBuffer() = default;
    explicit CBuffer(std::size_t size);
    ~CBuffer();
    CBuffer(CBuffer&& o) noexcept : m_data(o.m_data), m_size(o.m_size), m_mapped(o.m_mapped) {
        o.m_data = nullptr;
        o.m_size = 0;
    }
    CBuffer& operator=(CBuffer&& o) noexcept;
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }
    // Large blocks that were given back are kept for the next large block (fresh pages cost the
    // kernel zeroing them); this returns every kept block to the system.
    static void ReleaseKept();

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
};
