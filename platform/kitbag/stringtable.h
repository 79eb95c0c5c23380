#pragma once
// A program's string table: message and caption texts by their numeric id.

#include <initializer_list>
#include <map>
#include <utility>

#include <wx/string.h>

class CStringTable {
public:
    CStringTable(std::initializer_list<std::pair<const int, const char*>> entries);

    // The text of `id`; "" for an id the table does not hold.
    wxString Get(int id) const;
    // The text of `id` with every "%1" replaced by `arg`.
    wxString Format(int id, const wxString& arg) const;
    bool Has(int id) const { return m_texts.count(id) != 0; }

private:
    std::map<int, wxString> m_texts;
};
