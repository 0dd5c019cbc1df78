// The hub's text rules that need no window: power texts, the shutdown clock, the satellite
// time of day and the time a sync sets.
#include <gtest/gtest.h>

#include <ostream>

#include "hub/HubTexts.h"
#include "support/CaseNames.h"

namespace tolvane::hub {
namespace {

// One power record and the whole text expected for it. The charge is an unsigned byte, so 255 is
// its top value, while the seconds are signed so that -1 can stand for an unknown time.
struct BatteryCase {
    std::uint8_t percent;
    std::int32_t seconds;
    const char* text;
};

// googletest finds this by argument-dependent lookup and uses it in failure messages. The cast to
// int matters: a uint8_t goes to a stream as a character, so 80 would print as "P".
void PrintTo(const BatteryCase& c, std::ostream* os) {
    *os << int(c.percent) << " percent " << c.seconds << " s";
}

class BatteryTextTest : public ::testing::TestWithParam<BatteryCase> {};

// The line status is 0 in every case, the mains one included, so the differences between the texts
// come from the charge and the seconds alone.
TEST_P(BatteryTextTest, ChargeHoursAndMinutes) {
    const BatteryCase& c = GetParam();
    platform::PowerStatusRecord r;
    r.acLineStatus = 0;
    r.batteryPercent = c.percent;
    r.batteryLifeSeconds = c.seconds;
    EXPECT_EQ(batteryText(r), c.text);
}

// The time goes through hours rounded to two decimals, then the hundredths become rounded minutes.
// 5400 s is 1.50 h, and 50 hundredths give 30 minutes; 60 s is 0.02 h, which gives 1.2 and so 01.
// The -1 row rounds to zero hours but keeps its minus sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatteryTextTest,
    ::testing::Values(BatteryCase{80, 5400, "80% - 1h30m  Battery Time Remaining"},
                      BatteryCase{55, 45000, "55% - 12h30m  Battery Time Remaining"},
                      BatteryCase{7, 60, "7% - 0h01m  Battery Time Remaining"},
                      // 3599 s is 1.00 h to two decimals: minute part 00.
                      BatteryCase{90, 3599, "90% - 1h00m  Battery Time Remaining"},
                      // Mains without a battery: unknown charge and time.
                      BatteryCase{255, -1, "255% - -0h00m  Battery Time Remaining"},
                      // A failed read leaves the record at zero.
                      BatteryCase{0, 0, "0% - 0h00m  Battery Time Remaining"},
                      // 0.99 h: 99 hundredths give 59.4, so 59 minutes.
                      BatteryCase{10, 3564, "10% - 0h59m  Battery Time Remaining"},
                      // 18 s is exactly half a hundredth of an hour: it goes up.
                      BatteryCase{1, 18, "1% - 0h01m  Battery Time Remaining"}),
    tolvane::test::CaseName{});

// A status other than 0 and 1 gives no value rather than an empty text, so a caller has to test
// the result before using it.
TEST(PowerSourceText, MainsBatteryAndUnknown) {
    EXPECT_EQ(powerSourceText(1), "Tolvane Time Server Running On AC Power");
    EXPECT_EQ(powerSourceText(0), "Tolvane Time Server Running On Batteries !!!");
    EXPECT_EQ(powerSourceText(255), std::nullopt);
    EXPECT_EQ(powerSourceText(2), std::nullopt);
}

// 99999 ms is 99.999 s, which is 1 minute and 39.999 s. Hours and minutes are padded to two
// digits, the seconds are not.
TEST(ShutdownClockText, CounterAsMilliseconds) {
    const FormatLocale loc;
    EXPECT_EQ(shutdownClockText(99999, loc), "00:01:39.999");
    EXPECT_EQ(shutdownClockText(100000, loc), "00:01:40.000");
    EXPECT_EQ(shutdownClockText(98899, loc), "00:01:38.899");
    // "##.000" shows no leading zero before the seconds.
    EXPECT_EQ(shutdownClockText(3600000 + 61001, loc), "01:01:1.001");
    EXPECT_EQ(shutdownClockText(1, loc), "00:00:.001");
    // Only the decimal mark follows the locale; the colons stay as they are.
    FormatLocale comma;
    comma.decimalSeparator = ',';
    EXPECT_EQ(shutdownClockText(99999, comma), "00:01:39,999");
}

// The first six characters are the time, and a fraction after them is ignored.
TEST(SatelliteTimeOfDay, SixDigitsOfATimeOfDay) {
    EXPECT_EQ(satelliteTimeOfDay("122036"), (TimeOfDay{12, 20, 36}));
    EXPECT_EQ(satelliteTimeOfDay("122036.00"), (TimeOfDay{12, 20, 36}));
    EXPECT_EQ(satelliteTimeOfDay("000000.000"), (TimeOfDay{0, 0, 0}));
    EXPECT_EQ(satelliteTimeOfDay("235959"), (TimeOfDay{23, 59, 59}));
    // These fail in turn on length, a letter, hour 24, minute 60, second 60, commas and a leading
    // space. A second of 60 is refused, so a leap second has no time of day here.
    for (const char* bad :
         {"", "12203", "1220a6", "242036", "126036", "122060", ",,,,,,", " 12036"})
        EXPECT_EQ(satelliteTimeOfDay(bad), std::nullopt) << bad;
}

// "7:" has the right length but a character that is no digit, and "123" is refused rather than cut
// to its first two digits.
TEST(TwoDigitNumber, OnlyTwoDigits) {
    EXPECT_EQ(twoDigitNumber("07"), 7);
    EXPECT_EQ(twoDigitNumber("59"), 59);
    EXPECT_EQ(twoDigitNumber("7"), std::nullopt);
    EXPECT_EQ(twoDigitNumber(""), std::nullopt);
    EXPECT_EQ(twoDigitNumber("7:"), std::nullopt);
    EXPECT_EQ(twoDigitNumber("123"), std::nullopt);
}

// The inputs are plain ints because the minute may be outside 0 to 59 before the carry.
struct SyncCase {
    int h, m, s, offset;
    TimeOfDay expected;
};

void PrintTo(const SyncCase& c, std::ostream* os) {
    *os << c.h << ":" << c.m << ":" << c.s << " plus " << c.offset;
}

class SyncTimeTest : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SyncTimeTest, OffsetCarriesIntoMinuteAndHour) {
    const SyncCase& c = GetParam();
    EXPECT_EQ(syncTimeOfDay(c.h, c.m, c.s, c.offset), c.expected);
}

// Carries run upwards and the hour wraps without reporting a change of day: 23:59:58 plus 3 makes
// second 61, so second 1, minute 60, hour 24, and the result is 00:00:01. Negative minutes borrow
// in the same way: hour 0 with minute -30 gives 23:30.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncTimeTest,
    ::testing::Values(SyncCase{12, 20, 36, 0, {12, 20, 36}}, SyncCase{12, 20, 36, 3, {12, 20, 39}},
                      SyncCase{14, 7, 58, 3, {14, 8, 1}}, SyncCase{13, 59, 59, 1, {14, 0, 0}},
                      SyncCase{23, 59, 58, 3, {0, 0, 1}},
                      // Local time from UTC minus a west offset.
                      SyncCase{1, -60, 0, 0, {0, 0, 0}}, SyncCase{0, -30, 5, 0, {23, 30, 5}}),
    tolvane::test::CaseName{});

TEST(Hhmmss, TwoDigitsEach) {
    EXPECT_EQ(hhmmss({0, 5, 9}), "00:05:09");
    EXPECT_EQ(hhmmss({23, 59, 59}), "23:59:59");
}

}  // namespace
}  // namespace tolvane::hub
