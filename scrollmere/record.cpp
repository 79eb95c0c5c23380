#include "record.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const SFieldInfo kFields[FIELD_COUNT] = {
    {"Date  Time", 130, "Time", 0},
    {"System", 70, "System", 1},
    {"Type", 80, "Type", 2},
    {"MsgID", 60, "MsgID", 3},
    {"SubSystem", 150, "SS", 4},
    {"Flow  Initiator  ID", 350, "FID", 5},
    {"Thread  Name & ID", 150, "Thread", 6},
    {"BusObj", 150, "BO", 7},
    {"Message", 250, "Mesg", 8},
    {"", 0, "BOD", 9},
    {"", 0, "Version", 10},
};

constexpr std::string_view kTags[FIELD_COUNT] = {"Time", "System", "Type", "MsgID", "SS", "FID",
                                                 "Thread", "BO", "Mesg", "BOD", "Version"};

constexpr std::string_view kBusObj = "BusObj";
constexpr std::string_view kBlank = " ";

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline std::string_view Trim(std::string_view v) {
    std::size_t b = 0, e = v.size();
    while (b < e && IsSpace(v[b]))
        ++b;
    while (e > b && IsSpace(v[e - 1]))
        --e;
    return v.substr(b, e - b);
}

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Position of `needle` in `hay` from `from`, or npos.
std::size_t Search(std::string_view hay, std::string_view needle, std::size_t from = 0) {
    // Short needles in short texts: find the first letter, then compare.
    if (needle.empty() || from > hay.size() || hay.size() - from < needle.size())
        return std::string_view::npos;
    const char* p = hay.data() + from;
    const char* last = hay.data() + hay.size() - needle.size();
    while (p <= last) {
        p = static_cast<const char*>(std::memchr(p, needle[0], static_cast<std::size_t>(last - p) + 1));
        if (!p)
            break;
        if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0)
            return static_cast<std::size_t>(p - hay.data());
        ++p;
    }
    return std::string_view::npos;
}

bool IsAscii(std::string_view v) {
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// atoi over a piece of text: leading white space, a sign, digits; saturates instead of
// overflowing.
long AtoL(std::string_view v) {
    std::size_t i = 0;
    while (i < v.size() && IsSpace(v[i]))
        ++i;
    bool neg = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        neg = v[i++] == '-';
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        if (n > INT_MAX)
            n = INT_MAX;
    }
    return static_cast<long>(neg ? -n : n);
}

#if defined(__SSE2__)
inline unsigned Mask16(__m128i v, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

// Length of the tag of the token that starts at t[pos] == '[' when a ':' ends it within eight
// characters, with no '[', ']' or tab before it; npos otherwise.
inline std::size_t PlainTagLength(const char* t, std::size_t pos, std::size_t len) {
#if defined(__SSE2__)
    if (pos + 17 <= len) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + 1));
        const unsigned m = (Mask16(v, ':') | Mask16(v, '[') | Mask16(v, ']') | Mask16(v, '\t')) & 0xFFu;
        if (!m)
            return std::string_view::npos;
        const unsigned k = static_cast<unsigned>(__builtin_ctz(m));
        return t[pos + 1 + k] == ':' ? k : std::string_view::npos;
    }
#endif
    const std::size_t tagEnd = std::min(len, pos + 9);
    std::size_t j = pos + 1;
    while (j < tagEnd && t[j] != ':' && t[j] != '[' && t[j] != ']' && t[j] != '\t')
        ++j;
    return j < tagEnd && t[j] == ':' ? j - pos - 1 : std::string_view::npos;
}

// Position of the first ']' in t[from, len), or len when there is none; `tab` is set when a tab
// lies before it. Sixteen bytes at a time where the text allows.
inline std::size_t FindClose(const char* t, std::size_t from, std::size_t len, bool& tab) {
    std::size_t i = from;
#if defined(__SSE2__)
    while (i + 16 <= len) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const unsigned mc = Mask16(v, ']');
        const unsigned mt = Mask16(v, '\t');
        if (mc) {
            const unsigned k = static_cast<unsigned>(__builtin_ctz(mc));
            if (mt & ((1u << k) - 1))
                tab = true;
            return i + k;
        }
        if (mt)
            tab = true;
        i += 16;
    }
#endif
    for (; i < len; ++i) {
        if (t[i] == ']')
            return i;
        if (t[i] == '\t')
            tab = true;
    }
    return len;
}

// Field of a tag as the writer puts it (the whole tag), without the general lookup; -2 for any
// other tag.
inline int WriterTagField(const char* p, std::size_t n) {
    switch (n) {
    case 2:
        if (p[0] == 'S' && p[1] == 'S') return FIELD_SS;
        if (p[0] == 'B' && p[1] == 'O') return FIELD_BO;
        break;
    case 3:
        if (std::memcmp(p, "FID", 3) == 0) return FIELD_FID;
        if (std::memcmp(p, "BOD", 3) == 0) return FIELD_BOD;
        break;
    case 4:
        if (std::memcmp(p, "Time", 4) == 0) return FIELD_TIME;
        if (std::memcmp(p, "Type", 4) == 0) return FIELD_TYPE;
        if (std::memcmp(p, "Mesg", 4) == 0) return FIELD_MESG;
        break;
    case 5:
        if (std::memcmp(p, "MsgID", 5) == 0) return FIELD_MSGID;
        break;
    case 6:
        if (std::memcmp(p, "System", 6) == 0) return FIELD_SYSTEM;
        if (std::memcmp(p, "Thread", 6) == 0) return FIELD_THREAD;
        break;
    default:
        break;
    }
    return -2;
}

