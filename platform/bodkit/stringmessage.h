#pragma once
// The text of a business object or of a specification, with a simple word scanner over it. The
// text is kept in UTF-8, so a message takes about the size of the text it holds.

#include <cstddef>
#include <string>
#include <string_view>

#include <wx/string.h>

class StringMessage {
public:
    StringMessage() = default;
    explicit StringMessage(const wxString& text) : m_text(text.utf8_string()) {}
    // `text` in UTF-8; null, or text that is not valid UTF-8, is the empty text.
    explicit StringMessage(const char* text);
    // A message taking `text`, which must be valid UTF-8 (as BusinessObject::toUtf8 writes it).
    static StringMessage fromUtf8(std::string text);
    // True for well-formed UTF-8 (what wxString::FromUTF8 takes).
    static bool isValidUtf8(std::string_view text);

    wxString toString() const { return getText(); }
    wxString getText() const { return wxString::FromUTF8(m_text.data(), m_text.size()); }
    const std::string& getUtf8() const { return m_text; }
    void setText(const wxString& text);

    // The next word of the text: a run of characters other than white space and the separators
    // '<', '>', ':' and '='. So "BusinessObject: Customer" gives "BusinessObject", then
    // "Customer". False (and `token` emptied) at the end of the text.
    bool nextToken(wxString& token);
    // Starts the word scanner again at the beginning.
    void rewind() { m_pos = 0; }

private:
    std::string m_text;
    std::size_t m_pos = 0;
};
