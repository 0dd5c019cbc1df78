/*
 * Turns receiver texts and millisecond readings into the day or instant that a clock set uses,
 * with integer arithmetic and no shared state. A text is checked and reduced to milliseconds since
 * midnight, then joined to a given date or to the nearest day; civil dates come from day counts
 * since 1970. Counts before 1970 are negative, so the day splits go through the flooring helpers.
 * When two candidate days are equally near, the one tried first, today or the source's day, is
 * kept.
 */
#include "hub/ClockSetRules.h"

#include <cstdlib>

namespace tolvane::hub::clockset {

namespace {

// Rounds down where C++ division rounds toward zero: floorDiv(-1, 86400000) is -1, so an instant
// just before 1970 falls on the day before it. b must not be 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) {
    return a - floorDiv(a, b) * b;
}

// An empty text reads 0. The callers pass two characters or at most nine, so v stays within an
// int.
std::optional<int> digits(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<std::int64_t> msOfDayFromNmea(std::string_view text) {
    if (text.size() < 6) return std::nullopt;
    const auto h = digits(text.substr(0, 2));
    const auto m = digits(text.substr(2, 2));
    const auto s = digits(text.substr(4, 2));
    // Second 60 is a leap second, which a receiver may send.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) return std::nullopt;
    std::int64_t ms = (std::int64_t{*h} * 3600 + *m * 60 + *s) * 1000;
    std::string_view rest = text.substr(6);
    if (rest.empty()) return ms;
    if (rest.front() != '.') return std::nullopt;
    rest.remove_prefix(1);
    if (rest.size() > 9 || !digits(rest)) return std::nullopt;
    // ".25" adds 200 and then 50; ".2567" adds 200, 50 and 6, and the 7 is dropped.
    int scale = 100;
    for (std::size_t i = 0; i < rest.size() && i < 3; ++i, scale /= 10)
        ms += (rest[i] - '0') * scale;
    return ms;
}

std::int64_t nearestInstant(std::int64_t pcNowMs, std::int64_t msOfDay,
                            std::int32_t utcOffsetMinutes) {
    const std::int64_t offsetMs = std::int64_t{utcOffsetMinutes} * 60'000;
    // The PC's local day at that offset, and the time of day on it.
    const std::int64_t pcLocal = pcNowMs + offsetMs;
    const std::int64_t today = floorDiv(pcLocal, kDayMs) * kDayMs;
    // With the PC at 23:59:59 UTC and a reading of 1000 ms, today's candidate lies 86398 s back
    // and tomorrow's 2 s ahead, so tomorrow's wins.
    std::int64_t best = today + msOfDay - offsetMs;
    for (const std::int64_t day : {today - kDayMs, today + kDayMs}) {
        const std::int64_t candidate = day + msOfDay - offsetMs;
        if (std::llabs(candidate - pcNowMs) < std::llabs(best - pcNowMs)) best = candidate;
    }
    return best;
}

std::int64_t msSinceArrival(std::int64_t arrivedLoopMs, std::int64_t nowLoopMs) {
    return nowLoopMs > arrivedLoopMs ? nowLoopMs - arrivedLoopMs : 0;
}

bool isFresh(std::int64_t arrivedLoopMs, std::int64_t nowLoopMs) {
    return arrivedLoopMs >= 0 && msSinceArrival(arrivedLoopMs, nowLoopMs) <= kFreshReadingMs;
}

bool preferGnTime(std::int64_t gnArrivedLoopMs, std::int64_t gpArrivedLoopMs,
                  std::int64_t nowLoopMs) {
    return isFresh(gnArrivedLoopMs, nowLoopMs) && gnArrivedLoopMs >= gpArrivedLoopMs;
}

Date dateOfDays(std::int64_t days) {
    // Howard Hinnant's civil-from-days.
    const std::int64_t z = days + 719468;
    // Years are counted from 1 March so that a leap day comes last. Day 0 gives era 4, yoe 369 and
    // doy 306, which is 1 January 1970.
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return Date{y, m, d};
}

// Does not check the date: a day past the month's end runs on, so 31 February 2023 gives the count
// of 3 March, which utcInstantFromNmea detects by converting back.
std::int64_t daysOfDate(const Date& date) {
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = date.month > 2 ? date.month - 3 : date.month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::optional<std::int64_t> utcInstantFromNmea(std::string_view ddmmyy, std::int64_t msOfDay) {
    if (ddmmyy.size() != 6) return std::nullopt;
    const auto d = digits(ddmmyy.substr(0, 2));
    const auto m = digits(ddmmyy.substr(2, 2));
    const auto y = digits(ddmmyy.substr(4, 2));
    if (!d || !m || !y || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
    const Date date{2000 + *y, *m, *d};
    // A day past the month's end is no date.
    if (dateOfDays(daysOfDate(date)) != date) return std::nullopt;
    return daysOfDate(date) * kDayMs + msOfDay;
}

Date localDateOf(std::int64_t utcMs, std::int32_t utcOffsetMinutesAtInstant) {
    return dateOfDays(floorDiv(utcMs + std::int64_t{utcOffsetMinutesAtInstant} * 60'000, kDayMs));
}

// With the source at 00:00:02 on the 10th and the PC at 23:59:59, the 10th leaves a gap of 86397 s
// and the 9th one of 3 s, so the 9th is returned.
Date dateForDateSet(std::int64_t sourceLocalMs, std::int64_t pcLocalMs) {
    const std::int64_t sourceDay = floorDiv(sourceLocalMs, kDayMs);
    const std::int64_t pcTimeOfDay = floorMod(pcLocalMs, kDayMs);
    std::int64_t bestDay = sourceDay;
    std::int64_t bestGap = std::llabs(sourceDay * kDayMs + pcTimeOfDay - sourceLocalMs);
    for (const std::int64_t day : {sourceDay - 1, sourceDay + 1}) {
        const std::int64_t gap = std::llabs(day * kDayMs + pcTimeOfDay - sourceLocalMs);
        if (gap < bestGap) {
            bestGap = gap;
            bestDay = day;
        }
    }
    return dateOfDays(bestDay);
}

}  // namespace tolvane::hub::clockset
