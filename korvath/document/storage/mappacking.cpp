/*
 * Turns a map's text into deflated base64 and back. PackMapText deflates the UTF-8 bytes in one
 * call and passes them to Base64Encode. UnpackMapText undoes the steps in reverse order, inflating
 * block by block so that the size is checked while the output grows.
 */
#include "mappacking.h"

#include <zlib.h>

#include "mapbounds.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kMaxUnpacked = mapbounds::kMaxTextBytes;
// Deflate never grows a text by much and base64 writes 4 characters for 3 bytes: a longer packed
// text cannot unpack within the bound.
constexpr size_t kMaxPacked = kMaxUnpacked / 3 * 4 * 2;

}  // namespace

std::string Base64Encode(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Three bytes make 24 bits, cut into four 6-bit indexes from the top: "Man" gives "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over fills two characters, with zero bits at the end: "M" is 0x4D, giving
    // indexes 19 and 16, so "TQ==".
    if (i + 1 == bytes.size()) {
        unsigned v = byte(i) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// On false, `bytes` may hold the part decoded before the error.
bool Base64Decode(const std::string& text, std::string& bytes) {
    static signed char table[256];
    // The initializer of a static local runs once even when several threads arrive together, so
    // the table is complete before anyone reads it.
    static bool ready = [] {
        for (int i = 0; i < 256; ++i)
            table[i] = -1;
        for (int i = 0; i < 64; ++i)
            table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
        return true;
    }();
    (void)ready;
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    unsigned acc = 0;
    int bits = 0, pad = 0, count = 0;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        if (c == '=') {
            ++pad;
            ++count;
            continue;
        }
        // Once padding has begun only more padding or white space may follow, so "TQ==TQ==" is
        // refused.
        if (pad > 0 || table[c] < 0)
            return false;
        // At most 12 low bits of `acc` are still needed here; older bits shift out of the top of
        // the unsigned value harmlessly.
        acc = (acc << 6) | static_cast<unsigned>(table[c]);
        bits += 6;
        ++count;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Padding counts towards the groups of four: "TQ==" has count 4 and pad 2, while "TQ" fails
    // with count 2.
    return count % 4 == 0 && pad <= 2;
}

bool PackMapText(const wxString& text, wxString& packed) {
    std::string in = text.utf8_string();
    // `size` goes in as the room available and comes back from compress2 as the length written,
    // hence the resize afterwards.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(in.data()), static_cast<uLong>(in.size()),
                  Z_BEST_SPEED) != Z_OK)
        return false;
    out.resize(size);
    packed = wxString::FromAscii(Base64Encode(out).c_str());
    return true;
}

bool UnpackMapText(const wxString& packed, wxString& text, wxString& why) {
    const wxString tooLarge = wxString::Format("the packed text unpacks to more than %zu MB",
                                               mapbounds::Megabytes(kMaxUnpacked));
    // Checked before decoding, so an oversized text costs no further memory.
    if (packed.length() > kMaxPacked) {
        why = tooLarge;
        return false;
    }
    std::string compressed;
    if (!Base64Decode(packed.utf8_string(), compressed)) {
        why = "the packed text is not base64";
        return false;
    }
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        why = "the unpacker cannot start";
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(compressed.data());
    zs.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buf[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
        // The output can pass the bound by at most one buffer before this stops it. Z_MEM_ERROR
        // serves as the mark for "too large" when the reason is chosen below.
        if (out.size() > kMaxUnpacked) {
            rc = Z_MEM_ERROR;
            break;
        }
        // No progress and no input left means the stream was cut short; without this break the
        // loop would spin, because the next line turns Z_BUF_ERROR back into Z_OK.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break;
        if (rc == Z_BUF_ERROR)
            rc = Z_OK;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        why = rc == Z_MEM_ERROR ? tooLarge : wxString("the packed text is damaged or cut short");
        return false;
    }
    text = wxString::FromUTF8(out.data(), out.size());
    // FromUTF8 gives an empty string for invalid bytes, so empty text from non-empty output means
    // bad UTF-8. A packed empty text still unpacks successfully.
    if (text.empty() && !out.empty()) {
        why = "the unpacked text is not UTF-8";
        return false;
    }
    return true;
}