// Days from 1970-01-01 of a civil date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// CLogTime

CLogTime CLogTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 100 || year > 9999 || month < 1 || month > 12)
        return {0, INVALID};
    int dim = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day < 1 || day > dim || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return {0, INVALID};
    std::int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
    return {days * 86400 + hour * 3600 + minute * 60 + second, VALID};
}

CLogTime CLogTime::Now() { return FromWx(wxDateTime::Now()); }

CLogTime CLogTime::FromWx(const wxDateTime& dt) {
    if (!dt.IsValid())
        return {0, INVALID};
    return FromParts(dt.GetYear(), dt.GetMonth() + 1, dt.GetDay(), dt.GetHour(), dt.GetMinute(),
                     dt.GetSecond());
}

wxDateTime CLogTime::ToWx() const {
    std::int64_t days = secs / 86400, rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // civil from days (1970 based)
    std::int64_t z = days + kEpochDays + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), wxDateTime::Month(m - 1),
                      static_cast<int>(y), static_cast<wxDateTime::wxDateTime_t>(rem / 3600),
                      static_cast<wxDateTime::wxDateTime_t>(rem / 60 % 60),
                      static_cast<wxDateTime::wxDateTime_t>(rem % 60));
}

wxString CLogTime::Format() const { return ToWx().Format("%Y/%m/%d %H:%M:%S"); }

// ---------------------------------------------------------------------------------------------
// CParseContext

void CParseContext::Take(const CLogTime& t) {
    if (earliest.secs > t.secs)
        earliest = t;
    if (latest.secs < t.secs)
        latest = t;
}

void CParseContext::Merge(const CParseContext& other) {
    version = other.version;
    Take(other.earliest);
    Take(other.latest);
}

CParseContext& CParseContext::Current() {
    static CParseContext ctx;
    return ctx;
}

// ---------------------------------------------------------------------------------------------
// Field table and lookups

const SFieldInfo& CRecord::FieldInfo(int index) {
    return kFields[(index >= 0 && index < FIELD_COUNT) ? index : 0];
}

int CRecord::FieldFromTag(std::string_view tag) {
    if (tag.empty())
        return -1;
    // The whole tags the writer puts: found at once when no earlier row starts with them.
    switch (tag.size()) {
    case 4:
        if (std::memcmp(tag.data(), "Time", 4) == 0) return 0;
        if (std::memcmp(tag.data(), "Type", 4) == 0) return 2;
        if (std::memcmp(tag.data(), "Mesg", 4) == 0) return 8;
        break;
    case 6:
        if (std::memcmp(tag.data(), "System", 6) == 0) return 1;
        if (std::memcmp(tag.data(), "Thread", 6) == 0) return 6;
        break;
    case 5:
        if (std::memcmp(tag.data(), "MsgID", 5) == 0) return 3;
        break;
    case 3:
        if (std::memcmp(tag.data(), "FID", 3) == 0) return 5;
        if (std::memcmp(tag.data(), "BOD", 3) == 0) return 9;
        break;
    default:
        break;
    }
    // Only rows whose tag starts with the same letter can match; try them in table order.
    static const signed char kByLetter[5][4] = {
        {0, 2, 6, -1},    // T: Time, Type, Thread
        {1, 4, -1, -1},   // S: System, SS
        {3, 8, -1, -1},   // M: MsgID, Mesg
        {7, 9, -1, -1},   // B: BO, BOD
        {-1, -1, -1, -1}, // others: scanned below
    };
    int group;
    switch (tag[0]) {
    case 'T': group = 0; break;
    case 'S': group = 1; break;
    case 'M': group = 2; break;
    case 'B': group = 3; break;
    case 'F': return (tag.size() <= 3 && std::string_view("FID").starts_with(tag)) ? 5 : -1;
    case 'V': return (tag.size() <= 7 && std::string_view("Version").starts_with(tag)) ? 10 : -1;
    default: return -1;
    }
    for (signed char row : kByLetter[group]) {
        if (row < 0)
            break;
        const std::string_view full = kTags[static_cast<int>(row)];
        if (tag.size() > full.size())
            continue;
        std::size_t k = 1;  // the first letter is known to match
        while (k < tag.size() && tag[k] == full[k])
            ++k;
        if (k == tag.size())
            return row;
    }
    return -1;
}

wxString CRecord::TagFromField(int index) {
    if (index < 0 || index >= FIELD_COUNT)
        return wxString();
    return wxString(kFields[index].tag);
}

