/*
 * Turns a dump into a flat table of linked items in one pass over its lines, and makes texts from
 * it only on request. The constructor must fix the text's end and its encoding before Read starts,
 * since every later step relies on both. Read takes tokens from Scan and hands each outermost
 * object to AddChildBO, which keeps its own stack of open objects and returns where Read goes on.
 * Items hold offsets into m_bytes or m_made, never pointers, so both strings may move; Label and
 * Value decode those spans later.
 */
#include "bodump.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <wx/crt.h>

#include "bodkit.h"
#include "logscan.h"

// One token as spans of the bytes it was read from.
struct CBODump::SRead {
    SSpan name, value;
    int type = TOKEN_ATTRIBUTE;
    bool nullValue = false;  // the value read "QvIgnore"
    // Judged by length alone, so a "QvIgnore" value is not empty.
    bool Empty() const { return name.length == 0 && value.length == 0; }
};

namespace {
// Serves both as the least distance between two progress calls and as the piece size for raw text
// built in memory.
constexpr std::size_t kDumpTellEvery = std::size_t(1) << 20;

bool IsDumpLineBreak(char c) { return c == '\r' || c == '\n'; }

bool EqualsNoCaseDump(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (logscan::Lower(a[i]) != logscan::Lower(b[i]))
            return false;
    return true;
}

// The whole name must match, in any case. Everything else, the empty name included, is an
// attribute.
int DumpTokenTypeOf(std::string_view name) {
    static const struct { std::string_view name; int type; } kNames[] = {
        {"BusinessObject", CBODump::TOKEN_BUSINESSOBJECT}, {"Verb", CBODump::TOKEN_VERB},
        {"StartHeader", CBODump::TOKEN_STARTHEADER},       {"EndHeader", CBODump::TOKEN_ENDHEADER},
        {"StartBO", CBODump::TOKEN_STARTBO},               {"EndBO", CBODump::TOKEN_ENDBO},
        {"StartChild", CBODump::TOKEN_STARTCHILD},         {"EndChild", CBODump::TOKEN_ENDCHILD},
    };
    for (const auto& n : kNames)
        if (EqualsNoCaseDump(name, n.name))
            return n.type;
    return CBODump::TOKEN_ATTRIBUTE;
}

// Whether the character at `pos` is a letter of the current locale; `width` gets its length.
bool DumpLetterAt(std::string_view text, bool latin1, std::size_t pos, std::size_t& width) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        width = 1;
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    if (latin1) {
        width = 1;
        return wxIsalpha(wchar_t(c));
    }
    // The width is held to the bytes left, so a character cut off by the text's end is not read
    // past it.
    width = std::min(logscan::Utf8Length(c), text.size() - pos);
    // The lead byte gives its low 5, 4 or 3 bits and each following byte adds 6. For C3 A9 that is
    // 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = width == 2 ? (c & 0x1F) : width == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t i = 1; i < width; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return wxIsalpha(wchar_t(cp));
}

// Takes the ASCII white space off both ends of the span, as texts are trimmed elsewhere.
void TrimDumpSpan(std::string_view text, std::size_t& at, std::size_t& length) {
    const std::string_view trimmed = logscan::Trim(text.substr(at, length));
    // Relies on Trim returning a view into the same bytes: the pointer difference is the new
    // offset.
    at = static_cast<std::size_t>(trimmed.data() - text.data());
    length = trimmed.size();
}

// Items store lengths in 32 bits; a longer text is cut at that limit instead of wrapping round to
// a small length.
std::uint32_t ClampDumpLength(std::size_t length) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(length, std::numeric_limits<std::uint32_t>::max()));
}

// The raw text of dump bytes (Latin-1 ones made UTF-8), every run of line breaks made one
// `lineEnd`, handed to `piece` in pieces of about `pieceBytes`.
void ForEachRawDumpPiece(std::string_view bytes, bool latin1, std::string_view lineEnd, std::size_t pieceBytes,
                         const std::function<void(std::string_view)>& piece) {
    std::string out;
    out.reserve(pieceBytes + lineEnd.size() + 2);
    // Kept across pieces, so a run of breaks that straddles two pieces still gives one `lineEnd`.
    // "a\r\n\r\nb" becomes a, one `lineEnd`, b: blank lines disappear.
    bool inBreak = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A piece ends between characters, never inside one.
        if (out.size() >= pieceBytes && (latin1 || (byte & 0xC0) != 0x80)) {
            // The view points into `out`, which is cleared right after, so the receiver has to
            // copy what it wants to keep.
            piece(out);
            out.clear();
        }
        if (IsDumpLineBreak(c)) {
            if (!inBreak)
                out += lineEnd;
            inBreak = true;
            continue;
        }
        inBreak = false;
        if (latin1)
            logscan::AppendLatin1AsUtf8(out, c);
        else
            out += c;
    }
    if (!out.empty())
        piece(out);
}
}  // namespace

