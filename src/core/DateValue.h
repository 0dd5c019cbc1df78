#pragma once
// The date value: a point in time as a double count of days since 1899-12-30 00:00.
//
// The whole part counts days (1900-01-01 00:00 is 2.0) and the fraction is the time of day.
// For a negative value the whole part (rounded towards zero) is the day and the fraction is the
// time of day counted forward from that day's midnight regardless of sign: -1.25 is
// 1899-12-29 06:00, -1.0 is 1899-12-29 00:00. Valid dates run from 0100-01-01 to 9999-12-31;
// a conversion that would leave that range throws OverflowError.
//
// Rounding: toCivil() rounds to the nearest millisecond; the field accessors (hourOf ...),
// weekdayOf and all text forms round to the nearest second, as the classic runtime does.
#include <cstdint>

#include "core/CivilTime.h"
#include "core/Errors.h"

namespace tolvane {

using DateValue = double;

inline constexpr DateValue kMinDateValue = -657434.0;  // 0100-01-01 00:00
inline constexpr DateValue kMaxDateValue = 2958466.0;  // 10000-01-01 00:00 (exclusive)

// True for a finite value within the valid dates (the time of day is not looked at).
bool isValidDateValue(double v);

// The date value of a calendar date and time; fields outside their range carry over
// (month 13 is January of the next year, second 63 is minute + 1 and second 3).
DateValue toDateValue(const CivilTime& t);
// The calendar date and time of a value, rounded to the nearest millisecond.
CivilTime toCivil(DateValue v);
// The calendar date and time of a value, rounded to the nearest second (millisecond = 0).
CivilTime toCivilSeconds(DateValue v);

// The date y-m-d at 00:00. Months and days outside their range carry over (day 0 is the last
// day of the previous month); a year 0..99 follows the two-digit-year rule (0..29 -> 2000s,
// 30..99 -> 1900s).
DateValue dateSerial(int year, int month, int day);
// The time h:m:s as a fraction of a day; overflow carries (timeSerial(12, 20, 63) is 12:21:03,
// timeSerial(25, 0, 0) is 1899-12-31 01:00); a negative total lies before 1899-12-30 00:00.
DateValue timeSerial(int hour, int minute, int second);

// The two-digit-year rule of text and dateSerial: 0..29 -> 2000..2029, 30..99 -> 1930..1999;
// other years are returned unchanged.
int expandTwoDigitYear(int year);
bool isLeapYear(int year);
int daysInMonth(int year, int month);  // 28..31; month 1..12

enum class DateUnit { Year, Month, Day, Hour, Minute, Second };
// v moved by n units on the real time line. Months and years keep the day of month, clamped
// to the length of the target month (Jan 31 + 1 month is Feb 28/29).
DateValue dateAdd(DateUnit unit, std::int64_t n, DateValue v);

// The day of a value at 00:00 (the whole part, rounded towards zero).
DateValue datePart(DateValue v);
// The time of day of a value as a fraction in [0, 1) (counted forward, also for negatives).
double timePart(DateValue v);

int yearOf(DateValue v);
int monthOf(DateValue v);    // 1..12
int dayOf(DateValue v);      // 1..31
int hourOf(DateValue v);     // 0..23
int minuteOf(DateValue v);   // 0..59
int secondOf(DateValue v);   // 0..59
int weekdayOf(DateValue v);  // 1 = Sunday .. 7 = Saturday
int dayOfYear(DateValue v);  // 1..366

// Seconds between two values on the real time line (b - a), to the millisecond.
double secondsBetween(DateValue a, DateValue b);

}  // namespace tolvane
