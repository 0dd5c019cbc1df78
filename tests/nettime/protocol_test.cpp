#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>

#include "nettime/NetTimeProtocol.h"
#include "support/CaseNames.h"

using namespace tolvane;
using namespace tolvane::nettime;

namespace {

CivilTime civil(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return CivilTime{y, mo, d, h, mi, s, ms};
}

std::string show(const CivilTime& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.millisecond);
    return buf;
}

// A reply of the given size with the seconds and fraction fields written where they fit.
std::vector<std::uint8_t> reply(std::size_t size, std::uint32_t seconds, std::uint32_t fraction,
                                std::array<std::uint8_t, 4> refid = {'G', 'P', 'S', 0}) {
    std::vector<std::uint8_t> full(std::max<std::size_t>(size, 48), 0);
    full[0] = 0x1C;  // server, version 3
    for (int i = 0; i < 4; ++i) full[12 + i] = refid[i];
    for (int i = 0; i < 4; ++i) {
        full[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
        full[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
    }
    for (std::size_t i = 48; i < full.size(); ++i) full[i] = 0xEE;  // beyond the packet
    full.resize(size);
    return full;
}

}  // namespace

TEST(SntpRequest, IsFortyEightBytesWithOnlyTheModeByteSet) {
    const auto r = sntpRequest();
    ASSERT_EQ(r.size(), 48u);
    EXPECT_EQ(r[0], 0x1B);
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i], 0) << "byte " << i;
}

TEST(SntpSeconds, TheWorkedExample) {
    // 3913050624 / 86400 + 2 = 45291.93777..., 2023-12-31 22:30:24 UTC.
    const DateValue v = dateValueFromSecondsSince1900(ntpSecondsSince1900(3913050624u));
    EXPECT_NEAR(v, 45291.9377777, 1e-6);
    EXPECT_EQ(show(toCivil(v)), "2023-12-31 22:30:24.000");
}

struct EraCase {
    std::uint32_t seconds;
    CivilTime expected;
};

void PrintTo(const EraCase& c, std::ostream* os) {
    *os << c.seconds;
}

class SntpEraRule : public ::testing::TestWithParam<EraCase> {};

