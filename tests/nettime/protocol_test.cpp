/*
 * Checks the pure decoding behind the two time protocols, with bytes and counts as input and no
 * network or clock involved. SNTP replies go from datagram to seconds since 1900 to a day number,
 * which is turned into calendar fields for comparison; TIME replies must pass a size check and
 * then a range check before they become a time. The two treat small counts differently: SNTP takes
 * them as times after 2036, TIME as times before 1921 that it refuses. The remaining tests cover
 * how received bytes are shown as text and how the server names set at build time are split.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "nettime/NetTimeProtocol.h"
#include "support/CaseNames.h"

using namespace tolvane;
using namespace tolvane::nettime;

namespace {

CivilTime civil(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return CivilTime{y, mo, d, h, mi, s, ms};
}

// Times are compared as this fixed-width text, so a failed check prints readable dates and a
// difference in milliseconds is seen too.
std::string show(const CivilTime& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.millisecond);
    return buf;
}

// A reply of the given size with the seconds and fraction fields written where they fit.
std::vector<std::uint8_t> reply(std::size_t size, std::uint32_t seconds, std::uint32_t fraction,
                                std::array<std::uint8_t, 4> refid = {'G', 'P', 'S', 0}) {
    // Built with at least 48 bytes so that the writes up to index 47 stay in range for every size,
    // then cut at the end. A size of 44 thus keeps the seconds at 40 to 43 and loses the fraction
    // at 44 to 47.
    std::vector<std::uint8_t> full(std::max<std::size_t>(size, 48), 0);
    full[0] = 0x1C;  // server, version 3
    for (int i = 0; i < 4; ++i) full[12 + i] = refid[i];
    for (int i = 0; i < 4; ++i) {
        // Network order, high byte first: for 3913050624 the shifts 24, 16, 8 and 0 give E9, 3C,
        // 6A and 00.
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
    // In SNTP's first byte, 1B hex stands for version 3 and client mode. The remaining 47 bytes
    // stay zero in a plain request.
    EXPECT_EQ(r[0], 0x1B);
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i], 0) << "byte " << i;
}

TEST(SntpSeconds, TheWorkedExample) {
    // 3913050624 / 86400 + 2 = 45291.93777..., 2023-12-31 22:30:24 UTC.
    const DateValue v = dateValueFromSecondsSince1900(ntpSecondsSince1900(3913050624u));
    // A millionth of a day is about 0.09 s, so an error of one second would fail here.
    EXPECT_NEAR(v, 45291.9377777, 1e-6);
    EXPECT_EQ(show(toCivil(v)), "2023-12-31 22:30:24.000");
}

struct EraCase {
    std::uint32_t seconds;
    CivilTime expected;
};

// Makes GoogleTest print the count instead of the structure's raw bytes. It has to stay in the
// same namespace as EraCase to be found.
void PrintTo(const EraCase& c, std::ostream* os) {
    *os << c.seconds;
}

class SntpEraRule : public ::testing::TestWithParam<EraCase> {};

// The 32-bit count wraps in 2036, so a clear top bit means that 4294967296 seconds are to be
// added. A count of 0 becomes 2036-02-07 06:28:16, one second after the largest count, and the
// range runs without a gap from 1968 to 2104.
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
    // Fatal on a mismatch, so that below both values are known to be present and can be read.
    ASSERT_EQ(r.utc.has_value(), GetParam().utc.has_value());
    if (r.utc) {
        EXPECT_EQ(show(toCivil(*r.utc)), show(*GetParam().utc));
    }
}

const std::uint32_t kExample = 3913050624u;

// Of the fraction only the top bit counts: 80000000 hex adds 500 ms, while 7FFFFFFF, almost as
// much, adds nothing. The identifier ends at its first zero byte, so one that starts with zero is
// empty; a byte above ASCII becomes one character in UTF-8, C4 turning into C3 84. Only seconds
// and fraction both zero mean no time.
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
    // The length keeps the final zero byte, which a plain C string would lose, leaving three bytes
    // and no value.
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

// The size rule holds for the string and the byte vector form alike; a short or long reply is
// refused, not padded or cut.
TEST(TimeReply, OnlyExactlyFourBytesAreATime) {
    EXPECT_FALSE(timeReplySeconds(std::string()).has_value());
    EXPECT_FALSE(timeReplySeconds(std::string("\xE9\x3C\x6A", 3)).has_value());
    EXPECT_FALSE(timeReplySeconds(std::string("\xE9\x3C\x6A\x00\x01", 5)).has_value());
    EXPECT_FALSE(timeReplySeconds(std::vector<std::uint8_t>{1, 2, 3}).has_value());
    EXPECT_EQ(timeReplySeconds(std::vector<std::uint8_t>{0xE9, 0x3C, 0x6A, 0x00}), 3913050624u);
}

TEST(TimeReply, BlanksAreBytesLikeAnyOther) {
    // A leading and a trailing blank are the bytes 20 hex and must survive; trimming would leave
    // two bytes and no value.
    EXPECT_EQ(timeReplySeconds(std::string(" \x3C\x6A ", 4)), 0x203C6A20u);
}

TEST(TimeReply, TimesBefore1921AreNotDecoded) {
    // The count from 1990 must fit 32 signed bits: 692657152 is 1921-12-13 20:45:52.
    const auto first = timeReplyUtc(692657152u);
    // 1990 begins 2840140800 seconds after 1900, and 2840140800 less 2147483648 is 692657152. That
    // is the lowest count that fits, and one second less gives no value. The highest 32-bit count
    // lies 1454826495 seconds after 1990 and still fits.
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
    // Carriage return, line feed, 7F and 9F are control characters and become four dots. A0 is the
    // first byte above that range and is kept, as two bytes of UTF-8.
    EXPECT_EQ(bytesAsText(std::string(" AZ\r\n\x7F\x9F\xA0")), " AZ....\xC2\xA0");
    EXPECT_EQ(bytesAsText(""), "");
}

// --- Servers -------------------------------------------------------------------------------

TEST(ServerList, SplitsOnCommasAndTrims) {
    // Pieces that are empty after trimming are dropped, so a doubled or trailing comma never
    // yields a server without a name.
    EXPECT_EQ(splitServerList("a.example, b.example ,,c.example,"),
              (std::vector<std::string>{"a.example", "b.example", "c.example"}));
    EXPECT_TRUE(splitServerList("").empty());
    EXPECT_TRUE(splitServerList(" , ").empty());
    EXPECT_EQ(splitServerList("one"), (std::vector<std::string>{"one"}));
}

TEST(ServerList, TheBuildNamesFiveTimeServersAndAnSntpServer) {
    // The names come from build settings, so a build with a missing name or an empty SNTP server
    // fails here.
    EXPECT_EQ(timeServers(), splitServerList(TOLVANE_TIME_SERVERS));
    EXPECT_EQ(timeServers().size(), 5u);
    EXPECT_EQ(defaultSntpServer(), TOLVANE_SNTP_SERVER);
    EXPECT_FALSE(defaultSntpServer().empty());
}
