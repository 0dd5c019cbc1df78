// The receiver control with scripted serial ports, in virtual time.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "gps/GpsReceiver.h"
#include "gps/NmeaSplitter.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/serial/ScriptedSerialPorts.h"

using namespace tolvane::gps;
using namespace tolvane::platform;
using namespace std::string_literals;

namespace {

// "$" + body + "*hh": a sentence as a receiver sends it.
std::string sum(const std::string& body) {
    // The body comes without its dollar sign and without a line end: the sign is added here, and
    // the tests append "\r\n" or "\n" themselves. Expected log lines use the same helper, so they
    // match what was sent character for character.
    return tolvane::gps::NmeaSplitter::withChecksum("$" + body);
}

// The checksum is written out, so tests using this sentence do not depend on the helper above. The
// position 4807.038 N is 48 + 7.038/60 = 48.1173 degrees, and 01131.000 E is 11 + 31/60 =
// 11.516667, the numbers the converted events show.
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
// Time and position equal those of kGga, so a summary raised after both can join the altitude of
// one with the speed and course of the other.
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";

// A stream prints six significant digits and drops trailing zeros, so the float 545.4 comes out as
// "545.4" and zero as "0". std::to_string would give six decimals and show the single-precision
// error.
std::string fmt(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Every event of the receiver as one line, in the order raised.
struct Events {
    // Scan reports are left out of this list, so a test can check that a scan raised no data event
    // simply by finding it empty.
    std::vector<std::string> log;
    // Pairs of port and status. In the tests 0 opens a port's turn, and 1 (receiver found), -1
    // (nothing usable heard), -2 (in use) or -3 (absent) ends it.
    std::vector<std::pair<int, int>> scans;
    std::vector<std::pair<int, std::string>> errors;
    // Easting and northing of the latest conversion. They stay out of the text log because they
    // are compared with a tolerance; each conversion overwrites them.
    double utmX = 0, utmY = 0;

    // The handlers capture this object by pointer, so it must stay in place while the receiver can
    // raise events. A test may assign one of the handlers again afterwards; that replaces the
    // logging one for that event.
    void hook(GpsReceiver& g) {
        g.SentenceReceived = [this](const std::string& s) { log.push_back("Sentence " + s); };
        g.GGAData = [this](const std::string& t, const std::string& la, const std::string& ns,
                           const std::string& lo, const std::string& ew, std::int16_t q,
                           std::int16_t sats, float hdop, float alt, const std::string& au,
                           float geoid, const std::string& gu, float age, const std::string& st) {
            // Empty fields leave their separating blanks behind: with time "1" and no position the
            // line starts "GGA 1   q1", with three blanks. The expected strings depend on this.
            log.push_back("GGA " + t + " " + la + ns + " " + lo + ew + " q" + std::to_string(q) +
                          " n" + std::to_string(sats) + " h" + fmt(hdop) + " a" + fmt(alt) + au +
                          " g" + fmt(geoid) + gu + " d" + fmt(age) + " s" + st);
        };
        g.GSAData = [this](const std::string& m, std::int16_t fix, const From1<std::int16_t>& sv,
                           float p, float h, float v) {
            std::string s = "GSA " + m + std::to_string(fix);
            // The array has twelve places however many satellites are listed, and unused ones read
            // 0, so the loop can run to a fixed end.
            for (int i = 1; i <= 12; ++i) s += " " + std::to_string(sv(i));
            log.push_back(s + " " + fmt(p) + "/" + fmt(h) + "/" + fmt(v));
        };
        g.GSVData = [this](std::int16_t n, std::int16_t c, std::int16_t m,
                           const From1<GsvSatellite>& sats, const std::string& talker) {
            // The message number is printed before the message count, the reverse of their order
            // in the sentence: "BDGSV,2,1,07" gives "GSV BD 7 1/2".
            std::string s = "GSV " + talker + " " + std::to_string(n) + " " + std::to_string(m) +
                            "/" + std::to_string(c);
            // Unlike the GSA list, this array is only as long as the satellites in the sentence,
            // so its own count sets the end.
            for (int i = 1; i <= sats.count(); ++i) s += " " + std::to_string(sats(i).prn);
            log.push_back(s);
        };
        g.RMCData = [this](const std::string& t, const std::string& st, const std::string& la,
                           const std::string& ns, const std::string& lo, const std::string& ew,
                           float sp, float co, const std::string& d, float mv,
                           const std::string& mvd) {
            log.push_back("RMC " + t + " " + st + " " + la + ns + " " + lo + ew + " " + fmt(sp) +
                          " " + fmt(co) + " " + d + " " + fmt(mv) + mvd);
        };
        g.VTGData = [this](float a, const std::string& au, float b, const std::string& bu, float c,
                           const std::string& cu, float d, const std::string& du) {
            log.push_back("VTG " + fmt(a) + au + " " + fmt(b) + bu + " " + fmt(c) + cu + " " +
                          fmt(d) + du);
        };
        g.GLLData = [this](const std::string& la, const std::string& ns, const std::string& lo,
                           const std::string& ew, const std::string& t, const std::string& st) {
            log.push_back("GLL " + la + ns + " " + lo + ew + " " + t + " " + st);
        };
        g.PositionSummary = [this](const std::string& t, const std::string& la,
                                   const std::string& ns, const std::string& lo,
                                   const std::string& ew, float alt, float sp, float co,
                                   const std::string& d) {
            log.push_back("Summary " + t + " " + la + ns + " " + lo + ew + " " + fmt(alt) + " " +
                          fmt(sp) + " " + fmt(co) + " " + d);
        };
        g.SentenceText = [this](const std::string& s, const std::array<std::string, 12>& f) {
            // This array is a std::array counted from 0, unlike the From1 arrays of the other
            // events. The first two fields and the last are enough to show that the values start
            // at index 0 and that unused places are empty.
            log.push_back("Text " + s + " [" + f[0] + "|" + f[1] + "|" + f[11] + "]");
        };
        g.OutputSentence = [this](const std::string& id, const From1<std::string>& f,
                                  std::int16_t n) {
            std::string s = "Output " + id + " " + std::to_string(n);
            for (int i = 1; i <= n; ++i) s += " " + f(i);
            log.push_back(s);
        };
        g.ErrorMessage = [this](std::int16_t code, const std::string& text) {
            // Errors go into both lists: this one keeps the text for checking, while the log shows
            // where the error fell among the other events.
            errors.emplace_back(code, text);
            log.push_back("Error " + std::to_string(code));
        };
        g.PositionConverted = [this](double lon, double lat, double x, double y, std::int16_t zone,
                                     const std::string& hemi, const std::string& band) {
            // Kept aside before formatting, since the log line below carries only the degrees, the
            // zone, the hemisphere and the band.
            utmX = x;
            utmY = y;
            char buf[160];
            std::snprintf(buf, sizeof buf, "Converted %.6f %.6f %d%s%s", lon, lat, zone,
                          hemi.c_str(), band.c_str());
            log.push_back(buf);
        };
        g.ZDAData = [this](const std::string& t, std::int16_t d, std::int16_t m, std::int16_t y,
                           std::int16_t zh, std::int16_t zm, const std::string& talker) {
            // Day, month and year arrive as numbers, so the leading zeros of "04,07,2002" are gone
            // and the line shows 4.7.2002.
            log.push_back("ZDA " + talker + " " + t + " " + std::to_string(d) + "." +
                          std::to_string(m) + "." + std::to_string(y) + " " + std::to_string(zh) +
                          ":" + std::to_string(zm));
        };
        g.UtmZoneChanged = [this](std::int16_t z) { log.push_back("Zone " + std::to_string(z)); };
        g.ScanStatus = [this](std::int16_t p, std::int16_t s) { scans.emplace_back(p, s); };
    }
};

// Gives each test its own loop, scripted ports and receiver, with all events recorded. Time moves
// only in the virtual loop, so a test can state exactly how long a scan listened.
class Receiver : public ::testing::Test {
  protected:
    // The members are already built when this body runs, so the receiver can be given handlers
    // that point into events although events is declared after it.
    Receiver() { events.hook(gps); }
    // Opens COM3 at 4800 and delivers the bytes.
    void openAndSend(const std::string& bytes) {
        // The first mention of a device makes the port exist; a port no test line has mentioned
        // counts as absent.
        ports.device(3);
        gps.SetPort(3);
        // A fatal assertion leaves only this helper, not the test that called it. The test is
        // marked as failed but goes on with its own checks.
        ASSERT_TRUE(gps.OpenPort(4800, "N", 8, 1));
        ports.send(3, bytes);
        // The receiver gets its turn at the bytes when the loop runs, so a test looks at the log
        // only after this call.
        loop.processEvents();
    }

    // The order of these members matters: the ports use the loop and the receiver uses both, so
    // each must be built after what it refers to and destroyed before it.
    VirtualLoop loop;
    ScriptedSerialPorts ports{loop};
    GpsReceiver gps{ports, loop};
    Events events;
};

// Each sentence gives its raw text first, then its decoded values, then the converted position.
// The zone is reported only when it changes, so the second sentence has no "Zone 32". The summary
// follows the RMC sentence and takes 545.4 from the GGA sentence before it.
TEST_F(Receiver, RaisesTheEventsOfEachSentenceInOrder) {
    openAndSend(kGga + "\r\n" + kRmc + "\r\n");
    EXPECT_EQ(events.log, (std::vector<std::string>{
                              "Sentence " + kGga,
                              "GGA 123519 4807.038N 01131.000E q1 n8 h0.9 a545.4M g46.9M d0 s",
                              "Converted 11.516667 48.117300 32NU",
                              "Zone 32",
                              "Sentence " + kRmc,
                              "RMC 123519 A 4807.038N 01131.000E 22.4 84.4 230394 3.1W",
                              "Converted 11.516667 48.117300 32NU",
                              "Summary 123519 4807.038N 01131.000E 545.4 22.4 84.4 230394",
                          }));
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(Receiver, DecodesEveryTalkerAndTheOtherTypes) {
    // Mixes line ends on purpose: the first sentence ends in "\r\n" and the others in "\n" alone,
    // and both must be accepted. The last sentence, PGRME, has no event of its own and comes out
    // as plain text fields.
    openAndSend(sum("GNGSA,A,3,67,83,76,82,68,,,,,,,,1.56,0.91,1.27") + "\r\n" +
                sum("BDGSV,2,1,07,201,45,120,40,202,30,200,35") + "\n" +
                sum("GLGSV,3,3,10,83,27,309,29,84,01,353,") + "\n" +
                sum("INGLL,4807.038,N,01131.000,E,123519,A") + "\n" +
                sum("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K") + "\n" +
                sum("GPZDA,201530.00,04,07,2002,00,00") + "\n" + sum("PGRME,15.0,M,45.0,M,25.0,M") +
                "\n");
    EXPECT_EQ(events.log, (std::vector<std::string>{
                              "Sentence " + sum("GNGSA,A,3,67,83,76,82,68,,,,,,,,1.56,0.91,1.27"),
                              "GSA A3 67 83 76 82 68 0 0 0 0 0 0 0 1.56/0.91/1.27",
                              "Sentence " + sum("BDGSV,2,1,07,201,45,120,40,202,30,200,35"),
                              "GSV BD 7 1/2 201 202",
                              "Sentence " + sum("GLGSV,3,3,10,83,27,309,29,84,01,353,"),
                              "GSV GL 10 3/3 83 84",
                              "Sentence " + sum("INGLL,4807.038,N,01131.000,E,123519,A"),
                              "GLL 4807.038N 01131.000E 123519 A",
                              "Converted 11.516667 48.117300 32NU",
                              "Zone 32",
                              "Sentence " + sum("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
                              "VTG 54.7T 34.4M 5.5N 10.2K",
                              "Sentence " + sum("GPZDA,201530.00,04,07,2002,00,00"),
                              "ZDA GP 201530.00 4.7.2002 0:0",
                              "Sentence " + sum("PGRME,15.0,M,45.0,M,25.0,M"),
                              "Text " + sum("PGRME,15.0,M,45.0,M,25.0,M") + " [15.0|M|]",
                          }));
}

TEST_F(Receiver, ValuesBeyondASingleReadZero) {
    // The events give single-precision values; a receiver's number beyond their range is as
    // unreadable as any other bad number, not an infinite altitude or speed.
    const struct {
        std::string body;
        // The log line expected right after the raw sentence. The limit is that of a float, about
        // 3.4028e38: 3.4e38 still passes, 3.5e38 reads 0, and 1e-50, too small for a float, reads
        // 0 as well.
        std::string line;
    } cases[] = {
        {"GPGGA,1,,,,,1,08,1e39,-4e38,M,3.5e38,M,1e300,", "GGA 1   q1 n8 h0 a0M g0M d0 s"},
        {"GPGGA,1,,,,,1,08,3.4e38,-3.4e38,M,1e-50,M,,",
         "GGA 1   q1 n8 h3.4e+38 a-3.4e+38M g0M d0 s"},
        {"GPRMC,1,V,,,,,1e39,-1e39,010203,1e99,E", "RMC 1 V   0 0 010203 0E"},
        {"GPVTG,1e39,T,2e39,M,1e40,N,1e308,K", "VTG 0T 0M 0N 0K"},
    };
    // Opens the port without sending anything, so that each case below can deliver its own
    // sentence.
    openAndSend("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Emptied for each case so that index 0 is the raw sentence and index 1 the decoded event.
        events.log.clear();
        ports.send(3, sum(c.body) + "\r\n");
        loop.processEvents();
        // Ends the test if the decoded event is missing, since the next line would otherwise read
        // past the end of the log.
        ASSERT_GE(events.log.size(), 2u);
        EXPECT_EQ(events.log[1], c.line);
    }
    events.log.clear();
    // The GGA altitude of 1e39 reads 0 and is remembered as 0, which shows only later, in the
    // summary raised for the RMC sentence. That summary needs no coordinates: its position fields
    // are simply blank.
    ports.send(3, sum("GPGSA,A,3,1,,,,,,,,,,,,1e39,1e39,2.5") + "\r\n" +
                      sum("GPGGA,1,,,,,1,08,1,1e39,M,,M,,") + "\r\n" +
                      sum("GPRMC,1,A,,,,,1,2,010203,,") + "\r\n");
    loop.processEvents();
    EXPECT_EQ(events.log[1], "GSA A3 1 0 0 0 0 0 0 0 0 0 0 0 0/0/2.5");
    EXPECT_EQ(events.log.back(), "Summary 1   0 1 2 010203");  // the last altitude read 0
}

TEST_F(Receiver, NoPositionWithoutAFix) {
    // Four ways of having no position: fix quality 0, status V in RMC, status V in GLL, and a
    // quality of 1 with empty coordinates. The first three carry readable coordinates, so the
    // status alone must hold the conversion back.
    openAndSend(sum("GPGGA,120317,4221.4394,N,01321.9948,E,0,00,,,M,,M,,") + "\r\n" +
                sum("GPRMC,120316,V,4221.4394,N,01321.9948,E,000.0,000.0,150305,001.4,E") + "\r\n" +
                sum("GPGLL,4221.4394,N,01321.9948,E,120316,V") + "\r\n" +
                sum("GPGGA,,,,,,1,00,,,M,,M,,") + "\r\n");
    // Searching backwards from position 0 can match only at the start, so this checks that no line
    // begins with "Converted".
    for (const std::string& line : events.log)
        EXPECT_EQ(line.rfind("Converted", 0), std::string::npos) << line;
}

TEST_F(Receiver, UtmFollowsThePositionOrTheFixedZone) {
    // 33.3 N 44.4 E is 38n 444140.54 3684706.36 (the published GeographicLib example).
    const std::string baghdad = sum("GPGGA,1,3318.000,N,04424.000,E,1,05,1.0,34.0,M,0.0,M,,");
    openAndSend(baghdad + "\r\n");
    // The tolerance is a centimetre, as the published values have two decimals. 3318.000 is 33 +
    // 18/60 = 33.3 degrees and 04424.000 is 44.4.
    EXPECT_NEAR(events.utmX, 444140.54, 0.01);
    EXPECT_NEAR(events.utmY, 3684706.36, 0.01);
    EXPECT_EQ(events.log.back(), "Zone 38");

    // A fixed zone next door: a point near the edge of zone 38, given in zone 39.
    gps.setUTMZone(39);
    // The zone number alone does not force anything; it takes effect together with this switch.
    // Zone 39 runs from 48 to 54 degrees east, so the point at 47.5 lies just outside it.
    gps.setFixUTMZone(true);
    events.log.clear();
    ports.send(3, sum("GPGGA,1,3318.000,N,04730.000,E,1,05,1.0,34.0,M,0.0,M,,") + "\r\n");
    loop.processEvents();
    // In "39NS" the N is the northern hemisphere and the S is the latitude band from 32 to 40
    // degrees north, not south. Index 2 follows the raw sentence and the GGA line.
    EXPECT_EQ(events.log.at(2), "Converted 47.500000 33.300000 39NS");
    EXPECT_EQ(events.log.at(3), "Zone 39");
    EXPECT_GT(events.utmX, 100000);
    // The central meridian has easting 500000, and this point is 3.5 degrees west of the meridian
    // at 51 east.
    EXPECT_LT(events.utmX, 500000);  // west of zone 39's meridian

    // A zone that does not reach the point: said so, and the point's own zone is used.
    gps.setUTMZone(10);
    events.log.clear();
    ports.send(3, baghdad + "\r\n");
    loop.processEvents();
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, error::kUtmConversion);
    EXPECT_NEAR(events.utmX, 444140.54, 0.01);
    // The previous position was given in zone 39, so falling back to 38 counts as a change and is
    // reported.
    EXPECT_EQ(events.log.back(), "Zone 38");

    // Unfixed again: the zone setting no longer matters; a repeated zone raises no change.
    gps.setFixUTMZone(false);
    events.log.clear();
    ports.send(3, baghdad + "\r\n" + baghdad + "\r\n");
    loop.processEvents();
    // The last reported zone was already 38, so neither of the two sentences may report it again.
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "Zone 38"), 0);
    EXPECT_EQ(events.errors.size(), 1u);

    // South and polar.
    ports.send(3, sum("GPGGA,1,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,") + "\r\n" +
                      sum("GPGGA,1,8500.000,S,01000.000,E,1,08,1.1,59.9,M,23.7,M,,") + "\r\n");
    loop.processEvents();
    // 3747.0873 S is -(37 + 47.0873/60) = -37.784788 degrees. "60SH" is zone 60, southern
    // hemisphere, band H. The log still holds earlier lines, so the text is searched for instead
    // of read at an index.
    EXPECT_NE(
        std::find(events.log.begin(), events.log.end(), "Converted 175.314897 -37.784788 60SH"),
        events.log.end());
    // UTM ends at 80 degrees south. At 85 south the position is given in the polar grid, marked by
    // zone 0 and band letter B.
    EXPECT_NE(std::find(events.log.begin(), events.log.end(), "Converted 10.000000 -85.000000 0SB"),
              events.log.end());
}

TEST_F(Receiver, BadLinesAreReportedUnlessMessagesAreSuppressed) {
    // Replaces the two checksum digits 47 with 48 and leaves the rest of the sentence as it was,
    // so only the checksum can be the reason for refusing it.
    const std::string bad = kGga.substr(0, kGga.size() - 2) + "48";
    openAndSend(bad + "\r\n$GPTXT," + std::string(150, 'x') + "\r\n");
    // One error for each bad line, in the order sent. The long line has no checksum either, but is
    // reported for its length.
    ASSERT_EQ(events.errors.size(), 2u);
    EXPECT_EQ(events.errors[0].first, error::kChecksum);
    EXPECT_NE(events.errors[0].second.find("checksum"), std::string::npos);
    EXPECT_EQ(events.errors[1].first, error::kTooLong);

    // Silences the error event only. The bad line is still dropped, and sentences that follow are
    // decoded as usual.
    gps.setSuppressMessages(true);
    ports.send(3, bad + "\r\n");
    loop.processEvents();
    EXPECT_EQ(events.errors.size(), 2u);
    // The good sentence after a bad one still comes through.
    ports.send(3, bad + "\r\n" + kGga + "\r\n");
    loop.processEvents();
    // This is the first valid position of the test, so its zone is new and ends the log.
    EXPECT_EQ(events.log.back(), "Zone 32");
}

TEST_F(Receiver, OpenFailuresAreReportedAndNothingThrows) {
    // Creates port 5 as held by another program. Port 4 is not mentioned anywhere in this test and
    // is therefore absent, which must give a different code.
    ports.device(5).inUse = true;
    const struct {
        std::int16_t port;
        const char* parity;
        std::int16_t bits;
        // Ports 0 and 21 are just outside the accepted range of 1 to 20 and fail on the number.
        // The two cases with code 380 use a port that exists and is free, so parity "X" and 9 data
        // bits are the only things wrong with them.
        int code;
    } cases[] = {
        {0, "N", 8, error::kInvalidPort},
        {21, "N", 8, error::kInvalidPort},
        {4, "N", 8, 8002},
        {5, "N", 8, 8010},
        {6, "X", 8, 380},
        {6, "N", 9, 380},
    };
    ports.device(6);
    for (const auto& c : cases) {
        events.errors.clear();
        gps.SetPort(c.port);
        EXPECT_FALSE(gps.OpenPort(4800, c.parity, c.bits, 1)) << c.port;
        // Exactly one report per failed open. An exception escaping OpenPort would fail the test
        // too, as the caller does not catch any.
        ASSERT_EQ(events.errors.size(), 1u) << c.port;
        EXPECT_EQ(events.errors[0].first, c.code) << events.errors[0].second;
        EXPECT_FALSE(gps.isOpen());
    }
}

TEST_F(Receiver, OpenAtEachSpeedReopensAndCloseIsHarmless) {
    ports.device(2);
    gps.SetPort(2);
    for (std::int32_t speed : {1200, 2400, 4800, 9600, 19200, 38400}) {
        // The port is not closed between rounds: opening it again while open must apply the new
        // speed, which the list of settings below confirms.
        ASSERT_TRUE(gps.OpenPort(speed, "N", 8, 1));
        EXPECT_TRUE(ports.isOpen(2));
    }
    EXPECT_EQ(ports.device(2).openedWith,
              (std::vector<std::string>{"1200,N,8,1", "2400,N,8,1", "4800,N,8,1", "9600,N,8,1",
                                        "19200,N,8,1", "38400,N,8,1"}));
    gps.ClosePort();
    // Closing or stopping a receiver that is already closed must do nothing, in either order, and
    // must not raise an error.
    gps.ClosePort();
    gps.StopReceiver();
    gps.ClosePort();
    EXPECT_FALSE(ports.isOpen(2));
    EXPECT_TRUE(events.errors.empty());

    // After closing, what the receiver still sends raises nothing.
    ports.send(2, kGga + "\r\n");
    loop.processEvents();
    EXPECT_TRUE(events.log.empty());
}

TEST_F(Receiver, APartialSentenceDoesNotSurviveAReopen) {
    // Leaves half a sentence waiting inside the receiver, with no line end yet.
    openAndSend(kGga.substr(0, 30));
    gps.OpenPort(4800, "N", 8, 1);
    // If the first half had been kept, it would join this tail into a complete GGA sentence. On
    // its own the tail has no dollar sign and gives neither an event nor an error.
    ports.send(3, kGga.substr(30) + "\r\n" + kRmc + "\r\n");
    loop.processEvents();
    // The RMC sentence alone accounts for all five: raw text, decoded values, position, zone and
    // summary.
    ASSERT_EQ(events.log.size(), 5u);
    EXPECT_EQ(events.log[0], "Sentence " + kRmc);
}

TEST_F(Receiver, OutputSentencesFollowTheList) {
    const std::string vtg = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48";
    gps.ResetOutput();
    // The list holds sentence names with the dollar sign and the talker, and can be filled before
    // the port is open.
    gps.AddOutput("$GPVTG");
    openAndSend(vtg + "\r\n" + kGga + "\r\n");
    // The output event comes after the decoded VTG event. The 8 counts the fields after the name,
    // without the checksum.
    EXPECT_EQ(events.log.at(2), "Output $GPVTG 8 054.7 T 034.4 M 005.5 N 010.2 K");
    EXPECT_EQ(std::count_if(events.log.begin(), events.log.end(),
                            [](const std::string& s) { return s.rfind("Output", 0) == 0; }),
              1);
    gps.ResetOutput();
    events.log.clear();
    ports.send(3, vtg + "\r\n");
    loop.processEvents();
    // With the list empty, only the raw sentence and its VTG event remain.
    EXPECT_EQ(events.log.size(), 2u);
}

TEST_F(Receiver, ArraysAreIndexedFromOne) {
    From1<std::int16_t> sv;
    // Takes the place of the logging handler and copies the array, so it can be examined after the
    // event is over.
    gps.GSAData = [&](const std::string&, std::int16_t, const From1<std::int16_t>& s, float, float,
                      float) { sv = s; };
    // An empty field keeps its place instead of being skipped: the third is blank, so 09 is the
    // fourth and 12 the fifth.
    openAndSend(sum("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + "\r\n");
    EXPECT_EQ(sv.count(), 12);
    EXPECT_EQ(sv(1), 4);
    EXPECT_EQ(sv(5), 12);
    EXPECT_EQ(sv(12), 0);
    // Index 0 is refused, not treated as the first element, so code that counts from 0 fails at
    // once.
    EXPECT_THROW(sv(0), std::out_of_range);
    EXPECT_THROW(sv(13), std::out_of_range);
}

TEST_F(Receiver, SendsInputToTheReceiver) {
    gps.ResetInput();
    gps.AddInput("$PSRF103,01,00,01,01*24\r\n");
    // The text stays in the list although sending fails, and goes out after the port is opened
    // below.
    gps.SendInput(1);  // not open yet
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, 8012);
    openAndSend("");
    gps.SendInput(2);
    // The argument is the number of times the list is sent. The text already has its line end and
    // goes out as it was given.
    EXPECT_EQ(ports.device(3).written, "$PSRF103,01,00,01,01*24\r\n$PSRF103,01,00,01,01*24\r\n");
    gps.ResetInput();
    gps.SendInput(1);
    // One copy is 25 bytes, so 50 is still the two copies from before: an empty list sends
    // nothing.
    EXPECT_EQ(ports.device(3).written.size(), 50u);
}

TEST_F(Receiver, ADriverSendsItsCommandsAfterEachOpen) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/sirf.xml";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written and closed before the driver is loaded from it.
    std::ofstream(path)
        << "<driver>\n  <init>$PSRF103,00,00,01,01</init>\n"
           "  <init>$PSRF103,02,00,00,01*26</init>\n  <bad>$ bad</bad>\n</driver>\n";
    gps.LoadDriver(path);
    // The first command had no checksum and gets one, the second keeps its own, and the third
    // element adds nothing. The order of the file is kept.
    EXPECT_EQ(gps.driverSentences(),
              (std::vector<std::string>{"$PSRF103,00,00,01,01*25", "$PSRF103,02,00,00,01*26"}));
    openAndSend("");
    // Opening the port is enough to send the commands, each with a line end that the file does not
    // contain.
    EXPECT_EQ(ports.device(3).written, "$PSRF103,00,00,01,01*25\r\n$PSRF103,02,00,00,01*26\r\n");
    gps.ClearDriver();
    gps.OpenPort(4800, "N", 8, 1);
    // Still the 50 bytes of the first open: once the driver is cleared, opening again sends
    // nothing more.
    EXPECT_EQ(ports.device(3).written.size(), 50u);

    gps.LoadDriver(dir.path().toStdString() + "/missing.xml");
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, error::kDriverFile);
    EXPECT_TRUE(gps.driverSentences().empty());
}

