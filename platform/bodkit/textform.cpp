/*
 * Turns business objects and their specifications into line-based UTF-8 text and reads such text
 * back. Writer walks an object recursively and appends one StartBO..EndBO block per object, while
 * CheckName and the escapes keep out whatever ReadLine would cut apart. In the other direction
 * Lexer hands one Token per named line to Parser, which first puts specifications carried by the
 * text into the directory, because the object after them is built from what the directory answers.
 * Both directions share the keywords, the null word, the escapes and the nesting limit, so a
 * change to one of these concerns both.
 */
#include "textform.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "businessobject.h"
#include "busobjspec.h"
#include "busobjspecdirectory.h"

namespace {

// Deeper nesting than this is refused rather than read recursively without end.
constexpr int kMaxDepth = 200;

// The value that stands for null. The reader compares it without regard to case and before
// unescaping, so a real text with this spelling has to be written with an escape (see
// AppendEscaped).
const char* const kNull = "QvIgnore";

// Kinds of a line, told by its name without regard to case (the dump window's table).
enum TokenType {
    // Specification keywords such as StartBusObjSpec or StartAttr have no kind here: like any
    // unknown name they come out as TT_ATTRIBUTE, and the parser tells them apart by name.
    TT_BUSINESSOBJECT = 1,
    TT_VERB = 2,
    TT_ATTRIBUTE = 3,
    TT_STARTHEADER = 4,
    TT_ENDHEADER = 5,
    TT_STARTBO = 6,
    TT_ENDBO = 7,
    TT_STARTCHILD = 8,
    TT_ENDCHILD = 9,
};

// Runs parallel to types[] in TypeOfName: an entry added or moved here must be added or moved
// there too, and the loop bound of 8 changed with the count.
const char* const kKeywords[] = {"BusinessObject", "Verb", "StartHeader", "EndHeader",
                                 "StartBO", "EndBO", "StartChild", "EndChild"};

// Takes bytes as well as code points. Callers cast a byte to unsigned char first, since a negative
// char would turn into a huge value here.
bool IsAsciiLetter(wxUint32 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiSpace(wxUint32 c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The highest value accepted is 0x9F, which is why AppendEscapedChar can write any of these with
// two hex digits.
bool IsControl(wxUint32 v) {
    return v < 0x20 || (v >= 0x7F && v <= 0x9F);
}

// White space beyond ASCII that a reader might drop at the ends of a value.
bool IsWideSpace(wxUint32 v) {
    return v == 0x85 || v == 0xA0 || v == 0x1680 || (v >= 0x2000 && v <= 0x200A) || v == 0x2028 ||
           v == 0x2029 || v == 0x202F || v == 0x205F || v == 0x3000 || v == 0xFEFF;
}

// The length is passed along because a view has no closing zero. FromUTF8 answers an empty string
// for malformed UTF-8, so the bytes must form whole characters.
wxString Wide(std::string_view utf8) {
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

// The result points into the same bytes as `s`. If `s` holds blanks alone, the first loop runs to
// the end and the view is empty.
std::string_view TrimAscii(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsAsciiSpace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && IsAsciiSpace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Compares without regard to ASCII letter case; `word` is ASCII.
bool EqualNoCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(word[i]);
        // Setting bit 0x20 maps an upper-case ASCII letter to its lower-case one: 'B' (0x42) and
        // 'b' (0x62) both give 0x62.
        if (a != b && (a | 0x20) != (b | 0x20))
            return false;
        // The bit trick also pairs characters that are no letters, such as '@' (0x40) and '`'
        // (0x60), so a difference counts as mere case when the byte is a letter.
        if (a != b && !IsAsciiLetter(a))
            return false;
    }
    return true;
}

int TypeOfName(std::string_view name) {
    static const int types[] = {TT_BUSINESSOBJECT, TT_VERB,  TT_STARTHEADER, TT_ENDHEADER,
                                TT_STARTBO,        TT_ENDBO, TT_STARTCHILD,  TT_ENDCHILD};
    // A quick way out for ordinary attribute names: the shortest keyword is Verb (4) and the
    // longest BusinessObject (14). A new keyword outside these lengths would not be found unless
    // the bounds move.
    if (name.size() < 4 || name.size() > 14)
        return TT_ATTRIBUTE;
    for (int i = 0; i < 8; ++i)
        if (EqualNoCase(name, kKeywords[i]))
            return types[i];
    return TT_ATTRIBUTE;
}

int TypeOfName(const wxString& name) {
    return TypeOfName(std::string_view(name.utf8_string()));
}

// One line of the text: its name and value point into the text being read.
struct Token {
    // Counted from 1 and kept with the token, so that an error can still point at an opening line
    // after the parser has read far past it.
    int line = 0;
    int type = TT_ATTRIBUTE;
    std::string_view name;
    std::string_view value;
    bool hasValue = false;
};

// Reads one line the way the dump window does: characters before the first letter or '<' are
// passed over; '<' starts the name after it; the first '=' or ':' ends the name and opens the
// value; '>' closes the value (or the name); a later form on the same line replaces an earlier
// one. Answers false for a line without a name start. The separators are ASCII, so the line is
// read byte by byte in UTF-8.
bool ReadLine(std::string_view line, Token& tok) {
    const size_t n = line.size();
    size_t i = 0;
    // Digits, blanks and punctuation in front are lost here, which is why CheckName demands that a
    // name begin with an ASCII letter.
    while (i < n && !IsAsciiLetter(static_cast<unsigned char>(line[i])) && line[i] != '<')
        ++i;
    if (i >= n)
        return false;
    // NAME and VALUE are being collected from `start`; BETWEEN is the stretch after a '>', where
    // nothing is collected until a new form begins. For "<StartBO:Order>" the steps are NAME from
    // index 1, name "StartBO" at the ':', value "Order" at the '>', then BETWEEN.
    enum { NAME, VALUE, BETWEEN } state = NAME;
    size_t start = i;
    std::string_view name, value;
    bool hasValue = false;
    for (; i < n; ++i) {
        const char c = line[i];
        if (state == BETWEEN) {
            if (c == '<') {
                // Dropping the earlier name and value makes the last form on a line win: "<A:1>
                // <B:2>" yields B with value 2.
                state = NAME, start = i + 1, name = {}, value = {}, hasValue = false;
            } else if (IsAsciiLetter(static_cast<unsigned char>(c))) {
                state = NAME, start = i, name = {}, value = {}, hasValue = false;
            }
            continue;
        }
        // This test comes before the state is looked at, so a '<' inside a value also starts a new
        // form: "A = x<B:1>" yields B with value 1. A '<' that belongs to a value must therefore
        // be escaped.
        if (c == '<') {
            state = NAME, start = i + 1, name = {}, value = {}, hasValue = false;
        } else if (state == NAME && (c == '=' || c == ':')) {
            // Separators count in the NAME state alone, so later ones belong to the value: "Time =
            // 10:30" gives the name "Time" and the value "10:30".
            name = line.substr(start, i - start);
            state = VALUE, start = i + 1, hasValue = true;
        } else if (c == '>') {
            if (state == VALUE)
                value = line.substr(start, i - start);
            else
                name = line.substr(start, i - start);
            state = BETWEEN;
        }
    }
    // A line may end without a '>', as attribute lines do; the rest of the line then closes
    // whatever was open. In the BETWEEN state both parts are already set.
    if (state == VALUE)
        value = line.substr(start);
    else if (state == NAME)
        name = line.substr(start);
    // Blanks around a name or value are layout and get lost here, so the writer escapes a blank
    // that belongs to either end of a value. The name can be empty after this, as for a line "<>".
    tok.name = TrimAscii(name);
    tok.value = TrimAscii(value);
    tok.hasValue = hasValue;
    tok.type = TypeOfName(tok.name);
    return true;
}

// The lines of a text as tokens, read one at a time as the parser asks for them: lines end with
// LF, CR or CR LF; lines without a name are passed over.
class Lexer {
public:
    // The first token is read at once, so AtEnd() and Peek() have an answer before any call to
    // Next(). The text is not copied and must outlive the lexer and its tokens.
    explicit Lexer(std::string_view text) : m_text(text) { Fill(); }

    // Looks at m_has and not at m_done: the last line's token is still waiting when the text
    // itself is already used up.
    bool AtEnd() const { return !m_has; }
    // Refers to the one buffer that Next() overwrites, so a caller that needs the token after
    // advancing must copy it. At the end of the text the buffer still holds old contents, hence
    // AtEnd() has to be asked first.
    const Token& Peek() const { return m_tok; }
    Token Next() {
        // The copy must be made before Fill() writes the following line into the same buffer.
        Token tok = m_tok;
        m_has = false;
        Fill();
        return tok;
    }
    // The number of the text's last line (reached once AtEnd()).
    int LastLine() const { return m_line; }

private:
    void Fill() {
        const size_t n = m_text.size();
        while (!m_has && !m_done) {
            size_t e = m_pos;
            while (e < n && m_text[e] != '\n' && m_text[e] != '\r')
                ++e;
            m_tok.line = m_line;
            m_has = ReadLine(m_text.substr(m_pos, e - m_pos), m_tok);
            if (e >= n) {
                m_done = true;
                break;
            }
            // Steps over the CR so that a CR LF pair counts as one line end; otherwise line
            // numbers in messages would run at double speed.
            if (m_text[e] == '\r' && e + 1 < n && m_text[e + 1] == '\n')
                ++e;
            m_pos = e + 1;
            ++m_line;
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    bool m_done = false;
    bool m_has = false;
    Token m_tok;
};

const char kHexDigits[] = "0123456789ABCDEF";

// Writes the highest digit first and pads with zeros; bits beyond `digits` are cut off, so the
// caller picks a count wide enough for `v`.
void AppendHex(std::string& out, wxUint32 v, int digits) {
    for (int k = digits - 1; k >= 0; --k)
        out += kHexDigits[(v >> (4 * k)) & 0xF];
}

bool IsHexDigit(wxUint32 c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Picks the shortest form for the value: U+20AC falls in the third range and gives the bytes E2 82
// AC. Nothing is checked here, so surrogates and values above 0x10FFFF must be refused beforehand,
// as UnescapeUtf8 does.
void AppendUtf8(std::string& out, wxUint32 v) {
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (v >> 18));
        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

// The length in bytes of the UTF-8 sequence that `lead` begins (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point at `i` of valid UTF-8 text, and its length.
wxUint32 DecodeAt(std::string_view s, size_t i, size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    // Bounded by the bytes that are left, so that a sequence cut short at the end is not read past
    // the text.
    length = std::min(SequenceLength(lead), s.size() - i);
    if (length == 1)
        return lead;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    wxUint32 v = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return v;
}

// Bytes that may need an escape wherever they stand in a value: controls, the backslash, the
// delimiters, and the lead byte of U+0080..U+00BF (the second set of controls among them).
struct SEscapeTable {
    // Lets AppendEscaped pass over plain bytes quickly. Whatever AppendEscapedChar escapes in the
    // middle of a value must have its first byte marked here, or it would be copied raw.
    bool special[256] = {};
    SEscapeTable() {
        for (int c = 0; c < 0x20; ++c)
            special[c] = true;
        // The loop variable is unsigned char so that '\xC2' becomes index 194 even where char is
        // signed. A marked byte is merely looked at more closely: U+00A9 begins with C2 too and is
        // still written raw.
        for (unsigned char c : {'\\', '<', '>', '[', ']', '\x7F', '\xC2'})
            special[c] = true;
    }
};
const SEscapeTable kEscapes;

// Appends the character `v` (`raw` its UTF-8 bytes) of a value, escaped where it must be;
// `atEnd` for the first and the last character.
void AppendEscapedChar(std::string& out, wxUint32 v, std::string_view raw, bool atEnd) {
    // The backslash has to be escaped itself, since UnescapeUtf8 takes any backslash as the
    // beginning of an escape.
    if (v == '\\')
        out += "\\\\";
    else if (v == '\n')
        out += "\\n";
    else if (v == '\r')
        out += "\\r";
    else if (v == '\t')
        out += "\\t";
    else if (IsControl(v) || v == '<' || v == '>' || v == '[' || v == ']' || (atEnd && v == ' ')) {
        // Two digits are enough for everything that gets here, as the controls end at 0x9F and the
        // other characters are ASCII. A blank at either end becomes \x20.
        out += "\\x";
        AppendHex(out, v, 2);
    } else if (atEnd && IsWideSpace(v)) {
        out += v <= 0xFF ? "\\x" : v <= 0xFFFF ? "\\u" : "\\U";
        AppendHex(out, v, v <= 0xFF ? 2 : v <= 0xFFFF ? 4 : 8);
    } else {
        out += raw;
    }
}

// Appends a UTF-8 value in its escaped form (see bodkit.h).
void AppendEscaped(std::string& out, std::string_view value) {
    const size_t n = value.size();
    if (n == 0)
        return;
    // Walks back over continuation bytes (10xxxxxx) to where the last character begins, so that a
    // multi-byte character at the end is treated as one.
    size_t last = n - 1;
    while (last > 0 && (static_cast<unsigned char>(value[last]) & 0xC0) == 0x80)
        --last;
    size_t i = 0;
    while (i < n) {
        if (i != 0 && i != last) {
            // Copies a run of plain bytes in one go. It stops at `last` at the latest, so the
            // final character still gets its check for blanks. Marked bytes are ASCII or a lead
            // byte, so the run ends between characters.
            size_t j = i;
            while (j < last && !kEscapes.special[static_cast<unsigned char>(value[j])])
                ++j;
            out.append(value.data() + i, j - i);
            i = j;
            if (i >= n)
                break;
        }
        size_t length = 1;
        const wxUint32 v = DecodeAt(value, i, length);
        const bool atEnd = i == 0 || i == last;
        // A real text that reads as the null word gets its first letter in hex: "QvIgnore" is
        // written \x51vIgnore. The reader compares before unescaping, so this form comes back as
        // text and not as null.
        if (i == 0 && EqualNoCase(value, kNull)) {
            out += "\\x";
            AppendHex(out, v, 2);
        } else {
            AppendEscapedChar(out, v, value.substr(i, length), atEnd);
        }
        i += length;
    }
}

// Undoes AppendEscaped on UTF-8 text; false and the reason for a broken escape.
bool UnescapeUtf8(std::string_view text, std::string& out, wxString& why) {
    // The output is built up as escapes are resolved, so after a failure it holds the part before
    // the broken escape and must not be used.
    out.clear();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Everything up to the next backslash is copied unchanged; a value without a backslash is
        // done after one append.
        const size_t slash = text.find('\\', i);
        if (slash == std::string_view::npos) {
            out.append(text.data() + i, n - i);
            break;
        }
        out.append(text.data() + i, slash - i);
        i = slash;
        if (i + 1 >= n) {
            why = "a backslash ends the value (write \\\\ for a backslash)";
            return false;
        }
        // From here `i` stands on the escape letter. The simple escapes step over it and go on;
        // the hex forms leave the switch with their digit count.
        const unsigned char e = static_cast<unsigned char>(text[++i]);
        int digits = 0;
        switch (e) {
        case '\\': out += '\\'; ++i; continue;
        case 'n': out += '\n'; ++i; continue;
        case 'r': out += '\r'; ++i; continue;
        case 't': out += '\t'; ++i; continue;
        case 'x': digits = 2; break;
        case 'u': digits = 4; break;
        case 'U': digits = 8; break;
        default: {
            size_t length = 1;
            // Called for the length, so that the message shows a whole character even if it takes
            // several bytes in UTF-8.
            DecodeAt(text, i, length);
            why = "unknown escape \\" + Wide(text.substr(i, length)) + " (write \\\\ for a backslash)";
            return false;
        }
        }
        wxUint32 v = 0;
        for (int k = 0; k < digits; ++k) {
            // Too few digits is an error, not a shorter number, because a following letter could
            // otherwise be taken for a digit or the reverse.
            if (i + 1 >= n || !IsHexDigit(static_cast<unsigned char>(text[i + 1]))) {
                why = wxString::Format("escape \\%c needs %d hex digits", static_cast<char>(e), digits);
                return false;
            }
            const wxUint32 hv = static_cast<unsigned char>(text[++i]);
            // Setting bit 0x20 lets one formula serve both cases: 'C' becomes 'c', and 'c' - 'a' +
            // 10 is 12. Eight digits just fill the 32 bits of `v`.
            const wxUint32 d = hv <= '9' ? hv - '0' : (hv | 0x20) - 'a' + 10;
            v = v * 16 + d;
        }
        // Surrogates and values past the end of Unicode have no valid UTF-8 form, so AppendUtf8
        // must not see them.
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
            why = "escape '" + Wide(text.substr(i - digits - 1, digits + 2)) + "' is not a character";
            return false;
        }
        AppendUtf8(out, v);
        ++i;
    }
    return true;
}

wxString Quote(const wxString& s) {
    return "'" + s + "'";
}

wxString Quote(std::string_view s) {
    return Quote(Wide(s));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Escapes and names

wxString BodkitTextWriter::EscapeValue(const wxString& value) {
    // The escaping works on UTF-8 bytes, so the string is converted there and back.
    std::string out;
    AppendEscaped(out, value.utf8_string());
    return Wide(out);
}

// On failure `out` is emptied, so that a half-resolved value does not reach the caller, and `why`
// tells the reason without a line number.
bool BodkitTextReader::UnescapeValue(const wxString& text, wxString& out, wxString& why) {
    std::string utf8;
    if (!UnescapeUtf8(text.utf8_string(), utf8, why)) {
        out.clear();
        return false;
    }
    out = Wide(utf8);
    return true;
}

// Goes beyond the shape of the sequences: overlong forms, surrogates and values above U+10FFFF are
// refused as well. DecodeAt and Wide count on text that has this property.
bool BodkitTextReader::IsValidUtf8(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // ASCII eight bytes at a time.
        while (i + 8 <= n) {
            // memcpy reads the eight bytes whatever their alignment. The mask tests the top bit of
            // each byte, so the result is non-zero as soon as one byte is not ASCII.
            wxUint64 word;
            std::memcpy(&word, text.data() + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        // The loop above may have ended exactly at the end of the text, where there is no byte
        // left to look at.
        if (i >= n)
            break;
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        // `min` is the smallest code point that needs this length. E0 80 80 decodes to 0, which is
        // below 0x800, and is thereby recognised as overlong.
        wxUint32 v, min;
        // C0 and C1 could begin nothing but overlong forms, and leads above F4 lie beyond Unicode,
        // so both end in the last branch together with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, v = lead & 0x1F, min = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, v = lead & 0x0F, min = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, v = lead & 0x07, min = 0x10000;
        else
            return false;
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            v = (v << 6) | (c & 0x3F);
        }
        // The upper bound is still needed after the lead check: F4 90 80 80 passes it and decodes
        // to 0x110000.
        if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Names are written and read without escapes, so a name that ReadLine could not give back whole is
// refused instead. `why` is left untouched on success; Writer::Names relies on this and takes an
// empty reason for a good name.
bool BodkitTextWriter::CheckName(const wxString& name, bool attribute, wxString& why) {
    const wxString what = attribute ? "attribute name " : "type name ";
    // Comes first because name[0] and Last() below need at least one character.
    if (name.empty()) {
        why = "empty " + what;
        return false;
    }
    if (!IsAsciiLetter(name[0].GetValue())) {
        why = what + Quote(name) + " does not begin with a letter";
        return false;
    }
    // A blank inside a name is kept, but one at the end would be trimmed away by the reader and
    // the name would no longer match.
    if (IsAsciiSpace(name.Last().GetValue()) || IsWideSpace(name.Last().GetValue())) {
        why = what + Quote(name) + " ends with a blank";
        return false;
    }
    for (wxUniChar c : name) {
        // '=' and ':' would end the name early, '<' and '>' would start or close a form, and a
        // control such as a line feed would break the line.
        if (IsControl(c.GetValue()) || c == '=' || c == ':' || c == '<' || c == '>' || c == '[' || c == ']' ||
            c == '\\') {
            why = what + Quote(name) + " holds a character that the text form cannot carry";
            return false;
        }
    }
    // An attribute name opens its line, so one called "verb" would be read as the Verb line. Type
    // names stand on the value side, where keywords do no harm.
    if (attribute && TypeOfName(name) != TT_ATTRIBUTE) {
        why = what + Quote(name) + " is a line keyword of the text form";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// What the writer needs of a specification, worked out once per text: the type and attribute
// names in UTF-8 and whether the text form can carry them (the reason when not).
struct SWriteNames {
    // `attrs` and `attrErrors` are parallel and indexed by attribute position; an empty error
    // means that the name can be written.
    std::string type;
    wxString typeError;
    std::vector<std::string> attrs;
    std::vector<wxString> attrErrors;
};

class Writer {
public:
    // Text is appended directly to the caller's string, so a failure leaves a partial text there.
    // WriteObject hands in a string of its own for that reason.
    explicit Writer(std::string& out) : m_out(out) {}

    bool WriteBlock(const BusinessObject& object, int depth, wxString& error) {
        // The same bound as in ReadBlock, with the top object at depth 0 on both sides, so nesting
        // that is accepted here is not refused on reading.
        if (depth > kMaxDepth) {
            error = wxString::Format("business objects nested deeper than %d levels", kMaxDepth);
            return false;
        }
        const BusObjSpec* spec = object.getTheSpec();
        if (!spec) {
            error = "business object " + Quote(object.getName()) + " has no specification";
            return false;
        }
        // The reference stays valid while children add their own entries during the recursion,
        // because an unordered_map does not move its elements when it grows.
        const SWriteNames& names = Names(*spec);
        if (!names.typeError.empty()) {
            error = names.typeError;
            return false;
        }
        const size_t indent = static_cast<size_t>(depth) * 2;
        // At depth 1 with type Item this gives "  StartBO:Item>" and then "  BusinessObject:
        // Item". The second line also marks the block as a real object, since a child block
        // without content is read as an empty entry.
        Line(indent, "StartBO:", names.type, ">\n");
        Line(indent, "BusinessObject: ", names.type, "\n");
        m_out.append(indent, ' ');
        // The line is written for an empty verb as well and then ends after the colon.
        m_out += "Verb:";
        if (!object.getVerbUtf8().empty()) {
            m_out += ' ';
            AppendEscaped(m_out, object.getVerbUtf8());
        }
        m_out += '\n';
        for (int i = 0; i < object.getAttrCount(); ++i) {
            const size_t k = static_cast<size_t>(i);
            // The names come from the specification and are indexed with the object's attribute
            // number, so the object must not have more attributes than its specification.
            if (!names.attrErrors[k].empty()) {
                error = "business object " + Quote(object.getName()) + ": " + names.attrErrors[k];
                return false;
            }
            const std::string& name = names.attrs[k];
            const BOAttrValue value = object.getAttrValue(i);
            Line(indent, name, " =", "");
            // Null and empty text stay distinct: null is written as the null word, empty text as
            // nothing after the '='.
            if (value.isNull()) {
                m_out += " QvIgnore\n";
                continue;
            }
            if (const std::string* text = value.getUtf8()) {
                if (!text->empty()) {
                    m_out += ' ';
                    AppendEscaped(m_out, *text);
                }
                m_out += '\n';
                continue;
            }
            // For a child the value on the line is its type. The reader tests that value for the
            // null word and otherwise takes the content from the blocks that follow.
            if (BusinessObject* child = value.getObject()) {
                m_out += ' ';
                m_out += TypeName(*child);
                m_out += '\n';
                Line(indent, "StartChild:", name, ">\n");
                if (!WriteBlock(*child, depth + 1, error))
                    return false;
            } else if (BusObjContainer* container = value.getContainer()) {
                m_out += ' ';
                // The count includes empty entries. It is there for whoever reads the text; the
                // reader counts the blocks itself and does not compare.
                m_out += std::to_string(container->getObjectCount());
                m_out += '\n';
                Line(indent, "StartChild:", name, ">\n");
                // Empty entries get a block too, so that the elements after them keep their
                // positions when the text is read back.
                for (int e = 0; e < container->getObjectCount(); ++e) {
                    if (BusinessObject* element = container->getObject(e)) {
                        if (!WriteBlock(*element, depth + 1, error))
                            return false;
                        continue;
                    }
                    // An empty entry: a block without a BusinessObject line.
                    wxString elementType = object.getAttrDesc(i)->getTypeName();
                    // With no element to ask, the type comes from the attribute's description and,
                    // if that is empty, from the container.
                    if (elementType.empty())
                        elementType = container->getElementType();
                    if (!BodkitTextWriter::CheckName(elementType, false, error))
                        return false;
                    const std::string type = elementType.utf8_string();
                    Line(indent + 2, "StartBO:", type, ">\n");
                    Line(indent + 2, "EndBO:", type, ">\n");
                }
            }
            Line(indent, "EndChild:", name, ">\n");
        }
        Line(indent, "EndBO:", names.type, ">\n");
        return true;
    }

private:
    // Adds no line break by itself; one is written when a piece brings it. The attribute line uses
    // this to leave its end open for the value.
    void Line(size_t indent, std::string_view a, std::string_view b, std::string_view c) {
        m_out.append(indent, ' ');
        m_out += a;
        m_out += b;
        m_out += c;
    }

    // Fills the entry on the first request for a specification and answers the stored one
    // afterwards. The address is the key, so the specification must stay in place and unchanged
    // while the text is written.
    const SWriteNames& Names(const BusObjSpec& spec) {
        auto [it, added] = m_names.try_emplace(&spec);
        SWriteNames& names = it->second;
        if (!added)
            return names;
        names.type = spec.getName().utf8_string();
        // Problems are recorded and not raised here; WriteBlock reports them when an object that
        // uses the name is written.
        BodkitTextWriter::CheckName(spec.getName(), false, names.typeError);
        for (int i = 0; i < spec.getAttrCount(); ++i) {
            const wxString& name = spec.getAttr(i)->getName();
            names.attrs.push_back(name.utf8_string());
            wxString why;
            BodkitTextWriter::CheckName(name, true, why);
            names.attrErrors.push_back(why);
        }
        return names;
    }

    // The fallback keeps the attribute line complete for a child without a specification; the
    // WriteBlock call that follows then refuses that child.
    std::string TypeName(const BusinessObject& object) {
        if (const BusObjSpec* spec = object.getTheSpec())
            return Names(*spec).type;
        return object.getName().utf8_string();
    }

    std::string& m_out;
    std::unordered_map<const BusObjSpec*, SWriteNames> m_names;
};

// A little more than the bytes of an object's text form, so that the text is reserved once: each
// line counted with its indent and names, values with a margin for escapes; without recursion,
// and no deeper than the writer goes.
size_t EstimateSize(const BusinessObject& top) {
    // The starting 64 bytes allow for the header lines.
    size_t bytes = 64;
    // A stack of objects still to be counted, each with its depth. The order does not matter, as
    // the sizes are merely added up.
    std::vector<std::pair<const BusinessObject*, size_t>> pending{{&top, 0}};
    while (!pending.empty()) {
        // The pair is copied out, not referred to, because pop_back() destroys the element right
        // after.
        const auto [object, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth)
            continue;  // not written: the writer refuses such nesting
        const size_t indent = depth * 2;
        // Four lines (StartBO, BusinessObject, Verb, EndBO) carry the indent and three of them the
        // type; their fixed text comes to 42 bytes, within the 48. length() counts characters, so
        // names outside ASCII are counted a little short.
        bytes += 4 * (indent + object->getName().length()) + 48 + object->getVerbUtf8().size();
        for (int i = 0; i < object->getAttrCount(); ++i) {
            const BOAttrValue value = object->getAttrValue(i);
            const size_t line = indent + object->getAttrDesc(i)->getName().length();
            bytes += line + 16;
            if (const std::string* text = value.getUtf8())
                bytes += text->size();
            // The two added lines are StartChild and EndChild, which repeat the attribute's name
            // and indent.
            if (const BusinessObject* child = value.getObject())
                pending.emplace_back(child, depth + 1), bytes += 2 * line + 32;
            if (const BusObjContainer* container = value.getContainer()) {
                bytes += 2 * line + 32;
                for (int e = 0; e < container->getObjectCount(); ++e) {
                    if (const BusinessObject* element = container->getObject(e))
                        pending.emplace_back(element, depth + 1);
                    else
                        bytes += 2 * (indent + container->getElementType().length()) + 32;
                }
            }
        }
    }
    // Adds about 3 per cent for escapes: 6400 becomes 6600. If the estimate is still too low, the
    // string grows as usual; the text itself does not depend on it.
    return bytes + bytes / 32;
}

}  // namespace

// The text is built aside and moved to `out` at the end, so a failure leaves `out` as it was and
// sets `error`.
bool BodkitTextWriter::WriteObject(const BusinessObject& object, std::string& out, wxString& error) {
    std::string text;
    text.reserve(EstimateSize(object));
    // The version in the header is what lets ReadDocument ask the directory for this version of
    // the top type. Without a specification there is no version to write, and WriteBlock then
    // fails with a message.
    if (object.getTheSpec()) {
        text += "<StartHeader>\n<Version:";
        text += object.getTheSpec()->getMyVer().toString().utf8_string();
        text += ">\n<EndHeader>\n";
    }
    Writer writer(text);
    if (!writer.WriteBlock(object, 0, error))
        return false;
    out = std::move(text);
    return true;
}

// `out` is assigned at the very end, so it is unchanged on failure. Names go in as they are after
// CheckName; free text goes through EscapeValue.
bool BodkitTextWriter::WriteSpec(const BusObjSpec& spec, wxString& out, wxString& error) {
    const wxString& name = spec.getName();
    if (!CheckName(name, false, error))
        return false;
    wxString text;
    text << "StartBusObjSpec:" << name << ">\n";
    text << "BusObjSpec: " << name << "\n";
    text << "Version: " << spec.getMyVer().toString() << "\n";
    if (!spec.getAppText().empty())
        text << "AppText = " << EscapeValue(spec.getAppText()) << "\n";
    for (const charStr& verb : spec.getVerbsListSet()) {
        // VerbText has to follow directly after its Verb, because ReadSpecBlock attaches it to the
        // verb read last.
        text << "Verb = " << EscapeValue(verb.getStr()) << "\n";
        if (!verb.getStr2().empty())
            text << "VerbText = " << EscapeValue(verb.getStr2()) << "\n";
    }
    for (int i = 0; i < spec.getAttrCount(); ++i) {
        const BOAttrType& a = *spec.getAttr(i);
        if (!CheckName(a.getName(), true, error)) {
            error = "specification " + Quote(name) + ": " + error;
            return false;
        }
        // An empty value leaves the line ending after the '=', without a trailing blank;
        // ReadAttrBlock reads it as an empty string.
        auto field = [&text](const char* key, const wxString& value) {
            text << "  " << key << " =";
            const wxString escaped = EscapeValue(value);
            if (!escaped.empty())
                text << " " << escaped;
            text << "\n";
        };
        text << "StartAttr:" << a.getName() << ">\n";
        field("Type", a.getTypeName());
        // Left out when the number follows from the type name, since ReadAttrBlock works it out in
        // the same way when there is no TypeNum line.
        if (a.getTypeNum() != BOAttrType::typeNumFromName(a.getTypeName()))
            field("TypeNum", wxString::Format("%d", a.getTypeNum()));
        field("Cardinality", a.getCardinality());
        // From here on a field is written when it differs from the starting value in ReadAttrBlock
        // (false, 0 or empty). A changed default there would alter the meaning of texts already
        // written.
        if (a.isKey())
            field("Key", "true");
        if (a.isForeignKey())
            field("ForeignKey", "true");
        if (a.isRequired())
            field("Required", "true");
        if (!a.getRelationType().empty())
            field("Relation", a.getRelationType());
        if (a.getMaxLength() != 0)
            field("MaxLength", wxString::Format("%d", a.getMaxLength()));
        if (!a.getAppSpecInfo().empty())
            field("AppSpecInfo", a.getAppSpecInfo());
        if (!a.getDefault().empty())
            field("Default", a.getDefault());
        if (!a.getComments().empty())
            field("Comments", a.getComments());
        text << "EndAttr:" << a.getName() << ">\n";
    }
    text << "EndBusObjSpec:" << name << ">\n";
    out = text;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Lets a map keyed by std::string be searched with a string_view.
struct SStringHash {
    using is_transparent = void;
    // A string and a view of the same characters have equal hashes by the standard, so a search by
    // view finds the bucket of the stored string.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class Parser {
public:
    // The text must outlive the parser, because tokens are views into it.
    explicit Parser(std::string_view text) : m_lexer(text) {}

    bool AtEnd() const { return m_lexer.AtEnd(); }
    const Token& Peek() const { return m_lexer.Peek(); }
    Token Next() { return m_lexer.Next(); }
    // Used for the specification keywords, which have no token type. The test for the end comes
    // first because Peek() holds old contents there.
    bool PeekIs(const char* name) const { return !AtEnd() && EqualNoCase(Peek().name, name); }

    // Keeps the first message and ignores later ones, so the innermost cause survives while
    // callers unwind. The constant false lets a caller report and return in one statement.
    bool Fail(int line, const wxString& message) {
        if (m_error.empty())
            m_error = wxString::Format("line %d: ", line) + message;
        return false;
    }
    bool FailAtEnd(const wxString& message) { return Fail(m_lexer.LastLine(), message); }
    const wxString& Error() const { return m_error; }

    bool Value(const Token& tok, const wxString& what, std::string& out) {
        wxString why;
        if (!UnescapeUtf8(tok.value, out, why))
            return Fail(tok.line, what + ": " + why);
        return true;
    }
    // The value of an object's Verb line (attribute = false) or attribute line; the message is
    // made only when the value is broken.
    bool ObjectValue(const Token& tok, bool attribute, std::string& out) {
        wxString why;
        if (!UnescapeUtf8(tok.value, out, why))
            return Fail(tok.line, (attribute ? "attribute " + Quote(tok.name) : wxString("the verb")) + ": " + why);
        return true;
    }
    // The type of `out` chooses between the two overloads: this one serves the specification
    // fields, which are kept as wxString.
    bool Value(const Token& tok, const wxString& what, wxString& out) {
        std::string utf8;
        if (!Value(tok, what, utf8))
            return false;
        out = Wide(utf8);
        return true;
    }

    // A specification block, the current token being its StartBusObjSpec line.
    std::unique_ptr<BusObjSpec> ReadSpecBlock() {
        // Kept as a copy, since errors found after the whole block has been read still refer to
        // its first line.
        const Token start = Next();
        auto spec = std::make_unique<BusObjSpec>();
        wxString name;
        std::vector<charStr> verbs;
        bool haveVersion = false;
        while (true) {
            if (AtEnd()) {
                // Blames the opening line, not the end of the text, as that is where the unclosed
                // block can be found.
                Fail(start.line, "StartBusObjSpec:" + Wide(start.value) + " is never closed by EndBusObjSpec");
                return nullptr;
            }
            const Token tok = Next();
            const std::string_view key = tok.name;
            wxString value;
            if (EqualNoCase(key, "EndBusObjSpec")) {
                break;
            } else if (EqualNoCase(key, "BusObjSpec")) {
                name = Wide(tok.value);
            } else if (EqualNoCase(key, "Version")) {
                QvVersion version;
                if (!QvVersion::fromString(Wide(tok.value), version)) {
                    Fail(tok.line, Quote(tok.value) + " is not a version");
                    return nullptr;
                }
                spec->setMyVer(version);
                haveVersion = true;
            } else if (EqualNoCase(key, "AppText")) {
                if (!Value(tok, "AppText", value))
                    return nullptr;
                spec->setAppText(value);
            } else if (EqualNoCase(key, "Verb")) {
                if (!Value(tok, "Verb", value))
                    return nullptr;
                // Verbs are gathered in a list first, because a VerbText line may still complete
                // the last one; they go into the specification once the block has passed its
                // checks.
                verbs.push_back(charStr(value));
            } else if (EqualNoCase(key, "VerbText")) {
                if (verbs.empty()) {
                    Fail(tok.line, "VerbText before any Verb");
                    return nullptr;
                }
                if (!Value(tok, "VerbText", value))
                    return nullptr;
                // Replaces the last verb by the same verb with its text, so of several VerbText
                // lines after one Verb the last counts.
                verbs.back() = charStr(verbs.back().getStr(), value);
            } else if (EqualNoCase(key, "StartAttr")) {
                BOAttrType attr;
                if (!ReadAttrBlock(tok, attr))
                    return nullptr;
                // A second attribute of the same name could not be reached by name when an object
                // is read, so the block is refused.
                if (spec->getAttrIndex(attr.getName()) >= 0) {
                    Fail(tok.line, "attribute " + Quote(attr.getName()) + " is described twice");
                    return nullptr;
                }
                spec->addAttr(attr);
            } else {
                Fail(tok.line, Quote(key) + " does not belong in a specification");
                return nullptr;
            }
        }
        const wxString startName = Wide(start.value);
        // Either line may give the name. If both do, they must agree exactly, including letter
        // case.
        if (name.empty())
            name = startName;
        if (!startName.empty() && name != startName) {
            Fail(start.line, "StartBusObjSpec names " + Quote(startName) + " but BusObjSpec names " + Quote(name));
            return nullptr;
        }
        wxString why;
        if (!BodkitTextWriter::CheckName(name, false, why)) {
            Fail(start.line, why);
            return nullptr;
        }
        if (!haveVersion) {
            Fail(start.line, "specification " + Quote(name) + " has no Version line");
            return nullptr;
        }
        spec->setName(name);
        for (const charStr& verb : verbs)
            spec->addVerbsList(verb);
        return spec;
    }

    // Reads up to EndAttr and sets `out` in one call at the end, so it is untouched on failure.
    // The order of the lines is free; the value on the EndAttr line is not compared with the name.
    bool ReadAttrBlock(const Token& start, BOAttrType& out) {
        const wxString name = Wide(start.value);
        wxString why;
        if (!BodkitTextWriter::CheckName(name, true, why))
            return Fail(start.line, why);
        // These starting values are what a missing line means; WriteSpec omits fields on that
        // understanding.
        wxString type, cardinality = "1", relation, appInfo, def, comments;
        std::optional<long> typeNum;
        long maxLength = 0;
        bool key = false, foreignKey = false, required = false, haveType = false;
        while (true) {
            if (AtEnd())
                return Fail(start.line, "StartAttr:" + name + " is never closed by EndAttr");
            const Token tok = Next();
            if (EqualNoCase(tok.name, "EndAttr"))
                break;
            const wxString k = Wide(tok.name);
            wxString value;
            // Unescaped before the key is known, so a broken escape is reported ahead of an
            // unknown key.
            if (!Value(tok, k, value))
                return false;
            auto flag = [&](bool& target) {
                // Exact spellings: "True" or "yes" is refused.
                if (value == "true" || value == "1")
                    target = true;
                else if (value == "false" || value == "0")
                    target = false;
                else
                    return Fail(tok.line, k + " must be true or false, not " + Quote(value));
                return true;
            };
            auto number = [&](long& target) {
                // The range is checked because long may be wider than int, and both numbers are
                // narrowed to int further down.
                if (!value.ToLong(&target) || target < INT_MIN || target > INT_MAX)
                    return Fail(tok.line, k + " must be a number, not " + Quote(value));
                return true;
            };
            bool ok = true;
            if (EqualNoCase(tok.name, "Type"))
                type = value, haveType = true;
            else if (EqualNoCase(tok.name, "TypeNum")) {
                long n = 0;
                ok = number(n);
                typeNum = n;
            } else if (EqualNoCase(tok.name, "Cardinality"))
                cardinality = value;
            else if (EqualNoCase(tok.name, "Key"))
                ok = flag(key);
            else if (EqualNoCase(tok.name, "ForeignKey"))
                ok = flag(foreignKey);
            else if (EqualNoCase(tok.name, "Required"))
                ok = flag(required);
            else if (EqualNoCase(tok.name, "Relation"))
                relation = value;
            else if (EqualNoCase(tok.name, "MaxLength"))
                ok = number(maxLength);
            else if (EqualNoCase(tok.name, "AppSpecInfo"))
                appInfo = value;
            else if (EqualNoCase(tok.name, "Default"))
                def = value;
            else if (EqualNoCase(tok.name, "Comments"))
                comments = value;
            else
                return Fail(tok.line, Quote(k) + " does not belong in an attribute description");
            if (!ok)
                return false;
        }
        if (!haveType)
            return Fail(start.line, "attribute " + Quote(name) + " has no Type line");
        // An explicit TypeNum wins over the number derived from the type name.
        const int num = typeNum ? static_cast<int>(*typeNum) : BOAttrType::typeNumFromName(type);
        // For an object attribute the type is the name of another specification and will stand on
        // StartBO lines, so it has to meet the rules for type names.
        if (num == BOTYPE_OBJECT && !BodkitTextWriter::CheckName(type, false, why))
            return Fail(start.line, "attribute " + Quote(name) + ": " + why);
        out.setAttrib(name, num, type, key, foreignKey, required, relation, static_cast<int>(maxLength),
                      appInfo, def, cardinality, comments);
        return true;
    }

    // The whole object text: specification blocks, an optional header, one object.
    std::unique_ptr<BusinessObject> ReadDocument(wxString* typeOut) {
        BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
        // Must run before the object is read, since ReadBlock looks types up in the directory.
        // Specifications already inserted stay there even if the object after them fails to read.
        while (PeekIs("StartBusObjSpec")) {
            auto spec = ReadSpecBlock();
            if (!spec)
                return nullptr;
            // A specification carried by the text is added where the directory lacks it.
            directory.insert(std::move(spec));
        }
        std::optional<QvVersion> version;
        if (!AtEnd() && Peek().type == TT_STARTHEADER) {
            const Token start = Next();
            bool first = true;
            while (true) {
                if (AtEnd()) {
                    Fail(start.line, "StartHeader is never closed by EndHeader");
                    return nullptr;
                }
                const Token tok = Next();
                if (tok.type == TT_ENDHEADER)
                    break;
                // Another structural keyword inside the header means that its EndHeader is
                // missing, so reading stops here.
                if (tok.type != TT_ATTRIBUTE) {
                    Fail(tok.line, Quote(tok.name) + " inside the header");
                    return nullptr;
                }
                // The version is the value of the header's first line, whatever that line is
                // called. If it is empty, the version stays unset and the latest specification is
                // used.
                if (first && !tok.value.empty()) {
                    QvVersion v;
                    if (!QvVersion::fromString(Wide(tok.value), v)) {
                        Fail(tok.line, Quote(tok.value) + " is not a version");
                        return nullptr;
                    }
                    version = v;
                }
                first = false;
            }
        }
        if (AtEnd()) {
            FailAtEnd("the text holds no business object (no StartBO line)");
            return nullptr;
        }
        if (Peek().type != TT_STARTBO) {
            Fail(Peek().line, "expected StartBO, found " + Quote(Peek().name));
            return nullptr;
        }
        // Set before the object is read, so the caller learns the type named by StartBO even when
        // reading fails, for instance for lack of a specification.
        if (typeOut)
            *typeOut = Wide(Peek().value);
        std::unique_ptr<BusinessObject> object;
        bool isNull = false;
        if (!ReadBlock(std::string_view(), std::string_view(), 0, version ? &*version : nullptr, object, isNull))
            return nullptr;
        if (!AtEnd()) {
            Fail(Peek().line, Quote(Peek().name) + " after the end of the business object");
            return nullptr;
        }
        return object;
    }

private:
    // What the reader needs of a specification, worked out once per text: its shared handle and
    // its attribute names and child types in UTF-8.
    struct SSpecNames {
        // Holding the handle keeps the specification alive, and with it the address that serves as
        // key in m_specNames.
        std::shared_ptr<BusObjSpec> spec;
        std::vector<std::string> attrs;
        std::vector<std::string> types;
        bool unique = true;  // no two attributes share a name
    };

    // Answers null for a null handle, which callers take as "type unknown". The pointer stays good
    // as long as the parser, because map elements do not move.
    const SSpecNames* Names(std::shared_ptr<BusObjSpec> spec) {
        if (!spec)
            return nullptr;
        auto [it, added] = m_specNames.try_emplace(spec.get());
        SSpecNames& names = it->second;
        if (added) {
            names.spec = std::move(spec);
            std::unordered_map<std::string_view, int> seen;
            for (int i = 0; i < names.spec->getAttrCount(); ++i) {
                const BOAttrType* attr = names.spec->getAttr(i);
                names.attrs.push_back(attr->getName().utf8_string());
                names.types.push_back(attr->getTypeName().utf8_string());
            }
            // A separate loop on purpose: the views in `seen` point into the strings of `attrs`,
            // and a vector that still grew would move them.
            for (const std::string& name : names.attrs)
                if (!seen.emplace(name, 0).second)
                    names.unique = false;
        }
        return &names;
    }

    // The directory's specification of a type: of that version when there is one, else the latest.
    // Lookups without a version are kept for the rest of the text.
    const SSpecNames* FindSpec(std::string_view type, const QvVersion* version) {
        BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
        if (!version) {
            auto it = m_latest.find(type);
            if (it != m_latest.end())
                return it->second;
        }
        const wxString name = Wide(type);
        BusObjSpec* found = version ? directory.find(name, *version) : nullptr;
        // Also the fallback when the directory lacks the requested version, so an object written
        // with another version is read against the one known here.
        if (!found)
            found = directory.find(name);
        const SSpecNames* names = Names(directory.share(found));
        // A null answer is stored too, so an unknown type is not looked up again for this text.
        if (!version)
            m_latest.emplace(std::string(type), names);
        return names;
    }

    // The index of attribute `name` of an object of `names`, trying `hint` (the one after the
    // last read) first; -1 when there is none.
    static int AttrIndex(const SSpecNames& names, std::string_view name, int hint) {
        const int count = static_cast<int>(names.attrs.size());
        // With attributes written in order this makes each search one comparison. It is skipped
        // when names repeat, where the hint could pick the second one while the scan picks the
        // first. Case matters here, unlike for keywords.
        if (names.unique && hint >= 0 && hint < count && names.attrs[static_cast<size_t>(hint)] == name)
            return hint;
        for (int i = 0; i < count; ++i)
            if (names.attrs[static_cast<size_t>(i)] == name)
                return i;
        return -1;
    }

    // One StartBO .. EndBO block, the current token being its StartBO line. `expectedType` is the
    // type the holding attribute asks for ("" at the top). A child block without BusinessObject,
    // Verb or attribute lines is an empty entry (isNull).
    bool ReadBlock(std::string_view expectedType, std::string_view attrName, int depth,
                   const QvVersion* version, std::unique_ptr<BusinessObject>& out, bool& isNull) {
        const Token start = Next();
        const bool top = depth == 0;
        // Must come before Seen(depth), whose list has entries for depths 0 to kMaxDepth.
        if (depth > kMaxDepth)
            return Fail(start.line, wxString::Format("business objects nested deeper than %d levels", kMaxDepth));
        const std::string_view startType = start.value;
        if (!expectedType.empty() && !startType.empty() && startType != expectedType)
            return Fail(start.line, "attribute " + Quote(attrName) + " holds business objects of type " +
                                        Quote(expectedType) + ", not " + Quote(startType));
        std::unique_ptr<BusinessObject> object;
        const SSpecNames* names = nullptr;
        std::optional<std::string> verb;
        // The outer list keeps its size, so this reference holds while deeper blocks use their own
        // entries.
        std::vector<char>& seen = Seen(depth);
        bool sawName = false;
        int hint = 0;

        // Creates the object when something first needs it: the BusinessObject line, an attribute
        // or the closing EndBO. Putting it off is what lets a block without content be recognised
        // as an empty entry. It sets `object` and `names` together.
        auto ensure = [&](const Token& at, std::string_view type) {
            if (object)
                return true;
            if (type.empty())
                return Fail(at.line, "the business object's type is not given (StartBO names none)");
            // The header's version belongs to the top type alone; nested types have versions of
            // their own and get the latest.
            names = FindSpec(type, top ? version : nullptr);
            if (!names)
                return Fail(at.line, "no specification of business object type " + Quote(type) + " is known");
            object = std::make_unique<BusinessObject>(names->spec);
            // The list still holds marks from an earlier object at this depth, so it is cleared
            // and sized anew.
            seen.assign(static_cast<size_t>(object->getAttrCount()), 0);
            return true;
        };

        while (true) {
            if (AtEnd())
                return Fail(start.line, "StartBO:" + Wide(startType) + " is never closed by EndBO");
            // A reference into the lexer's buffer: it must not be used after Next() or a nested
            // read.
            const Token& tok = Peek();
            switch (tok.type) {
            case TT_BUSINESSOBJECT: {
                if (sawName)
                    return Fail(tok.line, "a second BusinessObject line");
                // An attribute line has already created the object from the type on StartBO, so a
                // BusinessObject line would come too late to choose it.
                if (object)
                    return Fail(tok.line, "the BusinessObject line must come before the attributes");
                const std::string_view type = tok.value;
                if (type.empty())
                    return Fail(tok.line, "the BusinessObject line names no type");
                if (!startType.empty() && type != startType)
                    return Fail(tok.line, "StartBO names " + Quote(startType) + " but BusinessObject names " + Quote(type));
                if (!expectedType.empty() && type != expectedType)
                    return Fail(tok.line, "attribute " + Quote(attrName) + " holds business objects of type " +
                                              Quote(expectedType) + ", not " + Quote(type));
                if (!ensure(tok, type))
                    return false;
                sawName = true;
                Next();
                break;
            }
            case TT_VERB: {
                if (verb)
                    return Fail(tok.line, "a second Verb line");
                std::string value;
                if (!ObjectValue(tok, false, value))
                    return false;
                // Held back until EndBO, because the Verb line may stand before the line that
                // gives the type and creates the object.
                verb = std::move(value);
                Next();
                break;
            }
            case TT_ATTRIBUTE:
                if (tok.name.empty())
                    return Fail(tok.line, "a line without a name");
                if (!ensure(tok, startType))
                    return false;
                if (!ReadAttribute(*object, *names, seen, hint, depth))
                    return false;
                break;
            case TT_ENDBO:
                if (!tok.value.empty() && !startType.empty() && tok.value != startType)
                    return Fail(tok.line, "EndBO names " + Quote(tok.value) + " but StartBO names " + Quote(startType));
                Next();
                // A verb alone is enough to make it an object. At the top an empty block is no
                // null entry: the object is created from the StartBO type with no attribute set.
                if (!object && !top && !verb) {
                    isNull = true;
                    return true;
                }
                if (!ensure(start, startType))
                    return false;
                if (verb)
                    object->setVerbUtf8(std::move(*verb));
                out = std::move(object);
                return true;
            case TT_STARTBO:
                return Fail(tok.line, "StartBO where no business-object attribute asks for one");
            case TT_STARTCHILD:
            case TT_ENDCHILD:
                return Fail(tok.line, Quote(tok.name) + " where no business-object attribute with a value stands before it");
            default:
                return Fail(tok.line, Quote(tok.name) + " inside a business object");
            }
        }
    }

    // One attribute line (the current token) with the children that follow it. `hint` is the
    // index expected next, as attributes are mostly written in their order.
    bool ReadAttribute(BusinessObject& object, const SSpecNames& names, std::vector<char>& seen, int& hint,
                       int depth) {
        // A copy is needed, as the name is used in messages long after the child blocks have been
        // read.
        const Token tok = Next();
        const int index = AttrIndex(names, tok.name, hint);
        // For an unknown name the index is -1, and the check below counts on getAttrDesc answering
        // null for it.
        const BOAttrType* desc = object.getAttrDesc(index);
        if (!desc)
            return Fail(tok.line, "business object " + Quote(object.getName()) + " has no attribute " + Quote(tok.name));
        if (seen[static_cast<size_t>(index)])
            return Fail(tok.line, "attribute " + Quote(tok.name) + " appears twice");
        seen[static_cast<size_t>(index)] = 1;
        hint = index + 1;
        // Compared in raw form, before unescaping. A null line marks the attribute as seen but
        // sets nothing, so it stays as the new object had it.
        const bool null = EqualNoCase(tok.value, kNull);
        if (!desc->isObjectType()) {
            if (null)
                return true;
            std::string value;
            if (!ObjectValue(tok, true, value))
                return false;
            object.setAttrUtf8(index, std::move(value));
            return true;
        }
        if (null)
            return true;

        const std::string_view childType = names.types[static_cast<size_t>(index)];
        // The children go straight into the container (or the one child is kept), not through
        // a list of their own.
        std::unique_ptr<BusObjContainer> container;
        // The container's presence also decides below where a child goes and whether the count is
        // checked.
        if (desc->isMultipleCard())
            container = std::make_unique<BusObjContainer>(desc->getTypeName());
        std::unique_ptr<BusinessObject> single;
        int count = 0;
        auto readChild = [&]() {
            std::unique_ptr<BusinessObject> child;
            bool isNull = false;
            if (!ReadBlock(childType, tok.name, depth + 1, nullptr, child, isNull))
                return false;
            // Empty entries count as well. In a container a null child is inserted to hold its
            // place.
            ++count;
            if (container)
                container->insertObject(std::move(child));
            else
                single = std::move(child);
            return true;
        };
        int blockLine = tok.line;
        // Two layouts are accepted: blocks wrapped in StartChild..EndChild, as the writer makes
        // them, or StartBO blocks directly after the attribute line.
        if (!AtEnd() && Peek().type == TT_STARTCHILD) {
            const Token open = Next();
            blockLine = open.line;
            if (!open.value.empty() && open.value != tok.name)
                return Fail(open.line, "StartChild names " + Quote(open.value) + " after attribute " + Quote(tok.name));
            while (true) {
                if (AtEnd())
                    return Fail(open.line, "StartChild:" + Wide(tok.name) + " is never closed by EndChild");
                const Token& next = Peek();
                if (next.type == TT_ENDCHILD) {
                    if (!next.value.empty() && next.value != tok.name)
                        return Fail(next.line, "EndChild names " + Quote(next.value) + " but StartChild names " + Quote(tok.name));
                    Next();
                    break;
                }
                if (next.type != TT_STARTBO)
                    return Fail(next.line, "expected StartBO or EndChild for attribute " + Quote(tok.name) +
                                               ", found " + Quote(next.name));
                if (!readChild())
                    return false;
            }
        } else if (!AtEnd() && Peek().type == TT_STARTBO) {
            do {
                if (!readChild())
                    return false;
            } while (desc->isMultipleCard() && !AtEnd() && Peek().type == TT_STARTBO);
        } else {
            return Fail(tok.line, "attribute " + Quote(tok.name) +
                                      " holds business objects, but no StartChild block follows (write QvIgnore for none)");
        }

        if (!container) {
            // The check waits for the end so that the message can give the real number; 0 and 2
            // are both refused.
            if (count != 1)
                return Fail(blockLine, wxString::Format("attribute %s holds one business object, not %d",
                                                        Quote(tok.name), count));
            // An empty entry leaves `single` null, and the attribute then stays unset.
            if (single)
                object.setAttrValue(index, std::move(single));
            return true;
        }
        // An empty StartChild block ends up here too and sets a container with no elements, which
        // is distinct from the null word.
        object.setAttrContainer(desc->getName(), std::move(container));
        return true;
    }

    // The attributes already read of the object being read at each depth (kept from object to
    // object, so that no list is made for each); depth is at most kMaxDepth.
    std::vector<char>& Seen(int depth) { return m_seen[static_cast<size_t>(depth)]; }

    Lexer m_lexer;
    wxString m_error;
    // One list per depth from 0 to kMaxDepth, hence the + 1. It must not be resized while blocks
    // are being read, since they hold references into it.
    std::vector<std::vector<char>> m_seen = std::vector<std::vector<char>>(kMaxDepth + 1);
    std::unordered_map<const BusObjSpec*, SSpecNames> m_specNames;
    // Its pointers lead into elements of m_specNames, which therefore must not be erased while
    // this map is in use.
    std::unordered_map<std::string, const SSpecNames*, SStringHash, std::equal_to<>> m_latest;
};

}  // namespace

std::unique_ptr<BusinessObject> BodkitTextReader::ReadObject(std::string_view text, wxString& error,
                                                             wxString* type) {
    Parser parser(IsValidUtf8(text) ? text : std::string_view());
    std::unique_ptr<BusinessObject> object = parser.ReadDocument(type);
    if (!object)
        error = parser.Error().empty() ? wxString("the text is not a business object") : parser.Error();
    return object;
}

// `out` is assigned when the whole text has been accepted and is left alone otherwise. Unlike
// ReadDocument, this does not put the specification into the directory.
bool BodkitTextReader::ReadSpec(const wxString& text, BusObjSpec& out, wxString& error) {
    // Must live as long as the parser, whose tokens point into it.
    const std::string utf8 = text.utf8_string();
    Parser parser(utf8);
    if (parser.AtEnd()) {
        error = "line 1: the text holds no specification (no StartBusObjSpec line)";
        return false;
    }
    if (!parser.PeekIs("StartBusObjSpec")) {
        parser.Fail(parser.Peek().line, "expected StartBusObjSpec, found " + Quote(parser.Peek().name));
        error = parser.Error();
        return false;
    }
    std::unique_ptr<BusObjSpec> spec = parser.ReadSpecBlock();
    // The block itself was fine here, so the recorded error, not a null pointer, is what makes the
    // test below fail.
    if (spec && !parser.AtEnd())
        parser.Fail(parser.Peek().line, Quote(parser.Peek().name) + " after the end of the specification");
    if (!spec || !parser.Error().empty()) {
        error = parser.Error();
        return false;
    }
    out = *spec;
    return true;
}
