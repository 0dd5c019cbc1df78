// The rules that turn a source's reading into a clock set, on their own: the date nearest to
// the PC's time across local midnight in four zones, the fraction of the second, the age of a
// reading and which talker's time is used, and the date that a date set writes.
#include "core/ClockSetRules.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <string>

#include "platform/clock/ZoneRules.h"
#include "support/CaseNames.h"
#include "support/ScopedTz.h"

namespace tolvane::hubtest {
namespace {

namespace cs = core::clockset;

// ---- Time of day read from a sentence -----------------------------------------------------

struct NmeaTimeCase {
    const char* text;
    std::optional<std::int64_t> ms;
};

void PrintTo(const NmeaTimeCase& c, std::ostream* os) {
    *os << c.text;
}

class NmeaTimeOfDay : public ::testing::TestWithParam<NmeaTimeCase> {};

TEST_P(NmeaTimeOfDay, KeepsTheFraction) {
    EXPECT_EQ(cs::msOfDayFromNmea(GetParam().text), GetParam().ms) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NmeaTimeOfDay,
    ::testing::Values(NmeaTimeCase{"123519", 45'319'000}, NmeaTimeCase{"123519.00", 45'319'000},
                      NmeaTimeCase{"123519.2", 45'319'200}, NmeaTimeCase{"123519.20", 45'319'200},
                      NmeaTimeCase{"123519.875", 45'319'875},
                      NmeaTimeCase{"235959.9999", 86'399'999}, NmeaTimeCase{"000000.", 0},
                      NmeaTimeCase{"235960.00", 86'400'000},  // a leap second
                      NmeaTimeCase{"240000", std::nullopt}, NmeaTimeCase{"12351", std::nullopt},
                      NmeaTimeCase{"1235a9", std::nullopt}, NmeaTimeCase{"123519,00", std::nullopt},
                      NmeaTimeCase{"123519.2x", std::nullopt}, NmeaTimeCase{"", std::nullopt}),
    tolvane::test::NumberedCaseName{});

// ---- The date of a time-of-day set across local midnight -----------------------------------

struct Zone {
    const char* tz;
    // Local midnight, 1 January 2025, as UTC ms.
    std::int64_t midnightUtcMs;
};

// 2025-01-01 00:00:00 UTC.
constexpr std::int64_t kNewYearUtc = 1'735'689'600'000;
const Zone kZones[] = {
    {"UTC0", kNewYearUtc},
    {"Europe/Berlin", kNewYearUtc - 3'600'000},
    {"America/New_York", kNewYearUtc + 5 * 3'600'000},
    {"Asia/Kolkata", kNewYearUtc - 5 * 3'600'000 - 1'800'000},
};
const int kTrueSeconds[] = {-1, 0, 1};  // 23:59:59, 00:00:00, 00:00:01
const int kPcOffsets[] = {1, -1, 2, -2, 20, -20, 150, -150};

std::string describe(const Zone& z, int trueSecond, int pcOffset) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s, true time midnight %+d s, PC %+d s", z.tz, trueSecond,
                  pcOffset);
    return buf;
}

