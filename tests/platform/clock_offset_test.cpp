// A local time turned into UTC with a given offset, as every clock set does, in the hours when
// the clocks change: in a fresh process and after the C library has made conversions of its
// own (its choice for an ambiguous local time depends on its earlier calls).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock/ZoneRules.h"
#include "support/ScopedTz.h"

using namespace tolvane;
using namespace tolvane::platform;

namespace {

struct OffsetCase {
    const char* tz;
    std::int64_t utcMs;  // the instant
    CivilTime local;     // its local time
    int offset;          // minutes east of UTC in force then
};

// Fall-back hours twice each (summer then winter time), and the hours around the skipped ones.
const OffsetCase kCases[] = {
    {"Europe/Berlin", 1'729'989'036'000, {2024, 10, 27, 2, 30, 36, 0}, 120},
    {"Europe/Berlin", 1'729'992'636'000, {2024, 10, 27, 2, 30, 36, 0}, 60},
    {"Europe/Berlin", 1'711'845'036'000, {2024, 3, 31, 1, 30, 36, 0}, 60},
    {"Europe/Berlin", 1'711'848'636'000, {2024, 3, 31, 3, 30, 36, 0}, 120},
    {"America/New_York", 1'730'611'836'000, {2024, 11, 3, 1, 30, 36, 0}, -240},
    {"America/New_York", 1'730'615'436'000, {2024, 11, 3, 1, 30, 36, 0}, -300},
    {"America/New_York", 1'710'052'236'000, {2024, 3, 10, 1, 30, 36, 0}, -300},
    {"America/New_York", 1'710'055'836'000, {2024, 3, 10, 3, 30, 36, 0}, -240},
};

// Every case, each conversion after the C library has converted the case's twin (the same
// local time at the other offset) its own way; returns the number of failures.
int checkAll(bool primeFirst) {
    int failures = 0;
    for (const OffsetCase& c : kCases) {
        test::ScopedTz tz(c.tz);
        if (primeFirst) (void)epochMsFromLocalCivil(c.local);  // the library's own pick
        const auto expect = [&](bool ok, const char* what) {
            if (!ok) {
                ++failures;
                ADD_FAILURE() << c.tz << " " << c.utcMs << ": " << what;
            }
        };
        expect(utcOffsetMinutesAt(c.utcMs) == c.offset, "offset in force");
        expect(civilAtOffset(c.utcMs, c.offset) == c.local, "local time at the offset");
        expect(epochMsFromLocalCivil(c.local, c.offset) == c.utcMs, "instant of the local time");
        // A clock 20 minutes slow on the same local date, set to the local time of day.
        const std::int64_t slow = c.utcMs - 20 * 60'000;
        expect(epochMsForLocalTimeOfDay(slow, c.local.hour, c.local.minute, c.local.second, 0,
                                        c.offset) == c.utcMs,
               "time-of-day set");
        // Setting today's date moves nothing.
        expect(epochMsForLocalDate(c.utcMs, c.local.year, c.local.month, c.local.day) == c.utcMs,
               "date set");
    }
    return failures;
}

TEST(LocalTimeAtAnOffset, AfterEarlierConversions) {
    checkAll(false);
    checkAll(true);
}

TEST(LocalTimeAtAnOffset, InAFreshProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child runs the test binary afresh
    EXPECT_EXIT(std::exit(checkAll(false) == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(LocalTimeAtAnOffset, TheTimeOfDayCarriesMillisecondsAndKeepsTheDate) {
    test::ScopedTz tz("UTC0");
    const std::int64_t now = 1'710'505'236'000;  // 2024-03-15 12:20:36 UTC
    const std::int64_t set = epochMsForLocalTimeOfDay(now, 23, 59, 59, 750, 330);
    // 23:59:59.750 at +5:30 on 15 March (local date at +5:30 of now: still the 15th).
    EXPECT_EQ(civilAtOffset(set, 330), (CivilTime{2024, 3, 15, 23, 59, 59, 750}));
    EXPECT_EQ(set, 1'710'527'399'750);
}

}  // namespace
