#pragma once
// CParticipantClip: the "CF_JDOBJ" record with which Copy Participant puts a participant on the
// clipboard. It names the copy, not the participant: the kind (5, a participant) in its first
// 32-bit word, then the process that copied and a token of that one copy, all little-endian, 16
// bytes. The participant stays with the view that copied it, which uses a record only when it
// names its own last copy. Korvath's record under the same format name is 340 bytes: the length
// is checked before the kind is read, so each program refuses the other's. Plain values; any
// thread; reading fails with false.

#include <cstddef>
#include <cstdint>
#include <vector>

class CParticipantClip {
public:
    static constexpr std::size_t Size = 16;
    static constexpr std::uint32_t KindParticipant = 5;

    CParticipantClip() = default;
    CParticipantClip(std::uint32_t processId, std::uint64_t token)
        : m_processId(processId), m_token(token) {}

    // A record of this process with a fresh random token, never 0.
    static CParticipantClip NewForThisProcess();

    std::vector<unsigned char> Write() const;
    // Reads `size` bytes of `data`; false, `out` untouched, unless they are a whole participant
    // record.
    static bool Read(const void* data, std::size_t size, CParticipantClip& out);
    // Whether the bytes are this very record: the same process and token.
    bool IsWrittenAs(const void* data, std::size_t size) const;

    std::uint32_t GetProcessId() const { return m_processId; }
    std::uint64_t GetToken() const { return m_token; }

private:
    std::uint32_t m_processId = 0;
    std::uint64_t m_token = 0;
};
