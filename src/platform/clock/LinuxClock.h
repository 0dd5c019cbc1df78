#pragma once
#include "platform/clock/PcClock.h"

namespace tolvane::platform {

// The real PC clock: CLOCK_REALTIME read and set. A set needs CAP_SYS_TIME; without it the
// kernel answers EPERM and the set reports that failure.
class LinuxClock : public PcClock {
  public:
    CivilTime nowLocal() const override;
    CivilTime nowUtc() const override;
    ClockResult setLocalTime(int hour, int minute, int second, int millisecond,
                             std::int32_t utcOffsetMinutes) override;
    ClockResult setLocalDateTime(const CivilTime& local, std::int32_t utcOffsetMinutes) override;
    ClockResult setLocalDate(int year, int month, int day) override;
    ClockResult setSystemTimeUtc(const CivilTime& utc) override;
    bool canSetTime() const override;

  private:
    static std::int64_t nowEpochMs();
    static ClockResult setEpochMs(std::int64_t epochMs);
};

}  // namespace tolvane::platform