// Reads one line in three steps: find where a name can begin, split the line into forms, then trim
// and classify the winning form. The result can be npos together with a filled token, when the
// last line has no break after it, so callers must look at the token before they stop.
std::size_t CBODump::Scan(std::string_view text, bool latin1, std::size_t pos, SRead& token) {
    token = SRead();
    const std::size_t len = text.size();
    if (pos >= len)
        return npos;
    // Pass over everything that can not begin a name.
    while (pos < len) {
        // Line breaks are skipped here as well, so blank lines yield no token and the LF of a CR
        // LF is passed over by the next call. Leading digits go too: "12Id = 5" reads as Id = 5.
        if (text[pos] == '<')
            break;
        std::size_t width = 1;
        if (DumpLetterAt(text, latin1, pos, width))
            break;
        pos += width;
    }
    if (pos >= len)
        return npos;

    // The line's forms; each completed one replaces the name and value of the one before. A form
    // runs from the line's start, a '<' or a '>' to the next '>' or the line's end; its first '='
    // or ':' parts name from value.
    SSpan name, value;
    bool haveForm = false;
    std::size_t formStart = pos, sep = npos;
    for (; pos < len && !IsDumpLineBreak(text[pos]); ++pos) {
        const char c = text[pos];
        if (c == '<') {
            formStart = pos + 1;
            sep = npos;
        } else if ((c == '=' || c == ':') && sep == npos) {
            // Only the first separator counts, so "Time = 12:30" keeps the value "12:30".
            sep = pos;
        } else if (c == '>') {
            // For "<StartBO:Customer>" the form starts at 1, sep is 8 and pos is 17, giving the
            // name {1, 7} and the value {9, 8}.
            name = {formStart, (sep == npos ? pos : sep) - formStart};
            value = sep == npos ? SSpan() : SSpan{sep + 1, pos - sep - 1};
            haveForm = true;
            formStart = pos + 1;
            sep = npos;
        }
    }
    // Text after the last '>' is a form of its own when it holds more than blanks.
    const SSpan pending{formStart, (sep == npos ? pos : sep) - formStart};
    std::size_t at = pending.at, length = pending.length;
    TrimDumpSpan(text, at, length);
    // A line without any '>' always ends up here. After a completed form, trailing blanks alone
    // must not wipe out what it gave, while a separator is enough to replace it.
    if (!haveForm || sep != npos || length > 0) {
        name = pending;
        value = sep == npos ? SSpan() : SSpan{sep + 1, pos - sep - 1};
    }
    TrimDumpSpan(text, name.at, name.length);
    TrimDumpSpan(text, value.at, value.length);
    token.name = name;
    token.value = value;
    // Classified after trimming, otherwise the blank in "Verb = Create" would keep the name from
    // matching.
    token.type = DumpTokenTypeOf(text.substr(name.at, name.length));
    token.nullValue = EqualsNoCaseDump(text.substr(value.at, value.length), "QvIgnore");
    if (pos >= len)
        return npos;
    return pos + 1;
}

std::size_t CBODump::NextToken(std::string_view text, std::size_t pos, SToken& token) {
    SRead read;
    // The encoding is judged on the whole of `text`, not on the line, so repeated calls over one
    // text decode it alike.
    const bool latin1 = !StringMessage::isValidUtf8(text);
    const std::size_t next = Scan(text, latin1, pos, read);
    const auto decode = [&](const SSpan& s) { return DecodeBytes(text.substr(s.at, s.length), latin1); };
    token = SToken();
    token.name = decode(read.name);
    token.value = read.nullValue ? wxString("<null>") : decode(read.value);
    token.type = read.type;
    return next;
}

int CBODump::GetTokenType(const wxString& name) { return DumpTokenTypeOf(name.utf8_string()); }

