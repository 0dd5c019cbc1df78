// The real PC clock, read only: its readings and its answer to "may this process set the
// time". Sets are tested in clock_without_right.cpp, under capsh, never here.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <cstdlib>

#include "platform/clock/LinuxClock.h"

using namespace tolvane;
using namespace tolvane::platform;

namespace {

TEST(LinuxClock, ReadsUtcAndLocalTime) {
    setenv("TZ", "Asia/Kolkata", 1);  // UTC+5:30, no daylight time
    LinuxClock clock;
    const CivilTime utc = clock.nowUtc();
    const CivilTime local = clock.nowLocal();
    const QDateTime qt = QDateTime::currentDateTimeUtc();
    unsetenv("TZ");
    // Minutes of the day; the three readings lie within a minute of each other.
    auto minutesAfter = [](int later, int earlier) {
        return ((later - earlier) % 1440 + 1440) % 1440;
    };
    const int utcMinutes = utc.hour * 60 + utc.minute;
    const int localMinutes = local.hour * 60 + local.minute;
    const int qtMinutes = qt.time().hour() * 60 + qt.time().minute();
    EXPECT_LE(minutesAfter(qtMinutes, utcMinutes), 1);
    EXPECT_LE(minutesAfter(localMinutes, utcMinutes + 330), 1);  // UTC+5:30
    EXPECT_LE(std::abs(utc.year - qt.date().year()), 1);
}

TEST(LinuxClock, TheRightToSetTheTimeIsTheEffectiveCapability) {
    QFile status("/proc/self/status");
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    bool effective = false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("CapEff:")) continue;
        const unsigned long long caps = line.mid(7).trimmed().toULongLong(nullptr, 16);
        effective = (caps >> 25) & 1;  // CAP_SYS_TIME
    }
    EXPECT_EQ(LinuxClock().canSetTime(), effective);
}

}  // namespace
