/*
 * Turns the text of one record into a CRecord. Build picks a reader by the format version; the
 * reader fills m_f with views of the fields and sets the time and, where the format has one, the
 * message number. ExtractBODump then moves a dump out of the message, and FlattenMessage blanks
 * the line breaks of what is left. Until Build stores the result, a view may point into the
 * record's text, into m_joined or m_cut, or at a constant, and where it points decides between the
 * compact and the wide form.
 */
#include "recordbuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "logscan.h"
#include "logtext.h"

using logscan::kBusObj;
using logscan::Search;
using logscan::Trim;

namespace {

constexpr std::string_view kBlank = " ";

#if defined(__SSE2__)
// Bit k of the result is set when byte k of v equals c.
inline unsigned Mask16(__m128i v, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

// Length of the tag of the token that starts at t[pos] == '[' when a ':' ends it within eight
// characters, with no '[', ']' or tab before it; npos otherwise.
inline std::size_t PlainTagLength(const char* t, std::size_t pos, std::size_t len) {
#if defined(__SSE2__)
    // The bracket and the sixteen bytes loaded after it have to lie within the text; nearer its
    // end the byte loop below does the same test.
    if (pos + 17 <= len) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + pos + 1));
        const unsigned m = (Mask16(v, ':') | Mask16(v, '[') | Mask16(v, ']') | Mask16(v, '\t')) & 0xFFu;
        // This also keeps zero from __builtin_ctz, whose result is undefined for it.
        if (!m)
            return std::string_view::npos;
        // The lowest set bit is the nearest delimiter: for "[Time:" it is bit 4, the colon, so the
        // tag length is 4.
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
    // tab is set here but not cleared, so the caller passes it in as false.
    std::size_t i = from;
#if defined(__SSE2__)
    while (i + 16 <= len) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const unsigned mc = Mask16(v, ']');
        const unsigned mt = Mask16(v, '\t');
        if (mc) {
            const unsigned k = static_cast<unsigned>(__builtin_ctz(mc));
            // Keeps the tabs in front of the bracket only: with the bracket at bit 3 the mask is
            // 7, and a tab at bit 5 is ignored.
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
    // Choosing by length first keeps each comparison within the n bytes of the tag. The match is
    // exact and minds case; shortened tags and FIELD_VERSION go to the general lookup through -2.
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

}  // namespace

// Sets m_time and m_ms together. With onlyValid a refused date leaves the shared bounds alone; the
// tagged reader passes false, so there the value counts whatever its status.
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
    // The word is a type only if it names a known kind. Otherwise pos stays where it was and the
    // same text is read again as the start of the message.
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
    // Fields of this format carry no tags, so their order in the line is what identifies them, and
    // each read starts where the last one ended.
    for (int field : {FIELD_SYSTEM, FIELD_TYPE, FIELD_MSGID, FIELD_MESG}) {
        tok = SLogToken{field, {}};
        pos = CRecord::ParseV2Field(t, pos, tok);
        if (tok.index != -1)
            m_f[field] = tok.value;
    }
    m_msgNo = static_cast<int>(logtext::LeadingNumber(m_f[FIELD_MSGID]));
    // A word that names no kind belongs to the message: with "Loading" read as type and "file a"
    // as message, the message becomes "Loading file a" and the type is emptied. The joined text
    // lies outside the record's text, which makes the record wide.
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
                // Skips the bracket, the tag and the colon. In "[SS:x] [FID:y]" the value starts
                // at 4 and the bracket closes at 5; pos then moves to 7, past the bracket and the
                // one character after it.
                const std::size_t v = pos + 2 + tagLen;
                const std::size_t e = FindClose(m_text, v, m_len, tab);
                // Without a closing bracket pos is still unchanged, so the general reader starts
                // at the same token.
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
        // A token with an unknown tag is dropped; pos has already moved past it.
        if (tok.index < 0 || tok.index >= FIELD_COUNT)
            continue;
        if (tab && tok.fromToken && !tok.value.empty()) {
            // Tabs inside a token read as blanks.
            char* w = Writable(tok.value);
            char* end = w + tok.value.size();
            // Each tab is replaced by one byte, so the length of the value stays right. The search
            // ends when memchr finds no more.
            while ((w = static_cast<char*>(std::memchr(w, '\t', static_cast<std::size_t>(end - w)))))
                *w++ = ' ';
        }
        // When a tag occurs twice, the later token wins.
        m_f[tok.index] = tok.value;
        switch (tok.index) {
        case FIELD_BOD:
            // The name comes from the dump only while no BO token has given one; a BO token
            // further on replaces it.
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

// The three references are entries of m_f, so assigning to them changes the record's fields
// directly.
void CRecordBuilder::ExtractBODump() {
    std::string_view& bo = m_f[FIELD_BO];
    std::string_view& bod = m_f[FIELD_BOD];
    std::string_view& msg = m_f[FIELD_MESG];
    if (!bo.empty() && !bod.empty()) {
        // Here the BO field itself holds the dump. It has to move to BOD before bo is overwritten
        // with the name taken from it.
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
    // Looks for the last "EndBO" after the start, so that a message with several dumps gives them
    // up as one stretch. With no "EndBO" the search for '>' begins at "StartBO".
    std::size_t e = s;
    for (std::size_t p = Search(msg, "EndBO", s); p != std::string_view::npos; p = Search(msg, "EndBO", p + 1))
        e = p;
    std::size_t gt = msg.find('>', e);
    // With no '>' the dump runs to the end of the message.
    std::size_t end = gt == std::string_view::npos ? msg.size() : gt;
    // A "<StartHeader" only after the dump's end would make a negative dump: start at "StartBO".
    if (start > end)
        start = s;
    // The closing '>' goes into neither part: "ab<StartHeader>StartBO EndBO>cd" has its dump from
    // 2 up to 28, and the message becomes "abcd".
    bod = msg.substr(start, end - start);
    bo = CRecord::GetBOName(bod);
    // bod still views the old message, which may be m_joined, so the shortened text needs a string
    // of its own.
    m_cut.assign(msg.substr(0, start));
    if (end < msg.size())
        m_cut.append(msg.substr(end + 1));
    msg = m_cut;
}

void CRecordBuilder::FlattenMessage() {
    std::string_view msg = m_f[FIELD_MESG];
    // The two constants are recognised by address and left alone, since the code below writes into
    // the message's bytes.
    if (msg.empty() || msg.data() == kBlank.data() || msg.data() == kBusObj.data())
        return;
    char* w = Writable(msg);
    if (!std::memchr(w, '\n', msg.size()) && !std::memchr(w, '\r', msg.size()))
        return;
    // Each CR and each LF becomes one blank, so CR LF leaves two and the length does not change.
    for (std::size_t k = 0; k < msg.size(); ++k)
        if (w[k] == '\r' || w[k] == '\n')
            w[k] = ' ';
}

void CRecordBuilder::Build(CRecord& r) {
    // Version 1.3 is read by ReadV1 and 2.1 by ReadTagged; 2.0 and values outside those ranges,
    // such as the initial 0, go to ReadV2.
    const double v = m_ctx.version;
    if (v > 1.0 && v < 2.0)
        ReadV1();
    else if (v >= 2.1)
        ReadTagged();
    else
        ReadV2();
    // The dump is taken out first so that it keeps its line breaks; flattening first would blank
    // them too.
    ExtractBODump();
    FlattenMessage();

    r.m_msgNo = m_msgNo;
    const auto kind = static_cast<std::uint64_t>(CRecord::KindFromType(m_f[FIELD_TYPE]));
    const std::uint64_t flags = (static_cast<std::uint64_t>(m_time.status) << CRecord::kStatusShift) |
                                (kind << CRecord::kKindShift);
    // The packed word leaves 47 signed bits for the seconds, so they must lie from -2^46 up to but
    // not including 2^46.
    constexpr std::int64_t kSecsLimit = std::int64_t(1) << (63 - CRecord::kSecsShift);
    bool wide = m_ms < 0 || m_ms > static_cast<int>(CRecord::kMsMask) || m_time.secs >= kSecsLimit ||
                m_time.secs < -kSecsLimit;
    std::size_t extra = 0;
    for (int i = 0; i < FIELD_COUNT && !wide; ++i) {
        std::string_view f = m_f[i];
        if (f.empty())
            continue;
        // A compact record can only refer to its own text, with an offset and a length of at most
        // 65535 each. Empty fields are passed over above because their pointer means nothing.
        if (!InText(f) || f.size() > 0xFFFF || static_cast<std::size_t>(f.data() - m_text) > 0xFFFF)
            wide = true;
    }
    if (!wide) {
        r.m_base = m_text;
        // Shifting as unsigned is well defined for negative times too, and GetTime shifts back as
        // signed. One second and 5 ms give 131072 + 320 = 131392 before the flags; the wide bit
        // stays 0.
        r.m_packed = static_cast<std::uint64_t>(m_time.secs) << CRecord::kSecsShift |
                     static_cast<std::uint64_t>(m_ms) << CRecord::kMsShift | flags;
        for (int i = 0; i < FIELD_COUNT; ++i) {
            std::string_view f = m_f[i];
            r.m_len[i] = static_cast<std::uint16_t>(f.size());
            r.m_off[i] = f.empty() ? 0 : static_cast<std::uint16_t>(f.data() - m_text);
        }
        return;
    }

    CRecord::SWide& w = *new (m_arena.Alloc(sizeof(CRecord::SWide), alignof(CRecord::SWide))) CRecord::SWide();
    // m_base now points at the SWide instead of the text. Readers tell the two apart by kWideBit
    // alone, so this line and the next belong together.
    r.m_base = reinterpret_cast<const char*>(&w);
    r.m_packed = flags | CRecord::kWideBit;
    w.base = m_text;
    w.secs = m_time.secs;
    w.ms = m_ms;
    w.extraMask = 0;
    // Adds up the texts that lie outside the record's text, so that one allocation holds them all.
    for (int i = 0; i < FIELD_COUNT; ++i)
        if (!m_f[i].empty() && !InText(m_f[i]))
            extra += m_f[i].size();
    // A record that is wide only because of its size, time or milliseconds has no such texts;
    // extra is then null and no mask bit sends a reader to it.
    char* arena = extra ? m_arena.Alloc(extra) : nullptr;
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
            // The bytes are copied because the record must not depend on the builder's own
            // strings. The offset counts from extra, and the mask bit tells CRecord::Field to use
            // that base.
            std::memcpy(arena + used, f.data(), f.size());
            w.off[i] = static_cast<std::uint32_t>(used);
            w.extraMask |= static_cast<std::uint16_t>(1u << i);
            used += f.size();
        }
    }
}