const SFieldInfo& CRecord::FieldFromHeader(const wxString& text) {
    if (text.empty())
        return kFields[0];
    for (int i = 0; i <= 8; ++i)
        if (text.StartsWith(kFields[i].header))
            return kFields[i];
    return kFields[0];
}

// ---------------------------------------------------------------------------------------------
// Kinds and dates

int CRecord::KindFromType(std::string_view type) {
    // The types the server writes, as it writes them.
    switch (type.size()) {
    case 0: return KIND_DEFAULT;
    case 4: if (std::memcmp(type.data(), "Info", 4) == 0) return KIND_INFO; break;
    case 5:
        if (std::memcmp(type.data(), "Error", 5) == 0) return KIND_ERROR;
        if (std::memcmp(type.data(), "Trace", 5) == 0) return KIND_TRACE;
        break;
    case 7: if (std::memcmp(type.data(), "Warning", 7) == 0) return KIND_WARNING; break;
    default: break;
    }
    // The last ':' (unless it is the first character) reads as a blank.
    std::string_view t = type;
    std::string copy;
    const std::size_t colon = type.rfind(':');
    if (colon != std::string_view::npos && colon != 0) {
        if (Trim(type.substr(colon + 1)).empty()) {
            t = type.substr(0, colon);
        } else {
            copy.assign(type);
            copy[colon] = ' ';
            t = copy;
        }
    }
    t = Trim(t);
    if (EqualNoCaseAscii(t, "Error"))
        return KIND_ERROR;
    if (EqualNoCaseAscii(t, "Warning"))
        return KIND_WARNING;
    if (EqualNoCaseAscii(t, "Trace"))
        return KIND_TRACE;
    if (EqualNoCaseAscii(t, "Info"))
        return KIND_INFO;
    if (t.size() >= 9 && Search(t, "Flow") != std::string_view::npos && Search(t, "Trace") != std::string_view::npos)
        return KIND_FLOWTRACE;
    return KIND_DEFAULT;
}

namespace {
inline bool Digits(const char* p, int n, int& out) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned d = static_cast<unsigned char>(p[i]) - '0';
        if (d > 9)
            return false;
        v = v * 10 + static_cast<int>(d);
    }
    out = v;
    return true;
}
}  // namespace

CLogTime CRecord::ParseDateTime(std::string_view text, int& ms) {
    // The form the server writes, "yyyy/mm/dd hh:mm:ss.mmm", read directly; any other form by
    // the general rule below (which reads this form the same way).
    if (text.size() == 23 && text[4] == '/' && text[7] == '/' && text[10] == ' ' && text[13] == ':' &&
        text[16] == ':' && text[19] == '.') {
        int y, mo, d, h, mi, se, m;
        const char* p = text.data();
        if (Digits(p, 4, y) && Digits(p + 5, 2, mo) && Digits(p + 8, 2, d) && Digits(p + 11, 2, h) &&
            Digits(p + 14, 2, mi) && Digits(p + 17, 2, se) && Digits(p + 20, 3, m)) {
            ms = m;
            if (y == 0)
                return {0, CLogTime::INVALID};
            return CLogTime::FromParts(y, mo, d, h, mi, se);
        }
    }
    long parts[6] = {0, 0, 0, 0, 0, 0};
    int n = 0;
    std::size_t segStart = 0;
    ms = 0;
    for (std::size_t i = 0; i < text.size() && n < 6; ++i) {
        char c = text[i];
        if (c == ' ' || c == '.' || c == '/' || c == ':') {
            parts[n++] = AtoL(text.substr(segStart, i - segStart));
            segStart = i + 1;
            if (n == 6)
                ms = static_cast<int>(AtoL(text.substr(segStart)));
        }
    }
    // The text after the last separator is the next part, so that a time written without
    // milliseconds keeps its seconds.
    if (n < 6 && segStart < text.size())
        parts[n] = AtoL(text.substr(segStart));
    if (parts[0] == 0)
        return {0, CLogTime::INVALID};
    return CLogTime::FromParts(int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3]),
                               int(parts[4]), int(parts[5]));
}

std::string_view CRecord::GetBOName(std::string_view dump) {
    std::size_t s = Search(dump, "StartBO");
    if (s == std::string_view::npos)
        return kBusObj;
    std::size_t colon = dump.find(':', s);
    if (colon == std::string_view::npos)
        return kBusObj;
    std::size_t gt = dump.find('>', colon + 1);
    if (gt == std::string_view::npos)
        return dump.substr(colon + 1, 0);
    return Trim(dump.substr(colon + 1, gt - colon - 1));
}

// ---------------------------------------------------------------------------------------------
// Readers

std::size_t CRecord::ParseV1Field(std::string_view text, std::size_t pos, SLogToken& tok) {
    const int want = tok.index;
    tok.value = {};
    tok.fromToken = false;
    if (pos == npos)
        pos = text.size();
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos >= text.size()) {
        tok.index = -1;
        return npos;
    }
    std::size_t end, next;
    if (want == FIELD_TIME) {
        end = pos;
        int colons = 0;
        for (; end < text.size(); ++end)
            if (text[end] == ':' && ++colons == 3)
                break;
        next = end < text.size() ? end + 1 : npos;
    } else if (want == FIELD_MESG) {
        end = text.size();
        next = npos;
    } else {
        end = text.find_first_of(": ", pos);
        if (end == npos)
            end = text.size();
        next = end < text.size() ? end + 1 : npos;
    }
    tok.value = Trim(text.substr(pos, end - pos));
    return (next != npos && next >= text.size()) ? npos : next;
}

