#pragma once
// CDateTimeFormat: the date and time of Tavo's activity dialogs. The text format their fields show
// follows the user's clock (12 or 24 hours), a local date-time is written in such a format, and
// the relationship service's DateDef is made from a local date-time. Stateless; any thread (the
// user's clock is read from the C library's locale of time).

#include <wx/datetime.h>
#include <wx/string.h>

#include <jdrelservice.h>

class CDateTimeFormat {
public:
    // The two formats: month without a leading zero, two-digit day and minutes and seconds,
    // four-digit year; the hour of a 24-hour clock without a leading zero, or of a 12-hour
    // clock with one and followed by the AM/PM designator.
    static const char* const k24Hour;  // "M/dd/yyyy H:mm:ss"
    static const char* const k12Hour;  // "M/dd/yyyy hh:mm:ss tt"

    // The format for a clock that writes 17:00:00 as `seventeen`: the 24-hour one when the text
    // holds "17", else the 12-hour one.
    static wxString ForClockText(const wxString& seventeen);
    // The format of the user's clock: 17:00:00 written with the locale's time format.
    static wxString ForUserClock();
    // `time` written in `format`. Tokens: yyyy, M, MM, d, dd, H, HH, h, hh, m, mm, s, ss, t
    // ("A"/"P"), tt ("AM"/"PM"); any other character stands for itself. An invalid time gives
    // the empty text.
    static wxString Format(const wxDateTime& time, const wxString& format);
    // The server's date of a local date-time: year, month (January 0), day, hour, minute,
    // second. An invalid time gives the DateDef's defaults.
    static DateDef ToDateDef(const wxDateTime& time);
};