TEST_P(SntpEraRule, TopBitSetCountsFrom1900AndClearFrom2036) {
    const DateValue v = dateValueFromSecondsSince1900(ntpSecondsSince1900(GetParam().seconds));
    EXPECT_EQ(show(toCivil(v)), show(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Eras, SntpEraRule,
                         ::testing::Values(EraCase{0x80000000u, civil(1968, 1, 20, 3, 14, 8)},
                                           EraCase{3913050624u, civil(2023, 12, 31, 22, 30, 24)},
                                           EraCase{0xFFFFFFFFu, civil(2036, 2, 7, 6, 28, 15)},
                                           // After the wrap: era 1 begins at 2036-02-07 06:28:16.
                                           EraCase{0x00000000u, civil(2036, 2, 7, 6, 28, 16)},
                                           EraCase{0x00000001u, civil(2036, 2, 7, 6, 28, 17)},
                                           EraCase{0x7FFFFFFFu, civil(2104, 2, 26, 9, 42, 23)}),
                         tolvane::test::CaseName{});

struct ReplyCase {
    const char* name;
    std::vector<std::uint8_t> datagram;
    std::optional<CivilTime> utc;  // nullopt: the reply carries no time
    std::string source;
};

class SntpReplyDecoding : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(SntpReplyDecoding, ReadsTheTransmitTimeAndTheReferenceIdentifier) {
    const SntpReply r = decodeSntpReply(GetParam().datagram);
    EXPECT_EQ(r.source, GetParam().source);
    ASSERT_EQ(r.utc.has_value(), GetParam().utc.has_value());
    if (r.utc) {
        EXPECT_EQ(show(toCivil(*r.utc)), show(*GetParam().utc));
    }
}

const std::uint32_t kExample = 3913050624u;

INSTANTIATE_TEST_SUITE_P(
    Replies, SntpReplyDecoding,
    ::testing::Values(
        ReplyCase{"Full48", reply(48, kExample, 0), civil(2023, 12, 31, 22, 30, 24), "GPS"},
        ReplyCase{"FractionTopBitAddsHalfASecond", reply(48, kExample, 0x80000000u),
                  civil(2023, 12, 31, 22, 30, 24, 500), "GPS"},
        ReplyCase{"FractionBelowTheTopBitAddsNothing", reply(48, kExample, 0x7FFFFFFFu),
                  civil(2023, 12, 31, 22, 30, 24), "GPS"},
        ReplyCase{"SixtyBytesUseTheFirst48", reply(60, kExample, 0),
                  civil(2023, 12, 31, 22, 30, 24), "GPS"},
        // 47 bytes: the fraction's last byte is missing and counts zero.
        ReplyCase{"FortySevenBytes", reply(47, kExample, 0x80000001u),
                  civil(2023, 12, 31, 22, 30, 24, 500), "GPS"},
        // 44 bytes: the seconds are there, the fraction is not.
        ReplyCase{"FortyFourBytes", reply(44, kExample, 0x80000000u),
                  civil(2023, 12, 31, 22, 30, 24), "GPS"},
        ReplyCase{"FortyBytesHoldNoTransmitTime", reply(40, kExample, 0), std::nullopt, "GPS"},
        ReplyCase{"EmptyDatagram", {}, std::nullopt, ""},
        ReplyCase{"AllZeroTransmitTimeMeansNoTime", reply(48, 0, 0), std::nullopt, "GPS"},
        ReplyCase{"ZeroSecondsWithAFractionIsEraOne", reply(48, 0, 0x80000000u),
                  civil(2036, 2, 7, 6, 28, 16, 500), "GPS"},
        ReplyCase{"FourLetterIdentifier", reply(48, kExample, 0, {'P', 'P', 'S', 'X'}),
                  civil(2023, 12, 31, 22, 30, 24), "PPSX"},
        ReplyCase{"IdentifierStartingWithZero", reply(48, kExample, 0, {0, 'A', 'B', 'C'}),
                  civil(2023, 12, 31, 22, 30, 24), ""},
        ReplyCase{"IdentifierBytesAboveAscii", reply(48, kExample, 0, {0xC4, 'X', 0, 'Y'}),
                  civil(2023, 12, 31, 22, 30, 24), "\xC3\x84X"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- TIME ----------------------------------------------------------------------------------

TEST(TimeReply, TheWorkedExample) {
    const auto v = timeReplySeconds(std::string("\xE9\x3C\x6A\x00", 4));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 3913050624u);
    const auto utc = timeReplyUtc(*v);
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(show(*utc), "2023-12-31 22:30:24.000");
    const auto d = timeReplyDateValue(*v);
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(*d, 45291.9377777, 1e-6);
}

TEST(TimeReply, OnlyExactlyFourBytesAreATime) {
    EXPECT_FALSE(timeReplySeconds(std::string()).has_value());
    EXPECT_FALSE(timeReplySeconds(std::string("\xE9\x3C\x6A", 3)).has_value());
    EXPECT_FALSE(timeReplySeconds(std::string("\xE9\x3C\x6A\x00\x01", 5)).has_value());
    EXPECT_FALSE(timeReplySeconds(std::vector<std::uint8_t>{1, 2, 3}).has_value());
    EXPECT_EQ(timeReplySeconds(std::vector<std::uint8_t>{0xE9, 0x3C, 0x6A, 0x00}), 3913050624u);
}

TEST(TimeReply, BlanksAreBytesLikeAnyOther) {
    EXPECT_EQ(timeReplySeconds(std::string(" \x3C\x6A ", 4)), 0x203C6A20u);
}

TEST(TimeReply, TimesBefore1921AreNotDecoded) {
    // The count from 1990 must fit 32 signed bits: 692657152 is 1921-12-13 20:45:52.
    const auto first = timeReplyUtc(692657152u);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(show(*first), "1921-12-13 20:45:52.000");
    EXPECT_FALSE(timeReplyUtc(692657151u).has_value());
    EXPECT_FALSE(timeReplyUtc(0u).has_value());
    const auto last = timeReplyUtc(0xFFFFFFFFu);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(show(*last), "2036-02-07 06:28:15.000");
}

TEST(BytesAsText, OneCharacterPerByteWithControlCharactersAsDots) {
    EXPECT_EQ(bytesAsText(std::string("\xE9\x3C\x6A\x00", 4)), "\xC3\xA9<j.");
    EXPECT_EQ(bytesAsText(std::string(" AZ\r\n\x7F\x9F\xA0")), " AZ....\xC2\xA0");
    EXPECT_EQ(bytesAsText(""), "");
}

// --- Servers -------------------------------------------------------------------------------

TEST(ServerList, SplitsOnCommasAndTrims) {
    EXPECT_EQ(splitServerList("a.example, b.example ,,c.example,"),
              (std::vector<std::string>{"a.example", "b.example", "c.example"}));
    EXPECT_TRUE(splitServerList("").empty());
    EXPECT_TRUE(splitServerList(" , ").empty());
    EXPECT_EQ(splitServerList("one"), (std::vector<std::string>{"one"}));
}

TEST(ServerList, TheBuildNamesFiveTimeServersAndAnSntpServer) {
    EXPECT_EQ(timeServers(), splitServerList(TOLVANE_TIME_SERVERS));
    EXPECT_EQ(timeServers().size(), 5u);
    EXPECT_EQ(defaultSntpServer(), TOLVANE_SNTP_SERVER);
    EXPECT_FALSE(defaultSntpServer().empty());
}

namespace {

// A reply whose receive (bytes 32 to 39) and transmit (bytes 40 to 47) timestamps are the
// given seconds since 1900 with their fractions; a receive of zero leaves it zero.
std::vector<std::uint8_t> timedReply(double receive, double transmit) {
    std::vector<std::uint8_t> r = reply(48, 0, 0);
    auto put = [&](std::size_t at, double seconds) {
        if (seconds == 0) return;
        const double whole = std::floor(seconds);
        const auto s = static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
        const auto f = static_cast<std::uint32_t>((seconds - whole) * 4294967296.0);
        for (int i = 0; i < 4; ++i) {
            r[at + i] = static_cast<std::uint8_t>(s >> (24 - 8 * i));
            r[at + 4 + i] = static_cast<std::uint8_t>(f >> (24 - 8 * i));
        }
    };
    put(32, receive);
    put(40, transmit);
    return r;
}

constexpr double kTo1970 = 2208988800.0;
constexpr double kT = 3913050624.0;  // 2023-12-31 22:30:24 UTC, in seconds since 1900
constexpr std::int64_t kTUnixMs = 1'704'061'824'000;

}  // namespace

struct ArrivalCase {
    const char* name;
    double receive, transmit;  // seconds since 1900 (0: not filled in)
    double elapsed;            // the client's wait, seconds
    double roundTrip;          // expected, seconds
    std::int64_t utcMs;        // expected server time at arrival, Unix ms
};

class SntpArrivalTable : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(SntpArrivalTable, TransmitTimePlusHalfTheRoundTrip) {
    const ArrivalCase& c = GetParam();
    const auto r = timedReply(c.receive, c.transmit);
    const SntpArrival a = sntpArrival(r.data(), r.size(), c.elapsed);
    EXPECT_NEAR(a.roundTripSeconds, c.roundTrip, 1e-6);
    EXPECT_NEAR(static_cast<double>(a.serverUtcMs), static_cast<double>(c.utcMs), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SntpArrivalTable,
    ::testing::Values(
        ArrivalCase{"instant", kT, kT, 0.0, 0.0, kTUnixMs},
        ArrivalCase{"wire 0.2 s", kT, kT, 0.2, 0.2, kTUnixMs + 100},
        ArrivalCase{"wire 3 s", kT, kT, 3.0, 3.0, kTUnixMs + 1500},
        // The time the server held the request is not part of the round trip.
        ArrivalCase{"held 1.5 s of 1.7", kT - 1.5, kT, 1.7, 0.2, kTUnixMs + 100},
        // The whole fraction counts, not only its top bit.
        ArrivalCase{"fraction", kT + 0.25, kT + 0.25, 0.5, 0.5, kTUnixMs + 500},
        ArrivalCase{"no receive time", 0, kT + 0.75, 0.9, 0.9, kTUnixMs + 1200},
        ArrivalCase{"receive after transmit", kT + 5, kT, 0.4, 0.4, kTUnixMs + 200},
        ArrivalCase{"hold longer than the wait", kT - 9, kT, 0.4, 0.0, kTUnixMs},
        ArrivalCase{"a negative wait counts as none", kT, kT, -2.0, 0.0, kTUnixMs},
        // Era 1: a seconds field with its top bit clear counts from 2036-02-07 06:28:16.
        ArrivalCase{"era 1", 4294967296.0 + 10, 4294967296.0 + 10, 0.0, 0.0,
                    static_cast<std::int64_t>((4294967296.0 + 10 - kTo1970) * 1000)}),
    [](const ::testing::TestParamInfo<ArrivalCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TimeReplyArrival, SecondsPlusHalfTheRoundTrip) {
    struct Case {
        std::uint32_t seconds;
        std::int64_t roundTripMs;
        std::int64_t utcMs;
    };
    const Case cases[] = {
        {3913050624u, 0, kTUnixMs},
        {3913050624u, 200, kTUnixMs + 100},
        {3913050624u, 1500, kTUnixMs + 750},
        {3913050624u, -40, kTUnixMs},  // a negative round trip adds nothing
        {2208988800u, 2000, 1000},     // the Unix epoch
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeReplyUtcMs(c.seconds, c.roundTripMs), c.utcMs)
            << c.seconds << " " << c.roundTripMs;
}
