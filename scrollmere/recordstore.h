#pragma once
// The store of log records: it owns the records, the file texts they point into and the arena of
// the texts records make up, and builds records from record texts. A store is used by one thread
// at a time (a reader on a worker thread fills a store of its own, appended to the document's one
// afterwards), except that the threads of one reading may build the records it has made room for
// side by side; its records stay valid until Clear. A block the system cannot give throws
// std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "buffer.h"
#include "parsecontext.h"
#include "record.h"
#include "textarena.h"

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

    // Records built side by side by several threads, in three steps: Reserve makes room for
    // `count` records behind the present ones; BuildAt then builds record Size() + i (each of them
    // once, from any thread, each thread with a context and an arena of its own, whose texts the
    // store takes with TakeTexts afterwards); Commit makes the first `count` of them records of the
    // store. Nothing else may change the store in between.
    void Reserve(std::uint32_t count);
    void BuildAt(std::uint32_t index, char* text, std::size_t len, CParseContext& ctx, CTextArena& arena);
    void Commit(std::uint32_t count) { m_count += count; }
    void TakeTexts(CTextArena&& arena) { m_texts.Take(std::move(arena)); }

    std::uint32_t Size() const { return m_count; }
    const CRecord& operator[](std::uint32_t i) const { return m_chunks[i >> kChunkBits][i & kChunkMask]; }
    // Moves every record and buffer of `other` to the end of this store.
    void Append(CRecordStore&& other);
    void Clear();
    // Bytes held (texts, arena, records).
    std::size_t MemoryUsed() const;

private:
    static constexpr unsigned kChunkBits = 15;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

    CRecord& NewRecord();
    // Adds a chunk of room for records.
    void NewChunk();
    // Builds a record from its text into `slot`.
    static void Build(CRecord* slot, char* text, std::size_t len, CParseContext& ctx, CTextArena& arena);

    std::vector<CBuffer> m_chunkMem;  // record chunks (records are trivially destructible)
    std::vector<CRecord*> m_chunks;
    std::uint32_t m_count = 0;
    std::vector<CBuffer> m_buffers;
    std::size_t m_bufferBytes = 0;
    CTextArena m_texts;
};