TEST_F(Receiver, ProcessSentenceDecodesWithoutAPort) {
    std::string lines = kGga + "\r\n" + kRmc;  // the last line needs no line end
    // No port has been set or opened. The text goes through the same events as received bytes, and
    // the comparison at the end checks that the caller's string was left as it was.
    gps.ProcessSentence(lines);
    EXPECT_EQ(std::count_if(events.log.begin(), events.log.end(),
                            [](const std::string& s) { return s.rfind("Sentence", 0) == 0; }),
              2);
    EXPECT_EQ(lines, kGga + "\r\n" + kRmc);
}

TEST(DecimalToDms, SplitsDegreesMinutesSeconds) {
    const struct {
        // Seconds are expected to three decimals. For 42.356453333 the fraction gives 21.38719998
        // minutes, and the rest of that 23.2319988 seconds, shown as 23.232.
        double value, d, m, s;
    } cases[] = {{48.5, 48, 30, 0},
                 {11.516666666666667, 11, 31, 0},  // not 2.98E-12 seconds of binary noise
                 {51.47168666666667, 51, 28, 18.072},
                 {-37.75, -37, 45, 0},
                 {0.0002777777777777778, 0, 0, 1},
                 {42.356453333, 42, 21, 23.232},
                 {-121.3142463333, -121, 18, 51.287},
                 // What PositionConverted gives (7 places) splits into what the receiver
                 // sent: 51 28.3012' is 51 28' 18.072".
                 {51.4716867, 51, 28, 18.072},
                 {11.5166667, 11, 31, 0},
                 // A rounding that reaches 60 seconds carries into the minutes and degrees.
                 {59.99999999999, 60, 0, 0},
                 {10.9999999, 11, 0, 0},
                 // Below one degree the sign moves to the first part that is not 0, so that
                 // a position just west of Greenwich or south of the equator keeps its side.
                 {-0.5, 0, -30, 0},
                 {-0.12, 0, -7, 12},
                 {-0.0001, 0, 0, -0.36},
                 {-0.00000014, 0, 0, -0.001},
                 {-0.009538333333333333, 0, 0, -34.338},
                 {0.12, 0, 7, 12},
                 // Too little to show: no sign at all.
                 {-0.0000001, 0, 0, 0},
                 {0, 0, 0, 0}};
    for (const auto& c : cases) {
        // The results start at 1 so that a part the function forgot to write would show up
        // wherever 0 is expected.
        double d = 1, m = 1, s = 1;
        GpsReceiver::DecimalToDms(c.value, d, m, s);
        // Degrees and minutes are whole numbers and are compared exactly; the seconds below are
        // allowed the last bits of a double.
        EXPECT_EQ(d, c.d) << c.value;
        EXPECT_EQ(m, c.m) << c.value;
        EXPECT_DOUBLE_EQ(s, c.s) << c.value;
        // No negative zero in any part.
        EXPECT_FALSE(std::signbit(d) && d == 0) << c.value;
        // Minus zero compares equal to zero, so the checks above cannot see it; only the sign bit
        // tells them apart.
        EXPECT_FALSE(std::signbit(m) && m == 0) << c.value;
        EXPECT_FALSE(std::signbit(s) && s == 0) << c.value;
    }
}

