/*
 * Turns the identity of one attribute drag into 16 bytes and recognises those bytes again. Write
 * puts the tag, process id and token at offsets 0, 4 and 8; Read expects them there, and
 * IsWrittenAs compares what Read returns with this object. A change of layout therefore has to be
 * made in Write, Read and Size together.
 */
#include "dragpayload.h"

#include <random>

#include <wx/utils.h>

namespace {

// "KVAD": the tag that opens every payload.
constexpr std::uint32_t Tag = 0x4441564B;

void Put(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
    // Shifting makes the byte order independent of the machine: 0x0102 in 4 bytes goes out as 02
    // 01 00 00.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint64_t Get(const unsigned char* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

}  // namespace

CDragPayload CDragPayload::NewForThisProcess() {
    static std::mt19937_64 rng{std::random_device{}()};
    std::uint64_t token = 0;
    // Zero is drawn again because IsWrittenAs takes a zero token to mean no drag.
    while (token == 0)
        token = rng();
    return CDragPayload(static_cast<std::uint32_t>(wxGetProcessId()), token);
}

std::vector<unsigned char> CDragPayload::Write() const {
    std::vector<unsigned char> out;
    out.reserve(Size);
    Put(out, Tag, 4);
    Put(out, m_processId, 4);
    Put(out, m_token, 8);
    return out;
}

bool CDragPayload::Read(const void* data, std::size_t size, CDragPayload& out) {
    if (!data || size != Size)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (Get(bytes, 4) != Tag)
        return false;
    out = CDragPayload(static_cast<std::uint32_t>(Get(bytes + 4, 4)), Get(bytes + 8, 8));
    return true;
}

bool CDragPayload::IsWrittenAs(const void* data, std::size_t size) const {
    CDragPayload read;
    return m_token != 0 && Read(data, size, read) && read.m_processId == m_processId &&
           read.m_token == m_token;
}
