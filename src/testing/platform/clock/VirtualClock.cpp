/*
 * Keeps a settable wall clock as an offset from the loop's monotonic time, so it advances with the
 * loop and a set just replaces the offset. The PC clock setters turn their arguments into a UTC
 * instant and hand it to apply, which decides whether the clock moves. The readers go the other
 * way, from epochMs to civil time.
 */
#include "platform/clock/VirtualClock.h"

#include "platform/clock/ZoneRules.h"

namespace tolvane::platform {

// The loop is held by reference and must outlive the clock. Example: loop at 500 and start 10000
// give offset 9500, so at loop time 700 the clock reads 10200.
VirtualClock::VirtualClock(const EventLoop& loop, std::int64_t startUtcEpochMs)
    : loop_(loop), offsetMs_(startUtcEpochMs - loop.monotonicMs()) {}

std::int64_t VirtualClock::epochMs() const {
    return loop_.monotonicMs() + offsetMs_;
}

void VirtualClock::setEpochMs(std::int64_t utcEpochMs) {
    offsetMs_ = utcEpochMs - loop_.monotonicMs();
}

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
    // Recorded before the permission check, so refused sets are logged too, with accepted false.
    sets_.push_back(SetRecord{kind, asked, newEpochMs, loop_.monotonicMs(), allowSet_});
    if (!allowSet_) return ClockResult::failure("Operation not permitted");
    setEpochMs(newEpochMs);
    return ClockResult::success();
}

ClockResult VirtualClock::setLocalTime(int hour, int minute, int second, int millisecond,
                                       std::int32_t utcOffsetMinutes) {
    const std::int64_t to =
        epochMsForLocalTimeOfDay(epochMs(), hour, minute, second, millisecond, utcOffsetMinutes);
    return apply(SetKind::LocalTime, civilAtOffset(to, utcOffsetMinutes), to);
}

ClockResult VirtualClock::setLocalDateTime(const CivilTime& local, std::int32_t utcOffsetMinutes) {
    return apply(SetKind::LocalTime, local, epochMsFromLocalCivil(local, utcOffsetMinutes));
}

ClockResult VirtualClock::setLocalDate(int year, int month, int day) {
    const std::int64_t to = epochMsForLocalDate(epochMs(), year, month, day);
    // The clock has not moved yet, so the recorded value uses the offset in force before the set.
    return apply(SetKind::LocalDate, civilAtOffset(to, utcOffsetMinutesAt(epochMs())), to);
}

ClockResult VirtualClock::setSystemTimeUtc(const CivilTime& utc) {
    return apply(SetKind::SystemTimeUtc, utc, epochMsFromUtcCivil(utc));
}

}  // namespace tolvane::platform
