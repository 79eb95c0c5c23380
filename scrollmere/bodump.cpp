#include "bodump.h"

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
    static const struct { const char* name; int type; } kNames[] = {
        {"BusinessObject", TOKEN_BUSINESSOBJECT}, {"Verb", TOKEN_VERB},
        {"StartHeader", TOKEN_STARTHEADER},       {"EndHeader", TOKEN_ENDHEADER},
        {"StartBO", TOKEN_STARTBO},               {"EndBO", TOKEN_ENDBO},
        {"StartChild", TOKEN_STARTCHILD},         {"EndChild", TOKEN_ENDCHILD},
    };
    for (const auto& n : kNames)
        if (name.CmpNoCase(n.name) == 0)
            return n.type;
    return TOKEN_ATTRIBUTE;
}

std::size_t CBODump::NextToken(const wxString& text, std::size_t pos, SToken& token) {
    token = SToken();
    const std::size_t len = text.length();
    wxString::const_iterator it = text.begin();
    if (pos >= len)
        return npos;
    it += pos;
    // Pass over everything that can not begin a name.
    while (pos < len && !(*it == '<' || wxIsalpha(*it))) {
        ++it;
        ++pos;
    }
    if (pos >= len)
        return npos;

    // The line's forms; each completed one replaces the name and value of the one before.
    wxString name, value, pending;
    bool valueOpen = false, haveForm = false;
    wxString pendingValue;
    for (; pos < len && !IsLineBreak(*it); ++it, ++pos) {
        const wxUniChar c = *it;
        if (c == '<') {
            pending.clear();
            pendingValue.clear();
            valueOpen = false;
        } else if ((c == '=' || c == ':') && !valueOpen) {
            valueOpen = true;
        } else if (c == '>') {
            name = pending;
            value = valueOpen ? pendingValue : wxString();
            haveForm = true;
            pending.clear();
            pendingValue.clear();
            valueOpen = false;
        } else if (valueOpen) {
            pendingValue += c;
        } else {
            pending += c;
        }
    }
    // Text after the last '>' is a form of its own when it holds more than blanks.
    if (!haveForm || !pending.Strip(wxString::both).empty() || valueOpen) {
        name = pending;
        value = valueOpen ? pendingValue : wxString();
    }
    token.name = name.Strip(wxString::both);
    token.value = value.Strip(wxString::both);
    token.type = GetTokenType(token.name);
    if (token.value.CmpNoCase("QvIgnore") == 0)
        token.value = "<null>";
    if (pos >= len)
        return npos;
    return pos + 1;
}

wxString CBODump::MakeRawText(const wxString& text) {
    wxString raw;
    raw.reserve(text.length() + 16);
    bool inBreak = false;
    for (wxUniChar c : text) {
        if (IsLineBreak(c)) {
            if (!inBreak)
                raw += "\r\n";
            inBreak = true;
        } else {
            raw += c;
            inBreak = false;
        }
    }
    return raw;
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