std::string CBODump::MakeRawText(std::string_view text) {
    std::string raw;
    raw.reserve(text.size() + 16);
    // Passing false for Latin-1 copies bytes above 0x7F unchanged, whatever their encoding.
    ForEachRawDumpPiece(text, false, "\r\n", kDumpTellEvery, [&raw](std::string_view piece) { raw += piece; });
    return raw;
}

// Item 0 has to exist even in an empty dump: it is the root that FirstChild reads and the one
// ItemCount subtracts.
CBODump::CBODump() { m_items.emplace_back(); }

// m_textLength takes its size from m_bytes, not from the parameter, which has been moved from by
// then. This needs m_bytes to be declared first.
CBODump::CBODump(std::string bytes, const ProgressFn& progress, ETextEnd end)
    : m_bytes(std::move(bytes)), m_textLength(m_bytes.size()) {
    // Without a NUL, find gives npos, the largest value, and the length stays as it was.
    if (end == ETextEnd::FirstNul)
        m_textLength = std::min(m_textLength, m_bytes.find('\0'));
    const std::string_view text = GetTextBytes();
    m_latin1 = !StringMessage::isValidUtf8(text);
    // At most one item a line: the table is made once at its largest (pages that no item takes
    // are never touched).
    std::size_t lines = 1;
    // The breaks are counted apart and the larger count is taken, since a sum would count each CR
    // LF line twice: "a\r\nb\r\n" gives 3, not 5. This only sizes the reservation; the vector can
    // still grow.
    for (char lineEnd : {'\n', '\r'}) {
        std::size_t count = 1;
        for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, lineEnd, text.data() + text.size() - p)));)
            ++p, ++count;
        lines = std::max(lines, count);
    }
    m_items.reserve(std::min<std::size_t>(lines + 1, std::numeric_limits<ItemId>::max()));
    m_items.emplace_back();
    Read(progress);
}

wxString CBODump::DecodeBytes(std::string_view bytes, bool latin1) {
    // FromUTF8 gives an empty string for malformed input, so `latin1` must be right and UTF-8 must
    // be cut between characters.
    return latin1 ? wxString(bytes.data(), wxConvISO8859_1, bytes.size())
                  : wxString::FromUTF8(bytes.data(), bytes.size());
}

wxString CBODump::Decode(std::string_view bytes, std::size_t maxChars) const {
    if (m_latin1)
        return DecodeBytes(bytes.substr(0, maxChars), true);
    // The bytes are valid UTF-8: each lead byte tells its character's length.
    std::size_t end = 0;
    // With the bytes C3 A9 31 and maxChars 1, `end` stops at 2, after the whole first character.
    for (std::size_t chars = 0; end < bytes.size() && chars < maxChars; ++chars)
        end += logscan::Utf8Length(static_cast<unsigned char>(bytes[end]));
    return DecodeBytes(bytes.substr(0, end), false);
}

wxString CBODump::TokenValue(const SRead& token) const {
    return token.nullValue ? wxString("<null>") : Decode(std::string_view(m_bytes).substr(token.value.at, token.value.length));
}

wxString CBODump::GetText() const { return Decode(GetTextBytes()); }

wxString CBODump::GetRawText() const {
    std::string raw;
    ForEachRawPiece("\r\n", kDumpTellEvery, [&raw](std::string_view piece) { raw += piece; });
    // The pieces are UTF-8 even for a Latin-1 dump, so m_latin1 plays no part here.
    return wxString::FromUTF8(raw.data(), raw.size());
}

void CBODump::ForEachRawPiece(std::string_view lineEnd, std::size_t pieceBytes,
                              const std::function<void(std::string_view)>& piece) const {
    ForEachRawDumpPiece(GetTextBytes(), m_latin1, lineEnd, pieceBytes, piece);
}

wxString CBODump::Label(ItemId item, std::size_t maxChars) const {
    const SItem& it = m_items[item];
    if (it.flags & LABEL_NULL)
        return wxString("<null>").Left(maxChars);
    // Made labels are built from the dump's own bytes and ASCII, so Decode treats both sources
    // alike.
    const std::string& from = (it.flags & LABEL_MADE) ? m_made : m_bytes;
    return Decode(std::string_view(from).substr(it.label, it.labelLength), maxChars);
}

