/*
 * Checks calendar dates and turns them into seconds counted from 30 December 1899, and turns such
 * counts back into dates. FromWx and Now go through the checks of FromParts, while ToWx runs the
 * day arithmetic backwards. Each day counts as 86400 seconds and the fields are taken as they
 * stand, with no time zone applied.
 */
#include "logtime.h"

#include <cstdint>

namespace {

// Days from 1970-01-01 of a civil date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month in a year that starts in March: April is month 1, and (153 + 2) / 5
    // gives 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

CLogTime CLogTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This has to come before kDays is indexed by the month.
    if (year < 100 || year > 9999 || month < 1 || month > 12)
        return {0, INVALID};
    int dim = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day < 1 || day > dim || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return {0, INVALID};
    std::int64_t days = DaysFromCivil(year, month, day) - kEpochDays;
    // For example, 1900-01-01 01:00:00 is day 2, so the value is 172800 + 3600 = 176400.
    return {days * 86400 + hour * 3600 + minute * 60 + second, VALID};
}

CLogTime CLogTime::Now() { return FromWx(wxDateTime::Now()); }

CLogTime CLogTime::FromWx(const wxDateTime& dt) {
    if (!dt.IsValid())
        return {0, INVALID};
    return FromParts(dt.GetYear(), dt.GetMonth() + 1, dt.GetDay(), dt.GetHour(), dt.GetMinute(),
                     dt.GetSecond());
}

wxDateTime CLogTime::ToWx() const {
    std::int64_t days = secs / 86400, rem = secs % 86400;
    // Division truncates toward zero, so times before the epoch need a borrow: -1 becomes day -1
    // with 86399 seconds, the last second of 29 December 1899.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // civil from days (1970 based)
    std::int64_t z = days + kEpochDays + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March; below, 10 and 11 become January and February of the next year.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), wxDateTime::Month(m - 1),
                      static_cast<int>(y), static_cast<wxDateTime::wxDateTime_t>(rem / 3600),
                      static_cast<wxDateTime::wxDateTime_t>(rem / 60 % 60),
                      static_cast<wxDateTime::wxDateTime_t>(rem % 60));
}

wxString CLogTime::Format() const { return ToWx().Format("%Y/%m/%d %H:%M:%S"); }
