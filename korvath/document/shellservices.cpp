/*
 * Keeps the process's shell pointer, reduces the output helpers to single-line calls, and packs
 * and unpacks the fixed-size clipboard record of a business object. Building starts from a zeroed
 * buffer and writes numbers and texts at fixed offsets, so padding and closing NULs need no step
 * of their own. Reading checks the size, then the kinds, then the texts, and hands over a result
 * only when the whole record has passed.
 */
#include "shellservices.h"

#include <algorithm>

#include "korvathstrings.h"

namespace {
CKorvathShell* g_shell = nullptr;
}

CKorvathShell* CKorvathShell::Get() {
    return g_shell;
}

wxWindow* CKorvathShell::MainWindowOrNull() {
    return g_shell ? g_shell->GetMainWindow() : nullptr;
}

// The returned pointer lets a caller put the previous shell back later; neither shell is deleted
// here.
CKorvathShell* CKorvathShell::Set(CKorvathShell* shell) {
    CKorvathShell* previous = g_shell;
    g_shell = shell;
    return previous;
}

void CKorvathShell::AddOutput(const wxArrayString& lines) {
    // With no lines the loop below does nothing, so the bar has to be shown here.
    if (lines.empty())
        ShowOutputWindow(true);
    for (const wxString& line : lines)
        AddOutput(line);
}

void CKorvathShell::AddOutput(int stringId) {
    AddOutput(LoadResString(stringId));
}

void CKorvathShell::AddOutputFormat(int stringId, const wxString& arg1) {
    AddOutput(FormatResString(stringId, arg1));
}

void CKorvathShell::AddOutputFormat(int stringId, const wxString& arg1, const wxString& arg2) {
    AddOutput(FormatResString(stringId, arg1, arg2));
}

// --- the "CF_JDOBJ" record

namespace {

// Lowest byte first, whatever the machine's own order: 17 in four bytes becomes 11 00 00 00 in
// hex. The caller must have sized the record to hold offset + bytes.
void PutLE(std::vector<unsigned char>& record, std::size_t offset, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        record[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

unsigned GetLE(const unsigned char* record, std::size_t offset, int bytes) {
    unsigned value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<unsigned>(record[offset + i]) << (8 * i);
    return value;
}

// Writes `text` into its field, cut at a character boundary so that at least one NUL follows.
void PutText(std::vector<unsigned char>& record, std::size_t offset, std::size_t field,
             const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // In a 64-byte field the length starts at 63 at most. If a two-byte character sits at bytes 62
    // and 63, byte 63 is a continuation byte, so the loop drops the length to 62 and the whole
    // character is left out.
    std::size_t length = std::min(utf8.length(), field - 1);
    // A UTF-8 continuation byte may not begin what was cut off.
    while (length < utf8.length() && length > 0 &&
           (static_cast<unsigned char>(utf8.data()[length]) & 0xC0) == 0x80)
        --length;
    // No NUL is written here; it is there because the record was zero-filled before.
    std::copy(utf8.data(), utf8.data() + length, record.begin() + offset);
}

// The text of a field; false when no NUL ends it inside the field or it is not UTF-8.
bool GetText(const unsigned char* record, std::size_t offset, std::size_t field, wxString& text) {
    const char* begin = reinterpret_cast<const char*>(record + offset);
    // The search stops at the field's end, so an unended text never runs into the next field.
    const char* end = std::find(begin, begin + field, '\0');
    if (end == begin + field)
        return false;
    text = wxString::FromUTF8(begin, end - begin);
    // FromUTF8 gives an empty string for bytes that are not UTF-8, so the re-encoded length then
    // differs from the byte count. An empty field passes as 0 == 0, which is why the name gets its
    // own check in ReadBusObjClipData.
    return text.utf8_str().length() == static_cast<std::size_t>(end - begin);
}

}  // namespace

std::vector<unsigned char> BuildBusObjClipData(const wxString& server, const wxString& name) {
    std::vector<unsigned char> record(JDOBJ_RECORD_SIZE, 0);
    PutLE(record, JDOBJ_RECORD_KIND_OFFSET, JDOBJ_RECORD_KIND_SERVEROBJ, 2);
    PutText(record, JDOBJ_SERVER_OFFSET, JDOBJ_SERVER_MAX, server);
    PutText(record, JDOBJ_NAME_OFFSET, JDOBJ_NAME_MAX, name);
    PutLE(record, JDOBJ_KIND_OFFSET, JDOBJ_KIND_BUSOBJ, 4);
    return record;
}

bool ReadBusObjClipData(const void* data, std::size_t size, CJdObjBusObj& out) {
    // This must come first: the offsets read below lie inside the data only at the full record
    // size.
    if (!data || size != JDOBJ_RECORD_SIZE)
        return false;
    const auto* record = static_cast<const unsigned char*>(data);
    if (GetLE(record, JDOBJ_RECORD_KIND_OFFSET, 2) != JDOBJ_RECORD_KIND_SERVEROBJ ||
        GetLE(record, JDOBJ_KIND_OFFSET, 4) != JDOBJ_KIND_BUSOBJ)
        return false;
    // A local copy, because the name can still fail after the server was read.
    CJdObjBusObj read;
    if (!GetText(record, JDOBJ_SERVER_OFFSET, JDOBJ_SERVER_MAX, read.m_strServer) ||
        !GetText(record, JDOBJ_NAME_OFFSET, JDOBJ_NAME_MAX, read.m_strName) ||
        read.m_strName.empty())
        return false;
    out = read;
    return true;
}
