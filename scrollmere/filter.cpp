#include "filter.h"

#include <algorithm>

#include "logtext.h"

bool CFilter::Match(const CRecord& record) const {
    int active = 0, matched = 0;
    for (int f = 1; f <= 8; ++f) {
        if (!m_active[f])
            continue;
        ++active;
        const std::vector<std::string>& values = m_values[f];
        if (f == FIELD_MESG) {
            if (values.empty())
                continue;
            const std::string& pattern = values[0];
            std::string_view msg = record.Field(FIELD_MESG);
            bool hit = values.size() == 2 ? logtext::ContainsNoCase(msg, pattern)
                                          : msg.find(pattern) != std::string_view::npos;
            if (hit)
                ++matched;
        } else {
            std::string_view v = record.Field(f);
            if (std::find(values.begin(), values.end(), v) != values.end())
                ++matched;
        }
    }
    if (matched != active)
        return false;
    if (!m_active[FIELD_TIME])
        return true;
    const std::int64_t t = record.GetTime().secs;
    if (m_start.IsValid()) {
        ++active;
        if (t >= m_start.secs)
            ++matched;
    }
    if (m_end.IsValid()) {
        ++active;
        if (t <= m_end.secs)
            ++matched;
    }
    return matched == active;
}

void CFilter::SetMessageText(const wxString& text, bool ignoreCase) {
    m_values[FIELD_MESG].clear();
    m_values[FIELD_MESG].push_back(logtext::FromWx(text));
    if (ignoreCase)
        m_values[FIELD_MESG].push_back("nocase");
}

wxString CFilter::GetMessageText() const {
    return m_values[FIELD_MESG].empty() ? wxString() : logtext::ToWx(m_values[FIELD_MESG][0]);
}