TEST(PositionConverted, DecimalDegreesAreRoundedToSevenPlaces) {
    const struct {
        // Seven places are about a centimetre on the ground. A tiny negative value must become
        // plain 0, and 179.99999999 may round up to 180.
        double value, rounded;
    } cases[] = {{51.47168666666667, 51.4716867},
                 {11.516666666666667, 11.5166667},
                 {-0.009538333333333333, -0.0095383},
                 {-0.00000004, 0},
                 {179.99999999, 180}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GpsReceiver::roundedDegrees(c.value), c.rounded) << c.value;
        EXPECT_FALSE(std::signbit(GpsReceiver::roundedDegrees(c.value)) && c.rounded == 0);
    }
}

// ---- Scanning ----------------------------------------------------------------------------

TEST_F(Receiver, ScanReportsEachPortAndStopsAtTheReceiver) {
    ports.device(1).present = false;
    ports.device(2);  // silent
    ports.device(3).inUse = true;
    // The "s" suffix makes this a std::string that keeps the zero byte; as a plain C string it
    // would end there. The garbage line before the sentence must not stop the receiver from being
    // recognised.
    ports.device(4).greeting = "\xff\x00garbage\r\n"s + kGga + "\r\n";
    // Any other port would do: it makes the change to port 4 visible below.
    gps.SetPort(9);
    // Starting at 0 is accepted and begins with port 1.
    EXPECT_EQ(gps.ScanPort(0), 4);
    EXPECT_EQ(events.scans,
              (std::vector<std::pair<int, int>>{
                  {1, 0}, {1, -3}, {2, 0}, {2, -1}, {3, 0}, {3, -2}, {4, 0}, {4, 1}}));
    EXPECT_EQ(gps.port(), 4);                               // the next OpenPort opens it
    EXPECT_EQ(loop.monotonicMs(), GpsReceiver::kListenMs);  // only the silent port took time
    EXPECT_FALSE(ports.isOpen(4));                          // the probe let it go
    // The port was opened once, by the scan itself; finding the receiver does not leave it open or
    // open it again.
    EXPECT_EQ(ports.device(4).openedWith, std::vector<std::string>{"4800,N,8,1"});
    EXPECT_FALSE(gps.scanning());
    // Scanning raises no data events.
    EXPECT_TRUE(events.log.empty());
}

