/*
 * Decides which records the filter lets through and collects the row numbers of those that pass.
 * Select copies the rows over when no field is active; otherwise it has Match test blocks of rows
 * on several threads, so the filter must not change while it runs. The message text and its case
 * switch share one value list, whose length tells the states apart: empty for no text, one entry
 * for exact case, two for ignored case.
 */
#include "filter.h"

#include <algorithm>
#include <iterator>

#include "logtext.h"
#include "recordstore.h"
#include "taskteam.h"

bool CFilter::Match(const CRecord& record) const {
    // The value lists first: they cost least, and the first field that fails decides.
    for (int f = 1; f < FIELD_MESG; ++f) {
        if (!m_active[f])
            continue;
        const std::vector<std::string>& values = m_values[f];
        // An active field with an empty list finds nothing here and so rejects the record.
        if (std::find(values.begin(), values.end(), record.Field(f)) == values.end())
            return false;
    }
    if (m_active[FIELD_MESG]) {
        const std::vector<std::string>& values = m_values[FIELD_MESG];
        if (values.empty())
            return false;  // active with no text: nothing matches
        const std::string& pattern = values[0];
        const std::string_view msg = record.Field(FIELD_MESG);
        if (!(values.size() == 2 ? logtext::ContainsNoCase(msg, pattern) : msg.find(pattern) != std::string_view::npos))
            return false;
    }
    if (!m_active[FIELD_TIME])
        return true;
    const std::int64_t t = record.GetTime().secs;
    // Both bounds are inclusive, and an unset bound leaves its side open.
    return (!m_start.IsValid() || t >= m_start.secs) && (!m_end.IsValid() || t <= m_end.secs);
}

bool CFilter::PassesAll() const {
    return std::all_of(std::begin(m_active), std::end(m_active), [](int on) { return on == 0; });
}

void CFilter::Select(const CRecordStore& store, const std::uint32_t* rows, std::size_t count,
                     std::vector<std::uint32_t>& out) const {
    if (PassesAll()) {
        out.insert(out.end(), rows, rows + count);
        return;
    }
    // Blocks of rows tested side by side, their passing rows joined in order.
    constexpr std::size_t kBlock = 1 << 16;
    // Rounded up to count a short last block: 70000 rows make blocks of 65536 and 4464. Each block
    // fills its own vector, so the threads need no lock.
    std::vector<std::vector<std::uint32_t>> passed((count + kBlock - 1) / kBlock);
    CTaskTeam::Run(passed.size(), CTaskTeam::ProcessorThreads(), [&](std::size_t b, unsigned) {
        const std::size_t end = std::min(count, (b + 1) * kBlock);
        for (std::size_t i = b * kBlock; i < end; ++i)
            if (Match(store[rows[i]]))
                passed[b].push_back(rows[i]);
    });
    std::size_t total = out.size();
    for (const auto& p : passed)
        total += p.size();
    out.reserve(total);
    for (const auto& p : passed)
        out.insert(out.end(), p.begin(), p.end());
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
