/*
 * Checks date values: doubles whose whole part counts days from 1899-12-30 and whose fraction is
 * the time of day, counted forward even on negative days. Anchor rows pin the conversion to and
 * from civil time, and the remaining tests cover rounding, carrying, limits, date arithmetic and
 * the accessors. Values on both sides of day zero recur because plain arithmetic on the doubles
 * breaks down there.
 */
#include "core/DateValue.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "civil_print.h"
#include "support/CaseNames.h"

namespace tolvane {
namespace {

CivilTime civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CivilTime{y, mo, d, h, mi, s, ms};
}

struct Anchor {
    CivilTime time;
    double value;
};

void PrintTo(const Anchor& c, std::ostream* os) {
    PrintTo(c.time, os);
}

class DateValueAnchors : public ::testing::TestWithParam<Anchor> {};

TEST_P(DateValueAnchors, ConvertsBothWays) {
    const Anchor& a = GetParam();
    EXPECT_DOUBLE_EQ(toDateValue(a.time), a.value);
    EXPECT_EQ(toCivil(a.value), a.time);
}

// For -2.75, day -2 is 28 December and 0.75 of a day is 18:00. 1 January 1900 is 2, so 28 February
// is 2 + 30 + 28 = 60 and 1 March follows at 61 with no 29 February between. The first and last
// valid days are here too.
INSTANTIATE_TEST_SUITE_P(
    Table, DateValueAnchors,
    ::testing::Values(Anchor{civil(1899, 12, 30), 0.0}, Anchor{civil(1900, 1, 1), 2.0},
                      Anchor{civil(1899, 12, 30, 6), 0.25},
                      Anchor{civil(1899, 12, 29, 6), -1.25},  // fraction counts forward
                      Anchor{civil(1899, 12, 29), -1.0}, Anchor{civil(1899, 12, 28, 18), -2.75},
                      Anchor{civil(1900, 2, 28), 60.0},  // 1900 is not a leap year
                      Anchor{civil(1900, 3, 1), 61.0}, Anchor{civil(2000, 2, 29), 36585.0},
                      Anchor{civil(2000, 3, 1), 36586.0}, Anchor{civil(1970, 1, 1), 25569.0},
                      Anchor{civil(100, 1, 1), -657434.0},
                      Anchor{civil(9999, 12, 31, 12), 2958465.5}),
    tolvane::test::CaseName{});

// Rounding can change more than the last field: 23:59:59.9999 becomes midnight of the next day.
// The same 0.6 seconds is 600 ms in toCivil but rounds up to 1 second in toCivilSeconds.
TEST(DateValue, ToCivilRoundsToMillisecondsAndSecondsAndCarries) {
    const double almostMidnight = 1.0 - 0.0001 / 86400.0;  // 23:59:59.9999
    EXPECT_EQ(toCivil(almostMidnight), civil(1899, 12, 31));
    EXPECT_EQ(toCivilSeconds(2.0 + 0.6 / 86400.0), civil(1900, 1, 1, 0, 0, 1));
    EXPECT_EQ(toCivil(2.0 + 0.6 / 86400.0), civil(1900, 1, 1, 0, 0, 0, 600));
    // On a negative day the carry goes to the next calendar day (day -1 + 1 = day 0).
    EXPECT_EQ(toCivil(-1.0 - almostMidnight), civil(1899, 12, 30));
}

// Parts outside their usual range carry over instead of failing: 63 seconds make 1:03, month 13 is
// January of the next year, and day 0 is the last day of the month before. One second before day
// zero is 23:59:59 on 29 December. Years 29 and 30 are again the two sides of the century split.
TEST(DateValue, SerialsCarryOverflow) {
    EXPECT_DOUBLE_EQ(timeSerial(12, 20, 63), timeSerial(12, 21, 3));
    EXPECT_EQ(toCivil(timeSerial(12, 20, 63)), civil(1899, 12, 30, 12, 21, 3));
    EXPECT_EQ(toCivil(timeSerial(25, 0, 0)), civil(1899, 12, 31, 1));
    EXPECT_EQ(toCivil(timeSerial(0, 0, -1)), civil(1899, 12, 29, 23, 59, 59));
    EXPECT_DOUBLE_EQ(dateSerial(2023, 13, 1), dateSerial(2024, 1, 1));
    EXPECT_DOUBLE_EQ(dateSerial(2024, 3, 0), dateSerial(2024, 2, 29));
    EXPECT_DOUBLE_EQ(dateSerial(2023, 0, 15), dateSerial(2022, 12, 15));
    EXPECT_DOUBLE_EQ(dateSerial(29, 1, 1), dateSerial(2029, 1, 1));
    EXPECT_DOUBLE_EQ(dateSerial(30, 1, 1), dateSerial(1930, 1, 1));
    EXPECT_EQ(toCivil(toDateValue(civil(2024, 1, 1, 23, 59, 60))), civil(2024, 1, 2));
}

TEST(DateValue, OutOfRangeThrowsOverflow) {
    EXPECT_THROW(dateSerial(10000, 1, 1), OverflowError);
    // Day 0 of January 100 is 31 December 99, one day before the range starts.
    EXPECT_THROW(dateSerial(100, 1, 0), OverflowError);
    EXPECT_THROW(toCivil(2958466.0), OverflowError);
    EXPECT_THROW(toCivil(std::nan("")), OverflowError);
    EXPECT_THROW(dateAdd(DateUnit::Day, 1, dateSerial(9999, 12, 31)), OverflowError);
    EXPECT_FALSE(isValidDateValue(-657435.0));
    // Valid although it is below -657434: the fraction counts forward, so this is late on the
    // first valid day.
    EXPECT_TRUE(isValidDateValue(-657434.99));
}

struct AddCase {
    DateUnit unit;
    std::int64_t n;
    CivilTime from;
    CivilTime to;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    // Indexed by the numeric value of DateUnit, so the order of these names must follow the
    // enumerators.
    static const char* const units[] = {"years", "months", "days", "hours", "minutes", "seconds"};
    *os << c.n << " " << units[static_cast<int>(c.unit)] << " from ";
    PrintTo(c.from, os);
}

class DateAddTable : public ::testing::TestWithParam<AddCase> {};

TEST_P(DateAddTable, MovesOnTheRealTimeLine) {
    const AddCase& c = GetParam();
    EXPECT_EQ(toCivil(dateAdd(c.unit, c.n, toDateValue(c.from))), c.to);
}

// Adding fractions directly would fail across day zero. 29 December 23:00 is about -1.9583; adding
// 1/24 gives -1.9167, which is 22:00, while the real next hour is 0.0. Months and years keep the
// day where they can and otherwise use the month's last day: 31 January plus one month is 29
// February 2024.
INSTANTIATE_TEST_SUITE_P(
    Table, DateAddTable,
    ::testing::Values(
        AddCase{DateUnit::Second, 61, civil(2024, 12, 31, 23, 59, 30), civil(2025, 1, 1, 0, 0, 31)},
        AddCase{DateUnit::Minute, -90, civil(2024, 3, 1, 0, 30), civil(2024, 2, 29, 23, 0)},
        AddCase{DateUnit::Hour, 5, civil(2024, 1, 1, 22), civil(2024, 1, 2, 3)},
        AddCase{DateUnit::Hour, 1, civil(1899, 12, 29, 23), civil(1899, 12, 30, 0)},
        AddCase{DateUnit::Hour, -1, civil(1899, 12, 30, 0), civil(1899, 12, 29, 23)},
        AddCase{DateUnit::Day, -1, civil(1899, 12, 30, 6), civil(1899, 12, 29, 6)},
        AddCase{DateUnit::Month, 1, civil(2024, 1, 31, 8), civil(2024, 2, 29, 8)},
        AddCase{DateUnit::Month, -13, civil(2024, 3, 31), civil(2023, 2, 28)},
        AddCase{DateUnit::Year, 1, civil(2024, 2, 29), civil(2025, 2, 28)}),
    tolvane::test::CaseName{});

TEST(DateValue, AccessorsAndParts) {
    const double v = toDateValue(civil(2024, 7, 14, 13, 5, 9));
    EXPECT_EQ(yearOf(v), 2024);
    EXPECT_EQ(monthOf(v), 7);
    EXPECT_EQ(dayOf(v), 14);
    EXPECT_EQ(hourOf(v), 13);
    EXPECT_EQ(minuteOf(v), 5);
    EXPECT_EQ(secondOf(v), 9);
    EXPECT_EQ(weekdayOf(v), 1);    // a Sunday
    EXPECT_EQ(weekdayOf(0.0), 7);  // 1899-12-30 was a Saturday
    EXPECT_EQ(weekdayOf(-1.25), 6);
    EXPECT_EQ(dayOfYear(dateSerial(2024, 12, 31)), 366);
    // The day part is cut toward zero; rounding down would give -2.
    EXPECT_DOUBLE_EQ(datePart(-1.25), -1.0);
    EXPECT_DOUBLE_EQ(timePart(-1.25), 0.25);
    EXPECT_DOUBLE_EQ(timePart(2.75), 0.75);
    // From 29 to 30 December, both at 06:00, is one day, though the doubles differ by 1.5.
    EXPECT_DOUBLE_EQ(secondsBetween(-1.25, 0.25), 86400.0);
    // Seconds round to the nearest: 12:00:59.6 reads as 12:01:00.
    EXPECT_EQ(minuteOf(0.5 + 59.6 / 86400.0), 1);
}

}  // namespace
}  // namespace tolvane
