#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock/PcClock.h"
#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

// The PC clock of the tests: it runs with the virtual loop's time, can be set by a test
// and by the code under test, and records every set that the code makes.
class VirtualClock : public PcClock {
  public:
    enum class SetKind { LocalTime, LocalDate, SystemTimeUtc };
    struct SetRecord {
        SetKind kind;
        CivilTime value;         // what was asked (time fields for LocalTime, date for LocalDate)
        std::int64_t toEpochMs;  // the instant the set asked for
        std::int64_t atLoopMs;
        bool accepted;
    };

    // The clock starts at startUtcEpochMs when the loop is at its current time.
    VirtualClock(const EventLoop& loop, std::int64_t startUtcEpochMs);

    CivilTime nowLocal() const override;
    CivilTime nowUtc() const override;
    ClockResult setLocalTime(int hour, int minute, int second, int millisecond,
                             std::int32_t utcOffsetMinutes) override;
    // Recorded as a LocalTime set, with its date.
    ClockResult setLocalDateTime(const CivilTime& local, std::int32_t utcOffsetMinutes) override;
    ClockResult setLocalDate(int year, int month, int day) override;
    ClockResult setSystemTimeUtc(const CivilTime& utc) override;
    bool canSetTime() const override { return allowSet_; }

    // Test controls.
    std::int64_t epochMs() const;
    void setEpochMs(std::int64_t utcEpochMs);            // moves the clock without recording a set
    void setLocalNow(const CivilTime& local);            // the same, from a local civil time
    void setAllowSet(bool allow) { allowSet_ = allow; }  // false: sets fail with EPERM's text
    const std::vector<SetRecord>& sets() const { return sets_; }
    void clearSets() { sets_.clear(); }

  private:
    ClockResult apply(SetKind kind, const CivilTime& asked, std::int64_t newEpochMs);

    const EventLoop& loop_;
    std::int64_t offsetMs_;  // epoch ms = loop ms + offset
    bool allowSet_ = true;
    std::vector<SetRecord> sets_;
};

}  // namespace tolvane::platform