TEST(ClockSetRulesMidnight, ATimeOfDaySetTakesTheDateNearestThePcsTime) {
    for (const Zone& z : kZones) {
        test::ScopedTz tz(z.tz);
        for (int t : kTrueSeconds) {
            const std::int64_t truth = z.midnightUtcMs + t * 1000 + 250;
            const std::int32_t offset = platform::utcOffsetMinutesAt(truth);
            const CivilTime local = platform::civilAtOffset(truth, offset);
            const std::int64_t msOfDay =
                ((local.hour * 60 + local.minute) * 60 + local.second) * 1000 + local.millisecond;
            for (int d : kPcOffsets) {
                const std::int64_t pc = truth + d * 1000;
                const std::int64_t to = cs::nearestInstant(pc, msOfDay, offset);
                EXPECT_EQ(to, truth) << describe(z, t, d);
                EXPECT_LE(std::llabs(cs::stepMs(pc, to)), 150'000) << describe(z, t, d);
            }
        }
    }
}

TEST(ClockSetRulesMidnight, AUtcTimeOfDayWithItsCarryPastMidnight) {
    // The receiver's 23:59:59.900 plus 300 ms since it arrived is 00:00:00.200 of the next day.
    const std::int64_t truth = kNewYearUtc + 200;
    for (int d : kPcOffsets) {
        EXPECT_EQ(cs::nearestInstant(truth + d * 1000, 86'399'900 + 300, 0), truth) << d;
    }
}

TEST(ClockSetRulesMidnight, NoDateChoiceMovesTheClockMoreThanHalfADay) {
    // Whatever the PC reads, the chosen instant lies within half a day of it.
    for (std::int64_t pcOffsetMs : {0LL, 11 * 3'600'000LL, 13 * 3'600'000LL, -13 * 3'600'000LL,
                                    23 * 3'600'000LL + 59 * 60'000LL}) {
        for (std::int64_t msOfDay : {0LL, 1LL, 43'200'000LL, 86'399'999LL}) {
            const std::int64_t pc = kNewYearUtc + pcOffsetMs;
            EXPECT_LE(std::llabs(cs::stepMs(pc, cs::nearestInstant(pc, msOfDay, 330))),
                      cs::kHalfDayMs);
        }
    }
}

// ---- Age and talkers ------------------------------------------------------------------------

TEST(ClockSetRulesReadings, AgeFreshnessAndTheTalkerWhoseTimeIsUsed) {
    struct Case {
        std::int64_t gn, gp, now;
        bool useGn;
    };
    const Case cases[] = {
        {1000, 1000, 1200, true},  // one GNGGA sentence gave both
        {1000, 900, 1200, true},   // GN newer
        {900, 1000, 1200, false},  // GN older than the GPS time
        {1000, -1, 2500, true},    // no GPS time; GN 1.5 s old
        {1000, -1, 2501, false},   // GN older than 1.5 s
        {-1, 1000, 1200, false},   // no GN time
        {-1, -1, 1200, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cs::preferGnTime(c.gn, c.gp, c.now), c.useGn)
            << c.gn << " " << c.gp << " " << c.now;
    EXPECT_EQ(cs::msSinceArrival(1000, 1350), 350);
    EXPECT_EQ(cs::msSinceArrival(1000, 900), 0);
    EXPECT_TRUE(cs::isFresh(1000, 2500));
    EXPECT_FALSE(cs::isFresh(1000, 2501));
    EXPECT_FALSE(cs::isFresh(-1, 0));
}

// ---- Dates ------------------------------------------------------------------------------------

TEST(ClockSetRulesDates, DaysAndNmeaDates) {
    for (std::int64_t days : {-719'468LL, -1LL, 0LL, 59LL, 11'016LL, 20'089LL, 2'932'896LL})
        EXPECT_EQ(cs::daysOfDate(cs::dateOfDays(days)), days);
    EXPECT_EQ(cs::dateOfDays(20'089), (cs::Date{2025, 1, 1}));
    EXPECT_EQ(cs::dateOfDays(11'016), (cs::Date{2000, 2, 29}));
    EXPECT_EQ(cs::utcInstantFromNmea("010125", 0), kNewYearUtc);
    EXPECT_EQ(cs::utcInstantFromNmea("311224", 86'399'000), kNewYearUtc - 1000);
    EXPECT_EQ(cs::utcInstantFromNmea("290225", 0), std::nullopt);  // 2025 is no leap year
    EXPECT_EQ(cs::utcInstantFromNmea("001225", 0), std::nullopt);
    EXPECT_EQ(cs::utcInstantFromNmea("011325", 0), std::nullopt);
    EXPECT_EQ(cs::utcInstantFromNmea("01012", 0), std::nullopt);
    EXPECT_EQ(cs::utcInstantFromNmea("0101x5", 0), std::nullopt);
}

TEST(ClockSetRulesDates, TheLocalDateFollowsTheZoneRulesNotTheRoundedHours) {
    // 18:10 UTC on 31 December is 23:40 in Kolkata (+5:30), still 31 December; six whole
    // hours would make it 1 January.
    const std::int64_t utc = kNewYearUtc - 5 * 3'600'000 - 50 * 60'000;
    EXPECT_EQ(cs::localDateOf(utc, 330), (cs::Date{2024, 12, 31}));
    EXPECT_EQ(cs::localDateOf(utc + 20 * 60'000, 330), (cs::Date{2025, 1, 1}));
    EXPECT_EQ(cs::localDateOf(kNewYearUtc + 3 * 3'600'000, -300), (cs::Date{2024, 12, 31}));
}

TEST(ClockSetRulesDates, ADateSetAroundMidnightMovesThePcByWholeDaysOnly) {
    for (const Zone& z : kZones) {
        test::ScopedTz tz(z.tz);
        for (int t : kTrueSeconds) {
            const std::int64_t truth = z.midnightUtcMs + t * 1000 + 275;
            const std::int64_t sourceLocal =
                truth + std::int64_t{platform::utcOffsetMinutesAt(truth)} * 60'000;
            for (int d : kPcOffsets) {
                const std::int64_t pc = truth + d * 1000;
                const std::int64_t pcLocal =
                    pc + std::int64_t{platform::utcOffsetMinutesAt(pc)} * 60'000;
                // The PC's date is right for its time: the set keeps it.
                const CivilTime pcCivil = platform::utcCivilFromEpochMs(pcLocal);
                EXPECT_EQ(cs::dateForDateSet(sourceLocal, pcLocal),
                          (cs::Date{pcCivil.year, pcCivil.month, pcCivil.day}))
                    << describe(z, t, d);
                // A PC whose date is a day or a week out is brought to it by whole days.
                for (int wrongDays : {-7, -1, 1}) {
                    const cs::Date set = cs::dateForDateSet(
                        sourceLocal, pcLocal + std::int64_t{wrongDays} * cs::kDayMs);
                    EXPECT_EQ(set, (cs::Date{pcCivil.year, pcCivil.month, pcCivil.day}))
                        << describe(z, t, d) << ", PC date " << wrongDays << " days out";
                }
            }
        }
    }
}

}  // namespace
}  // namespace tolvane::hubtest
