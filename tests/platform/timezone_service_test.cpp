/*
 * Checks the time zone record against the C library's zone data for fixed moments, then through a
 * virtual clock, and last for a zone whose record is set by hand. The process-wide TZ variable is
 * the shared state: each TzTest case sets it before asking for a record, and the fixture restores
 * it afterwards. Moments are built as UTC civil times, so an expected value does not depend on the
 * zone under test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock/VirtualClock.h"
#include "platform/clock/ZoneRules.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/timezone/TimeZoneService.h"

using namespace tolvane;
using namespace tolvane::platform;

namespace {

// Sets TZ for one test and puts the old value back afterwards.
class TzTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The text is copied, because a later setenv() may invalidate the pointer getenv()
        // returned. An unset TZ leaves saved_ empty, which differs from a TZ set to an empty text.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        // Changing the variable alone does not refresh what the C library has cached, so the
        // restored zone is loaded here for the tests that follow.
        tzset();
    }
    static void useZone(const std::string& tz) {
        setenv("TZ", tz.c_str(), 1);
        tzset();
    }
    static std::int64_t utcSeconds(int y, int mo, int d, int h, int mi, int s) {
        // The milliseconds field is 0, so the division is exact, also for moments before 1970.
        return epochMsFromUtcCivil(CivilTime{y, mo, d, h, mi, s, 0}) / 1000;
    }

  private:
    std::optional<std::string> saved_;
};

// Biases are minutes to add to local time to get UTC, so zones east of Greenwich are negative. In
// daylight time both count: Berlin in July has -60 + -60 = -120, which is UTC+2.
struct ZoneCase {
    const char* tz;
    CivilTime utc;
    // The standard-time bias, also for a moment in daylight time: New York keeps 300 in July, and
    // the -60 beside it gives 240, UTC-4.
    std::int32_t bias;
    std::int32_t daylightBias;
    int state;
    std::u16string standardName;
    std::u16string daylightName;
    // Empty when TZ holds a rule text instead of a database name.
    const char* zoneId;
};

}  // namespace

TEST_F(TzTest, ReadsTheZoneOfTheMomentFromTheTzDatabase) {
    constexpr int kNone = TimeZoneInformation::kNoDaylightRules;
    constexpr int kStd = TimeZoneInformation::kStandardTime;
    constexpr int kDst = TimeZoneInformation::kDaylightTime;
    const std::vector<ZoneCase> cases = {
        {"Europe/Berlin",
         {2026, 7, 1, 12, 0, 0, 0},
         -60,
         -60,
         kDst,
         u"CET",
         u"CEST",
         "Europe/Berlin"},
        {"Europe/Berlin",
         {2026, 1, 15, 12, 0, 0, 0},
         -60,
         -60,
         kStd,
         u"CET",
         u"CEST",
         "Europe/Berlin"},
        // The last second of standard time and the first of daylight time (01:00 UTC).
        {"Europe/Berlin",
         {2026, 3, 29, 0, 59, 59, 0},
         -60,
         -60,
         kStd,
         u"CET",
         u"CEST",
         "Europe/Berlin"},
        {"Europe/Berlin",
         {2026, 3, 29, 1, 0, 0, 0},
         -60,
         -60,
         kDst,
         u"CET",
         u"CEST",
         "Europe/Berlin"},
        {"Asia/Kolkata", {2026, 7, 1, 12, 0, 0, 0}, -330, 0, kNone, u"IST", u"IST", "Asia/Kolkata"},
        {"America/New_York",
         {2026, 7, 1, 12, 0, 0, 0},
         300,
         -60,
         kDst,
         u"EST",
         u"EDT",
         "America/New_York"},
        {"America/New_York",
         {2026, 12, 1, 12, 0, 0, 0},
         300,
         -60,
         kStd,
         u"EST",
         u"EDT",
         "America/New_York"},
        {"UTC", {2026, 7, 1, 12, 0, 0, 0}, 0, 0, kNone, u"UTC", u"UTC", "UTC"},
        // Daylight time in the southern summer.
        {"Australia/Sydney",
         {2026, 1, 15, 12, 0, 0, 0},
         -600,
         -60,
         kDst,
         u"AEST",
         u"AEDT",
         "Australia/Sydney"},
        // The tz data counts Irish winter time as the daylight one (a negative saving); the
        // record calls the lower offset standard all the same.
        {"Europe/Dublin",
         {2026, 1, 15, 12, 0, 0, 0},
         0,
         -60,
         kStd,
         u"GMT",
         u"IST",
         "Europe/Dublin"},
        {"Europe/Dublin", {2026, 7, 1, 12, 0, 0, 0}, 0, -60, kDst, u"GMT", u"IST", "Europe/Dublin"},
        // A POSIX rule text: the same values, but no identifier.
        {"EST5EDT,M3.2.0,M11.1.0", {2026, 7, 1, 12, 0, 0, 0}, 300, -60, kDst, u"EST", u"EDT", ""},
        {"<+0545>-5:45", {2026, 7, 1, 12, 0, 0, 0}, -345, 0, kNone, u"+0545", u"+0545", ""},
    };
    for (const auto& c : cases) {
        useZone(c.tz);
        const auto& u = c.utc;
        // The zone must be in force before this call, as the moment passed in carries no zone of
        // its own.
        const TimeZoneInformation info = LinuxTimeZones::informationAt(
            utcSeconds(u.year, u.month, u.day, u.hour, u.minute, u.second));
        SCOPED_TRACE(std::string(c.tz) + " at " + std::to_string(u.month) + "/" +
                     std::to_string(u.day) + " " + std::to_string(u.hour) + ":" +
                     std::to_string(u.minute));
        EXPECT_EQ(info.bias, c.bias);
        EXPECT_EQ(info.standardBias, 0);
        EXPECT_EQ(info.daylightBias, c.daylightBias);
        EXPECT_EQ(info.state, c.state);
        // A winter moment in a zone with daylight time still has rules; just the kNone rows expect
        // false.
        EXPECT_EQ(info.hasDaylightRules, c.state != kNone);
        EXPECT_EQ(info.standardName, c.standardName);
        EXPECT_EQ(info.daylightName, c.daylightName);
        EXPECT_EQ(info.zoneId, c.zoneId);
    }
}

TEST_F(TzTest, NowIsThePcClocksAndTzIsReadOnEveryCall) {
    VirtualLoop loop;
    useZone("Europe/Berlin");
    // The clock takes milliseconds, hence the factor. It starts at 00:59:00 UTC, one minute before
    // Berlin's change.
    VirtualClock clock(loop, utcSeconds(2026, 3, 29, 0, 59, 0) * 1000);
    LinuxTimeZones zones(clock);
    EXPECT_EQ(zones.information().state, TimeZoneInformation::kStandardTime);
    loop.advance(60'000);  // 01:00 UTC: clocks go forward
    EXPECT_EQ(zones.information().state, TimeZoneInformation::kDaylightTime);

    // A zone changed while the program runs counts at the next call.
    setenv("TZ", "Asia/Kolkata", 1);  // no tzset(): the service must call it itself
    const TimeZoneInformation info = zones.information();
    // India is 5 h 30 min ahead of UTC: 5 * 60 + 30 = 330, with the sign turned.
    EXPECT_EQ(info.bias, -330);
    EXPECT_EQ(info.state, TimeZoneInformation::kNoDaylightRules);
}

TEST_F(TzTest, AZoneThatDroppedDaylightTimeHasNoRulesNow) {
    // Moscow kept summer time until 2011 and has had one offset all year since 2014.
    useZone("Europe/Moscow");
    // Rules are judged for the moment asked about, not for the zone's whole history. The bias is
    // -180 in both records, so the state and the daylight bias are what tell them apart.
    const TimeZoneInformation then =
        LinuxTimeZones::informationAt(utcSeconds(2010, 7, 1, 12, 0, 0));
    EXPECT_EQ(then.state, TimeZoneInformation::kDaylightTime);
    EXPECT_EQ(then.bias, -180);
    const TimeZoneInformation now = LinuxTimeZones::informationAt(utcSeconds(2026, 7, 1, 12, 0, 0));
    EXPECT_EQ(now.state, TimeZoneInformation::kNoDaylightRules);
    EXPECT_EQ(now.bias, -180);
    EXPECT_EQ(now.daylightBias, 0);
}

TEST(FixedTimeZone, AnswersWithItsRecord) {
    // The factory takes minutes ahead of UTC, the opposite sign to the record: 60 goes in and -60
    // comes out.
    FixedTimeZone zone(FixedTimeZone::withDaylight(60, true, u"CET", u"CEST"));
    TimeZoneInformation info = zone.information();
    EXPECT_EQ(info.bias, -60);
    EXPECT_EQ(info.daylightBias, -60);
    EXPECT_EQ(info.state, TimeZoneInformation::kDaylightTime);
    EXPECT_EQ(info.standardName, u"CET");
    zone.set(FixedTimeZone::withoutDaylight(330, u"IST"));
    // The record is held by value, so it has to be read again to see what set() changed.
    info = zone.information();
    EXPECT_EQ(info.bias, -330);
    EXPECT_EQ(info.daylightBias, 0);
    EXPECT_EQ(info.state, TimeZoneInformation::kNoDaylightRules);
    // Counts the two information() reads; set() does not add to it.
    EXPECT_EQ(zone.calls(), 2);
}
