#pragma once
// The store of log records: it owns the records, the file texts they point into and the arena of
// the texts records make up, and builds records from record texts. A store is used by one thread
// at a time (a reader on a worker thread fills a store of its own, appended to the document's one
// afterwards); its records stay valid until Clear. A block the system cannot give throws
// std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "buffer.h"
#include "parsecontext.h"
#include "record.h"

// Owner of records and the texts they point into. Records are kept in fixed-size chunks, so their
// addresses never change while more are added; indexes are stable until Clear.
class CRecordStore {
public:
    CRecordStore();
    ~CRecordStore();
    CRecordStore(CRecordStore&&) noexcept;
    CRecordStore& operator=(CRecordStore&&) noexcept;
    CRecordStore(const CRecordStore&) = delete;
    CRecordStore& operator=(const CRecordStore&) = delete;

    // Keeps a text buffer alive for the records built on it; returns its start.
    char* AdoptBuffer(CBuffer buffer);
    // Copies a text into a buffer of the store (tests, small inputs).
    char* CopyText(std::string_view text);

    // Builds a record from the text of one record (its lines joined by "\n"), in the format of
    // ctx.version, and appends it. The text must lie in a buffer of this store: the build turns
    // tabs in token values and line breaks in the message into blanks in place.
    const CRecord& Add(char* text, std::size_t len, CParseContext& ctx);
    // Convenience: copies the text first.
    const CRecord& AddText(std::string_view text, CParseContext& ctx);

    std::uint32_t Size() const { return m_count; }
    const CRecord& operator[](std::uint32_t i) const { return m_chunks[i >> kChunkBits][i & kChunkMask]; }
    // Moves every record and buffer of `other` to the end of this store.
    void Append(CRecordStore&& other);
    void Clear();
    // Bytes held (texts, arena, records).
    std::size_t MemoryUsed() const;

private:
    friend class CRecordBuilder;
    static constexpr unsigned kChunkBits = 15;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

    CRecord& NewRecord();
    char* ArenaAlloc(std::size_t size);
    // Arena space aligned for an SWide.
    CRecord::SWide* NewWide();

    std::vector<CBuffer> m_chunkMem;  // record chunks (records are trivially destructible)
    std::vector<CRecord*> m_chunks;
    std::uint32_t m_count = 0;
    std::vector<CBuffer> m_buffers;
    std::size_t m_bufferBytes = 0;
    std::vector<CBuffer> m_arena;     // blocks filled one after the other
    std::vector<CBuffer> m_bigArena;  // large texts, and blocks of merged stores
    std::size_t m_arenaUsed = 0, m_arenaCap = 0, m_arenaBytes = 0;
};

// Here rather than in recordstore.cpp so that the record builder inlines it: it runs for every
// record that does not fit the compact form.
inline CRecord::SWide* CRecordStore::NewWide() {
    constexpr std::size_t kAlign = alignof(CRecord::SWide);
    m_arenaUsed = (m_arenaUsed + kAlign - 1) & ~(kAlign - 1);  // blocks themselves are aligned
    return new (ArenaAlloc(sizeof(CRecord::SWide))) CRecord::SWide();
}
