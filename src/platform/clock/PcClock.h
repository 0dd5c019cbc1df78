#pragma once
#include <cstdint>
#include <string>

#include "core/CivilTime.h"

namespace tolvane::platform {

// The outcome of a clock set: a refused set is a failure with its reason, never a success.
struct ClockResult {
    bool ok = true;
    std::string reason;  // empty when ok, else why (e.g. "Operation not permitted")
    static ClockResult success() { return {}; }
    static ClockResult failure(std::string why) { return {false, std::move(why)}; }
};

// The PC clock that windows read and set. Local time follows the C library's zone rules (TZ).
class PcClock {
  public:
    virtual ~PcClock() = default;

    virtual CivilTime nowLocal() const = 0;
    virtual CivilTime nowUtc() const = 0;

    // Sets the local time of day; the local date stays as it is. The time is read at
    // utcOffsetMinutes east of UTC, the offset the caller worked it out with: in the hour that
    // repeats when the clocks go back a local time alone names two instants.
    virtual ClockResult setLocalTime(int hour, int minute, int second, int millisecond,
                                     std::int32_t utcOffsetMinutes) = 0;
    // Sets the local date and time, read at utcOffsetMinutes east of UTC: a time-of-day set
    // whose date the caller chose itself rather than taking the date the PC shows.
    virtual ClockResult setLocalDateTime(const CivilTime& local, std::int32_t utcOffsetMinutes) = 0;
    // Sets the local date; the local time of day stays as it is, at the offset in force now.
    virtual ClockResult setLocalDate(int year, int month, int day) = 0;
    // Sets the system time from a UTC date and time.
    virtual ClockResult setSystemTimeUtc(const CivilTime& utc) = 0;

    // Whether this process holds the right to set the time.
    virtual bool canSetTime() const = 0;
};

}  // namespace tolvane::platform