wxString CBODump::Value(ItemId item, std::size_t maxChars) const {
    const SItem& it = m_items[item];
    if (it.flags & VALUE_NULL)
        return wxString("<null>").Left(maxChars);
    return Decode(std::string_view(m_bytes).substr(it.value, it.valueLength), maxChars);
}

CBODump::SNode CBODump::Node(ItemId item) const {
    // The node's texts are copies, but its children keep a pointer to this dump, which must stay
    // alive and in place while they are walked.
    return SNode{item, item == RootItem ? wxString() : Label(item), item == RootItem ? wxString() : Value(item),
                 SChildren(this, item)};
}

CBODump::SNode CBODump::SChildren::iterator::operator*() const { return m_dump->Node(m_item); }

std::size_t CBODump::SChildren::size() const {
    std::size_t n = 0;
    // Walks the whole sibling chain on each call; empty() looks at the first child only.
    for (ItemId c = m_dump->FirstChild(m_parent); c != NoItem; c = m_dump->NextSibling(c))
        ++n;
    return n;
}

CBODump::ItemId CBODump::Add(ItemId parent, const SRead& token, bool valueAsLabel) {
    // The refusal keeps ids within 32 bits. Id 0 can signal it because the root already holds that
    // place.
    if (m_items.size() >= std::numeric_limits<ItemId>::max())
        return NoItem;
    const auto id = static_cast<ItemId>(m_items.size());
    SItem& item = m_items.emplace_back();
    // Used for a nested "StartBO", whose value names the object and so becomes the label; the
    // value column stays empty.
    if (valueAsLabel) {
        item.label = token.value.at;
        item.labelLength = ClampDumpLength(token.value.length);
        if (token.nullValue)
            item.flags |= LABEL_NULL;
    } else {
        item.label = token.name.at;
        item.labelLength = ClampDumpLength(token.name.length);
        item.value = token.value.at;
        item.valueLength = ClampDumpLength(token.value.length);
        if (token.nullValue)
            item.flags |= VALUE_NULL;
    }
    // Looked up only after emplace_back, which may move the table and would leave an earlier
    // reference dangling.
    SItem& up = m_items[parent];
    // lastChild makes appending constant in time and keeps the children in the order of their
    // lines.
    if (up.lastChild == NoItem)
        up.firstChild = id;
    else
        m_items[up.lastChild].next = id;
    up.lastChild = id;
    return id;
}

void CBODump::Read(const ProgressFn& progress) {
    std::size_t nextTell = kDumpTellEvery;
    const auto tell = [&](std::size_t pos) {
        // npos is the largest number and would pass the distance test, so it is excluded by name.
        if (progress && pos != npos && pos >= nextTell) {
            progress(pos);
            nextTell = pos + kDumpTellEvery;
        }
    };
    const std::string_view text = GetTextBytes();
    std::size_t pos = 0;
    int previous = 0;
    SRead tok;
    while (pos != npos) {
        pos = Scan(text, m_latin1, pos, tok);
        // A last line without a break arrives together with npos and still has to be handled; only
        // an empty token ends the loop here.
        if (tok.Empty() && pos == npos)
            break;
        switch (tok.type) {
        case TOKEN_ATTRIBUTE:
            // Only the attribute token straight after "StartHeader" gives the version. It gets no
            // item in the tree.
            if (previous == TOKEN_STARTHEADER)
                m_version = TokenValue(tok);
            else
                Add(RootItem, tok, false);
            break;
        case TOKEN_STARTBO:
            // A "StartBO" on the text's last line has no body to read.
            if (pos != npos)
                pos = AddChildBO(pos, tell);
            break;
        case TOKEN_BUSINESSOBJECT:
        case TOKEN_VERB:
            // Lines inside an object are consumed by AddChildBO, so these types show up here only
            // outside any block.
            if (!m_version.empty())
                m_rawOnly = true;
            break;
        default:
            break;
        }
        previous = tok.type;
        tell(pos);
    }
    if (progress)
        progress(m_bytes.size());
}