std::size_t CRecord::ParseV2Field(std::string_view text, std::size_t pos, SLogToken& tok) {
    const int want = tok.index;
    tok.value = {};
    tok.fromToken = false;
    if (pos == npos)
        pos = text.size();
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos >= text.size()) {
        tok.index = -1;
        return npos;
    }
    std::size_t next;
    switch (want) {
    case FIELD_TIME:
    case FIELD_SYSTEM: {
        std::size_t open = text.find('[', pos);
        if (open == npos)
            return npos;  // read, with an empty value
        std::size_t close = text.find(']', open + 1);
        if (close == npos) {
            tok.value = Trim(text.substr(open + 1));
            return npos;
        }
        tok.value = Trim(text.substr(open + 1, close - open - 1));
        next = close + 1;
        break;
    }
    case FIELD_MESG:
        tok.value = Trim(text.substr(pos));
        return npos;
    case FIELD_MSGID: {
        std::size_t end = text.find_first_of(": ", pos);
        std::string_view word = text.substr(pos, (end == npos ? text.size() : end) - pos);
        if (AtoL(word) == 0) {
            tok.index = -1;
            return pos;
        }
        tok.value = Trim(word);
        next = end == npos ? npos : end + 1;
        break;
    }
    default: {
        std::size_t end = text.find_first_of(": ", pos);
        tok.value = Trim(text.substr(pos, (end == npos ? text.size() : end) - pos));
        next = end == npos ? npos : end + 1;
        break;
    }
    }
    return (next != npos && next >= text.size()) ? npos : next;
}

std::size_t CRecord::ParseTaggedField(std::string_view text, std::size_t pos, SLogToken& tok) {
    tok.index = -1;
    tok.value = {};
    tok.fromToken = false;
    const std::size_t len = text.size();
    if (pos == npos || pos >= len)
        return npos;
    auto after = [len](std::size_t close) { return close + 2 < len ? close + 2 : npos; };
    std::size_t i = pos;
    while (i < len && text[i] == '\t')
        ++i;
    if (i >= len)
        return npos;
    const char c = text[i];
    if (c == ']')
        return after(i);
    if (c != '[') {
        // Untagged text runs to the end: the message, unless it holds only line-end blanks.
        std::string_view rest = text.substr(i);
        if (rest.find_first_not_of(" \r\n") != npos) {
            tok.index = FIELD_MESG;
            tok.value = Trim(rest);
        }
        return npos;
    }
    std::size_t tagStart = i + 1;
    for (std::size_t j = tagStart; j < len; ++j) {
        const char d = text[j];
        if (d == '[') {
            tagStart = j + 1;
        } else if (d == ':') {
            tok.index = FieldFromTag(text.substr(tagStart, j - tagStart));
            tok.fromToken = true;
            const std::size_t valStart = j + 1;
            const void* hit = valStart < len ? std::memchr(text.data() + valStart, ']', len - valStart) : nullptr;
            if (!hit) {
                tok.value = Trim(text.substr(valStart));
                return npos;
            }
            const std::size_t close = static_cast<const char*>(hit) - text.data();
            tok.value = Trim(text.substr(valStart, close - valStart));
            return after(close);
        } else if (d == ']') {
            return after(j);
        }
    }
    // A '[' with neither ':' nor ']' after it: read again from one character further.
    return pos + 1 < len ? pos + 1 : npos;
}

int CRecord::DetectVersion(std::string_view line, CParseContext& ctx) {
    SLogToken tok;
    ParseTaggedField(line, 0, tok);
    if (tok.index == FIELD_VERSION) {
        auto digit = [&](std::size_t at) {
            return at < tok.value.size() ? AtoL(tok.value.substr(at, 1)) : 0L;
        };
        long major = digit(0), minor = digit(2);
        if (major > 2 || (major == 2 && minor >= 1)) {
            ctx.version = 2.1;
            return 3;
        }
        return -1;
    }
    int ms;
    tok = SLogToken{FIELD_TIME, {}};
    ParseV2Field(line, 0, tok);
    if (tok.index != -1 && ParseDateTime(tok.value, ms).IsValid()) {
        ctx.version = 2.0;
        return 2;
    }
    tok = SLogToken{FIELD_TIME, {}};
    ParseV1Field(line, 0, tok);
    if (tok.index != -1 && ParseDateTime(tok.value, ms).IsValid()) {
        ctx.version = 1.3;
        return 1;
    }
    return -1;
}

