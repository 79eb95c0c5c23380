/*
 * Turns a drag payload into bytes and back. Serialise writes a magic line and then six
 * length-prefixed fields, and Parse reads the same six in the same order, so the two must change
 * together. ParseOwn puts a check of the process id on top of Parse.
 */
#include "dragpayload.h"

#include <charconv>

#include <wx/utils.h>

namespace {
const char kMagic[] = "vostrel-reldrag 1\n";

// A field as its byte count, ':' and its bytes.
void Put(std::string& out, const std::string& field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

// Reads one field at `pos`; false when the bytes end early or the count is not a number.
bool Take(const std::string& in, size_t& pos, std::string& field) {
    const size_t colon = in.find(':', pos);
    // One to nine characters may stand before the colon, which bounds the count before it is
    // converted.
    if (colon == std::string::npos || colon == pos || colon - pos > 9)
        return false;
    size_t count = 0;
    auto [end, ec] = std::from_chars(in.data() + pos, in.data() + colon, count);
    // The count may not exceed the bytes left behind the colon. With "4:temp" at pos 0 the count
    // is 4, the field is "temp" and pos moves to 6.
    if (ec != std::errc() || end != in.data() + colon || count > in.size() - colon - 1)
        return false;
    field.assign(in, colon + 1, count);
    pos = colon + 1 + count;
    return true;
}

// Accepts text only when from_chars uses all of it: "12x" fails, as does a number out of range for
// T.
template <typename T>
bool Number(const std::string& text, T& value) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

const char* CRelDragPayload::FormatName() { return "application/x-vostrel-relationship-node"; }

std::string CRelDragPayload::Serialise() const {
    std::string out = kMagic;
    Put(out, std::to_string(m_nKind));
    Put(out, m_strPath.utf8_string());
    Put(out, m_strVersion.utf8_string());
    Put(out, m_strBOName.utf8_string());
    Put(out, std::to_string(m_pid));
    Put(out, std::to_string(m_token));
    return out;
}

std::optional<CRelDragPayload> CRelDragPayload::Parse(const std::string& bytes) {
    const std::string magic = kMagic;
    if (bytes.compare(0, magic.size(), magic) != 0)
        return std::nullopt;
    size_t pos = magic.size();
    std::string kind, path, version, boName, pid, token;
    for (std::string* field : {&kind, &path, &version, &boName, &pid, &token})
        if (!Take(bytes, pos, *field))
            return std::nullopt;
    CRelDragPayload payload;
    // Bytes left over after the sixth field refuse the whole payload.
    if (pos != bytes.size() || !Number(kind, payload.m_nKind) || !Number(pid, payload.m_pid) ||
        !Number(token, payload.m_token))
        return std::nullopt;
    payload.m_strPath = wxString::FromUTF8(path);
    payload.m_strVersion = wxString::FromUTF8(version);
    payload.m_strBOName = wxString::FromUTF8(boName);
    return payload;
}

std::optional<CRelDragPayload> CRelDragPayload::ParseOwn(const std::string& bytes) {
    std::optional<CRelDragPayload> payload = Parse(bytes);
    if (payload && payload->m_pid != wxGetProcessId())
        return std::nullopt;
    return payload;
}
