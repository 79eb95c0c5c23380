#pragma once
// Log records of the server's log and trace files, the three line formats and the tagged writer.
//
// A record does not own its text: the text of a whole file is kept in one buffer and a record holds
// the offsets and lengths of its eleven fields into that buffer, plus its time, milliseconds,
// message number and kind. Texts a record makes up (a message joined around a cut-out dump, the
// name "BusObj") live in a small per-store arena. So reading allocates nothing per field.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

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

// A point in time as the log files give it: seconds since 30 December 1899 00:00 and a status.
// Invalid times have the value 0; null means "no time" (a filter bound that is not set).
struct CLogTime {
    enum EStatus : std::uint8_t { VALID, INVALID, NULLTIME };
    std::int64_t secs = 0;
    EStatus status = VALID;

    bool IsValid() const { return status == VALID; }
    bool IsNull() const { return status == NULLTIME; }
    static CLogTime Null() { return {0, NULLTIME}; }
    // Calendar check of a date and time; an invalid result has value 0.
    static CLogTime FromParts(int year, int month, int day, int hour, int minute, int second);
    // The current local date and time.
    static CLogTime Now();
    static CLogTime FromWx(const wxDateTime& dt);
    // Local wxDateTime of the value (the status is not carried).
    wxDateTime ToWx() const;
    // "yyyy/mm/dd hh:mm:ss" of the value.
    wxString Format() const;
};

// Shared state of reading: the current format version and the earliest and latest record times.
// The process has one (Current()); a reader on another thread works on a copy and merges it back.
struct CParseContext {
    double version = 0;
    CLogTime earliest = CLogTime::Now();
    CLogTime latest{0, CLogTime::VALID};

    // Moves earliest and latest outward to take in `t` (values compared, status kept).
    void Take(const CLogTime& t);
    // Takes in another context's bounds and version (after a read on a worker thread).
    void Merge(const CParseContext& other);
    static CParseContext& Current();
};

// A token read by one of the field readers: field index (-1 when nothing was read) and value.
struct SLogToken {
    int index = -1;
    std::string_view value;
    bool fromToken = false;  // tagged reader: the value came from a bracketed token
};

class CRecordStore;

// A block of memory for texts, records and sort work. Large blocks are anonymous pages that the
// system may back with huge pages, so reading a big file costs few page faults. The contents of a
// new block are undefined.
class CBuffer {
public:
    CBuffer() = default;
    explicit CBuffer(std::size_t size);
    ~CBuffer();
    CBuffer(CBuffer&& o) noexcept : m_data(o.m_data), m_size(o.m_size), m_mapped(o.m_mapped) {
        o.m_data = nullptr;
        o.m_size = 0;
    }
    CBuffer& operator=(CBuffer&& o) noexcept;
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }
    // Large blocks that were given back are kept for the next large block (fresh pages cost the
    // kernel zeroing them); this returns every kept block to the system.
    static void ReleaseKept();

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
};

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
    friend class CRecordStore;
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

// Owner of records and the texts they point into. Records are kept in fixed-size chunks, so their
// addresses never change while more are added; indexes are stable until Clear.
class CRecordStore {
public:
    CRecordStore();
    ~CRecordStore();
    CRecordStore(CRecordStore&&) noexcept;
    CRecordStore& operator=(CRecordStore&&) noexcept;
    CRecordStore(const CRecordStore&) = delete;
    CRecordStore& operator=(const CRecordStore&) = delete;

    // Keeps a text buffer alive for the records built on it; returns its start.
    char* AdoptBuffer(CBuffer buffer);
    // Copies a text into a buffer of the store (tests, small inputs).
    char* CopyText(std::string_view text);

    // Builds a record from the text of one record (its lines joined by "\n"), in the format of
    // ctx.version, and appends it. The text must lie in a buffer of this store: the build turns
    // tabs in token values and line breaks in the message into blanks in place.
    const CRecord& Add(char* text, std::size_t len, CParseContext& ctx);
    // Convenience: copies the text first.
    const CRecord& AddText(std::string_view text, CParseContext& ctx);

    std::uint32_t Size() const { return m_count; }
    const CRecord& operator[](std::uint32_t i) const { return m_chunks[i >> kChunkBits][i & kChunkMask]; }
    // Moves every record and buffer of `other` to the end of this store.
    void Append(CRecordStore&& other);
    void Clear();
    // Bytes held (texts, arena, records).
    std::size_t MemoryUsed() const;

private:
    friend class CRecordBuilder;
    static constexpr unsigned kChunkBits = 15;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

    CRecord& NewRecord();
    char* ArenaAlloc(std::size_t size);
    // Arena space aligned for an SWide.
    CRecord::SWide* NewWide();

    std::vector<CBuffer> m_chunkMem;  // record chunks (records are trivially destructible)
    std::vector<CRecord*> m_chunks;
    std::uint32_t m_count = 0;
    std::vector<CBuffer> m_buffers;
    std::size_t m_bufferBytes = 0;
    std::vector<CBuffer> m_arena;     // blocks filled one after the other
    std::vector<CBuffer> m_bigArena;  // large texts, and blocks of merged stores
    std::size_t m_arenaUsed = 0, m_arenaCap = 0, m_arenaBytes = 0;
};

// Text helpers shared by the filter and the sort.
namespace logtext {
// Case-blind comparison (ASCII fast path, wx case folding for other text).
int CompareNoCase(std::string_view a, std::string_view b);
// Case-blind search of `pattern` in `text`; an empty pattern is found everywhere.
bool ContainsNoCase(std::string_view text, std::string_view pattern);
// Display text of raw bytes: UTF-8, or Latin-1 when they are not UTF-8.
wxString ToWx(std::string_view bytes);
std::string FromWx(const wxString& text);
// Leading number (atol): blanks, sign, digits; 0 when none.
long LeadingNumber(std::string_view text);
}  // namespace logtext