bool CRecord::IsRecordStart(std::string_view line, double version) {
    if (version >= 2.1) {
        // The first token's tag is Time or a leading part of it.
        if (line.size() >= 6 && std::memcmp(line.data(), "[Time:", 6) == 0)
            return true;
        std::size_t i = 0;
        const std::size_t len = line.size();
        while (i < len && line[i] == '\t')
            ++i;
        if (i >= len || line[i] != '[')
            return false;
        std::size_t tagStart = i + 1;
        for (std::size_t j = tagStart; j < len; ++j) {
            const char d = line[j];
            if (d == '[')
                tagStart = j + 1;
            else if (d == ':')
                return j > tagStart && j - tagStart <= 4 &&
                       std::memcmp(line.data() + tagStart, "Time", j - tagStart) == 0;
            else if (d == ']')
                return false;
        }
        return false;
    }
    SLogToken tok{FIELD_TIME, {}};
    if (version > 1.0 && version < 2.0)
        ParseV1Field(line, 0, tok);
    else
        ParseV2Field(line, 0, tok);
    int ms;
    return tok.index != -1 && ParseDateTime(tok.value, ms).IsValid();
}

// ---------------------------------------------------------------------------------------------
// Record access

std::string_view CRecord::Field(int index) const {
    if (index < 0 || index >= FIELD_COUNT)
        return {};
    if (!(m_packed & kWideBit))
        return std::string_view(m_base + m_off[index], m_len[index]);
    const SWide& w = Wide();
    const char* base = (w.extraMask >> index) & 1 ? w.extra : w.base;
    return std::string_view(base + w.off[index], w.len[index]);
}

wxString CRecord::GetField(int index) const { return logtext::ToWx(Field(index)); }

void CRecord::AppendTaggedLine(std::string& out) const {
    for (int i = 0; i < FIELD_COUNT; ++i) {
        std::string_view v = Field(i);
        if (v.empty() && i != FIELD_TIME)
            continue;
        out += '[';
        out += kFields[i].tag;
        out += ':';
        out += v;
        out += "] ";
    }
    out += "\r\n";
}

std::string CRecord::ToTaggedLine() const {
    std::string out;
    AppendTaggedLine(out);
    return out;
}

