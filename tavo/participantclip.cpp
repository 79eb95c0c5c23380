/*
 * Writes and recognises a 16-byte mark: the kind in bytes 0 to 3, the process id in 4 to 7 and a
 * random token in 8 to 15. Write and Read must agree on these offsets.
 */
#include "participantclip.h"

#include <random>

#include <wx/utils.h>

#include "lebytes.h"

CParticipantClip CParticipantClip::NewForThisProcess() {
    static std::mt19937_64 rng{std::random_device{}()};
    std::uint64_t token = 0;
    // Zero is drawn again because IsWrittenAs never matches a clip with that token.
    while (token == 0)
        token = rng();
    return CParticipantClip(static_cast<std::uint32_t>(wxGetProcessId()), token);
}

std::vector<unsigned char> CParticipantClip::Write() const {
    std::vector<unsigned char> out;
    out.reserve(Size);
    lebytes::Put(out, KindParticipant, 4);
    lebytes::Put(out, m_processId, 4);
    lebytes::Put(out, m_token, 8);
    return out;
}

bool CParticipantClip::Read(const void* data, std::size_t size, CParticipantClip& out) {
    if (!data || size != Size)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (lebytes::Get(bytes, 4) != KindParticipant)
        return false;
    // Assigned after both checks, so refused data leaves out untouched.
    out = CParticipantClip(static_cast<std::uint32_t>(lebytes::Get(bytes + 4, 4)),
                           lebytes::Get(bytes + 8, 8));
    return true;
}

bool CParticipantClip::IsWrittenAs(const void* data, std::size_t size) const {
    CParticipantClip read;
    // Process ids can be reused, so the token must match too.
    return m_token != 0 && Read(data, size, read) && read.m_processId == m_processId &&
           read.m_token == m_token;
}
