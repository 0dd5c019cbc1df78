/*
 * Reads and sets the system's real-time clock through one pair of millisecond functions, with the
 * zone helpers converting to and from civil time. Setting only the time of day or only the date
 * first reads the clock to supply the other part, then writes the whole instant.
 */
#include "platform/clock/LinuxClock.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/clock/ZoneRules.h"

namespace tolvane::platform {

std::int64_t LinuxClock::nowEpochMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

ClockResult LinuxClock::setEpochMs(std::int64_t epochMs) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(epochMs / 1000);
    // The milliseconds left over become nanoseconds: 1500 gives 1 s and 500000000 ns.
    ts.tv_nsec = static_cast<long>((epochMs % 1000) * 1000000);
    if (clock_settime(CLOCK_REALTIME, &ts) != 0) return ClockResult::failure(std::strerror(errno));
    return ClockResult::success();
}

CivilTime LinuxClock::nowLocal() const {
    return localCivilFromEpochMs(nowEpochMs());
}

CivilTime LinuxClock::nowUtc() const {
    return utcCivilFromEpochMs(nowEpochMs());
}

ClockResult LinuxClock::setLocalTime(int hour, int minute, int second, int millisecond,
                                     std::int32_t utcOffsetMinutes) {
    return setEpochMs(epochMsForLocalTimeOfDay(nowEpochMs(), hour, minute, second, millisecond,
                                               utcOffsetMinutes));
}

ClockResult LinuxClock::setLocalDateTime(const CivilTime& local, std::int32_t utcOffsetMinutes) {
    return setEpochMs(epochMsFromLocalCivil(local, utcOffsetMinutes));
}

ClockResult LinuxClock::setLocalDate(int year, int month, int day) {
    return setEpochMs(epochMsForLocalDate(nowEpochMs(), year, month, day));
}

ClockResult LinuxClock::setSystemTimeUtc(const CivilTime& utc) {
    return setEpochMs(epochMsFromUtcCivil(utc));
}

bool LinuxClock::canSetTime() const {
    // Version 3 of the capability interface spreads its bits over two 32-bit words, hence the
    // array and the index macro below. Process id 0 asks about the caller, and a failed query
    // counts as not holding the right.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_TO_INDEX(CAP_SYS_TIME)].effective & CAP_TO_MASK(CAP_SYS_TIME)) != 0;
}

}  // namespace tolvane::platform
