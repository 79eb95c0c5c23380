/*
 * Checks CDateTimeFormat: the choice between a 24-hour and a 12-hour format, the writing of dates
 * with either, and the conversion to DateDef. The choice is tested with sample clock texts and
 * then with the process locale, which the test changes and puts back.
 */
#include <clocale>

#include <gtest/gtest.h>

#include "datetimeformat.h"

TEST(DateTimeFormat, FollowsTheClockOfTheUsersTimeFormat) {
    struct Case { const char* seventeen; const char* format; };
    // Each text is five in the afternoon as a user's clock may write it: one showing 17 selects
    // the 24-hour format, one showing 5 the 12-hour format, and so does an empty text.
    for (const Case& c : {Case{"17:00:00", "M/dd/yyyy H:mm:ss"},
                          Case{"17.00.00 Uhr", "M/dd/yyyy H:mm:ss"},
                          Case{"05:00:00 PM", "M/dd/yyyy hh:mm:ss tt"},
                          Case{"5:00:00 PM", "M/dd/yyyy hh:mm:ss tt"},
                          Case{"", "M/dd/yyyy hh:mm:ss tt"}})
        EXPECT_EQ(CDateTimeFormat::ForClockText(c.seventeen), c.format) << c.seventeen;
    // The C locale's clock has 24 hours.
    const std::string old = std::setlocale(LC_TIME, nullptr);
    // The old name was copied into a string because this call may overwrite the buffer that
    // setlocale returned.
    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(CDateTimeFormat::ForUserClock(), CDateTimeFormat::k24Hour);
    std::setlocale(LC_TIME, old.c_str());
}

TEST(DateTimeFormat, WritesALocalTimeInEitherFormat) {
    struct Case { int day, month, year, hour, minute, second; const char* h24; const char* h12; };
    // Months count from 0, as in wxDateTime, so month 2 is written as 3. The cases cover both ends
    // of the 12-hour clock: hour 0 becomes 12 AM and hour 12 stays 12 PM.
    for (const Case& c : {Case{5, 2, 2026, 7, 4, 9, "3/05/2026 7:04:09", "3/05/2026 07:04:09 AM"},
                          Case{31, 11, 1999, 23, 59, 58, "12/31/1999 23:59:58",
                               "12/31/1999 11:59:58 PM"},
                          Case{1, 0, 2030, 0, 0, 0, "1/01/2030 0:00:00", "1/01/2030 12:00:00 AM"},
                          Case{15, 6, 2024, 12, 30, 0, "7/15/2024 12:30:00",
                               "7/15/2024 12:30:00 PM"}}) {
        const wxDateTime t(static_cast<wxDateTime::wxDateTime_t>(c.day),
                           static_cast<wxDateTime::Month>(c.month), c.year,
                           static_cast<wxDateTime::wxDateTime_t>(c.hour),
                           static_cast<wxDateTime::wxDateTime_t>(c.minute),
                           static_cast<wxDateTime::wxDateTime_t>(c.second));
        EXPECT_EQ(CDateTimeFormat::Format(t, CDateTimeFormat::k24Hour), c.h24);
        EXPECT_EQ(CDateTimeFormat::Format(t, CDateTimeFormat::k12Hour), c.h12);
        const DateDef d = CDateTimeFormat::ToDateDef(t);
        // DateDef keeps the month counted from 0, unlike the written text.
        EXPECT_EQ((std::vector<int>{d.year, d.month, d.day, d.hour, d.minute, d.second}),
                  (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}))
            << c.h24;
    }
    const wxDateTime t(9, wxDateTime::Feb, 2026, 14, 5, 6);
    // Single letters write no leading zero, so hour 14 becomes 2 and "t" just P; characters that
    // are no format letters, such as the brackets and x, are copied.
    EXPECT_EQ(CDateTimeFormat::Format(t, "yy-MM-d h:m:s t [x]"), "26-02-9 2:5:6 P [x]");
    // A default-constructed wxDateTime is invalid and gives the empty text.
    EXPECT_EQ(CDateTimeFormat::Format(wxDateTime(), CDateTimeFormat::k24Hour), "");
}
