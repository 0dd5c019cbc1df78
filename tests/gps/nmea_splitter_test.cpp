/*
 * Checks how a raw receiver stream is cut into sentences. feed() accepts pieces of any size; a
 * sentence starts at "$" and goes to the first callback once its line ends or another "$" follows
 * it, while a rejected one goes to the second callback with a reason. Noise outside a sentence is
 * ignored and not reported as a drop. A checksum decides when there is one; without it, sentences
 * of the decoded types must have all the fields they need.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gps/NmeaSplitter.h"

using namespace tolvane::gps;
using namespace std::string_literals;

namespace {

struct Result {
    std::vector<std::string> sentences;
    std::vector<NmeaDrop> drops;
};

// A chunk of 0 feeds the whole stream at once. flush() is not called, so a last line without an
// end stays out of the result. The sentences are copied because a string_view does not own its
// characters.
Result split(const std::string& stream, std::size_t chunk = 0) {
    Result r;
    NmeaSplitter s([&](std::string_view x) { r.sentences.emplace_back(x); },
                   [&](NmeaDrop d, std::string_view) { r.drops.push_back(d); });
    if (chunk == 0) {
        s.feed(stream);
    } else {
        for (std::size_t i = 0; i < stream.size(); i += chunk)
            s.feed(std::string_view(stream).substr(i, chunk));
    }
    return r;
}

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";

struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> sentences;
    std::vector<NmeaDrop> drops;
};

TEST(NmeaSplitter, CutsStreamsIntoSentences) {
    using D = NmeaDrop;
    // Lower-case checksum digits pass here, although NmeaInterpreter::Parse() refuses them. In the
    // streams below, the s suffix keeps the NUL characters; as plain literals those texts would
    // end at the first NUL.
    const std::string lower = kRmc.substr(0, kRmc.size() - 1) + "a";  // "*6a"
    const Case cases[] = {
        {"CR LF", kGga + "\r\n" + kRmc + "\r\n", {kGga, kRmc}, {}},
        {"bare LF", kGga + "\n" + kRmc + "\n", {kGga, kRmc}, {}},
        {"CR CR LF", kGga + "\r\r\n" + kRmc + "\r\r\n", {kGga, kRmc}, {}},
        {"bare CR", kGga + "\r" + kRmc + "\r", {kGga, kRmc}, {}},
        {"no line end yet", kGga + "\r\n" + kRmc, {kGga}, {}},
        {"NULs and garbage between",
         "\0\0xx#"s + kGga + "\r\n\x01\xff garbage\r\n"s + kRmc + "\n",
         {kGga, kRmc},
         {}},
        {"comment lines", "# Name: test $ not a sentence\n" + kGga + "\n", {kGga}, {D::Malformed}},
        {"$ in mid-line starts anew", "$GPGGA,030130" + kRmc + "\r\n", {kRmc}, {D::Malformed}},
        {"complete sentence run into the next", kGga + kRmc + "\r\n", {kGga, kRmc}, {}},
        {"NUL inside a sentence",
         "$GPRMC,000346.03,A,4808\0\0\0   \r\n"s + kGga + "\n",
         {kGga},
         {D::BadCharacter}},

        {"wrong checksum dropped",
         "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48\r\n",
         {},
         {D::BadChecksum}},
        {"lower-case checksum digits are fine", lower + "\n", {lower}, {}},
        {"one-digit checksum dropped", "$GPGSV,3,3,09,24,10,180,*7\r\n", {}, {D::Malformed}},
        {"junk after the checksum dropped",
         "$GPGSA,A,1,,,,,,,,,,,,,,,*1E0,*4E\r\n",
         {},
         {D::Malformed}},
        {"blanks after the checksum trimmed", kGga + "  \r\n", {kGga}, {}},
        {"empty lines mean nothing", "\r\n\r\n\n" + kGga + "\r\n\r\n", {kGga}, {}},
        {"bad address",
         "$gpgga,1\r\n$GP\r\n$GPG,1\r\n$ GPGGA,1\r\n$ABCDEFGHIJK,1\r\n",
         {},
         {D::Malformed, D::Malformed, D::Malformed, D::Malformed, D::Malformed}},
        {"proprietary sentences pass",
         "$PMTK010,001*2E\r\n$POLYN,1\r\n",
         {"$PMTK010,001*2E", "$POLYN,1"},
         {}},
        {"overlong line dropped, next kept",
         "$GPTXT," + std::string(200, 'A') + "\r\n" + kGga + "\r\n",
         {kGga},
         {D::Overlong}},
    };
    for (const Case& c : cases) {
        // Pieces of 1 and 7 characters split sentences, checksums and CR LF pairs across calls.
        // The result must not depend on where the cuts fall.
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            SCOPED_TRACE(std::string(c.name) + " chunk " + std::to_string(chunk));
            const Result r = split(c.stream, chunk);
            EXPECT_EQ(r.sentences, c.sentences);
            EXPECT_EQ(r.drops, c.drops);
        }
    }
}

TEST(NmeaSplitter, ASentenceWithoutChecksumCountsOnlyWithAllTheFieldsOfItsType) {
    struct Line {
        const char* text;
        bool taken;
    };
    // For GSV the fields needed depend on the satellites left: message 3 of 3 with 9 in view has 9
    // - 8 = 1 block to carry, so one is enough, whereas message 1 needs all four. With 0 in view
    // no block is needed.
    const Line lines[] = {
        // Cut mid-line in real captures (a u-blox 8 and a Holux GM-210).
        {"$GNRMC,001053.00,A,4404.14083,N,12118.85886,W,0.", false},
        {"$GPGGA,012530.562,4131.7353,N,09336.8150,W,0,00,50.", false},
        {"$GPGGA,1,2,3", false},
        {"$GPGSV,3,1,09,07,38,351,00,08,60", false},
        {"$GPGSA,A,3,04,05,,09,12", false},
        {"$GPGLL,4916.45,N,12311.12", false},
        {"$GPVTG,318.0,T,341.9", false},
        {"$GPZDA,222449,25,10", false},
        // Whole sentences of receivers that never send a checksum (hp58534a and friends).
        {"$GPGGA,222449,3349.0337,S,01843.9282,E,1,07,02.31,000115.4,M,0033.3,M,,", true},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", true},
        {"$GNRMC,001053.00,A,4404.14083,N,12118.85886,W,0.011,,100117,,,A", true},
        {"$GPGSV,3,1,09,07,38,351,00,08,60,306,31,11,73,114,35,17,36,265,46", true},
        {"$GPGSV,3,3,09,32,16,070,00", true},
        {"$GPGSV,1,1,00", true},
        {"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", true},
        {"$GPGLL,4916.45,N,12311.12,W,225444,A", true},
        {"$GPVTG,318.0,T,341.9,M,000.0,N,0000.1,K,A", true},
        {"$GPZDA,222449,25,10,2010,+00,00", true},
        // Types that are not decoded pass as they are; so do proprietary ones.
        {"$GPTXT,01", true},
        {"$PFEC,GPtps,1", true},
        // A cut sentence with its checksum is judged by the checksum alone, as before.
        {"$GPGGA,1,2,3*4A", true},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        const Result r = split(std::string(l.text) + "\r\n");
        if (l.taken) {
            EXPECT_EQ(r.sentences, std::vector<std::string>{l.text});
            EXPECT_TRUE(r.drops.empty());
        } else {
            EXPECT_TRUE(r.sentences.empty());
            EXPECT_EQ(r.drops, std::vector<NmeaDrop>{NmeaDrop::Malformed});
        }
    }
}

TEST(NmeaSplitter, LengthLimitIsLenientButBounded) {
    // A 120-character sentence passes; 121 does not.
    auto make = [](std::size_t n) {
        // The prefix has 8 characters, so n must be at least 8 or the subtraction wraps round. A
        // proprietary address lets the text pass without a checksum, which leaves length as the
        // one thing tested.
        std::string s = "$PMTKCH,";
        s += std::string(n - s.size(), '1');
        return s;
    };
    EXPECT_EQ(split(make(120) + "\n").sentences.size(), 1u);
    const Result r = split(make(121) + "\n");
    EXPECT_TRUE(r.sentences.empty());
    EXPECT_EQ(r.drops, std::vector<NmeaDrop>{NmeaDrop::Overlong});
}

TEST(NmeaSplitter, FlushEndsTheLastLineAndResetForgetsIt) {
    std::vector<std::string> got;
    NmeaSplitter s([&](std::string_view x) { got.emplace_back(x); });
    s.feed(kGga);
    // Even a complete checksum does not release the sentence; it waits for the line end, since
    // more characters could follow.
    EXPECT_TRUE(got.empty());
    s.flush();
    EXPECT_EQ(got, std::vector<std::string>{kGga});
    s.feed(kRmc.substr(0, 20));
    s.reset();
    s.feed(kRmc.substr(20) + "\r\n");  // a tail without its "$" is noise
    EXPECT_EQ(got.size(), 1u);
    // Still 1: the tail was not counted, and reset() discards the unfinished line but keeps the
    // counter.
    EXPECT_EQ(s.accepted(), 1u);
}

// The result is a number here, not text as in NmeaInterpreter. Summing stops at "*", so the 47 at
// the end of kGga is not included.
TEST(NmeaSplitter, ChecksumIsTheXorBetweenDollarAndStar) {
    EXPECT_EQ(NmeaSplitter::checksum("$PSRF103,01,00,01,01"), 0x24);
    EXPECT_EQ(NmeaSplitter::checksum(kGga), 0x47);
    EXPECT_EQ(NmeaSplitter::checksum("$"), 0);
}

TEST(NmeaSplitter, WithChecksumAppendsItOnlyWhenMissing) {
    EXPECT_EQ(NmeaSplitter::withChecksum("$PSRF103,01,00,01,01"), "$PSRF103,01,00,01,01*24");
    // The correct sum would be 4D, so an existing checksum is neither verified nor replaced.
    EXPECT_EQ(NmeaSplitter::withChecksum("$GPGLL,1*00"), "$GPGLL,1*00");  // kept as given
    EXPECT_EQ(NmeaSplitter::withChecksum("$"), "$*00");
}

}  // namespace