std::size_t CBODump::AddChildBO(std::size_t pos, const std::function<void(std::size_t)>& tell) {
    // The objects open at `pos`, outermost first: the item their attribute lines go under, their
    // last attribute item (where an object nested in them goes), the attribute item that holds
    // them and what their own lines said.
    struct SOpen {
        ItemId parent, lastAttr, holder;
        SRead start;
        SRead name, verb;
        bool named = false, hasVerb = false;
    };
    std::vector<SOpen> open;
    // For the outermost object RootItem as holder means there is no item to relabel. Its
    // attributes go directly under the root.
    open.push_back({RootItem, RootItem, RootItem, SRead(), SRead(), SRead()});
    // Closes the innermost object. The top one names the dump; a nested one relabels the
    // attribute item that holds it, by its name and verb, or as an empty entry.
    auto close = [&] {
        // Copied before the pop, which destroys the entry.
        const SOpen done = open.back();
        open.pop_back();
        if (open.empty()) {
            if (done.named)
                m_name = TokenValue(done.name);
            if (done.hasVerb)
                m_verb = TokenValue(done.verb);
        } else if (done.holder != RootItem) {
            // The holder keeps its value when the object is named. "Items = 3" followed by an
            // object with BusinessObject = Item and Verb = Create becomes "Item[0].Create" with
            // the value 3; without a verb the label is "Item[0].".
            SItem& holder = m_items[done.holder];
            if (done.named) {
                const auto part = [&](const SRead& t) {
                    return t.nullValue ? std::string_view("<null>")
                                       : std::string_view(m_bytes).substr(t.value.at, t.value.length);
                };
                std::string label;
                label += part(done.name);
                label += "[0].";
                label += part(done.verb);
                // The objects of a list close one after the other, each naming their holder alike.
                const bool same = (holder.flags & LABEL_MADE) && !(holder.flags & LABEL_NULL) &&
                                  std::string_view(m_made).substr(holder.label, holder.labelLength) == label;
                // Without this test every object of a long list would append another copy of the
                // same label to m_made.
                if (!same) {
                    holder.flags &= std::uint8_t(~(LABEL_NULL | LABEL_MADE));
                    // The offset is taken before the append, so it marks where the new label
                    // begins.
                    holder.label = m_made.size();
                    m_made += label;
                    holder.labelLength = ClampDumpLength(label.size());
                    holder.flags |= LABEL_MADE;
                }
            } else {
                holder.flags &= std::uint8_t(~(LABEL_NULL | LABEL_MADE));
                // An unnamed object lends its holder the text after "StartBO:", and the value
                // column then shows "<null>".
                holder.label = done.start.value.at;
                holder.labelLength = ClampDumpLength(done.start.value.length);
                if (done.start.nullValue)
                    holder.flags |= LABEL_NULL;
                holder.flags |= VALUE_NULL;
            }
        }
    };
    const std::string_view text = GetTextBytes();
    SRead tok;
    while (pos != npos) {
        pos = Scan(text, m_latin1, pos, tok);
        // This reference is void once `open` grows or shrinks, so no case may use it after
        // push_back or close().
        SOpen& current = open.back();
        switch (tok.type) {
        case TOKEN_BUSINESSOBJECT:
            current.name = tok;
            current.named = true;
            break;
        case TOKEN_VERB:
            current.verb = tok;
            current.hasVerb = true;
            break;
        case TOKEN_ATTRIBUTE:
            // The end of the text also arrives as an empty attribute token, which must not become
            // an item.
            if (!tok.Empty()) {
                const ItemId added = Add(current.parent, tok, false);
                // With a full table the last real attribute stays the holder for objects that
                // follow.
                if (added != NoItem)
                    current.lastAttr = added;
            }
            break;
        case TOKEN_STARTBO: {
            // Read before the push. It is RootItem when the current object has had no attribute
            // yet, and the nested object then goes under the top.
            const ItemId holder = current.lastAttr;
            const ItemId child = Add(holder, tok, true);
            // Pushed even when Add returned NoItem, so that the matching "EndBO" closes this
            // object and not the one around it.
            open.push_back({child == NoItem ? RootItem : child, RootItem, holder, tok, SRead(), SRead()});
            break;
        }
        case TOKEN_ENDBO:
            // An "EndBO" closes the innermost object whatever name it carries; the names are not
            // compared.
            close();
            if (open.empty())
                return pos;
            break;
        default:
            break;
        }
        tell(pos);
    }
    // The text ended inside objects: each is closed as its "EndBO" would have closed it.
    while (!open.empty())
        close();
    // Reached only when the text has run out, so this is npos and ends Read's loop as well.
    return pos;
}
