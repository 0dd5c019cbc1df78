#pragma once
// The rules that turn a time source's reading into a clock set: which date a time of day
// belongs to, which fraction of the second it carries, how old it is by now, and how far a
// set may move the clock. Plain arithmetic on UTC milliseconds since 1970; no clock, no zone
// database, no I/O: callers hand in what they read (the PC's time, a zone offset).
//
// The GPS sync, the SNTP window and the date set all go through these rules, so that none
// of them can move the PC clock by a day because its date was taken from a PC that is a
// little fast or slow across midnight.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane::hub::clockset {

inline constexpr std::int64_t kDayMs = 86'400'000;
// A set never moves the clock by more than half a day because of the date it chose: the
// nearest of yesterday, today and tomorrow is at most this far from the PC's time.
inline constexpr std::int64_t kHalfDayMs = kDayMs / 2;

// A time of day "hhmmss" with an optional fraction (".2", ".20", ".200"), as a receiver
// sends it: milliseconds since midnight. Digits beyond the milliseconds are dropped. nullopt
// when the first six characters are not a time of day, or the fraction is not digits.
std::optional<std::int64_t> msOfDayFromNmea(std::string_view text);

// The instant that a set of a time of day names: msOfDay (0 to a day; more carries on) read
// at utcOffsetMinutes east of UTC, on whichever of yesterday, today and tomorrow puts it
// nearest to the PC's own time pcNowMs. So a PC a little fast or slow across midnight is set
// by that little, never by a day.
std::int64_t nearestInstant(std::int64_t pcNowMs, std::int64_t msOfDay,
                            std::int32_t utcOffsetMinutes);

// How far a set to toMs moves a clock that reads pcNowMs (positive forward).
inline std::int64_t stepMs(std::int64_t pcNowMs, std::int64_t toMs) {
    return toMs - pcNowMs;
}

// The time a source's reading stands for now: the reading's time plus the time that has
// passed since the reading arrived (loop milliseconds), which is never taken as negative.
std::int64_t msSinceArrival(std::int64_t arrivedLoopMs, std::int64_t nowLoopMs);

// A reading is used for a set only while it is fresh: a receiver sends each second, so a
// time that arrived longer ago than this comes from one that has stopped, or from a talker
// that no longer sends it.
inline constexpr std::int64_t kFreshReadingMs = 1500;
bool isFresh(std::int64_t arrivedLoopMs, std::int64_t nowLoopMs);

// Which of two talkers' times a receiver's reading takes: the combined-GNSS one only when it
// is at least as new as the GPS one and itself fresh. Arrival stamps below 0 mean never.
bool preferGnTime(std::int64_t gnArrivedLoopMs, std::int64_t gpArrivedLoopMs,
                  std::int64_t nowLoopMs);

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// The UTC date of "ddmmyy" and a UTC time of day: the instant, or nullopt when the date is
// not a date. Two-digit years are 2000 to 2099 (a receiver's week roll-over aside).
std::optional<std::int64_t> utcInstantFromNmea(std::string_view ddmmyy, std::int64_t msOfDay);

// The local date of an instant, at the offset the zone rules give for that very instant
// (minutes east of UTC): what the PC's date is when its clock shows that instant.
Date localDateOf(std::int64_t utcMs, std::int32_t utcOffsetMinutesAtInstant);

// What a date set writes. The set keeps the PC's time of day and changes its date; the date
// chosen is the one, among the source's local date and the days either side, that puts the
// PC's time of day nearest to the source's local date and time. So a PC that is right but
// for its date is moved by whole days, and one that is a little fast or slow across midnight
// keeps the date it has (its time is for the time sets to mend), rather than being moved a
// whole day the wrong way.
//   sourceLocalMs: the source's instant plus its zone offset (a local wall-clock reading in
//                  milliseconds since 1970);
//   pcLocalMs:     the PC's local wall-clock reading, the same way.
Date dateForDateSet(std::int64_t sourceLocalMs, std::int64_t pcLocalMs);

// A UTC civil date of a day count (days since 1970-01-01) and back.
Date dateOfDays(std::int64_t days);
std::int64_t daysOfDate(const Date& d);

}  // namespace tolvane::hub::clockset
