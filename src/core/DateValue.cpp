/*
 * Converts between day-count doubles and calendar fields by way of a whole-number tick count.
 * toTicks puts a value on a linear scale of milliseconds or seconds since 1899-12-30, the
 * arithmetic is done there, and fromTicks or civilFromTicks leads back. The detour matters below
 * zero, where the doubles do not run in time order: -1.25 is later than -1.0. Dates outside the
 * valid span end in OverflowError, and no state is kept between calls.
 */
#include "core/DateValue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tolvane {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kSecPerDay = 86'400;
// Both limits are inclusive day numbers counted from 1899-12-30, not from 1970.
constexpr std::int64_t kMinDay = -657'434;   // 0100-01-01
constexpr std::int64_t kMaxDay = 2'958'465;  // 9999-12-31

// Days from 1970-01-01 for a proleptic Gregorian date (month 1..12).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are taken to start in March, so a leap day comes last and does not shift the months
    // before it. January and February belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day within the March-based year: 1 March gives 0, 1 April gives (153 + 2) / 5 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil, with the same March-based years and 400-year eras of 146097 days.
void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Taking the leap days out of the day of the era first makes the plain division by 365 exact.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr std::int64_t kEpochDays = daysFromCivil(1899, 12, 30);
static_assert(kEpochDays == -25569);

// Rounds towards minus infinity, where "/" rounds towards zero: floorDiv(-1, 12) is -1. Month 0
// and ticks before day 0 depend on this.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Serial day of a date whose month may lie outside 1..12 and whose day may lie outside the
// month; both carry over. Throws OverflowError outside the valid dates.
std::int64_t serialDay(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Rough limits that keep the arithmetic below from overflowing; the exact range test follows
    // on the result.
    if (std::llabs(year) > 1'000'000 || std::llabs(month) > 12'000'000 ||
        std::llabs(day) > 400'000'000)
        throw OverflowError();
    const std::int64_t m0 = month - 1;
    year += floorDiv(m0, 12);
    // Month 0 gives m0 = -1, so the year drops by one and m becomes -1 + 12 + 1 = 12.
    const int m = static_cast<int>(m0 - floorDiv(m0, 12) * 12) + 1;
    const std::int64_t serial = daysFromCivil(year, m, 1) - kEpochDays + (day - 1);
    if (serial < kMinDay || serial > kMaxDay) throw OverflowError();
    return serial;
}

// A value as a count of ticks (ticksPerDay per day) on the real time line since 1899-12-30.
std::int64_t toTicks(DateValue v, std::int64_t ticksPerDay) {
    // The sign of the fraction is dropped because the time of day counts forward: -1.25 becomes
    // -86400000 + 21600000 = -64800000 ms.
    if (!isValidDateValue(v)) throw OverflowError();
    const double whole = std::trunc(v);
    const double frac = std::fabs(v - whole);
    // Rounding can reach a full day and so carry into the next one. Just below the upper limit
    // that gives day kMaxDay + 1, which fromTicks and civilFromTicks reject.
    return static_cast<std::int64_t>(whole) * ticksPerDay +
           std::llround(frac * static_cast<double>(ticksPerDay));
}

DateValue fromTicks(std::int64_t ticks, std::int64_t ticksPerDay) {
    const std::int64_t day = floorDiv(ticks, ticksPerDay);
    if (day < kMinDay || day > kMaxDay) throw OverflowError();
    const double frac =
        static_cast<double>(ticks - day * ticksPerDay) / static_cast<double>(ticksPerDay);
    const double d = static_cast<double>(day);
    // Below day 0 the fraction is subtracted, the mirror of toTicks: -64800000 ms is day -1 with
    // 0.25 left, giving -1.25.
    return day >= 0 ? d + frac : d - frac;
}

CivilTime civilFromTicks(std::int64_t ticks, std::int64_t ticksPerDay) {
    const std::int64_t day = floorDiv(ticks, ticksPerDay);
    if (day < kMinDay || day > kMaxDay) throw OverflowError();
    std::int64_t rest = ticks - day * ticksPerDay;
    CivilTime c;
    civilFromDays(day + kEpochDays, c.year, c.month, c.day);
    // Only millisecond ticks carry a sub-second part; after this step rest is in seconds for both
    // scales.
    if (ticksPerDay == kMsPerDay) {
        c.millisecond = static_cast<int>(rest % 1000);
        rest /= 1000;
    }
    c.second = static_cast<int>(rest % 60);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.hour = static_cast<int>(rest / 3600);
    return c;
}

}  // namespace

bool isValidDateValue(double v) {
    // The lower bound is one day below kMinDay, exclusive, because times on the first day lie
    // further from zero: -657434.75 is still 0100-01-01.
    return std::isfinite(v) && v > static_cast<double>(kMinDay - 1) &&
           v < static_cast<double>(kMaxDay + 1);
}

