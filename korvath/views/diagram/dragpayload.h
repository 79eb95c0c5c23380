#pragma once
// CDragPayload: the "CF_MAP_BOATTR" data of a drag of attribute paths. It names the drag, not the
// paths: the process that started it and a random token of that one drag; the paths stay with
// the diagram view that started it, which reads them when the payload names its drag in
// progress. So a payload from another process, of another drag, of another size or with another
// tag is recognised and acted on by nobody. Plain values; any thread; reading fails with false.

#include <cstddef>
#include <cstdint>
#include <vector>

class CDragPayload {
public:
    // The payload's bytes: a tag, the process id and the token, little-endian.
    static constexpr std::size_t Size = 16;

    CDragPayload() = default;
    CDragPayload(std::uint32_t processId, std::uint64_t token)
        : m_processId(processId), m_token(token) {}

    // A payload of this process with a fresh random token, never 0.
    static CDragPayload NewForThisProcess();

    std::vector<unsigned char> Write() const;
    // Reads `size` bytes of `data`; false, `out` untouched, unless they are a whole payload.
    static bool Read(const void* data, std::size_t size, CDragPayload& out);

    std::uint32_t GetProcessId() const { return m_processId; }
    std::uint64_t GetToken() const { return m_token; }
    // Whether the bytes are the payload of this drag: the same process and token.
    bool IsWrittenAs(const void* data, std::size_t size) const;

private:
    std::uint32_t m_processId = 0;
    std::uint64_t m_token = 0;
};
