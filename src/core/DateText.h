#pragma once
// Date values as text: the general conversion from text, legacy format patterns, and the
// regional short date, long date, long time and general date forms. Text forms round the value
// to the nearest second. English month and day names.
#include <optional>
#include <string>
#include <string_view>

#include "core/DateValue.h"
#include "core/Errors.h"
#include "core/FormatLocale.h"

namespace tolvane {

struct DateReadOptions {
    // The user's short date picture; only its order of d, M and y matters (day first for
    // "dd-MMM-yyyy" and "dd/MM/yyyy", month first for "M/d/yyyy", year first for "yyyy-MM-dd").
    std::string shortDate = "dd-MMM-yyyy";
    // The year of a date text that has none ("23/03"); 0: such a text is not read.
    int currentYear = 0;
};

// Reads a date and/or time text as the general conversion does: numbers separated by "/", "-",
// ".", "," or blanks in the short date's order (a 3-4 digit first number is a year; an order that
// gives no valid date is retried with day and month swapped), English month names and 3-letter
// abbreviations ("23-Mar-1994", "Mar 23, 1994"), "h:mm[:ss]" with an optional AM/PM, date and
// time in either order. Two-digit years: 00..29 -> 2000s, 30..99 -> 1900s. A time alone gives a
// value in [0, 1), a date alone a whole number. nullopt for anything else; never throws.
std::optional<DateValue> parseDateTime(std::string_view text, const DateReadOptions& opts);
// As parseDateTime, but a text that cannot be read throws ConversionError.
DateValue readDateTime(std::string_view text, const DateReadOptions& opts);

// Legacy format pattern, letters in either case: d dd ddd dddd ddddd (short date) dddddd (long
// date), w ww, m mm mmm mmmm, n nn (minutes), q, y (day of year) yy yyyy, h hh, s ss, ttttt (long
// time), c (general date), AM/PM am/pm A/P a/p AMPM (12-hour clock when present, else 24),
// "/" and ":" the locale's date and time separators, "\x" and "..." literals, other characters
// as they are. "m"/"mm" right after an hour or right before a second (separators between
// allowed) is minutes, otherwise month. Throws OverflowError for an invalid date value.
std::string format(DateValue v, std::string_view pattern, const FormatLocale& locale);
// Windows-style picture (d dd ddd dddd, M MM MMM MMMM, y yy yyyy, h hh H HH, m mm, s ss, t tt,
// 'quoted' literals; case matters). Throws OverflowError for an invalid date value.
std::string formatPicture(DateValue v, std::string_view picture, const FormatLocale& locale);

// The general date form: short date and long time joined by a blank; a time of exactly
// 00:00:00 shows the date alone, a value on day 0 (1899-12-30, e.g. 0 <= v < 1) the time alone.
std::string generalDate(DateValue v, const FormatLocale& locale);
std::string shortDate(DateValue v, const FormatLocale& locale);  // locale.shortDate picture
std::string longDate(DateValue v, const FormatLocale& locale);   // locale.longDate picture
std::string longTime(DateValue v, const FormatLocale& locale);   // locale.time picture

const char* monthName(int month);    // 1..12: "January"
const char* monthAbbrev(int month);  // 1..12: "Jan"
const char* dayName(int weekday);    // 1 (Sunday) .. 7: "Sunday"
const char* dayAbbrev(int weekday);  // 1 (Sunday) .. 7: "Sun"

}  // namespace tolvane