TEST_F(Receiver, ScanWithoutReceiverReturnsZero) {
    ports.device(7);
    // Hearing something is not enough. This port sends a line that looks like a sentence but fails
    // its checksum, so it is listened to for the full time and reported like a silent one.
    ports.device(8).greeting = "noise without a dollar sign\r\n$GPGGA,1*00\r\n";  // bad checksum
    EXPECT_EQ(gps.ScanPort(6), 0);
    // Fifteen ports with two reports each, a start and a result, so the results are at the odd
    // indexes.
    ASSERT_EQ(events.scans.size(), 30u);  // ports 6 to 20
    EXPECT_EQ(events.scans[1], std::make_pair(6, -3));
    EXPECT_EQ(events.scans[3], std::make_pair(7, -1));
    EXPECT_EQ(events.scans[5], std::make_pair(8, -1));
    EXPECT_EQ(events.scans.back(), std::make_pair(20, -3));
    EXPECT_EQ(loop.monotonicMs(), 2 * GpsReceiver::kListenMs);

    events.scans.clear();
    EXPECT_EQ(gps.ScanPort(21), 0);
    // A start beyond the last port gives a single report, without the usual 0 before it.
    EXPECT_EQ(events.scans, (std::vector<std::pair<int, int>>{{21, -3}}));
}

