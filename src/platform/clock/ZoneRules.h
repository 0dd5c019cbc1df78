#pragma once
#include <cstdint>

#include "core/CivilTime.h"

namespace tolvane::platform {

// Conversions between UTC milliseconds since 1970 and civil time, local (the C library's
// rules for the current TZ, read afresh on every call) or UTC.
CivilTime utcCivilFromEpochMs(std::int64_t epochMs);
std::int64_t epochMsFromUtcCivil(const CivilTime& utc);
CivilTime localCivilFromEpochMs(std::int64_t epochMs);
// The UTC instant of a local civil time; in a gap or an overlap the C library's choice holds.
std::int64_t epochMsFromLocalCivil(const CivilTime& local);

// t with its time of day replaced (milliseconds cleared), or with its date replaced: what
// setting the local time of day or the local date asks of a clock.
CivilTime withTimeOfDay(CivilTime t, int hour, int minute, int second);
CivilTime withDate(CivilTime t, int year, int month, int day);

}  // namespace tolvane::platform
