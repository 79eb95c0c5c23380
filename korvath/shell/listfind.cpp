/*
 * Finds list rows that begin with a typed text, ignoring case, and steps through them with Next
 * and Previous from a remembered row, without wrapping round.
 */
#include "listfind.h"

bool CListFind::Matches(const wxString& rowText, const wxString& text) {
    // Empty text would match every row, so the public steps test for it first.
    return rowText.length() >= text.length() &&
           rowText.Left(text.length()).CmpNoCase(text) == 0;
}

int CListFind::SearchForward(const wxString& text, int from, int rowCount, const RowText& rowText) {
    for (int row = from < 0 ? 0 : from + 1; row < rowCount; ++row)
        if (Matches(rowText(row), text))
            return row;
    return -1;
}

int CListFind::SearchBackward(const wxString& text, int from, const RowText& rowText) {
    for (int row = from - 1; row >= 0; --row)
        if (Matches(rowText(row), text))
            return row;
    return -1;
}

int CListFind::TextChanged(const wxString& text, int rowCount, const RowText& rowText) {
    m_text = text;
    int hit = text.empty() ? -1 : SearchForward(text, -1, rowCount, rowText);
    // The hit is not remembered: if row 3 matches first, the following Next returns 3 again.
    m_pos = -1;
    return hit;
}

int CListFind::Next(int rowCount, const RowText& rowText) {
    if (m_text.empty())
        return -1;
    int hit = SearchForward(m_text, m_pos, rowCount, rowText);
    // A miss keeps the position here, whereas a miss in Previous resets it to -1.
    if (hit >= 0)
        m_pos = hit;
    return hit;
}

int CListFind::Previous(int /*rowCount*/, const RowText& rowText) {
    if (m_text.empty())
        return -1;
    m_pos = SearchBackward(m_text, m_pos, rowText);
    return m_pos;
}
