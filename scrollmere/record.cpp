// A record's fields, as stored and for display, and the comparison of two records by sort keys.
// The line formats are in logformat.cpp, the building of records in recordbuilder.cpp.
#include "record.h"

#include "logtext.h"

std::string_view CRecord::Field(int index) const {
    if (index < 0 || index >= FIELD_COUNT)
        return {};
    if (!(m_packed & kWideBit))
        return std::string_view(m_base + m_off[index], m_len[index]);
    const SWide& w = Wide();
    const char* base = (w.extraMask >> index) & 1 ? w.extra : w.base;
    return std::string_view(base + w.off[index], w.len[index]);
}

wxString CRecord::GetField(int index) const { return logtext::ToWx(Field(index)); }

int CRecord::Compare(const CRecord& a, const CRecord& b, const int* fields, const bool* ascending,
                     int keyCount) {
    for (int k = 0; k < keyCount; ++k) {
        const int d = ascending[k] ? 1 : -1;
        int r = 0;
        switch (fields[k]) {
        case FIELD_TIME:
        {
            const std::int64_t sa = a.GetTime().secs, sb = b.GetTime().secs;
            const int ma = a.GetMilliseconds(), mb = b.GetMilliseconds();
            if (sa != sb)
                r = sa > sb ? 1 : -1;
            else if (ma != mb)
                r = ma > mb ? 1 : -1;
            break;
        }
        case FIELD_MSGID:
            if (a.m_msgNo != b.m_msgNo)
                r = a.m_msgNo > b.m_msgNo ? 1 : -1;
            break;
        default:
            r = logtext::CompareNoCase(a.Field(fields[k]), b.Field(fields[k]));
            break;
        }
        if (r != 0)
            return r * d;
    }
    return 0;
}
