/*
 * Checks the time zone helpers against two sources: a fixed zone record for exact arithmetic and
 * limits, and the tz database under a chosen TZ for real places and dates. Both are reached
 * through one Services object, whose zone source starts as the fixed record and changes to the
 * database once a test calls useTz. The virtual clock picks the instant, and with it the season
 * and the local date. Because TZ belongs to the whole process, the fixture saves it before each
 * test and puts it back afterwards.
 */
#include "hub/modTimeZones.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "platform/Services.h"
#include "platform/clock/VirtualClock.h"
#include "platform/clock/ZoneRules.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/timezone/TimeZoneService.h"

using namespace tolvane;
using namespace tolvane::platform;

namespace {

// Seconds and milliseconds are zero, so each instant in the cases is a whole minute.
std::int64_t utcMs(int y, int mo, int d, int h, int mi) {
    return epochMsFromUtcCivil(CivilTime{y, mo, d, h, mi, 0, 0});
}

// Services with a virtual PC clock and either a fixed zone record or the tz database.
class ZoneFixture : public ::testing::Test {
  protected:
    // Services holds pointers to members of this fixture, so it must not be used after the test
    // object is gone. Tests get the fixed record unless they call useTz.
    ZoneFixture() : clock(loop, utcMs(2026, 7, 1, 12, 0)), tzdb(clock) {
        services.loop = &loop;
        services.clock = &clock;
        services.timeZones = &fixed;
    }
    // The value is copied because the pointer from getenv may no longer hold it after a setenv.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    }
    // Runs after a failed assertion too, so a zone set by one test does not reach the next. A TZ
    // that was absent is removed again, since an empty TZ is not the same as none, and tzset makes
    // the C library take up the change.
    void TearDown() override {
        if (savedTz_)
            setenv("TZ", savedTz_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // From this call to the end of the test, records set in the fixed source have no effect.
    void useTz(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
        services.timeZones = &tzdb;
    }

    // The order of declaration is the order of construction: the clock needs the loop, and the
    // database source needs the clock.
    VirtualLoop loop;
    VirtualClock clock;
    FixedTimeZone fixed;
    LinuxTimeZones tzdb;
    Services services;

  private:
    // No value means that TZ was not set at all.
    std::optional<std::string> savedTz_;
};

// Biases are minutes to add to local time to reach UTC, so UTC+1 is -60. State 0 means no daylight
// rules, 1 standard time and 2 daylight time; the rules flag is derived from it so that the two
// agree.
TimeZoneInformation record(std::int32_t bias, std::int32_t daylightBias, int state) {
    TimeZoneInformation i;
    i.bias = bias;
    i.daylightBias = daylightBias;
    i.state = state;
    i.hasDaylightRules = state >= 1;
    return i;
}

}  // namespace

TEST_F(ZoneFixture, OffsetFromTheZoneRecord) {
    struct Case {
        const char* what;
        TimeZoneInformation zone;
        bool inHours, adjustForDst;
        std::int32_t expected;
    };
    // In state 2 with adjustment the biases add up: -60 and -60 make -120 minutes, or -2 hours.
    // Halves show the rounding: -330 minutes is -5.5 and goes to -6, -270 is -4.5 and goes to -4,
    // and 210 - 60 = 150 is 2.5 and goes to 2. The last row's sum is exactly INT_MIN, which still
    // fits.
    const std::vector<Case> cases = {
        {"UTC+1 in daylight time", record(-60, -60, 2), false, true, -120},
        {"UTC+1 in daylight time, hours", record(-60, -60, 2), true, true, -2},
        {"UTC+1 in daylight time, not adjusted", record(-60, -60, 2), false, false, -60},
        {"UTC+1 in daylight time, hours, not adjusted", record(-60, -60, 2), true, false, -1},
        {"UTC+1 in standard time", record(-60, -60, 1), false, true, -60},
        // State 0: the bias alone, whatever the record's daylight bias and adjustForDst say.
        {"no daylight rules", record(-60, -60, 0), false, true, -60},
        {"no daylight rules, not adjusted", record(-60, -60, 0), false, false, -60},
        // Hours round half to even.
        {"UTC+5:30", record(-330, 0, 0), true, true, -6},
        {"UTC-5:30", record(330, 0, 0), true, true, 6},
        {"UTC+4:30", record(-270, 0, 0), true, true, -4},
        {"UTC+5:45", record(-345, 0, 0), true, true, -6},
        {"UTC-3:30 in daylight time", record(210, -60, 2), true, true, 2},
        {"unknown zone", TimeZoneInformation{}, false, true, 0},
        {"adjusted to the 32-bit limit", record(INT_MIN + 60, -60, 2), false, true, INT_MIN},
    };
    for (const auto& c : cases) {
        fixed.set(c.zone);
        EXPECT_EQ(modTimeZones::TimeZoneOffset(services, c.inHours, c.adjustForDst), c.expected)
            << c.what;
    }
}

// The hours variant throws as well, although the quotient would fit in 32 bits, so the range
// applies to the sum in minutes before it is divided.
TEST_F(ZoneFixture, ABiasPlusDaylightBiasOutsideTheRangeIsAnOverflow) {
    fixed.set(record(INT_MAX, 1, 2));
    EXPECT_THROW(modTimeZones::TimeZoneOffset(services, false, true), OverflowError);
    // Without the adjustment the daylight bias is left out, and the same record gives a valid
    // result.
    EXPECT_EQ(modTimeZones::TimeZoneOffset(services, false, false), INT_MAX);
    fixed.set(record(INT_MIN, -60, 2));
    EXPECT_THROW(modTimeZones::TimeZoneOffset(services, true, true), OverflowError);
    fixed.set(record(INT_MAX, 1, 1));  // standard time: the sum is never made
    EXPECT_EQ(modTimeZones::TimeZoneOffset(services, false, true), INT_MAX);
}

TEST_F(ZoneFixture, EveryCallReadsTheZoneAfresh) {
    fixed.set(record(-60, -60, 1));
    EXPECT_EQ(modTimeZones::TimeZoneOffset(services, false, true), -60);
    fixed.set(record(-60, -60, 2));  // daylight time began
    EXPECT_EQ(modTimeZones::TimeZoneOffset(services, false, true), -120);
    EXPECT_EQ(modTimeZones::TimeZoneState(services), 2);
    // Two offsets and one state make three reads: one per call, with nothing cached between them.
    EXPECT_EQ(fixed.calls(), 3);
}

// The minutes and hours are expected with the daylight adjustment. The standard minutes serve
// twice, for the unadjusted offset and for TimeZoneBias, as both leave out daylight time.
TEST_F(ZoneFixture, RealZonesThroughTheTzDatabase) {
    struct Case {
        const char* tz;
        std::int64_t utc;
        std::int32_t minutes, hours, standardMinutes, state;
        const char* standardName;
    };
    // New York in July has a bias of 300 and a daylight bias of -60, which gives 240 minutes or 4
    // hours. The name stays that of standard time in summer too, so July in Berlin still expects
    // CET.
    const std::vector<Case> cases = {
        {"Europe/Berlin", utcMs(2026, 7, 1, 12, 0), -120, -2, -60, 2, "CET"},
        {"Europe/Berlin", utcMs(2026, 1, 15, 12, 0), -60, -1, -60, 1, "CET"},
        {"Asia/Kolkata", utcMs(2026, 7, 1, 12, 0), -330, -6, -330, 0, "IST"},
        {"America/New_York", utcMs(2026, 7, 1, 12, 0), 240, 4, 300, 2, "EST"},
        {"America/New_York", utcMs(2026, 1, 15, 12, 0), 300, 5, 300, 1, "EST"},
        {"UTC", utcMs(2026, 7, 1, 12, 0), 0, 0, 0, 0, "UTC"},
    };
    for (const auto& c : cases) {
        useTz(c.tz);
        clock.setEpochMs(c.utc);
        SCOPED_TRACE(c.tz);
        EXPECT_EQ(modTimeZones::TimeZoneOffset(services, false, true), c.minutes);
        EXPECT_EQ(modTimeZones::TimeZoneOffset(services, true, true), c.hours);
        EXPECT_EQ(modTimeZones::TimeZoneOffset(services, false, false), c.standardMinutes);
        EXPECT_EQ(modTimeZones::TimeZoneState(services), c.state);
        EXPECT_EQ(modTimeZones::TimeZoneStandardName(services), c.standardName);
        EXPECT_EQ(modTimeZones::TimeZoneBias(services), c.standardMinutes);
    }
}

// The result is UTF-8, so a name with an umlaut is one byte longer than its count of characters.
TEST_F(ZoneFixture, StandardNameComesBackWhole) {
    struct Case {
        std::u16string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {u"W. Europe Standard Time", "W. Europe Standard Time"},
        {u"UTC+10", "UTC+10"},  // the digit 0 is no terminator
        {u"0", "0"},
        {u"", ""},
        {u"Mitteleurop\u00e4ische Zeit", "Mitteleurop\xc3\xa4ische Zeit"},
    };
    for (const auto& c : cases) {
        TimeZoneInformation zone = record(-60, -60, 1);
        zone.standardName = c.name;
        fixed.set(zone);
        EXPECT_EQ(modTimeZones::TimeZoneStandardName(services), c.expected);
    }
    fixed.set(TimeZoneInformation{});  // an unreadable zone: empty name
    EXPECT_EQ(modTimeZones::TimeZoneStandardName(services), "");
}

TEST(modTimeZonesText, Utf16TextBecomesUtf8) {
    struct Case {
        std::u16string text;
        std::string expected;
    };
    // An unpaired surrogate becomes the single character "0" and the text around it survives. The
    // explicit length in the last row keeps the NUL and the letters after it in the string.
    const std::vector<Case> cases = {
        {u"", ""},
        {u"CEST", "CEST"},
        {u"Zeit \u00fc \u20ac", "Zeit \xc3\xbc \xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},  // a surrogate pair is one character
        {std::u16string(u"a") + char16_t(0xD800) + u"b", "a0b"},  // unpaired high surrogate
        {std::u16string(1, char16_t(0xDC00)), "0"},               // unpaired low surrogate
        {std::u16string(1, char16_t(0xD83D)), "0"},               // high surrogate at the end
        {std::u16string(u"ab\0cd", 5), "ab"},                     // ends at the first NUL
    };
    // c_str() passes no length, so the function has to find the end itself.
    for (const auto& c : cases) EXPECT_EQ(modTimeZones::GetStrFromPtrW(c.text.c_str()), c.expected);
    // A null pointer counts as empty text.
    EXPECT_EQ(modTimeZones::GetStrFromPtrW(nullptr), "");
}

// Here the length comes with the string, so a buffer without a NUL is returned whole, and a NUL in
// first place gives empty text.
TEST(modTimeZonesText, AnsiBufferEndsAtTheFirstNul) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "abc"}, {std::string("ab\0cd", 5), "ab"},           {std::string("\0x", 2), ""},
        {"", ""},       {std::string("zone 0\0\0\0", 9), "zone 0"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(modTimeZones::GetStrFromANSIBuffer(in), out);
}

// The result is a digit as text, from 1 for Sunday to 7 for Saturday. The date is the local one:
// 23:30 UTC on 7 March is 00:30 on the 8th in Berlin, and 03:00 UTC on 1 March is 22:00 on 28
// February in New York.
TEST_F(ZoneFixture, WeekdayOfTheLocalDate) {
    struct Case {
        const char* tz;
        std::int64_t utc;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"UTC", utcMs(2026, 3, 1, 12, 0), "1"},              // a Sunday
        {"UTC", utcMs(2026, 3, 7, 12, 0), "7"},              // a Saturday
        {"UTC", utcMs(2026, 3, 4, 0, 0), "4"},               // a Wednesday
        {"Europe/Berlin", utcMs(2026, 3, 7, 23, 30), "1"},   // Saturday in UTC, Sunday in Berlin
        {"America/New_York", utcMs(2026, 3, 1, 3, 0), "7"},  // Sunday in UTC, Saturday there
    };
    for (const auto& c : cases) {
        useTz(c.tz);
        clock.setEpochMs(c.utc);
        EXPECT_EQ(modTimeZones::weekdayName(services), c.expected) << c.tz;
    }
}

// Berlin in July reads 14:00 at 12:00 UTC; taking off the standard 60 minutes alone would give
// 13:00. The other three instants fall on a different local date, so the date has to come back
// right as well as the time.
TEST_F(ZoneFixture, UtcNowCountsDaylightTime) {
    struct Case {
        const char* tz;
        std::int64_t utc;
    };
    const std::vector<Case> cases = {
        {"Europe/Berlin", utcMs(2026, 7, 1, 12, 0)},
        {"Europe/Berlin", utcMs(2026, 1, 15, 23, 30)},
        {"Asia/Kolkata", utcMs(2026, 7, 1, 20, 0)},
        {"America/New_York", utcMs(2026, 7, 1, 2, 15)},
    };
    for (const auto& c : cases) {
        useTz(c.tz);
        clock.setEpochMs(c.utc);
        EXPECT_EQ(toCivilSeconds(modTimeZones::UtcNow(services)), utcCivilFromEpochMs(c.utc))
            << c.tz;
    }
}

// The first record is in daylight time and still gives -600, the bias alone. 40000 is above 32767
// and must throw rather than wrap to a negative number.
TEST_F(ZoneFixture, TimeZoneBiasIsSixteenBits) {
    fixed.set(record(-600, -60, 2));
    EXPECT_EQ(modTimeZones::TimeZoneBias(services), -600);
    fixed.set(record(40000, 0, 0));
    EXPECT_THROW(modTimeZones::TimeZoneBias(services), OverflowError);
}

// Main is checked only for not throwing, at midnight, at a one-digit hour and late in the evening.
TEST_F(ZoneFixture, MainReadsTheTimeTextOfTheClock) {
    useTz("UTC");
    for (int hour : {0, 9, 23}) {
        clock.setEpochMs(utcMs(2026, 7, 1, hour, 59));
        EXPECT_NO_THROW(modTimeZones::Main(services)) << hour;
    }
}
