/*
 * Checks the event-driven interpreter: Parse() takes one sentence, verifies its checksum, and
 * raises a callback for each value it finds, in a fixed order per sentence type. A sentence with a
 * wrong checksum or an unknown id returns false and raises nothing, whereas a bad field inside a
 * known sentence throws NmeaInterpreterError after the events before it were raised. Log records
 * the events as text, so a test can compare content and order in one step. The GSV message number
 * and satellite index persist in the interpreter between calls, so those tests depend on the order
 * of their sentences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gps/NmeaInterpreter.h"

using namespace tolvane::gps;

namespace {

// "$" + body + "*" + its checksum in upper case.
std::string nmea(const std::string& body) {
    // The sum is taken over the body without "$", which makes no difference because
    // CalculateChecksum() skips that character. Sentences built here therefore pass the checksum
    // test, and a failure comes from their content.
    return "$" + body + "*" + NmeaInterpreter::CalculateChecksum(body);
}

// Hooks every event and writes one line per event, in the order raised.
struct Log {
    std::vector<std::string> lines;
    // The handlers hold copies of add, and add holds this Log's address. A Log must therefore stay
    // where it was built, and alive, as long as its interpreter parses; a copy would not receive
    // the events.
    explicit Log(NmeaInterpreter& n) {
        auto add = [this](std::string s) { lines.push_back(std::move(s)); };
        // std::to_string() writes six decimals. Trailing zeros go first and then a bare point, so
        // 22.4 turns from "22.400000" into "22.4", and 10 from "10.000000" into "10".
        auto num = [](double v) {
            std::string s = std::to_string(v);
            s.erase(s.find_last_not_of('0') + 1);
            if (s.back() == '.') s.pop_back();
            return s;
        };
        n.Position = [=](const std::string& a, const std::string& b) {
            add("Position " + a + " | " + b);
        };
        n.UtcTime = [=](const std::string& t) { add("UtcTime " + t); };
        n.UtcDate = [=](const std::string& d) { add("UtcDate " + d); };
        n.Course = [=](double v) { add("Course " + num(v)); };
        n.Speed = [=](double v) { add("Speed " + num(v)); };
        n.DataValid = [=] { add("DataValid"); };
        n.DataInvalid = [=] { add("DataInvalid"); };
        // The callback takes azimuth before elevation, the reverse of their order in the sentence.
        // The labels az and el in the text make a swap visible.
        n.SatelliteInfo = [=](std::int16_t i, std::int16_t prn, std::int16_t az, std::int16_t el,
                              std::int16_t snr) {
            add("SatelliteInfo " + std::to_string(i) + " " + std::to_string(prn) + " az" +
                std::to_string(az) + " el" + std::to_string(el) + " snr" + std::to_string(snr));
        };
        n.HDOP = [=](double v) { add("HDOP " + num(v)); };
        n.VDOP = [=](double v) { add("VDOP " + num(v)); };
        n.PDOP = [=](double v) { add("PDOP " + num(v)); };
        n.FixQuality = [=](const std::string& t) { add("FixQuality " + t); };
        n.SatellitesInUse = [=](std::int16_t c) { add("SatellitesInUse " + std::to_string(c)); };
        n.Altitude = [=](double v) { add("Altitude " + num(v)); };
        n.AltitudeUnits = [=](const std::string& t) { add("AltitudeUnits " + t); };
        n.GeoidSeparation = [=](double v) { add("GeoidSeparation " + num(v)); };
        n.GeoidSeparationUnits = [=](const std::string& t) { add("GeoidSeparationUnits " + t); };
        n.DgpsAge = [=](std::int16_t v) { add("DgpsAge " + std::to_string(v)); };
        n.DgpsStationId = [=](const std::string& t) { add("DgpsStationId " + t); };
        n.SelectionMode = [=](const std::string& t) { add("SelectionMode " + t); };
        n.FixType = [=](const std::string& t) { add("FixType " + t); };
        // The twelve events are separate members, so pointers to them let one loop install the
        // handlers. Each handler keeps its own copy of i, which makes the logged names run from 1
        // to 12.
        std::function<void(std::int16_t)>* active[] = {
            &n.ActiveSatellite1, &n.ActiveSatellite2,  &n.ActiveSatellite3,  &n.ActiveSatellite4,
            &n.ActiveSatellite5, &n.ActiveSatellite6,  &n.ActiveSatellite7,  &n.ActiveSatellite8,
            &n.ActiveSatellite9, &n.ActiveSatellite10, &n.ActiveSatellite11, &n.ActiveSatellite12};
        for (int i = 0; i < 12; ++i)
            *active[i] = [=](std::int16_t prn) {
                add("ActiveSatellite" + std::to_string(i + 1) + " " + std::to_string(prn));
            };
        n.SatellitesInView = [=](std::int16_t c) { add("SatellitesInView " + std::to_string(c)); };
    }
};

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";

// The time field of a GGA sentence raises no event, and neither do the two empty DGPS fields at
// the end. The number 08 arrives as 8.
TEST(NmeaInterpreter, DecodesGgaInOrder) {
    NmeaInterpreter n;
    Log log(n);
    ASSERT_TRUE(n.Parse(kGga));
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Position N 48\u00B0 07.038' | E 011\u00B0 31.000'",
                             "FixQuality Valid SPS",
                             "SatellitesInUse 8",
                             "HDOP 0.9",
                             "Altitude 545.4",
                             "AltitudeUnits M",
                             "GeoidSeparation 46.9",
                             "GeoidSeparationUnits M",
                         }));
}

// The date comes last although the time comes first, since events follow the field order. The
// magnetic variation 003.1,W raises nothing.
TEST(NmeaInterpreter, DecodesRmcInOrder) {
    NmeaInterpreter n;
    Log log(n);
    ASSERT_TRUE(n.Parse(kRmc));
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "UtcTime 12:35:19 GMT",
                             "DataValid",
                             "Position N 48\u00B0 07.038' | E 011\u00B0 31.000'",
                             "Speed 22.4",
                             "Course 84.4",
                             "UtcDate 23/03/94",
                         }));
}

TEST(NmeaInterpreter, TheDegreeSignIsUtf8) {
    NmeaInterpreter n;
    std::string lat;
    n.Position = [&](const std::string& a, const std::string&) { lat = a; };
    ASSERT_TRUE(n.Parse(kGga));
    EXPECT_EQ(lat, "N 48\xC2\xB0 07.038'");
    EXPECT_STREQ(NmeaInterpreter::kDegree, "\xC2\xB0");
}

// Times, dates and positions are cut by character position and not checked for sense: "1235" gives
// "12:35:" with no seconds, and the date "2" gives "2//". Latitudes give two digits to the degrees
// and longitudes three. Codes compare exactly, so mode "a" is Unknown though "A" is Auto. Empty
// leading fields raise no event, which puts the tested text first.
TEST(NmeaInterpreter, TextBuilders) {
    const struct {
        std::string body;
        std::string expected;
    } cases[] = {
        {"GPRMC,123519,,,,,,,,", "UtcTime 12:35:19 GMT"},
        {"GPRMC,123519.00,,,,,,,,", "UtcTime 12:35:19.00 GMT"},
        {"GPRMC,123519.0,,,,,,,,", "UtcTime 12:35:19.0 GMT"},
        {"GPRMC,123519.,,,,,,,,", "UtcTime 12:35:19 GMT"},  // 7 characters: nothing appended
        {"GPRMC,1235,,,,,,,,", "UtcTime 12:35: GMT"},
        {"GPRMC,,,,,,,,,230394", "UtcDate 23/03/94"},
        {"GPRMC,,,,,,,,,2208-1", "UtcDate 22/08/-1"},
        {"GPRMC,,,,,,,,,2", "UtcDate 2//"},
        {"GPGGA,,4404.14063,N,12118.85478,W,,,,,,,,,",
         "Position N 44\u00B0 04.14063' | W 121\u00B0 18.85478'"},
        {"GPGGA,,3747.0873,S,17518.8938,E,,,,,,,,,",
         "Position S 37\u00B0 47.0873' | E 175\u00B0 18.8938'"},
        {"GPGGA,,,,,,3,,,,,,,,", "FixQuality Valid PPS"},
        {"GPGGA,,,,,,2,,,,,,,,", "FixQuality Valid DGPS"},
        {"GPGGA,,,,,,0,,,,,,,,", "FixQuality Invalid"},
        {"GPGGA,,,,,,8,,,,,,,,", "FixQuality Invalid"},
        {"GPGLL,,,,,,V", "DataInvalid"},
        {"GPGSA,M,,,,,,,,,,,,,,,,", "SelectionMode Forced 2D/3D"},
        {"GPGSA,a,,,,,,,,,,,,,,,,", "SelectionMode Unknown"},
        {"GPGSA,,2,,,,,,,,,,,,,,,", "FixType 2D"},
        {"GPGSA,,1,,,,,,,,,,,,,,,", "FixType No Fix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        NmeaInterpreter n;
        Log log(n);
        ASSERT_TRUE(n.Parse(nmea(c.body)));
        // front() and back() are undefined on an empty vector, so the test has to stop here if
        // nothing was raised.
        ASSERT_FALSE(log.lines.empty());
        // The text in question is the first event raised (UtcDate: the last).
        const std::string& got =
            c.expected.rfind("UtcDate", 0) == 0 ? log.lines.back() : log.lines.front();
        EXPECT_EQ(got, c.expected);
    }
}

// The comparison is by text, so the digits must be upper case: "6A" passes and "6a" does not. The
// sentences built with nmea() carry a correct checksum, so their refusal is due to the id alone.
TEST(NmeaInterpreter, ChecksumRules) {
    const std::string lower =
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a";
    const struct {
        std::string sentence;
        bool parsed;
    } cases[] = {
        {"", false},
        {"$", false},
        {kRmc, true},
        {lower, false},                                     // lower-case digit
        {kGga.substr(0, kGga.size() - 1) + "8", false},     // wrong
        {nmea("GPZDA,201530.00,04,07,2002,00,00"), false},  // unknown id
        {nmea("gpgga,1,2"), false},                         // ids compare exactly
        {nmea("GLGGA,,,,,,,,,,,,,,"), false},
        {nmea("GPGGAX,,,,,,,,,,,,,,"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        NmeaInterpreter n;
        Log log(n);
        EXPECT_EQ(n.Parse(c.sentence), c.parsed);
        if (!c.parsed) {
            EXPECT_TRUE(log.lines.empty());
        }
    }
    // Summing stops at "*", so a complete sentence can be passed in. The result has two digits
    // even for an empty text. In "$$G$" just the G counts, and its character code is 0x47.
    EXPECT_EQ(NmeaInterpreter::CalculateChecksum(kGga), "47");
    EXPECT_EQ(NmeaInterpreter::CalculateChecksum("$PSRF103,01,00,01,01"), "24");
    EXPECT_EQ(NmeaInterpreter::CalculateChecksum("$$G$"), "47");  // "$" skipped wherever it is
    EXPECT_EQ(NmeaInterpreter::CalculateChecksum("x"), "78");
    EXPECT_EQ(NmeaInterpreter::CalculateChecksum(""), "00");
}

TEST(NmeaInterpreter, ASentenceWithoutStarIsSummedToItsEnd) {
    // Find two final characters that are the checksum of the whole text, themselves included.
    std::string found;
    const std::string hex = "0123456789ABCDEF";
    // The two checksum digits are themselves part of the sum, so they cannot be calculated and
    // appended; they are searched for instead. The extra digit c varies the rest of the text,
    // which gives 10 * 16 * 16 = 2560 candidates. The first match is kept.
    for (char c : std::string("0123456789"))
        for (char a : hex)
            for (char b : hex) {
                const std::string s = std::string("$GPRMC,123519,A,,,,,,,,") + c + a + b;
                if (found.empty() && NmeaInterpreter::IsChecksumValid(s)) found = s;
            }
    ASSERT_FALSE(found.empty());
    NmeaInterpreter n;
    Log log(n);
    ASSERT_TRUE(n.Parse(found));
    // The last three characters (a digit and the two checksum digits) are cut off as a
    // checksum part would be.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"UtcTime 12:35:19 GMT", "DataValid"}));
}

TEST(NmeaInterpreter, GsaWithFourSatellitesRaisesZeroForTheRest) {
    // An empty slot raises 0 instead of being skipped, and later satellites keep their slot: in
    // 04,05,,09 the 9 belongs to ActiveSatellite4. Both talkers must give the same events.
    for (const char* talker : {"GP", "GN"}) {
        NmeaInterpreter n;
        Log log(n);
        ASSERT_TRUE(n.Parse(nmea(std::string(talker) + "GSA,A,3,04,05,,09,,,,,,,,,2.5,1.3,2.1")));
        EXPECT_EQ(log.lines, (std::vector<std::string>{
                                 "SelectionMode Auto 2D/3D", "FixType 3D", "ActiveSatellite1 4",
                                 "ActiveSatellite2 5", "ActiveSatellite3 0", "ActiveSatellite4 9",
                                 "ActiveSatellite5 0", "ActiveSatellite6 0", "ActiveSatellite7 0",
                                 "ActiveSatellite8 0", "ActiveSatellite9 0", "ActiveSatellite10 0",
                                 "ActiveSatellite11 0", "ActiveSatellite12 0", "PDOP 2.5",
                                 "HDOP 1.3", "VDOP 2.1"}))
            << talker;
    }
}

TEST(NmeaInterpreter, GsvNumbersSatellitesByMessageAndTalker) {
    NmeaInterpreter n;
    Log log(n);
    // The index is (message number - 1) * 4 + block, so the blocks of message 2 are numbered 5 to
    // 8. The total of 11 in view plays no part in it.
    ASSERT_TRUE(n.Parse(nmea("GPGSV,3,2,11,13,29,210,40,31,27,059,41,07,26,306,38,04,20,308,40")));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "SatellitesInView 11", "SatelliteInfo 5 13 az210 el29 snr40",
                  "SatelliteInfo 6 31 az59 el27 snr41", "SatelliteInfo 7 7 az306 el26 snr38",
                  "SatelliteInfo 8 4 az308 el20 snr40"}));
    log.lines.clear();
    // A GNSS list in between has its own numbering...
    ASSERT_TRUE(n.Parse(nmea("GNGSV,2,1,05,66,37,078,27")));
    // ... and the last GPS message has one block; the blocks beyond the end are skipped.
    ASSERT_TRUE(n.Parse(nmea("GPGSV,3,3,11,25,32,097,33")));
    // A block without SNR raises nothing.
    ASSERT_TRUE(n.Parse(nmea("GNGSV,2,2,05,67,62,349,,68,20,296,25")));
    // A skipped block still uses up its number: satellite 67 has no SNR and would have been 5, so
    // 68 is reported as 6. Satellite 25, first in message 3, is (3 - 1) * 4 + 1 = 9.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "SatellitesInView 5", "SatelliteInfo 1 66 az78 el37 snr27",
                             "SatellitesInView 11", "SatelliteInfo 9 25 az97 el32 snr33",
                             "SatellitesInView 5", "SatelliteInfo 6 68 az296 el20 snr25"}));
}

TEST(NmeaInterpreter, GsvWithoutMessageNumberKeepsThePreviousOne) {
    NmeaInterpreter n;
    Log log(n);
    // No number ever received: the index stays 0.
    ASSERT_TRUE(n.Parse(nmea("GPGSV,1,,01,10,20,30,40")));
    ASSERT_TRUE(n.Parse(nmea("GPGSV,3,2,09,11,21,31,41")));
    ASSERT_TRUE(n.Parse(nmea("GPGSV,3,,09,12,22,32,42")));   // empty: still message 2
    ASSERT_TRUE(n.Parse(nmea("GPGSV,3,0,09,13,23,33,43")));  // 0: the index keeps its value
    // The last index is 8, not 5. It is the value for the fourth block of message 2, so the index
    // runs on over blocks the sentence does not have, and message number 0 leaves it there.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "SatellitesInView 1", "SatelliteInfo 0 10 az30 el20 snr40",
                             "SatellitesInView 9", "SatelliteInfo 5 11 az31 el21 snr41",
                             "SatellitesInView 9", "SatelliteInfo 5 12 az32 el22 snr42",
                             "SatellitesInView 9", "SatelliteInfo 8 13 az33 el23 snr43"}));
}

TEST(NmeaInterpreter, GgaWithoutPositionStillRaisesTheRest) {
    NmeaInterpreter n;
    Log log(n);
    // Empty numbers such as HDOP and altitude raise nothing, while their unit letters are still
    // reported. The DGPS age 2.5 rounds to 2, and the station id stays text and keeps its leading
    // zero.
    ASSERT_TRUE(n.Parse(nmea("GNGGA,120317,,,,,0,00,,,M,,M,2.5,0123")));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"FixQuality Invalid", "SatellitesInUse 0",
                                                   "AltitudeUnits M", "GeoidSeparationUnits M",
                                                   "DgpsAge 2", "DgpsStationId 0123"}));
}

// This conversion accepts blanks around the number and exponents. 32767.4 still fits because it
// rounds down; 32767.5 would round to 32768 and overflow.
TEST(NmeaInterpreter, SixteenBitFieldsRoundHalfToEven) {
    const struct {
        const char* field;
        std::int16_t value;
    } cases[] = {{"2.5", 2}, {"3.5", 4},  {"-2.5", -2},      {" 7 ", 7},
                 {"+7", 7},  {"1E1", 10}, {"32767.4", 32767}};
    for (const auto& c : cases) {
        NmeaInterpreter n;
        // None of the cases expects -99, so a missing event cannot pass for a correct value.
        std::int16_t got = -99;
        n.SatellitesInUse = [&](std::int16_t v) { got = v; };
        ASSERT_TRUE(n.Parse(nmea(std::string("GPGGA,,,,,,,") + c.field + ",,,,,,,")));
        EXPECT_EQ(got, c.value) << c.field;
    }
}

// Parse() does not undo anything: a handler may already have received the first values of a
// sentence that then throws. Fields are converted as they are reached, so "GPGSA,A,3,04,05"
// reports two satellites before the missing third slot fails. In the last case the index would be
// (8193 - 1) * 4 + 1 = 32769, above the limit of 32767.
TEST(NmeaInterpreter, FailuresReachTheCallerAfterTheEventsBeforeThem) {
    const struct {
        std::string body;
        int number;
        std::vector<std::string> before;
    } cases[] = {
        // Too few fields: subscript out of range at the first missing one.
        {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9",
         NmeaInterpreterError::kSubscriptOutOfRange,
         {"Position N 48\u00B0 07.038' | E 011\u00B0 31.000'", "FixQuality Valid SPS",
          "SatellitesInUse 8", "HDOP 0.9"}},
        {"GPGGA,1,2,3", NmeaInterpreterError::kSubscriptOutOfRange, {}},
        {"GPGLL,4916.45,N,12311.12,W",
         NmeaInterpreterError::kSubscriptOutOfRange,
         {"Position N 49\u00B0 16.45' | W 123\u00B0 11.12'"}},
        {"GPRMC,123519,A",
         NmeaInterpreterError::kSubscriptOutOfRange,
         {"UtcTime 12:35:19 GMT", "DataValid"}},
        {"GPGSA,A,3,04,05",
         NmeaInterpreterError::kSubscriptOutOfRange,
         {"SelectionMode Auto 2D/3D", "FixType 3D", "ActiveSatellite1 4", "ActiveSatellite2 5"}},
        {"GPGSV,3,1", NmeaInterpreterError::kSubscriptOutOfRange, {}},
        // A number that does not convert: type mismatch.
        {"GPGGA,,,,,,1,x8,,,,,,,", NmeaInterpreterError::kTypeMismatch, {"FixQuality Valid SPS"}},
        {"GPRMC,123519,A,,,,,fast,,",
         NmeaInterpreterError::kTypeMismatch,
         {"UtcTime 12:35:19 GMT", "DataValid"}},
        {"GPGSA,A,3,04,O5,,,,,,,,,,,,",
         NmeaInterpreterError::kTypeMismatch,
         {"SelectionMode Auto 2D/3D", "FixType 3D", "ActiveSatellite1 4"}},
        {"GPGGA,,,,,,,1.2.3,,,,,,,", NmeaInterpreterError::kTypeMismatch, {}},
        // Beyond 16 bits: overflow.
        {"GPGGA,,,,,,,40000,,,,,,,", NmeaInterpreterError::kOverflow, {}},
        {"GPGGA,,,,,,,32767.5,,,,,,,", NmeaInterpreterError::kOverflow, {}},
        {"GPGSV,1,1,99999,,,,", NmeaInterpreterError::kOverflow, {}},
        {"GPGGA,,,,,,,,1e999,,,,,,", NmeaInterpreterError::kOverflow, {}},
        // The satellite index of message 8193 is beyond 16 bits.
        {"GPGSV,9000,8193,1,01,02,03,04", NmeaInterpreterError::kOverflow, {"SatellitesInView 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        NmeaInterpreter n;
        Log log(n);
        // The error number has to be read, which EXPECT_THROW does not allow. A normal return,
        // true or false, counts as a failure.
        try {
            n.Parse(nmea(c.body));
            ADD_FAILURE() << "no error";
        } catch (const NmeaInterpreterError& e) {
            EXPECT_EQ(e.number(), c.number) << e.what();
        }
        EXPECT_EQ(log.lines, c.before);
    }
}

TEST(NmeaInterpreter, StateWrittenBeforeAFailureStays) {
    NmeaInterpreter n;
    Log log(n);
    // Message number 2 is stored, then the sentence fails on its count in view.
    EXPECT_THROW(n.Parse(nmea("GPGSV,3,2,xx,01,02,03,04")), NmeaInterpreterError);
    // With no message number of its own, this sentence takes the stored 2 and gets index (2 - 1) *
    // 4 + 1 = 5. Had the failed sentence left no trace, the index would be 0.
    ASSERT_TRUE(n.Parse(nmea("GPGSV,3,,09,12,22,32,42")));
    EXPECT_EQ(log.lines.back(), "SatelliteInfo 5 12 az32 el22 snr42");
}

}  // namespace
