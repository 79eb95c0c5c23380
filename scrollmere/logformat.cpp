// The line formats of the log files: the field table and its lookups, message kinds and dates, the
// field readers of the three formats, recognising a file's format and the first line of a record,
// and the tagged writer.
#include "record.h"

#include <cstring>
#include <string>

#include "logscan.h"

using logscan::AtoL;
using logscan::kBusObj;
using logscan::Lower;
using logscan::Search;
using logscan::Trim;

namespace {

// The row number is the field number, repeated in the last column; lookups and the writer index
// the table by it, so rows can't be reordered alone. The columns are header, width, tag and index.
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

// The tags of kFields again, in the same order, with their lengths known to the prefix search. A
// tag must be changed in both tables.
constexpr std::string_view kTags[FIELD_COUNT] = {"Time", "System", "Type", "MsgID", "SS", "FID",
                                                 "Thread", "BO", "Mesg", "BOD", "Version"};

bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Field table and lookups

const SFieldInfo& CRecord::FieldInfo(int index) {
    // An index out of range gives row 0, so the reference is valid for any argument.
    return kFields[(index >= 0 && index < FIELD_COUNT) ? index : 0];
}

// Takes a whole tag or a leading part of one, case-sensitive, and the first fitting row in table
// order wins: "T" gives 0 (Time), "Th" gives 6 (Thread). An empty, unknown or overlong tag gives
// -1.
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
    // SS, BO and Version have no shortcut above and are found by the prefix search.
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
    // F and V start one tag each, so no list of rows is needed. The size test turns away text
    // longer than the tag.
    case 'F': return (tag.size() <= 3 && std::string_view("FID").starts_with(tag)) ? 5 : -1;
    case 'V': return (tag.size() <= 7 && std::string_view("Version").starts_with(tag)) ? 10 : -1;
    default: return -1;
    }
    // Rows stand in ascending order and -1 ends the list; the order is what makes "B" mean BO and
    // not BOD.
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
    // The header need only begin the text. The loop must stop at 8: the empty headers of rows 9
    // and 10 would match any text.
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
    // Declared outside the branch because t may view it until the function returns.
    std::string copy;
    const std::size_t colon = type.rfind(':');
    if (colon != std::string_view::npos && colon != 0) {
        // With nothing but blanks after the colon, cutting the view is enough: "Error:" becomes
        // "Error" without a copy. "Flow:Trace" needs the copy and becomes "Flow Trace".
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
    // The two words take nine characters together, so shorter types skip both searches. They may
    // stand in either order with other text around them.
    if (t.size() >= 9 && Search(t, "Flow") != std::string_view::npos && Search(t, "Trace") != std::string_view::npos)
        return KIND_FLOWTRACE;
    return KIND_DEFAULT;
}

namespace {
// Reads exactly n characters, which must exist at p. A character below '0' wraps to a large
// unsigned number, so one comparison rejects both sides of the digit range. On failure out keeps
// its value.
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
            // The general rule also refuses year 0; both paths must agree on it.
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
        // Each separator closes one part, whichever of the four it is. In "2024/03/05
        // 10:20:30.123" the '.' is the sixth and closes the seconds, and the 123 after it becomes
        // the milliseconds. Without ".123" five parts are closed and the 30 is picked up after the
        // loop.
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
    // Empty text ends here too, its parts all still 0. DetectVersion and IsRecordStart depend on
    // the invalid result to rule a line out.
    if (parts[0] == 0)
        return {0, CLogTime::INVALID};
    return CLogTime::FromParts(int(parts[0]), int(parts[1]), int(parts[2]), int(parts[3]),
                               int(parts[4]), int(parts[5]));
}

// "StartBO:Order>" gives "Order". Without StartBO or a colon after it the result is kBusObj;
// without a closing '>' it is empty. A name found is a view into dump and lives no longer than it.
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
    // tok.index brings in the wanted field and comes back as -1 when the text was used up before
    // it. The return value is where the next field starts, or npos when nothing follows.
    const int want = tok.index;
    tok.value = {};
    tok.fromToken = false;
    // npos from an earlier call can be passed straight in: it counts as the end of the text and
    // gives -1 below.
    if (pos == npos)
        pos = text.size();
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos >= text.size()) {
        tok.index = -1;
        return npos;
    }
    std::size_t end, next;
    // The time has two colons of its own, so the third one ends it: "2024/03/05 10:20:30.123:
    // SysA" is cut after 123. With fewer colons the value runs to the end.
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
        // One colon or blank ends the word and is stepped over; further blanks are left to the
        // skip at the start of the next call.
        end = text.find_first_of(": ", pos);
        if (end == npos)
            end = text.size();
        next = end < text.size() ? end + 1 : npos;
    }
    tok.value = Trim(text.substr(pos, end - pos));
    // A position at the very end is turned into npos, so callers have a single sign for a finished
    // line.
    return (next != npos && next >= text.size()) ? npos : next;
}

