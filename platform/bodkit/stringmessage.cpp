#include "stringmessage.h"

namespace {

bool IsDelimiter(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '<' ||
           c == '>' || c == ':' || c == '=';
}

}  // namespace

StringMessage::StringMessage(const char* text) : m_text(text ? wxString::FromUTF8(text) : wxString()) {}

void StringMessage::setText(const wxString& text) {
    m_text = text;
    m_pos = 0;
}

bool StringMessage::nextToken(wxString& token) {
    token.clear();
    const size_t n = m_text.length();
    while (m_pos < n && IsDelimiter(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= n)
        return false;
    const size_t start = m_pos;
    while (m_pos < n && !IsDelimiter(m_text[m_pos]))
        ++m_pos;
    token = m_text.Mid(start, m_pos - start);
    return true;
}
