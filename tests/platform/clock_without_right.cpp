// The real PC clock in a process without the right to set the time (CAP_SYS_TIME dropped):
// every set is refused by the kernel and reported as a failure with its reason. This file is
// its own program, run by ctest only under `capsh --drop=cap_sys_time` (clock.cmake); it
// checks first that the right is really gone and tries nothing otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock/LinuxClock.h"

using namespace tolvane;
using namespace tolvane::platform;

namespace {

std::int64_t secondsOfDay(const CivilTime& t) {
    return t.hour * 3600 + t.minute * 60 + t.second;
}

TEST(LinuxClockWithoutRight, EverySetIsRefusedWithTheKernelsReason) {
    LinuxClock clock;
    // Never go on with the right to set the time: a mistake here would step the real clock.
    ASSERT_FALSE(clock.canSetTime())
        << "This process holds CAP_SYS_TIME. Run this program only under "
           "capsh --drop=cap_sys_time -- -c '...'; no set was tried.";

    setenv("TZ", "UTC", 1);
    const CivilTime now = clock.nowUtc();
    const ClockResult utc = clock.setSystemTimeUtc(now);
    EXPECT_FALSE(utc.ok);
    EXPECT_EQ(utc.reason, "Operation not permitted");

    const CivilTime local = clock.nowLocal();
    const ClockResult time = clock.setLocalTime(local.hour, local.minute, local.second, 0, 0);
    EXPECT_FALSE(time.ok);
    EXPECT_EQ(time.reason, "Operation not permitted");

    const ClockResult date = clock.setLocalDate(local.year, local.month, local.day);
    EXPECT_FALSE(date.ok);
    EXPECT_EQ(date.reason, "Operation not permitted");

    // The clock still reads the time of day it read before (give or take the test's run).
    const CivilTime after = clock.nowUtc();
    EXPECT_LE((secondsOfDay(after) - secondsOfDay(now) + 86400) % 86400, 5);
}

}  // namespace
