#include "bodump.h"

#include <string>

#include <wx/crt.h>

CBODump::SNode::~SNode() {
    // The items below are taken out level by level, so that freeing never recurses.
    std::vector<std::unique_ptr<SNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<SNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

CBODump::SNode* CBODump::SNode::Add(const wxString& l, const wxString& v) {
    children.push_back(std::make_unique<SNode>());
    children.back()->label = l;
    children.back()->value = v;
    return children.back().get();
}

namespace {
bool IsLineBreak(wxUniChar c) { return c == '\r' || c == '\n'; }
}  // namespace

int CBODump::GetTokenType(const wxString& name) {
    // Made once: a name is compared with each for every line of a dump.
    static const struct { wxString name; int type; } kNames[] = {
        {"BusinessObject", TOKEN_BUSINESSOBJECT}, {"Verb", TOKEN_VERB},
        {"StartHeader", TOKEN_STARTHEADER},       {"EndHeader", TOKEN_ENDHEADER},
        {"StartBO", TOKEN_STARTBO},               {"EndBO", TOKEN_ENDBO},
        {"StartChild", TOKEN_STARTCHILD},         {"EndChild", TOKEN_ENDCHILD},
    };
    for (const auto& n : kNames)
        if (name.length() == n.name.length() && name.CmpNoCase(n.name) == 0)
            return n.type;
    return TOKEN_ATTRIBUTE;
}

std::size_t CBODump::NextToken(const wxString& text, std::size_t pos, SToken& token) {
    token = SToken();
    const std::size_t len = text.length();
    if (pos >= len)
        return npos;
    const wchar_t* const chars = text.wc_str();
    // Pass over everything that can not begin a name.
    while (pos < len && !(chars[pos] == '<' || wxIsalpha(chars[pos])))
        ++pos;
    if (pos >= len)
        return npos;

    // The line's forms; each completed one replaces the name and value of the one before. A form
    // runs from the line's start, a '<' or a '>' to the next '>' or the line's end; its first '='
    // or ':' parts name from value.
    const auto part = [chars](std::size_t from, std::size_t to) {
        return wxString(chars + from, to - from);
    };
    wxString name, value;
    bool haveForm = false;
    std::size_t formStart = pos, sep = npos;
    for (; pos < len && !IsLineBreak(chars[pos]); ++pos) {
        const wchar_t c = chars[pos];
        if (c == '<') {
            formStart = pos + 1;
            sep = npos;
        } else if ((c == '=' || c == ':') && sep == npos) {
            sep = pos;
        } else if (c == '>') {
            name = part(formStart, sep == npos ? pos : sep);
            value = sep == npos ? wxString() : part(sep + 1, pos);
            haveForm = true;
            formStart = pos + 1;
            sep = npos;
        }
    }
    // Text after the last '>' is a form of its own when it holds more than blanks.
    const wxString pending = part(formStart, sep == npos ? pos : sep);
    if (!haveForm || sep != npos || !pending.Strip(wxString::both).empty()) {
        name = pending;
        value = sep == npos ? wxString() : part(sep + 1, pos);
    }
    token.name = name.Strip(wxString::both);
    token.value = value.Strip(wxString::both);
    token.type = GetTokenType(token.name);
    if (token.value.length() == 8 && token.value.CmpNoCase("QvIgnore") == 0)
        token.value = "<null>";
    if (pos >= len)
        return npos;
    return pos + 1;
}

wxString CBODump::MakeRawText(const wxString& text) {
    std::wstring raw;
    raw.reserve(text.length() + 16);
    bool inBreak = false;
    const wchar_t* const chars = text.wc_str();
    for (std::size_t i = 0, n = text.length(); i < n; ++i) {
        const wchar_t c = chars[i];
        if (IsLineBreak(c)) {
            if (!inBreak)
                raw += L"\r\n";
            inBreak = true;
        } else {
            raw += c;
            inBreak = false;
        }
    }
    return wxString(raw);
}

CBODump::CBODump(const wxString& text) : m_text(text), m_raw(MakeRawText(text)) {
    std::size_t pos = 0;
    int previous = 0;
    SToken tok;
    while (pos != npos) {
        pos = NextToken(m_text, pos, tok);
        if (tok.name.empty() && tok.value.empty() && pos == npos)
            break;
        switch (tok.type) {
        case TOKEN_ATTRIBUTE:
            if (previous == TOKEN_STARTHEADER)
                m_version = tok.value;
            else
                m_root.Add(tok.name, tok.value);
            break;
        case TOKEN_STARTBO:
            if (pos != npos)
                pos = AddChildBO(pos);
            break;
        case TOKEN_BUSINESSOBJECT:
        case TOKEN_VERB:
            if (!m_version.empty())
                m_rawOnly = true;
            break;
        default:
            break;
        }
        previous = tok.type;
    }
}

std::size_t CBODump::AddChildBO(std::size_t pos) {
    // The objects open at `pos`, outermost first: the item their attribute lines go under, their
    // last attribute item (where an object nested in them goes), the attribute item that holds
    // them and what their own lines said.
    struct SOpen {
        SOpen(SNode* p, SNode* h, SNode* top, const wxString& start)
            : parent(p), lastAttr(top), holder(h), startValue(start) {}
        SNode* parent;
        SNode* lastAttr;
        SNode* holder;
        wxString startValue, name, verb;
        bool named = false, hasVerb = false;
    };
    std::vector<SOpen> open;
    open.emplace_back(&m_root, &m_root, &m_root, wxString());
    // Closes the innermost object. The top one names the dump; a nested one relabels the
    // attribute item that holds it, by its name and verb, or as an empty entry.
    auto close = [&] {
        const SOpen done = std::move(open.back());
        open.pop_back();
        if (open.empty()) {
            if (done.named)
                m_name = done.name;
            if (done.hasVerb)
                m_verb = done.verb;
        } else if (done.holder != &m_root) {
            if (done.named) {
                done.holder->label = wxString::Format("%s[%d].%s", done.name, 0, done.verb);
            } else {
                done.holder->label = done.startValue;
                done.holder->value = "<null>";
            }
        }
    };
    SToken tok;
    while (pos != npos) {
        pos = NextToken(m_text, pos, tok);
        SOpen& current = open.back();
        switch (tok.type) {
        case TOKEN_BUSINESSOBJECT:
            current.name = tok.value;
            current.named = true;
            break;
        case TOKEN_VERB:
            current.verb = tok.value;
            current.hasVerb = true;
            break;
        case TOKEN_ATTRIBUTE:
            if (!tok.name.empty() || !tok.value.empty())
                current.lastAttr = current.parent->Add(tok.name, tok.value);
            break;
        case TOKEN_STARTBO: {
            SNode* holder = current.lastAttr;
            SNode* child = holder->Add(tok.value, wxString());
            open.emplace_back(child, holder, &m_root, tok.value);
            break;
        }
        case TOKEN_ENDBO:
            close();
            if (open.empty())
                return pos;
            break;
        default:
            break;
        }
    }
    // The text ended inside objects: each is closed as its "EndBO" would have closed it.
    while (!open.empty())
        close();
    return pos;
}
