/*
 * Tests the timers, the clock and the diagnostics on a virtual loop, where time moves only when a
 * test calls advance or blockFor. Handlers note the loop's time or a number, and the tests compare
 * the whole list, so a missing, extra or late tick shows. No test waits in real time, which makes
 * the expected times exact.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/clock/VirtualClock.h"
#include "platform/diag/Diagnostics.h"
#include "platform/loop/Timer.h"
#include "platform/loop/VirtualLoop.h"

using namespace tolvane;
using namespace tolvane::platform;

TEST(VirtualLoop, TimerTicksOnItsPeriod) {
    VirtualLoop loop;
    Timer t(loop, 300);
    std::vector<std::int64_t> ticks;
    t.setHandler([&] { ticks.push_back(loop.monotonicMs()); });
    // The next tick would come at 1200, so the last 100 ms bring none.
    loop.advance(1000);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{300, 600, 900}));
}

TEST(VirtualLoop, SwitchingOnARunningTimerKeepsItsCountdown) {
    VirtualLoop loop;
    Timer t(loop, 1000);
    std::vector<std::int64_t> ticks;
    t.setHandler([&] { ticks.push_back(loop.monotonicMs()); });
    loop.advance(600);
    t.setEnabled(true);  // already on: nothing restarts
    // This takes the loop to 1100. The timer was 600 ms into its interval and ticks at 1000; a
    // restart at 600 would have moved the tick to 1600.
    loop.advance(500);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000}));
    t.setEnabled(false);
    loop.advance(100);
    t.setEnabled(true);  // off to on: a fresh interval from now (1200)
    // The loop reaches 2700: the tick comes at 1200 + 1000 = 2200, and the one after it would be
    // due at 3200.
    loop.advance(1500);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{1000, 2200}));
}

TEST(VirtualLoop, BlockingWaitSwallowsTicksAndDeliversOneLate) {
    VirtualLoop loop;
    Timer clock(loop, 1000);
    Timer strike(loop, 5000);
    std::vector<std::int64_t> ticks;
    clock.setHandler([&] { ticks.push_back(loop.monotonicMs()); });
    strike.setHandler([&] {
        // Switched off before the wait, so that the strike runs once and does not come due again
        // during its own 71 seconds.
        strike.setEnabled(false);
        loop.blockFor(71'000);  // a 71-second hour strike
    });
    loop.advance(78'500);
    // The clock (made first) ticks at 5 s, then the strike holds the thread until 76 s:
    // the ticks of 6 to 75 s are lost, one comes late at 76 s, and the phase is kept.
    EXPECT_EQ(ticks,
              (std::vector<std::int64_t>{1000, 2000, 3000, 4000, 5000, 76000, 77000, 78000}));
}

TEST(VirtualLoop, TimersDueTogetherFireInCreationOrder) {
    VirtualLoop loop;
    std::vector<int> order;
    Timer a(loop, 500), b(loop, 250);
    a.setHandler([&] { order.push_back(1); });
    b.setHandler([&] { order.push_back(2); });
    loop.advance(500);
    // b is alone at 250. At 500 both are due, and a goes first because it was made first, although
    // b has the shorter period.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 2}));
}

TEST(VirtualLoop, ATimerDestroyedInsideAnotherTickDoesNotFire) {
    VirtualLoop loop;
    auto victim = std::make_unique<Timer>(loop, 100);
    int victimTicks = 0;
    victim->setHandler([&] { ++victimTicks; });
    Timer killer(loop, 100);
    killer.setHandler([&] { victim.reset(); });
    loop.advance(100);  // victim (made first) ticks, then killer removes it
    loop.advance(500);
    EXPECT_EQ(victimTicks, 1);
}

TEST(VirtualClock, RunsWithTheLoopAndRecordsSets) {
    // The local day checked below depends on the zone. The start is 22:13:20 UTC, so a zone two
    // hours ahead would already have the 15th.
    setenv("TZ", "UTC", 1);
    VirtualLoop loop;
    VirtualClock clock(loop, 1'700'000'000'000);  // 2023-11-14 22:13:20 UTC
    loop.advance(1500);
    CivilTime now = clock.nowUtc();
    // 1.5 seconds after 22:13:20.000 is 22:13:21.500.
    EXPECT_EQ(now.second, 21);
    EXPECT_EQ(now.millisecond, 500);
    ASSERT_TRUE(clock.setLocalTime(12, 20, 36, 0, 0).ok);
    EXPECT_EQ(clock.nowLocal().hour, 12);
    EXPECT_EQ(clock.nowLocal().day, 14);
    clock.setAllowSet(false);
    ClockResult refused = clock.setLocalDate(2024, 1, 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "Operation not permitted");
    EXPECT_EQ(clock.nowLocal().year, 2023);
    // The refused set is recorded as well, marked as not accepted, while the clock itself keeps
    // its year.
    ASSERT_EQ(clock.sets().size(), 2u);
    EXPECT_TRUE(clock.sets()[0].accepted);
    EXPECT_FALSE(clock.sets()[1].accepted);
}

TEST(Diagnostics, ReportsEachKindAtMostOnceAMinute) {
    VirtualLoop loop;
    std::ostringstream err;
    Diagnostics diag(loop, err);
    EXPECT_TRUE(diag.report("time", "could not set 12:20:36"));
    loop.advance(30'000);
    // The minute is counted for each kind on its own, so the "log" report right after this one
    // goes through.
    EXPECT_FALSE(diag.report("time", "could not set 12:21:36"));
    EXPECT_TRUE(diag.report("log", "could not write the log"));
    loop.advance(30'000);
    // Exactly 60 seconds after the first "time" report it is allowed again. The one held back at
    // 30 seconds did not start a new minute, and it is not among the three counted below.
    EXPECT_TRUE(diag.report("time", "could not set 12:22:36"));
    EXPECT_EQ(diag.reported().size(), 3u);
    EXPECT_NE(err.str().find("12:22:36"), std::string::npos);
}