TEST_F(Receiver, ScanClosesTheReceiversOwnPortFirst) {
    ports.device(2).greeting = kGga + "\r\n";
    gps.SetPort(2);
    ASSERT_TRUE(gps.OpenPort(4800, "N", 8, 1));
    // The receiver holds port 2 itself at this moment. Unless the scan closes it first, it would
    // meet its own port as busy and miss the receiver on it.
    EXPECT_EQ(gps.ScanPort(1), 2);  // not "in use" by ourselves
    EXPECT_FALSE(gps.isOpen());
}

TEST_F(Receiver, StopReceiverEndsARunningScan) {
    ports.device(1);
    ports.device(2);
    gps.ScanStatus = [&](std::int16_t p, std::int16_t s) {
        events.scans.emplace_back(p, s);
        // Posted instead of called directly, so that the stop arrives while the scan is listening
        // to port 1 and is letting the loop run.
        if (p == 1 && s == 0) loop.post([&] { gps.StopReceiver(); });
    };
    EXPECT_EQ(gps.ScanPort(1), 0);
    // The port being listened to still gets its result, and port 2 is not tried.
    EXPECT_EQ(events.scans, (std::vector<std::pair<int, int>>{{1, 0}, {1, -1}}));
    EXPECT_LT(loop.monotonicMs(), GpsReceiver::kListenMs);
    EXPECT_FALSE(gps.scanning());
}