int CRecord::Compare(const CRecord& a, const CRecord& b, const int* fields, const bool* ascending,
                     int keyCount) {
    for (int k = 0; k < keyCount; ++k) {
        const int d = ascending[k] ? 1 : -1;
        int r = 0;
        switch (fields[k]) {
        case FIELD_TIME:
        {
            const std::int64_t sa = a.GetTime().secs, sb = b.GetTime().secs;
            const int ma = a.GetMilliseconds(), mb = b.GetMilliseconds();
            if (sa != sb)
                r = sa > sb ? 1 : -1;
            else if (ma != mb)
                r = ma > mb ? 1 : -1;
            break;
        }
        case FIELD_MSGID:
            if (a.m_msgNo != b.m_msgNo)
                r = a.m_msgNo > b.m_msgNo ? 1 : -1;
            break;
        default:
            r = logtext::CompareNoCase(a.Field(fields[k]), b.Field(fields[k]));
            break;
        }
        if (r != 0)
            return r * d;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Building records

// Builds one record: reads the fields in the given format, cuts out the dump, flattens the
// message. Fields are views into the record text or into this builder's scratch texts until
// Finish copies the made-up ones into the store's arena.
class CRecordBuilder {
public:
    CRecordBuilder(CRecordStore& store, char* text, std::size_t len, CParseContext& ctx)
        : m_store(store), m_text(text), m_len(len), m_ctx(ctx) {}

    const CRecord& Build();

private:
    void ReadV1();
    void ReadV2();
    void ReadTagged();
    void ExtractBODump();
    void FlattenMessage();
    void TakeTime(std::string_view value, bool onlyValid);

    // Makes a field's bytes writable: they lie in the record text or in a scratch text.
    char* Writable(std::string_view v) { return const_cast<char*>(v.data()); }
    bool InText(std::string_view v) const {
        return v.data() >= m_text && v.data() + v.size() <= m_text + m_len;
    }

    CRecordStore& m_store;
    char* m_text;
    std::size_t m_len;
    CParseContext& m_ctx;
    std::string_view m_f[FIELD_COUNT];
    CLogTime m_time;
    int m_ms = 0;
    int m_msgNo = 0;
    std::string m_joined;  // format 2: type, blank, message
    std::string m_cut;     // message around a cut-out dump
};

void CRecordBuilder::TakeTime(std::string_view value, bool onlyValid) {
    m_time = CRecord::ParseDateTime(value, m_ms);
    if (!onlyValid || m_time.IsValid())
        m_ctx.Take(m_time);
}

void CRecordBuilder::ReadV1() {
    std::string_view t(m_text, m_len);
    SLogToken tok{FIELD_TIME, {}};
    std::size_t pos = CRecord::ParseV1Field(t, 0, tok);
    if (tok.index != -1) {
        TakeTime(tok.value, true);
        if (m_time.IsValid())
            m_f[FIELD_TIME] = tok.value;
    }
    tok = SLogToken{FIELD_TYPE, {}};
    std::size_t next = CRecord::ParseV1Field(t, pos, tok);
    if (tok.index != -1 && CRecord::KindFromType(tok.value) != 0) {
        m_f[FIELD_TYPE] = tok.value;
        pos = next;
    }
    tok = SLogToken{FIELD_MESG, {}};
    CRecord::ParseV1Field(t, pos, tok);
    if (tok.index != -1)
        m_f[FIELD_MESG] = tok.value;
}

void CRecordBuilder::ReadV2() {
    std::string_view t(m_text, m_len);
    SLogToken tok{FIELD_TIME, {}};
    std::size_t pos = CRecord::ParseV2Field(t, 0, tok);
    if (tok.index != -1) {
        TakeTime(tok.value, true);
        if (m_time.IsValid())
            m_f[FIELD_TIME] = tok.value;
    }
    for (int field : {FIELD_SYSTEM, FIELD_TYPE, FIELD_MSGID, FIELD_MESG}) {
        tok = SLogToken{field, {}};
        pos = CRecord::ParseV2Field(t, pos, tok);
        if (tok.index != -1)
            m_f[field] = tok.value;
    }
    m_msgNo = static_cast<int>(logtext::LeadingNumber(m_f[FIELD_MSGID]));
    if (CRecord::KindFromType(m_f[FIELD_TYPE]) == 0) {
        m_joined.assign(m_f[FIELD_TYPE]);
        m_joined += ' ';
        m_joined += m_f[FIELD_MESG];
        m_f[FIELD_MESG] = m_joined;
        m_f[FIELD_TYPE] = {};
    }
}

void CRecordBuilder::ReadTagged() {
    std::string_view t(m_text, m_len);
    std::size_t pos = 0;
    SLogToken tok;
    while (pos != CRecord::npos && pos < m_len) {
        // The usual token, "[Tag:value]", read directly; anything else by the general reader,
        // which reads this form the same way.
        bool direct = false;
        bool tab = false;
        if (t[pos] == '[') {
            const std::size_t tagLen = PlainTagLength(m_text, pos, m_len);
            if (tagLen != CRecord::npos) {
                const std::size_t v = pos + 2 + tagLen;
                const std::size_t e = FindClose(m_text, v, m_len, tab);
                if (e < m_len) {
                    const int field = WriterTagField(m_text + pos + 1, tagLen);
                    tok.index = field != -2 ? field : CRecord::FieldFromTag(std::string_view(m_text + pos + 1, tagLen));
                    tok.value = Trim(std::string_view(m_text + v, e - v));
                    tok.fromToken = true;
                    pos = e + 2 < m_len ? e + 2 : CRecord::npos;
                    direct = true;
                }
            }
        }
        if (!direct) {
            pos = CRecord::ParseTaggedField(t, pos, tok);
            tab = tok.fromToken;  // not known: looked for below
        }
        if (tok.index < 0 || tok.index >= FIELD_COUNT)
            continue;
        if (tab && tok.fromToken && !tok.value.empty()) {
            // Tabs inside a token read as blanks.
            char* w = Writable(tok.value);
            char* end = w + tok.value.size();
            while ((w = static_cast<char*>(std::memchr(w, '\t', static_cast<std::size_t>(end - w)))))
                *w++ = ' ';
        }
        m_f[tok.index] = tok.value;
        switch (tok.index) {
        case FIELD_BOD:
            if (m_f[FIELD_BO].empty())
                m_f[FIELD_BO] = CRecord::GetBOName(tok.value);
            break;
        case FIELD_TIME:
            TakeTime(tok.value, false);
            break;
        case FIELD_MSGID:
            m_msgNo = static_cast<int>(logtext::LeadingNumber(tok.value));
            break;
        default:
            break;
        }
    }
}

void CRecordBuilder::ExtractBODump() {
    std::string_view& bo = m_f[FIELD_BO];
    std::string_view& bod = m_f[FIELD_BOD];
    std::string_view& msg = m_f[FIELD_MESG];
    if (!bo.empty() && !bod.empty()) {
        if (Search(bo, "StartBO") != std::string_view::npos) {
            bod = bo;
            bo = CRecord::GetBOName(bod);
        }
        return;
    }
    const std::size_t s = Search(msg, "StartBO");
    if (s == std::string_view::npos)
        return;
    std::size_t start = Search(msg, "<StartHeader");
    if (start == std::string_view::npos)
        start = s;
    std::size_t e = s;
    for (std::size_t p = Search(msg, "EndBO", s); p != std::string_view::npos; p = Search(msg, "EndBO", p + 1))
        e = p;
    std::size_t gt = msg.find('>', e);
    // With no '>' the dump runs to the end of the message.
    std::size_t end = gt == std::string_view::npos ? msg.size() : gt;
    // A "<StartHeader" only after the dump's end would make a negative dump: start at "StartBO".
    if (start > end)
        start = s;
    bod = msg.substr(start, end - start);
    bo = CRecord::GetBOName(bod);
    m_cut.assign(msg.substr(0, start));
    if (end < msg.size())
        m_cut.append(msg.substr(end + 1));
    msg = m_cut;
}

void CRecordBuilder::FlattenMessage() {
    std::string_view msg = m_f[FIELD_MESG];
    if (msg.empty() || msg.data() == kBlank.data() || msg.data() == kBusObj.data())
        return;
    char* w = Writable(msg);
    if (!std::memchr(w, '\n', msg.size()) && !std::memchr(w, '\r', msg.size()))
        return;
    for (std::size_t k = 0; k < msg.size(); ++k)
        if (w[k] == '\r' || w[k] == '\n')
            w[k] = ' ';
}

const CRecord& CRecordBuilder::Build() {
    const double v = m_ctx.version;
    if (v > 1.0 && v < 2.0)
        ReadV1();
    else if (v >= 2.1)
        ReadTagged();
    else
        ReadV2();
    ExtractBODump();
    FlattenMessage();

    CRecord& r = m_store.NewRecord();
    r.m_msgNo = m_msgNo;
    const auto kind = static_cast<std::uint64_t>(CRecord::KindFromType(m_f[FIELD_TYPE]));
    const std::uint64_t flags = (static_cast<std::uint64_t>(m_time.status) << CRecord::kStatusShift) |
                                (kind << CRecord::kKindShift);
    constexpr std::int64_t kSecsLimit = std::int64_t(1) << (63 - CRecord::kSecsShift);
    bool wide = m_ms < 0 || m_ms > static_cast<int>(CRecord::kMsMask) || m_time.secs >= kSecsLimit ||
                m_time.secs < -kSecsLimit;
    std::size_t extra = 0;
    for (int i = 0; i < FIELD_COUNT && !wide; ++i) {
        std::string_view f = m_f[i];
        if (f.empty())
            continue;
        if (!InText(f) || f.size() > 0xFFFF || static_cast<std::size_t>(f.data() - m_text) > 0xFFFF)
            wide = true;
    }
    if (!wide) {
        r.m_base = m_text;
        r.m_packed = static_cast<std::uint64_t>(m_time.secs) << CRecord::kSecsShift |
                     static_cast<std::uint64_t>(m_ms) << CRecord::kMsShift | flags;
        for (int i = 0; i < FIELD_COUNT; ++i) {
            std::string_view f = m_f[i];
            r.m_len[i] = static_cast<std::uint16_t>(f.size());
            r.m_off[i] = f.empty() ? 0 : static_cast<std::uint16_t>(f.data() - m_text);
        }
        return r;
    }

    CRecord::SWide& w = *m_store.NewWide();
    r.m_base = reinterpret_cast<const char*>(&w);
    r.m_packed = flags | CRecord::kWideBit;
    w.base = m_text;
    w.secs = m_time.secs;
    w.ms = m_ms;
    w.extraMask = 0;
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (!m_f[i].empty() && !InText(m_f[i]))
            extra += m_f[i].size();
    char* arena = extra ? m_store.ArenaAlloc(extra) : nullptr;
    w.extra = arena;
    std::size_t used = 0;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        std::string_view f = m_f[i];
        w.len[i] = static_cast<std::uint32_t>(f.size());
        if (f.empty()) {
            w.off[i] = 0;
        } else if (InText(f)) {
            w.off[i] = static_cast<std::uint32_t>(f.data() - m_text);
        } else {
            std::memcpy(arena + used, f.data(), f.size());
            w.off[i] = static_cast<std::uint32_t>(used);
            w.extraMask |= static_cast<std::uint16_t>(1u << i);
            used += f.size();
        }
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// CBuffer

namespace {

constexpr std::size_t kPage = 4096;
std::size_t PageRound(std::size_t size) { return (size + kPage - 1) & ~(kPage - 1); }

// Large blocks given back are kept for the next large block instead of going back to the system:
// the kernel zeroes every fresh page, which costs a third of reading a big log, while a kept page
// costs nothing. Kept blocks are marked lazily free (MADV_FREE), so the kernel takes them back when
// memory runs short; what is kept is at most a quarter of the physical memory.
class CPagePool {
public:
    static CPagePool& Get() {
        static CPagePool* pool = new CPagePool;  // never destroyed: buffers may outlive statics
        return *pool;
    }

    // A block of at least `size` bytes (a multiple of the page size) made from kept blocks, or
    // nullptr when none is kept. A larger block is cut down; a smaller one grows.
    char* Take(std::size_t size) {
        std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            return nullptr;
        // The smallest block that is large enough, else the largest one.
        std::size_t best = m_blocks.size();
        std::size_t largest = 0;
        for (std::size_t i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i].size >= size && (best == m_blocks.size() || m_blocks[i].size < m_blocks[best].size))
                best = i;
            if (m_blocks[i].size > m_blocks[largest].size)
                largest = i;
        }
        const SBlock block = m_blocks[best == m_blocks.size() ? largest : best];
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(best == m_blocks.size() ? largest : best));
        m_bytes -= block.size;
        if (block.size == size)
            return block.data;
        void* p = ::mremap(block.data, block.size, size, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) {
            ::munmap(block.data, block.size);
            return nullptr;
        }
        return static_cast<char*>(p);
    }

    // Keeps a block for later; false when it is not kept (the caller unmaps it).
    bool Give(char* data, std::size_t size) {
#ifdef MADV_FREE
        std::lock_guard lock(m_mutex);
        if (m_bytes + size > Capacity() || ::madvise(data, size, MADV_FREE) != 0)
            return false;
        m_blocks.push_back({data, size});
        m_bytes += size;
        return true;
#else
        (void)data;
        (void)size;
        return false;
#endif
    }

    void ReleaseAll() {
        std::lock_guard lock(m_mutex);
        for (const SBlock& b : m_blocks)
            ::munmap(b.data, b.size);
        m_blocks.clear();
        m_bytes = 0;
    }

private:
    struct SBlock {
        char* data;
        std::size_t size;
    };
    static std::size_t Capacity() {
        static const std::size_t cap = [] {
            const long pages = ::sysconf(_SC_PHYS_PAGES);
            return pages > 0 ? static_cast<std::size_t>(pages) * kPage / 4 : std::size_t(1) << 30;
        }();
        return cap;
    }
    std::mutex m_mutex;
    std::vector<SBlock> m_blocks;
    std::size_t m_bytes = 0;
};

}  // namespace

