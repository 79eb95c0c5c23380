#pragma once
// The time of a log record: seconds since 30 December 1899 00:00 with a status, read from the
// log files' date texts and shown through wxDateTime. A plain value that its holder owns; any
// thread may use it. A date that the calendar refuses gives an invalid time of value 0, never an
// error.

#include <cstdint>

#include <wx/datetime.h>
#include <wx/string.h>

// A point in time as the log files give it: seconds since 30 December 1899 00:00 and a status.
// Invalid times have the value 0; null means "no time" (a filter bound that is not set).
struct CLogTime {
    enum EStatus : std::uint8_t { VALID, INVALID, NULLTIME };
    std::int64_t secs = 0;
    EStatus status = VALID;

    bool IsValid() const { return status == VALID; }
    bool IsNull() const { return status == NULLTIME; }
    static CLogTime Null() { return {0, NULLTIME}; }
    // Calendar check of a date and time; an invalid result has value 0.
    static CLogTime FromParts(int year, int month, int day, int hour, int minute, int second);
    // The current local date and time.
    static CLogTime Now();
    static CLogTime FromWx(const wxDateTime& dt);
    // Local wxDateTime of the value (the status is not carried).
    wxDateTime ToWx() const;
    // "yyyy/mm/dd hh:mm:ss" of the value.
    wxString Format() const;
};
