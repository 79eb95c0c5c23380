/*
 * Keeps texts, given as UTF-8, in a map by id and looks them up; of two entries with one id, the
 * later wins.
 */
#include "stringtable.h"

CStringTable::CStringTable(std::initializer_list<std::pair<const int, const char*>> entries) {
    for (const auto& [id, text] : entries)
        m_texts[id] = wxString::FromUTF8(text);
}

wxString CStringTable::Get(int id) const {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? wxString() : it->second;
}

wxString CStringTable::Format(int id, const wxString& arg) const {
    wxString text = Get(id);
    text.Replace("%1", arg);
    return text;
}
