#pragma once
// The filter of the shown rows: per field a set of accepted values, a text the message must
// contain, and a time range. It also keeps the document's display mode.

#include <cstdint>
#include <string>
#include <vector>

#include "record.h"

class CRecordStore;

class CFilter {
public:
    // Display mode: -1 shows all records; any other value (the field of the filter dialog's last
    // tab) shows the filtered records.
    static constexpr int SHOW_ALL = -1;
    // Date modes of the time bounds.
    enum { DATE_START = 0, DATE_END = 1, DATE_RANGE = 2 };

    // True when the record passes: every active value list holds the record's field text (exact),
    // the message holds the text (case-blind with "nocase"), and the time lies within the bounds
    // that are set (seconds; milliseconds take no part).
    bool Match(const CRecord& record) const;
    // True when no field is tested: every record passes.
    bool PassesAll() const;
    // Appends to `out`, in their order, those of `count` rows (indexes into `store`) whose records
    // pass; many rows are tested side by side on the processor's threads.
    void Select(const CRecordStore& store, const std::uint32_t* rows, std::size_t count,
                std::vector<std::uint32_t>& out) const;

    bool IsActive(int field) const { return field >= 0 && field < 9 && m_active[field] != 0; }
    void SetActive(int field, bool on) {
        if (field >= 0 && field < 9)
            m_active[field] = on ? 1 : 0;
    }
    // Chosen values of fields 1 to 7 (bytes as in the records).
    const std::vector<std::string>& GetValues(int field) const { return m_values[field]; }
    void SetValues(int field, std::vector<std::string> values) { m_values[field] = std::move(values); }
    // The message text (field 8) and whether the case is ignored.
    void SetMessageText(const wxString& text, bool ignoreCase);
    bool HasMessageText() const { return !m_values[FIELD_MESG].empty(); }
    wxString GetMessageText() const;
    bool GetIgnoreCase() const { return m_values[FIELD_MESG].size() == 2; }

    int m_active[9] = {};
    // Fields 1..7: the ticked values; field 8: the text, then "nocase" when the case is ignored.
    std::vector<std::string> m_values[9];
    CLogTime m_start = CLogTime::Null();
    CLogTime m_end = CLogTime::Null();
    int m_dateMode = DATE_RANGE;
    int m_msgCheck = 0;            // last confirmed state of the dialog's "Message" box
    int m_displayMode = SHOW_ALL;  // see SHOW_ALL
    int m_setUp = 0;               // the dialog was confirmed once
};
