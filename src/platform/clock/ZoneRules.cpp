/*
 * Converts between milliseconds since 1970 UTC and civil time, leaving calendar and zone
 * arithmetic to the C library. Local time is handled in two ways: by the zone rules in force, or
 * at a fixed offset from the caller, which is a plain shift around the UTC conversions.
 */
#include "platform/clock/ZoneRules.h"

#include <ctime>

namespace tolvane::platform {

namespace {
// Rounds down where plain division rounds toward zero: -1 by 1000 gives -1, not 0. The millisecond
// part is then -1 + 1000 = 999, so it stays within 0 to 999 before 1970 too.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

CivilTime fromTm(const std::tm& tm, int ms) {
    return CivilTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     ms};
}

std::tm toTm(const CivilTime& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // Leaves it to mktime to find out whether summer time applies.
    tm.tm_isdst = -1;
    return tm;
}
}  // namespace

CivilTime utcCivilFromEpochMs(std::int64_t epochMs) {
    const std::int64_t secs = floorDiv(epochMs, 1000);
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fromTm(tm, static_cast<int>(epochMs - secs * 1000));
}

// timegm carries a day past the month's end onward: 30 February 2023 counts as 2 March.
std::int64_t epochMsFromUtcCivil(const CivilTime& utc) {
    std::tm tm = toTm(utc);
    tm.tm_isdst = 0;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + utc.millisecond;
}

CivilTime localCivilFromEpochMs(std::int64_t epochMs) {
    tzset();  // a TZ changed since the last call takes effect now
    const std::int64_t secs = floorDiv(epochMs, 1000);
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fromTm(tm, static_cast<int>(epochMs - secs * 1000));
}

std::int64_t epochMsFromLocalCivil(const CivilTime& local) {
    tzset();
    std::tm tm = toTm(local);
    return static_cast<std::int64_t>(mktime(&tm)) * 1000 + local.millisecond;
}

std::int32_t utcOffsetMinutesAt(std::int64_t epochMs) {
    tzset();
    const std::time_t t = static_cast<std::time_t>(floorDiv(epochMs, 1000));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    // tm_gmtoff is in seconds east of UTC, so 19800 gives 330.
    return static_cast<std::int32_t>(tm.tm_gmtoff / 60);
}

// Shifts the instant and reads it as UTC: 23:30 UTC at offset 60 gives 00:30 on the next day.
CivilTime civilAtOffset(std::int64_t epochMs, std::int32_t utcOffsetMinutes) {
    return utcCivilFromEpochMs(epochMs + std::int64_t{utcOffsetMinutes} * 60'000);
}

std::int64_t epochMsFromLocalCivil(const CivilTime& local, std::int32_t utcOffsetMinutes) {
    return epochMsFromUtcCivil(local) - std::int64_t{utcOffsetMinutes} * 60'000;
}

// The date is taken at the same offset as the time. At 23:30 UTC with offset 60 the local date is
// already the next day, so asking for 00:31 moves the clock one minute, not a day back.
std::int64_t epochMsForLocalTimeOfDay(std::int64_t nowMs, int hour, int minute, int second,
                                      int millisecond, std::int32_t utcOffsetMinutes) {
    CivilTime t = withTimeOfDay(civilAtOffset(nowMs, utcOffsetMinutes), hour, minute, second);
    // Must follow withTimeOfDay, which sets the milliseconds to zero.
    t.millisecond = millisecond;
    return epochMsFromLocalCivil(t, utcOffsetMinutes);
}

std::int64_t epochMsForLocalDate(std::int64_t nowMs, int year, int month, int day) {
    // One offset serves to take the present time apart and to put it together again, so the time
    // of day carries over to the millisecond.
    const std::int32_t offset = utcOffsetMinutesAt(nowMs);
    return epochMsFromLocalCivil(withDate(civilAtOffset(nowMs, offset), year, month, day), offset);
}

CivilTime withTimeOfDay(CivilTime t, int hour, int minute, int second) {
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = 0;
    return t;
}

CivilTime withDate(CivilTime t, int year, int month, int day) {
    t.year = year;
    t.month = month;
    t.day = day;
    return t;
}

}  // namespace tolvane::platform
