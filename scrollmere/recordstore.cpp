#include "recordstore.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "recordbuilder.h"

static_assert(std::is_trivially_destructible_v<CRecord>);
static_assert(sizeof(CRecord) == 64);

CRecordStore::CRecordStore() = default;
CRecordStore::~CRecordStore() = default;
CRecordStore::CRecordStore(CRecordStore&&) noexcept = default;
CRecordStore& CRecordStore::operator=(CRecordStore&&) noexcept = default;

char* CRecordStore::AdoptBuffer(CBuffer buffer) {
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

const CRecord& CRecordStore::Add(char* text, std::size_t len, CParseContext& ctx) {
    // Field offsets are 32-bit: a record text beyond 4 GB is read up to that length.
    if (len > 0xFFFFFFFFu)
        len = 0xFFFFFFFFu;
    CRecordBuilder b(*this, text, len, ctx);
    return b.Build();
}

const CRecord& CRecordStore::AddText(std::string_view text, CParseContext& ctx) {
    return Add(CopyText(text), text.size(), ctx);
}

CRecord& CRecordStore::NewRecord() {
    const std::uint32_t chunk = m_count >> kChunkBits;
    if (chunk == m_chunks.size()) {
        m_chunkMem.emplace_back(kChunkSize * sizeof(CRecord));
        m_chunks.push_back(reinterpret_cast<CRecord*>(m_chunkMem.back().data()));
    }
    CRecord* r = new (&m_chunks[chunk][m_count & kChunkMask]) CRecord();
    ++m_count;
    return *r;
}

char* CRecordStore::ArenaAlloc(std::size_t size) {
    constexpr std::size_t kBlock = 1 << 20;
    if (size > kBlock / 4) {
        m_bigArena.emplace_back(size);
        m_arenaBytes += size;
        return m_bigArena.back().data();
    }
    if (m_arena.empty() || m_arenaUsed + size > m_arenaCap) {
        m_arena.emplace_back(kBlock);
        m_arenaBytes += kBlock;
        m_arenaUsed = 0;
        m_arenaCap = kBlock;
    }
    char* p = m_arena.back().data() + m_arenaUsed;
    m_arenaUsed += size;
    return p;
}

void CRecordStore::Append(CRecordStore&& other) {
    if (m_count == 0) {
        std::swap(*this, other);
        other.Clear();
        return;
    }
    // Records are copied chunk by chunk and each copied chunk is freed at once, so the two stores
    // never hold all records twice.
    for (std::uint32_t i = 0; i < other.m_count; ++i) {
        NewRecord() = other[i];
        if ((i & kChunkMask) == kChunkMask)
            other.m_chunkMem[i >> kChunkBits] = CBuffer();
    }
    for (auto& b : other.m_buffers)
        m_buffers.push_back(std::move(b));
    m_bufferBytes += other.m_bufferBytes;
    // The other's arena blocks stay alive for its records; this store keeps filling its own.
    for (auto& a : other.m_arena)
        m_bigArena.push_back(std::move(a));
    for (auto& a : other.m_bigArena)
        m_bigArena.push_back(std::move(a));
    m_arenaBytes += other.m_arenaBytes;
    other.Clear();
}

void CRecordStore::Clear() {
    m_chunks.clear();
    m_chunkMem.clear();
    m_count = 0;
    m_buffers.clear();
    m_bufferBytes = 0;
    m_arena.clear();
    m_bigArena.clear();
    m_arenaUsed = m_arenaCap = m_arenaBytes = 0;
}

std::size_t CRecordStore::MemoryUsed() const {
    return m_bufferBytes + m_arenaBytes + m_chunks.size() * kChunkSize * sizeof(CRecord);
}