DateValue toDateValue(const CivilTime& t) {
    // The date fields must give a valid day by themselves; the time is added afterwards as ticks,
    // so hour 25 moves into the next day.
    const std::int64_t day = serialDay(t.year, t.month, t.day);
    const std::int64_t ms =
        ((static_cast<std::int64_t>(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 +
        t.millisecond;
    return fromTicks(day * kMsPerDay + ms, kMsPerDay);
}

CivilTime toCivil(DateValue v) {
    return civilFromTicks(toTicks(v, kMsPerDay), kMsPerDay);
}

CivilTime toCivilSeconds(DateValue v) {
    return civilFromTicks(toTicks(v, kSecPerDay), kSecPerDay);
}

int expandTwoDigitYear(int year) {
    if (year >= 0 && year <= 29) return year + 2000;
    if (year >= 30 && year <= 99) return year + 1900;
    return year;
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

DateValue dateSerial(int year, int month, int day) {
    // The two-digit rule is applied before months carry: year 0, month 0 is read as 2000 and then
    // becomes December 1999.
    return static_cast<double>(serialDay(expandTwoDigitYear(year), month, day));
}

DateValue timeSerial(int hour, int minute, int second) {
    const std::int64_t s =
        (static_cast<std::int64_t>(hour) * 60 + minute) * 60 + static_cast<std::int64_t>(second);
    // A total of -3600 seconds is day -1 with 82800 seconds left, that is 1899-12-29 23:00.
    return fromTicks(s, kSecPerDay);
}

// Days and shorter units have a fixed length and are added as ticks. Months and years change the
// calendar fields and put the time of day back unchanged.
DateValue dateAdd(DateUnit unit, std::int64_t n, DateValue v) {
    std::int64_t perUnit = 0;
    switch (unit) {
        case DateUnit::Day:
            perUnit = kMsPerDay;
            break;
        case DateUnit::Hour:
            perUnit = 3'600'000;
            break;
        case DateUnit::Minute:
            perUnit = 60'000;
            break;
        case DateUnit::Second:
            perUnit = 1'000;
            break;
        case DateUnit::Year:
        case DateUnit::Month: {
            const std::int64_t ticks = toTicks(v, kMsPerDay);
            const std::int64_t day = floorDiv(ticks, kMsPerDay);
            const std::int64_t timeMs = ticks - day * kMsPerDay;
            int y = 0, m = 0, d = 0;
            civilFromDays(day + kEpochDays, y, m, d);
            // The whole valid span is 118800 months, so a larger n cannot succeed; the test also
            // keeps n * 12 small.
            if (std::llabs(n) > 120'000) throw OverflowError();
            const std::int64_t months = unit == DateUnit::Year ? n * 12 : n;
            const std::int64_t m0 = m - 1 + months;
            const std::int64_t ny = y + floorDiv(m0, 12);
            const int nm = static_cast<int>(m0 - floorDiv(m0, 12) * 12) + 1;
            if (ny < 100 || ny > 9999) throw OverflowError();
            // Without the clamp serialDay would carry 31 January plus one month into March.
            const int nd = std::min(d, daysInMonth(static_cast<int>(ny), nm));
            return fromTicks(serialDay(ny, nm, nd) * kMsPerDay + timeMs, kMsPerDay);
        }
    }
    // No n larger than the valid span in this unit can give a valid date, and the limit keeps n *
    // perUnit within 64 bits.
    if (std::llabs(n) > (kMaxDay - kMinDay + 1) * (kMsPerDay / perUnit)) throw OverflowError();
    // Ticks make the step right below zero: -1.25 plus 18 hours is 0.0, whereas adding 0.75 to the
    // double would give -0.5.
    return fromTicks(toTicks(v, kMsPerDay) + n * perUnit, kMsPerDay);
}

// Cuts without rounding, unlike dayOf: for 0.999999 this gives day 0, while dayOf rounds up to
// midnight of the 31st.
DateValue datePart(DateValue v) {
    if (!isValidDateValue(v)) throw OverflowError();
    return std::trunc(v) + 0.0;  // + 0.0 turns -0.0 into 0.0
}

double timePart(DateValue v) {
    if (!isValidDateValue(v)) throw OverflowError();
    return std::fabs(v - std::trunc(v));
}

int yearOf(DateValue v) {
    return toCivilSeconds(v).year;
}
int monthOf(DateValue v) {
    return toCivilSeconds(v).month;
}
int dayOf(DateValue v) {
    return toCivilSeconds(v).day;
}
int hourOf(DateValue v) {
    return toCivilSeconds(v).hour;
}
int minuteOf(DateValue v) {
    return toCivilSeconds(v).minute;
}
int secondOf(DateValue v) {
    return toCivilSeconds(v).second;
}

int weekdayOf(DateValue v) {
    // Uses the rounded day, so the weekday agrees with dayOf just before midnight.
    const std::int64_t day = floorDiv(toTicks(v, kSecPerDay), kSecPerDay);
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((day % 7) + 7 + 6) % 7) + 1;
}

int dayOfYear(DateValue v) {
    const CivilTime c = toCivilSeconds(v);
    return static_cast<int>(daysFromCivil(c.year, c.month, c.day) - daysFromCivil(c.year, 1, 1)) +
           1;
}

double secondsBetween(DateValue a, DateValue b) {
    // Subtracting the doubles would be wrong across day 0: from -1.25 to 0.0 is 64800 seconds, not
    // 1.25 days.
    return static_cast<double>(toTicks(b, kMsPerDay) - toTicks(a, kMsPerDay)) / 1000.0;
}

}  // namespace tolvane