std::size_t CRecord::ParseV2Field(std::string_view text, std::size_t pos, SLogToken& tok) {
    // Same contract as ParseV1Field: the wanted field goes in through tok.index, and -1 comes back
    // when it is not there.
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
        // Text before the '[' is skipped. From "[2024/03/05 10:20:30.123] [SysA]" the first call
        // takes the time and returns the place after its ']', where the next call looks for the
        // system. A missing ']' lets the value run to the end.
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
        // The number may be absent. A word read as 0 is not consumed: index becomes -1 and the
        // word's own position is returned, so that it can be read again as another field.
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
    // Here index is output only, since the tag in the text names the field. An index of -1 with a
    // position other than npos means that this step gave no known field but reading can go on.
    tok.index = -1;
    tok.value = {};
    tok.fromToken = false;
    const std::size_t len = text.size();
    if (pos == npos || pos >= len)
        return npos;
    // The writer ends a token with "] ", so the next one starts two characters after the ']': in
    // "[Type:Info] [MsgID:12]" the bracket is at 10 and the next token at 12. The skipped
    // character is not checked.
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
        // A further '[' before the colon starts the tag anew: "[x[Type:Info]" reads as Type.
        if (d == '[') {
            tagStart = j + 1;
        } else if (d == ':') {
            tok.index = FieldFromTag(text.substr(tagStart, j - tagStart));
            // Set even when the tag is unknown, which tells such a token apart from text that held
            // none.
            tok.fromToken = true;
            const std::size_t valStart = j + 1;
            // Only ']' ends the value, so a colon inside stays part of it: "[Mesg:a:b]" gives
            // "a:b". Without a ']' the value is the rest of the text.
            const void* hit = valStart < len ? std::memchr(text.data() + valStart, ']', len - valStart) : nullptr;
            if (!hit) {
                tok.value = Trim(text.substr(valStart));
                return npos;
            }
            const std::size_t close = static_cast<const char*>(hit) - text.data();
            tok.value = Trim(text.substr(valStart, close - valStart));
            return after(close);
        } else if (d == ']') {
            // Brackets without a colon, such as "[abc]", hold no field and are stepped over with
            // index -1.
            return after(j);
        }
    }
    // A '[' with neither ':' nor ']' after it: read again from one character further.
    return pos + 1 < len ? pos + 1 : npos;
}

// Returns 3, 2 or 1 for the tagged, bracketed or plain format and sets ctx.version to match; on -1
// the context is left alone. A version token settles the matter by itself; without one, a valid
// date at the front decides.
int CRecord::DetectVersion(std::string_view line, CParseContext& ctx) {
    SLogToken tok;
    ParseTaggedField(line, 0, tok);
    if (tok.index == FIELD_VERSION) {
        auto digit = [&](std::size_t at) {
            return at < tok.value.size() ? AtoL(tok.value.substr(at, 1)) : 0L;
        };
        // The first and third characters count and the one between is not checked: "2.1" gives 2
        // and 1. A missing character counts as 0, so "2" alone is refused.
        long major = digit(0), minor = digit(2);
        if (major > 2 || (major == 2 && minor >= 1)) {
            ctx.version = 2.1;
            return 3;
        }
        return -1;
    }
    int ms;
    // The token is built anew for each try, because the readers take the wanted field from index
    // and the try before may have changed it.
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
    // DetectVersion stores this same literal, so the comparison holds exactly.
    if (version >= 2.1) {
        // The first token's tag is Time or a leading part of it.
        if (line.size() >= 6 && std::memcmp(line.data(), "[Time:", 6) == 0)
            return true;
        // The slower way accepts what ParseTaggedField would also read as the time: leading tabs,
        // a repeated '[' and shortened tags such as "[Ti:". The date itself is not checked for
        // this format.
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
    // Versions between 1 and 2 have the plain layout; other values below 2.1 are read as
    // bracketed. Both need a valid date, so a continuation line without one does not start a
    // record.
    if (version > 1.0 && version < 2.0)
        ParseV1Field(line, 0, tok);
    else
        ParseV2Field(line, 0, tok);
    int ms;
    return tok.index != -1 && ParseDateTime(tok.value, ms).IsValid();
}

// ---------------------------------------------------------------------------------------------
// Tagged writer

void CRecord::AppendTaggedLine(std::string& out) const {
    for (int i = 0; i < FIELD_COUNT; ++i) {
        std::string_view v = Field(i);
        // Empty fields are left out, but the time is written even when empty: IsRecordStart knows
        // a tagged record by its leading Time tag.
        if (v.empty() && i != FIELD_TIME)
            continue;
        out += '[';
        out += kFields[i].tag;
        out += ':';
        out += v;
        // The blank belongs to the format: ParseTaggedField jumps two characters from the ']' to
        // reach the next token.
        out += "] ";
    }
    out += "\r\n";
}

std::string CRecord::ToTaggedLine() const {
    std::string out;
    AppendTaggedLine(out);
    return out;
}
