#pragma once
// The list find box: a Find edit with a previous and a next arrow above a list. Finds the rows
// whose text begins with the find text, compared case-blind, without wrapping. The window classes
// keep one of these and select the row it answers.

#include <functional>

#include <wx/string.h>

class CListFind {
public:
    // The rows' searched texts: row count and the text of a row.
    using RowText = std::function<wxString(int row)>;

    // The find text changed: searches from the top and answers the hit (-1 for none or an empty
    // text); the position becomes none afterwards, so that Next starts at the top again.
    int TextChanged(const wxString& text, int rowCount, const RowText& rowText);
    // Next: from the position forwards; a hit becomes the position, a miss keeps it. -1 for a miss
    // or an empty text.
    int Next(int rowCount, const RowText& rowText);
    // Previous: from the row before the position backwards; the position becomes the result (-1
    // for a miss). -1 for an empty text (the position is kept then).
    int Previous(int rowCount, const RowText& rowText);

    const wxString& GetText() const { return m_text; }
    int GetPosition() const { return m_pos; }
    // The lists that follow the selection set the position to their first selected row.
    void SetPosition(int pos) { m_pos = pos; }

    // The first row after `from` (all rows for -1) whose text begins with `text`, case-blind.
    static int SearchForward(const wxString& text, int from, int rowCount, const RowText& rowText);
    // The first row before `from`, going up, with the same test; -1 for none and for from == -1.
    static int SearchBackward(const wxString& text, int from, const RowText& rowText);
    static bool Matches(const wxString& rowText, const wxString& text);

private:
    wxString m_text;
    int m_pos = -1;
};
