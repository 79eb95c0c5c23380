#pragma once
// Log records of the server's log and trace files, the three line formats and the tagged writer.
//
// A record does not own its text: the text of a whole file is kept in one buffer and a record holds
// the offsets and lengths of its eleven fields into that buffer, plus its time, milliseconds,
// message number and kind. Texts a record makes up (a message joined around a cut-out dump, the
// name "BusObj") live in a small per-store arena. So reading allocates nothing per field.
//
// Records are made and owned by a CRecordStore (recordstore.h); a record is read-only once built,
// so any thread may read it while its store lives. The format readers fail by reading nothing
// (a token of index -1, a position of npos), never by throwing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

#include "logtime.h"
#include "parsecontext.h"

// Field indexes of the field table.
enum ELogField : int {
    FIELD_TIME = 0,
    FIELD_SYSTEM = 1,
    FIELD_TYPE = 2,
    FIELD_MSGID = 3,
    FIELD_SS = 4,
    FIELD_FID = 5,
    FIELD_THREAD = 6,
    FIELD_BO = 7,
    FIELD_MESG = 8,
    FIELD_BOD = 9,
    FIELD_VERSION = 10,
    FIELD_COUNT = 11
};

// Message kinds (index of the colours and fonts of the preferences).
enum ELogKind : int {
    KIND_DEFAULT = 0,
    KIND_ERROR = 1,
    KIND_WARNING = 2,
    KIND_TRACE = 3,
    KIND_FLOWTRACE = 4,
    KIND_INFO = 5,
    KIND_COUNT = 6
};

// One row of the field table: column header, default width in pixels, tag, field index.
struct SFieldInfo {
    const char* header;
    int width;
    const char* tag;
    int index;
};

// A token read by one of the field readers: field index (-1 when nothing was read) and value.
struct SLogToken {
    int index = -1;
    std::string_view value;
    bool fromToken = false;  // tagged reader: the value came from a bracketed token
};

class CRecordStore;

class CRecord {
public:
    // "no position": the reader reached the end of the text.
    static constexpr std::size_t npos = std::string_view::npos;

    // The field table (rows 0 to 10).
    static const SFieldInfo& FieldInfo(int index);
    // Field index of a tag or of a leading part of one ("T" is Time, "Ty" Type); -1 when none.
    static int FieldFromTag(std::string_view tag);
    // The tag of a field; "" above 10.
    static wxString TagFromField(int index);
    // The row whose header begins `text` (rows 0 to 8); row 0 when none or for an empty text.
    static const SFieldInfo& FieldFromHeader(const wxString& text);

    // Message kind of a type text.
    static int KindFromType(std::string_view type);
    // Date and time of a text ("2002/04/23 11:22:33.123"); ms receives the milliseconds.
    static CLogTime ParseDateTime(std::string_view text, int& ms);
    // The business-object name in a dump text ("BusObj" when it has none).
    static std::string_view GetBOName(std::string_view dump);

    // Field readers: read from `pos` of `text` into `tok`; return the position after what was read
    // or npos at the end. The format-1 and format-2 readers read the field whose index the caller
    // put into `tok`; the tagged reader sets the index from the tag it finds.
    static std::size_t ParseV1Field(std::string_view text, std::size_t pos, SLogToken& tok);
    static std::size_t ParseV2Field(std::string_view text, std::size_t pos, SLogToken& tok);
    static std::size_t ParseTaggedField(std::string_view text, std::size_t pos, SLogToken& tok);

    // Format of a file's first line: 3 (tagged), 2, 1, or -1 (not recognised). Sets the version
    // of `ctx` for 3 (2.1), 2 (2.0) and 1 (1.3); leaves it for -1.
    static int DetectVersion(std::string_view line, CParseContext& ctx);
    static int DetectVersion(std::string_view line) { return DetectVersion(line, CParseContext::Current()); }
    // True when the line starts a new record in the format of `version`.
    static bool IsRecordStart(std::string_view line, double version);
    static bool IsRecordStart(std::string_view line) {
        return IsRecordStart(line, CParseContext::Current().version);
    }

    // Field text as stored (bytes of the file).
    std::string_view Field(int index) const;
    // Field text for display (UTF-8, or Latin-1 when the bytes are not UTF-8); "" above 10.
    wxString GetField(int index) const;
    int GetKind() const { return static_cast<int>((m_packed >> kKindShift) & 7); }
    CLogTime GetTime() const {
        const auto status = static_cast<CLogTime::EStatus>((m_packed >> kStatusShift) & 3);
        if (m_packed & kWideBit)
            return {Wide().secs, status};
        return {static_cast<std::int64_t>(m_packed) >> kSecsShift, status};
    }
    int GetMilliseconds() const {
        return m_packed & kWideBit ? Wide().ms : static_cast<int>((m_packed >> kMsShift) & kMsMask);
    }
    int GetMsgNumber() const { return m_msgNo; }

    // The record as a tagged line, ending in CR LF. A record without a time still writes an empty
    // Time token first, so that the line starts a record when read back.
    std::string ToTaggedLine() const;
    void AppendTaggedLine(std::string& out) const;

    // Compares two records by the sort keys in force (CSortKeys::Current()); <0, 0, >0. Time
    // compares with its milliseconds, MsgID as numbers, other fields as case-blind text.
    static int CompareRecords(const CRecord& a, const CRecord& b);
    // Compares two records by the given keys (field, ascending); <0, 0, >0.
    static int Compare(const CRecord& a, const CRecord& b, const int* fields, const bool* ascending,
                       int keyCount);

private:
    friend class CRecordBuilder;

    // 64 bytes. A compact record holds 16-bit offsets (from the start of its text) and lengths of
    // its fields, and packs time, milliseconds, kind and time status into one word. A record that
    // does not fit (a field beyond 64 KB of its text or longer, a made-up text, milliseconds beyond
    // 1023, a time beyond 47 bits) is wide: m_base then points at an SWide in the store's arena
    // that holds the full values; kind, time status and message number stay in the record.
    struct SWide {
        const char* base;   // the record's text in the file buffer
        const char* extra;  // the record's made-up texts in the store's arena
        std::int64_t secs;
        std::uint32_t off[FIELD_COUNT];
        std::uint32_t len[FIELD_COUNT];
        std::int32_t ms;
        std::uint16_t extraMask;  // bit i: field i lies in extra
    };
    static constexpr std::uint64_t kWideBit = 1;
    static constexpr unsigned kStatusShift = 1;  // 2 bits
    static constexpr unsigned kKindShift = 3;    // 3 bits
    static constexpr unsigned kMsShift = 6;      // 10 bits
    static constexpr std::uint64_t kMsMask = 1023;
    static constexpr unsigned kSecsShift = 17;   // 47 bits, signed

    const SWide& Wide() const { return *reinterpret_cast<const SWide*>(m_base); }

    const char* m_base = nullptr;  // the record's text, or its SWide when wide
    std::uint64_t m_packed = 0;    // secs | ms | kind | time status | wide bit
    std::int32_t m_msgNo = 0;
    std::uint16_t m_off[FIELD_COUNT] = {};
    std::uint16_t m_len[FIELD_COUNT] = {};
};
