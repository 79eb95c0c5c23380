#include "bodump.h"

#include <wx/crt.h>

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
                pos = AddChildBO(m_root, pos, m_name, m_verb);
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

std::size_t CBODump::AddChildBO(SNode& parent, std::size_t pos, wxString& name, wxString& verb,
                                bool* named) {
    SNode* lastAttr = &m_root;
    SToken tok;
    while (pos != npos) {
        pos = NextToken(m_text, pos, tok);
        switch (tok.type) {
        case TOKEN_BUSINESSOBJECT:
            name = tok.value;
            if (named)
                *named = true;
            break;
        case TOKEN_VERB:
            verb = tok.value;
            break;
        case TOKEN_ATTRIBUTE:
            if (!tok.name.empty() || !tok.value.empty())
                lastAttr = parent.Add(tok.name, tok.value);
            break;
        case TOKEN_STARTBO: {
            SNode* child = lastAttr->Add(tok.value, wxString());
            wxString childName, childVerb;
            bool childNamed = false;
            if (pos != npos)
                pos = AddChildBO(*child, pos, childName, childVerb, &childNamed);
            if (lastAttr != &m_root) {
                if (childNamed) {
                    lastAttr->label = wxString::Format("%s[%d].%s", childName, 0, childVerb);
                } else {
                    lastAttr->label = tok.value;
                    lastAttr->value = "<null>";
                }
            }
            break;
        }
        case TOKEN_ENDBO:
            return pos;
        default:
            break;
        }
    }
    return pos;
}
