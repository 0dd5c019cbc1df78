/*
 * Simulates a PC clock as the event loop's monotonic time plus one offset. Setting the time
 * changes only that offset, so the clock runs on with the loop from the new value. Sets that can
 * be refused go through apply.
 */
#include "platform/clock/VirtualClock.h"

#include "platform/clock/ZoneRules.h"

namespace tolvane::platform {

// Starting at 1000000 with the loop at 200 makes the offset 999800, so at loop time 700 the clock
// reads 1000500.
VirtualClock::VirtualClock(const EventLoop& loop, std::int64_t startUtcEpochMs)
    : loop_(loop), offsetMs_(startUtcEpochMs - loop.monotonicMs()) {}

std::int64_t VirtualClock::epochMs() const {
    return loop_.monotonicMs() + offsetMs_;
}

void VirtualClock::setEpochMs(std::int64_t utcEpochMs) {
    offsetMs_ = utcEpochMs - loop_.monotonicMs();
}

// Bypasses apply: nothing is recorded and allowSet_ is not consulted.
void VirtualClock::setLocalNow(const CivilTime& local) {
    setEpochMs(epochMsFromLocalCivil(local));
}

CivilTime VirtualClock::nowLocal() const {
    return localCivilFromEpochMs(epochMs());
}

CivilTime VirtualClock::nowUtc() const {
    return utcCivilFromEpochMs(epochMs());
}

ClockResult VirtualClock::apply(SetKind kind, const CivilTime& asked, std::int64_t newEpochMs) {
    // Recorded before the permission check, so a refused attempt leaves its record too.
    sets_.push_back(SetRecord{kind, asked, loop_.monotonicMs(), allowSet_});
    if (!allowSet_) return ClockResult::failure("Operation not permitted");
    setEpochMs(newEpochMs);
    return ClockResult::success();
}

ClockResult VirtualClock::setLocalTime(int hour, int minute, int second) {
    const CivilTime t = withTimeOfDay(nowLocal(), hour, minute, second);
    return apply(SetKind::LocalTime, t, epochMsFromLocalCivil(t));
}

ClockResult VirtualClock::setLocalDate(int year, int month, int day) {
    const CivilTime t = withDate(nowLocal(), year, month, day);
    return apply(SetKind::LocalDate, t, epochMsFromLocalCivil(t));
}

ClockResult VirtualClock::setSystemTimeUtc(const CivilTime& utc) {
    return apply(SetKind::SystemTimeUtc, utc, epochMsFromUtcCivil(utc));
}

}  // namespace tolvane::platform
