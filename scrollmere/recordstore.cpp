/*
 * Keeps log records in chunks of raw memory and constructs each in place from its record text. Add
 * takes the next slot and counts it before building; BuildAt fills slots behind the count, so
 * Reserve must come before it and Commit after. Both end in the static Build, which touches no
 * member of the store, so threads can work on different slots.
 */
#include "recordstore.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "recordbuilder.h"

// Chunks are released as plain bytes, with no destructor run for the records in them.
static_assert(std::is_trivially_destructible_v<CRecord>);
static_assert(sizeof(CRecord) == 64);

CRecordStore::CRecordStore() = default;
CRecordStore::~CRecordStore() = default;
CRecordStore::CRecordStore(CRecordStore&&) noexcept = default;
CRecordStore& CRecordStore::operator=(CRecordStore&&) noexcept = default;

char* CRecordStore::AdoptBuffer(CBuffer buffer) {
    // Read before the move, which empties the parameter; records rely on a moved buffer keeping
    // its bytes in place.
    char* p = buffer.data();
    m_bufferBytes += buffer.size();
    m_buffers.push_back(std::move(buffer));
    return p;
}

char* CRecordStore::CopyText(std::string_view text) {
    CBuffer buf(text.size() + 1);
    std::memcpy(buf.data(), text.data(), text.size());
    buf.data()[text.size()] = 0;
    return AdoptBuffer(std::move(buf));
}

void CRecordStore::Build(CRecord* slot, char* text, std::size_t len, CParseContext& ctx, CTextArena& arena) {
    // Field offsets are 32-bit: a record text beyond 4 GB is read up to that length.
    if (len > 0xFFFFFFFFu)
        len = 0xFFFFFFFFu;
    CRecordBuilder(arena, text, len, ctx).Build(*new (slot) CRecord());
}

const CRecord& CRecordStore::Add(char* text, std::size_t len, CParseContext& ctx) {
    CRecord& r = NewRecord();
    Build(&r, text, len, ctx, m_texts);
    return r;
}

void CRecordStore::Reserve(std::uint32_t count) {
    // Summed in 64 bits so the total cannot wrap. With 32760 records and a count of 10, 32770
    // exceeds one chunk's 32768, so a second is added.
    while (static_cast<std::uint64_t>(m_chunks.size()) * kChunkSize < std::uint64_t(m_count) + count)
        NewChunk();
}

void CRecordStore::BuildAt(std::uint32_t index, char* text, std::size_t len, CParseContext& ctx,
                           CTextArena& arena) {
    Build(&m_chunks[index >> kChunkBits][index & kChunkMask], text, len, ctx, arena);
}

const CRecord& CRecordStore::AddText(std::string_view text, CParseContext& ctx) {
    return Add(CopyText(text), text.size(), ctx);
}

void CRecordStore::NewChunk() {
    m_chunkMem.emplace_back(kChunkSize * sizeof(CRecord));
    m_chunks.push_back(reinterpret_cast<CRecord*>(m_chunkMem.back().data()));
}

CRecord& CRecordStore::NewRecord() {
    // Record 40000 lies in chunk 1 (40000 >> 15) at place 7232. After a Reserve the chunk may
    // already exist.
    const std::uint32_t chunk = m_count >> kChunkBits;
    if (chunk == m_chunks.size())
        NewChunk();
    CRecord* r = new (&m_chunks[chunk][m_count & kChunkMask]) CRecord();
    ++m_count;
    return *r;
}

void CRecordStore::Append(CRecordStore&& other) {
    if (m_count == 0) {
        // Trading contents leaves the other's records at their addresses; the Clear then frees
        // whatever this store held.
        std::swap(*this, other);
        other.Clear();
        return;
    }
    // Records are copied chunk by chunk and each copied chunk is freed at once, so the two stores
    // never hold all records twice.
    for (std::uint32_t i = 0; i < other.m_count; ++i) {
        NewRecord() = other[i];
        // True at a chunk's last slot: i = 32767 frees chunk 0. A partly filled last chunk waits
        // for Clear.
        if ((i & kChunkMask) == kChunkMask)
            other.m_chunkMem[i >> kChunkBits] = CBuffer();
    }
    for (auto& b : other.m_buffers)
        m_buffers.push_back(std::move(b));
    m_bufferBytes += other.m_bufferBytes;
    // The other's texts stay alive for its records; this store keeps filling its own arena.
    m_texts.Take(std::move(other.m_texts));
    other.Clear();
}

void CRecordStore::Clear() {
    m_chunks.clear();
    m_chunkMem.clear();
    m_count = 0;
    m_buffers.clear();
    m_bufferBytes = 0;
    m_texts.Clear();
}

std::size_t CRecordStore::MemoryUsed() const {
    return m_bufferBytes + m_texts.Bytes() + m_chunks.size() * kChunkSize * sizeof(CRecord);
}
