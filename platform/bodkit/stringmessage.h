#pragma once
// The text of a business object or of a specification, with a simple word scanner over it.

#include <cstddef>

#include <wx/string.h>

class StringMessage {
public:
    StringMessage() = default;
    explicit StringMessage(const wxString& text) : m_text(text) {}
    // `text` in UTF-8; null is the empty text.
    explicit StringMessage(const char* text);

    wxString toString() const { return m_text; }
    const wxString& getText() const { return m_text; }
    void setText(const wxString& text);

    // The next word of the text: a run of characters other than white space and the separators
    // '<', '>', ':' and '='. So "BusinessObject: Customer" gives "BusinessObject", then
    // "Customer". False (and `token` emptied) at the end of the text.
    bool nextToken(wxString& token);
    // Starts the word scanner again at the beginning.
    void rewind() { m_pos = 0; }

private:
    wxString m_text;
    std::size_t m_pos = 0;
};