TEST_F(Receiver, ASecondScanFromInsideTheFirstIsRefused) {
    ports.device(1).greeting = kGga + "\r\n";
    // Starts at -1 so that the 0 returned by the refused scan can be told from a call that did not
    // happen.
    std::int16_t inner = -1;
    gps.ScanStatus = [&](std::int16_t p, std::int16_t s) {
        if (s == 0) inner = gps.ScanPort(1);
    };
    // The refused inner call must not disturb the outer scan, which goes on and finds the
    // receiver.
    EXPECT_EQ(gps.ScanPort(1), 1);
    EXPECT_EQ(inner, 0);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].first, error::kScanBusy);
}

TEST_F(Receiver, EventsPassThroughTheGate) {
    std::vector<std::string> gated;
    // The gate receives each event as a function and decides whether to run it. The two marks show
    // that the handler runs inside the gate.
    gps.setEventGate([&](const std::function<void()>& fn) {
        gated.push_back("in");
        fn();
        gated.push_back("out");
    });
    openAndSend(kGga + "\r\n");
    // Sentence, GGA, Converted, Zone: each inside the gate.
    EXPECT_EQ(gated.size(), 8u);
    EXPECT_EQ(events.log.size(), 4u);
    // A gate that holds an event back (a window already unloaded) keeps it from the handler.
    gps.setEventGate([](const std::function<void()>&) {});
    ports.send(3, kGga + "\r\n");
    loop.processEvents();
    EXPECT_EQ(events.log.size(), 4u);
}