CBuffer::CBuffer(std::size_t size) : m_size(size) {
    if (size >= (1u << 20)) {
        m_size = PageRound(size);
        if (char* kept = CPagePool::Get().Take(m_size)) {
            m_data = kept;
            m_mapped = true;
            return;
        }
        void* p = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        ::madvise(p, m_size, MADV_HUGEPAGE);
#endif
        m_data = static_cast<char*>(p);
        m_mapped = true;
    } else {
        m_data = new char[size ? size : 1];
    }
}

void CBuffer::ReleaseKept() { CPagePool::Get().ReleaseAll(); }

CBuffer::~CBuffer() {
    if (!m_data)
        return;
    if (m_mapped) {
        if (!CPagePool::Get().Give(m_data, m_size))
            ::munmap(m_data, m_size);
    } else {
        delete[] m_data;
    }
}

CBuffer& CBuffer::operator=(CBuffer&& o) noexcept {
    if (this != &o) {
        CBuffer gone(std::move(*this));
        m_data = o.m_data;
        m_size = o.m_size;
        m_mapped = o.m_mapped;
        o.m_data = nullptr;
        o.m_size = 0;
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// CRecordStore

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

CRecord::SWide* CRecordStore::NewWide() {
    constexpr std::size_t kAlign = alignof(CRecord::SWide);
    m_arenaUsed = (m_arenaUsed + kAlign - 1) & ~(kAlign - 1);  // blocks themselves are aligned
    return new (ArenaAlloc(sizeof(CRecord::SWide))) CRecord::SWide();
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

// ---------------------------------------------------------------------------------------------
// Text helpers

namespace logtext {

namespace {

// Next code point of UTF-8 text; a byte that does not begin a valid sequence reads as its
// Latin-1 character.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 ? (c < 0xF0 ? 2 : -1) : c >= 0xC2 ? 1 : -1;
    if (c < 0x80 || extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return c;
    }
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Lower case of a character: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic capitals.
char32_t FoldCase(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return oddPairs ? (c % 2 ? c + 1 : c) : (c % 2 ? c : c + 1);
    }
    return c;
}

std::u32string Folded(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();)
        out.push_back(FoldCase(NextCodePoint(s, i)));
    return out;
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // Stretches of the same ASCII bytes are passed over eight at a time.
    while (i + 8 <= n) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y || (x & 0x8080808080808080ull) != 0)
            break;
        i += 8;
    }
    for (; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) {
            const int r = Folded(a.substr(i)).compare(Folded(b.substr(i)));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        char lx = Lower(char(x)), ly = Lower(char(y));
        if (lx != ly)
            return static_cast<unsigned char>(lx) < static_cast<unsigned char>(ly) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool ContainsNoCase(std::string_view text, std::string_view pattern) {
    if (pattern.empty())
        return true;
    if (!IsAscii(pattern))
        return Folded(text).find(Folded(pattern)) != std::u32string::npos;
    if (pattern.size() > text.size())
        return false;
    const char first = Lower(pattern[0]);
    const char firstUp = (first >= 'a' && first <= 'z') ? char(first - 'a' + 'A') : first;
    const std::size_t last = text.size() - pattern.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (text[i] != first && text[i] != firstUp)
            continue;
        std::size_t k = 1;
        while (k < pattern.size() && Lower(text[i + k]) == Lower(pattern[k]))
            ++k;
        if (k == pattern.size())
            return true;
    }
    return false;
}

wxString ToWx(std::string_view bytes) {
    if (bytes.empty())
        return wxString();
    if (IsAscii(bytes))
        return wxString::FromAscii(bytes.data(), bytes.size());
    wxString s = wxString::FromUTF8(bytes.data(), bytes.size());
    if (s.empty())
        s = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return s;
}

std::string FromWx(const wxString& text) { return text.utf8_string(); }

long LeadingNumber(std::string_view text) { return AtoL(text); }

}  // namespace logtext
