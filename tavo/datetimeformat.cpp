/*
 * Chooses a date-time format from how the locale writes a sample afternoon hour, and writes times
 * by cutting the format into runs of one repeated character. Each run is either a token or literal
 * text.
 */
#include "datetimeformat.h"

#include <algorithm>

const char* const CDateTimeFormat::k24Hour = "M/dd/yyyy H:mm:ss";
const char* const CDateTimeFormat::k12Hour = "M/dd/yyyy hh:mm:ss tt";

wxString CDateTimeFormat::ForClockText(const wxString& seventeen) {
    // "17:00:00" selects the 24-hour format, while "05:00:00 PM" has no "17" and selects the
    // other.
    return seventeen.Contains("17") ? k24Hour : k12Hour;
}

wxString CDateTimeFormat::ForUserClock() {
    const wxDateTime seventeen(17, 0, 0);
    return ForClockText(seventeen.Format("%X"));
}

wxString CDateTimeFormat::Format(const wxDateTime& time, const wxString& format) {
    if (!time.IsValid())
        return wxString();
    const wxDateTime::Tm tm = time.GetTm();
    // Hour 0 gives 12, 12 stays 12 and 13 gives 1.
    const int hour12 = tm.hour % 12 == 0 ? 12 : tm.hour % 12;
    const auto number = [](int value, size_t width) {
        return wxString::Format("%0*d", static_cast<int>(width), value);
    };
    wxString out;
    for (size_t i = 0; i < format.length();) {
        const wxUniChar c = format[i];
        size_t run = 1;
        while (i + run < format.length() && format[i + run] == c)
            ++run;
        // Longer runs count as two, so "ddd" writes the same as "dd".
        const size_t width = std::min<size_t>(run, 2);
        // Characters beyond ASCII become 0 and reach the default branch; a plain narrowing cast
        // could turn one into a token letter.
        switch (static_cast<char>(c.GetValue() < 128 ? c.GetValue() : 0)) {
        case 'y': out += run >= 4 ? number(tm.year, 4) : number(tm.year % 100, 2); break;
        case 'M': out += number(tm.mon + 1, width); break;
        case 'd': out += number(tm.mday, width); break;
        case 'H': out += number(tm.hour, width); break;
        case 'h': out += number(hour12, width); break;
        case 'm': out += number(tm.min, width); break;
        case 's': out += number(tm.sec, width); break;
        case 't': out += wxString(tm.hour < 12 ? "AM" : "PM").Left(width); break;
        // The whole run is copied, since i then skips all of it.
        default: out += wxString(c, run); break;
        }
        i += run;
    }
    return out;
}

DateDef CDateTimeFormat::ToDateDef(const wxDateTime& time) {
    DateDef date;
    if (!time.IsValid())
        return date;
    const wxDateTime::Tm tm = time.GetTm();
    date.year = tm.year;
    // Stays zero-based, unlike the month Format writes, which adds 1.
    date.month = tm.mon;
    date.day = tm.mday;
    date.hour = tm.hour;
    date.minute = tm.min;
    date.second = tm.sec;
    return date;
}
