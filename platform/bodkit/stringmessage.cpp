/*
 * Holds a text as UTF-8 and cuts it into words. The scan position lives in the message between
 * calls of nextToken, so setText has to set it back to the start.
 */
#include "stringmessage.h"

#include <utility>

#include "textform.h"

namespace {

bool IsDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '<' ||
           c == '>' || c == ':' || c == '=';
}

}  // namespace

StringMessage::StringMessage(const char* text) {
    if (text && BodkitTextReader::IsValidUtf8(text))
        m_text = text;
}

StringMessage StringMessage::fromUtf8(std::string text) {
    StringMessage message;
    message.m_text = std::move(text);
    return message;
}

bool StringMessage::isValidUtf8(std::string_view text) {
    return BodkitTextReader::IsValidUtf8(text);
}

void StringMessage::setText(const wxString& text) {
    m_text = text.utf8_string();
    m_pos = 0;
}

bool StringMessage::nextToken(wxString& token) {
    token.clear();
    const size_t n = m_text.size();
    while (m_pos < n && IsDelimiter(m_text[m_pos]))
        ++m_pos;
    if (m_pos >= n)
        return false;
    const size_t start = m_pos;
    while (m_pos < n && !IsDelimiter(m_text[m_pos]))
        ++m_pos;
    // The cut never splits a character: the delimiters are ASCII, while the bytes of a longer
    // UTF-8 sequence are all 0x80 or above.
    token = wxString::FromUTF8(m_text.data() + start, m_pos - start);
    return true;
}