// ---- Handlers that pull the rug ------------------------------------------------------------

TEST(ReceiverLifetime, AHandlerMayDestroyTheReceiverDuringAScan) {
    VirtualLoop loop;
    ScriptedSerialPorts ports(loop);
    ports.device(1);
    ports.device(2).greeting = kGga + "\r\n";
    // Held by pointer so that a handler can destroy it. The loop and the ports are declared
    // earlier and outlive it.
    auto gps = std::make_unique<GpsReceiver>(ports, loop);
    int statuses = 0;
    gps->ScanStatus = [&](std::int16_t, std::int16_t) {
        ++statuses;
        loop.post([&] { gps.reset(); });  // the window unloads while the scan listens
    };
    // The object is gone before this call returns, so the scan must not touch its own members
    // after the loop has run the posted reset. It returns 0 and makes no further report, although
    // port 2 has a receiver.
    EXPECT_EQ(gps->ScanPort(1), 0);
    EXPECT_EQ(gps, nullptr);
    EXPECT_EQ(statuses, 1);
    // Destroying the receiver also lets go of the port the scan had open.
    EXPECT_FALSE(ports.isOpen(1));
}

TEST(ReceiverLifetime, AHandlerMayDestroyTheReceiverWhileSentencesArrive) {
    VirtualLoop loop;
    ScriptedSerialPorts ports(loop);
    ports.device(1);
    auto gps = std::make_unique<GpsReceiver>(ports, loop);
    int sentences = 0;
    gps->SentenceReceived = [&](const std::string&) { ++sentences; };
    // The receiver is destroyed from inside its own event, with two more sentences waiting in the
    // same delivery. After raising an event, the decoding must check that the object still exists
    // before it goes on.
    gps->GGAData = [&](auto&&...) { gps.reset(); };
    gps->SetPort(1);
    ASSERT_TRUE(gps->OpenPort(4800, "N", 8, 1));
    ports.send(1, kGga + "\r\n" + kRmc + "\r\n" + kGga + "\r\n");
    loop.processEvents();
    EXPECT_EQ(gps, nullptr);
    // Only the first sentence was announced; the rest of the delivered bytes went with the
    // receiver.
    EXPECT_EQ(sentences, 1);
    EXPECT_FALSE(ports.isOpen(1));
}

TEST_F(Receiver, AHandlerThatClosesThePortEndsThatInput) {
    int sentences = 0;
    gps.SentenceReceived = [&](const std::string&) {
        // Closes the port on the first sentence while the other two have already been delivered
        // with it. They must be dropped, not decoded from a port that is closed.
        if (++sentences == 1) gps.ClosePort();
    };
    // The handler above has to be in place first, because this call both delivers the bytes and
    // runs the loop.
    openAndSend(kGga + "\r\n" + kRmc + "\r\n" + kGga + "\r\n");
    EXPECT_EQ(sentences, 1);
    EXPECT_FALSE(gps.isOpen());
}

}  // namespace
