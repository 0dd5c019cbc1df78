#pragma once
#include <cstdint>

#include "core/CivilTime.h"

namespace tolvane::platform {

// Conversions between UTC milliseconds since 1970 and civil time, local (the C library's
// rules for the current TZ, read afresh on every call) or UTC.
CivilTime utcCivilFromEpochMs(std::int64_t epochMs);
std::int64_t epochMsFromUtcCivil(const CivilTime& utc);
CivilTime localCivilFromEpochMs(std::int64_t epochMs);
// The UTC instant of a local civil time; in a gap or an overlap the C library's choice holds,
// which depends on its earlier calls. Never use it for a clock set.
std::int64_t epochMsFromLocalCivil(const CivilTime& local);

// The zone's offset from UTC at an instant, in minutes east of UTC (Berlin in summer: 120).
std::int32_t utcOffsetMinutesAt(std::int64_t epochMs);
// The civil time of an instant at a fixed offset from UTC (minutes east).
CivilTime civilAtOffset(std::int64_t epochMs, std::int32_t utcOffsetMinutes);
// The instant of a local civil time read at a fixed offset (minutes east of UTC): one answer
// in the hour that repeats when the clocks go back, and in the hour they skip.
std::int64_t epochMsFromLocalCivil(const CivilTime& local, std::int32_t utcOffsetMinutes);

// What setting the local time of day asks of a clock that reads nowMs: the instant with the
// given time of day on the local date of now, both read at utcOffsetMinutes.
std::int64_t epochMsForLocalTimeOfDay(std::int64_t nowMs, int hour, int minute, int second,
                                      int millisecond, std::int32_t utcOffsetMinutes);
// What setting the local date asks: nowMs moved to that date, its local time of day kept at
// the offset in force at nowMs (setting today's date changes nothing, whatever the hour).
std::int64_t epochMsForLocalDate(std::int64_t nowMs, int year, int month, int day);

// t with its time of day replaced (milliseconds cleared), or with its date replaced: what
// setting the local time of day or the local date asks of a clock.
CivilTime withTimeOfDay(CivilTime t, int hour, int minute, int second);
CivilTime withDate(CivilTime t, int year, int month, int day);

}  // namespace tolvane::platform
