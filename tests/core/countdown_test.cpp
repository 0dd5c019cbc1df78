/*
 * Checks how a calendar moment splits into the time left until New Year: whole days after today,
 * plus the rest of today as hours, minutes and seconds. Each table row feeds one moment to all
 * five functions, so their results must agree with each other.
 */
#include "core/Countdown.h"

#include <gtest/gtest.h>

#include <ostream>

#include "civil_print.h"
#include "support/CaseNames.h"

namespace tolvane {
namespace {

struct CountCase {
    CivilTime now;
    int toMidnight, days, hours, minutes, seconds;
};

// GoogleTest finds this overload by argument type and prints the moment instead of raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) {
    PrintTo(c.now, os);
}

class CountdownTable : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountdownTable, SplitsTheTimeToNewYear) {
    const CountCase& c = GetParam();
    EXPECT_EQ(secondsToMidnight(c.now), c.toMidnight);
    EXPECT_EQ(daysLeft(c.now), c.days);
    EXPECT_EQ(hoursLeft(c.now), c.hours);
    EXPECT_EQ(minutesLeft(c.now), c.minutes);
    EXPECT_EQ(secondsLeft(c.now), c.seconds);
}

// Today is not counted in days, so 31 December gives 0, and its midnight gives 24 hours. 29
// February 2024 is day 60 of 366, leaving 306. Milliseconds are ignored: 999 does not alter 36870.
INSTANTIATE_TEST_SUITE_P(
    Table, CountdownTable,
    ::testing::Values(CountCase{{2023, 12, 31, 23, 59, 59}, 1, 0, 0, 0, 1},
                      CountCase{{2023, 12, 31, 0, 0, 0}, 86400, 0, 24, 0, 0},
                      CountCase{{2023, 1, 1, 0, 0, 0}, 86400, 364, 24, 0, 0},
                      CountCase{{2024, 1, 1, 12, 0, 0}, 43200, 365, 12, 0, 0},
                      CountCase{{2024, 2, 29, 10, 0, 1}, 50399, 306, 13, 59, 59},
                      CountCase{{2023, 6, 15, 13, 45, 30, 999}, 36870, 199, 10, 14, 30}),
    tolvane::test::CaseName{});

}  // namespace
}  // namespace tolvane
