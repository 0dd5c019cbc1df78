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

}  // namespace tolvane::platform
