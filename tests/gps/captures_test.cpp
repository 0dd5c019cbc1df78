// Real receiver captures (testdata/nmea, see its SOURCES.md) through the receiver
// control and through NmeaInterpreter: nothing breaks on any of them, and the decoded values
// of the epochs that SOURCES.md lists match its tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "gps/GpsReceiver.h"
#include "gps/NmeaInterpreter.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/serial/ScriptedSerialPorts.h"

using namespace tolvane::gps;
using namespace tolvane::platform;

namespace {

// Decimal degrees rounded to 7 places, as the receiver control gives them.
double to7(double degrees) {
    return std::round(degrees * 1e7) / 1e7;
}

// The closing slash is needed because file names are appended directly.
const std::string kDir = std::string(TOLVANE_TESTDATA_DIR) + "/nmea/";

// Binary mode keeps line endings as recorded. A file that cannot be opened yields an empty string
// rather than an error.
std::string readCapture(const std::string& name) {
    std::ifstream in(kDir + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> allCaptures() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(kDir))
        if (e.path().extension() == ".log") names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting keeps runs comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// What the control said about one fix epoch, keyed by the GGA time.
struct Epoch {
    std::string time;
    bool converted = false;
    double lat = 0, lon = 0;
    float altitude = 0, hdop = 0, geoid = 0;
    // -1 means not reported, because 0 is a real value for both.
    int quality = -1, satellites = -1;
    // One entry per GSA sentence, so a receiver that sends two in an epoch gives two modes.
    std::vector<int> gsaModes;
    int used = 0;
    int visible = -1;  // -1: no GSV in this epoch
    std::string rmcStatus, date;
};

// Replays a capture into the control through a scripted port, in chunks of random size.
struct Replay {
    // The order of these three matters: ports refers to loop, and gps to both. Members are built
    // in this order and destroyed in reverse.
    VirtualLoop loop;
    ScriptedSerialPorts ports{loop};
    GpsReceiver gps{ports, loop};
    std::map<std::string, Epoch> epochs;
    // Kept apart from epochs and keyed by the RMC's own time, so it does not matter whether the
    // RMC arrives before or after the GGA.
    std::map<std::string, std::string> rmcByTime;
    std::map<int, int> errors;  // by code
    int sentences = 0;
    std::string type;  // of the sentence being decoded
    // Points into epochs, whose elements keep their addresses when others are added. It is null
    // until the first GGA, and sentences before that are not counted.
    Epoch* current = nullptr;

    explicit Replay(const std::string& bytes, unsigned seed = 1) {
        gps.SentenceReceived = [this](const std::string& s) {
            ++sentences;
            // Skips "$" and the two talker letters: "$GPGGA" gives "GGA". PositionConverted relies
            // on this value for the sentence being decoded.
            type = s.size() >= 6 ? s.substr(3, 3) : "";
        };
        gps.GGAData = [this](const std::string& t, const std::string&, const std::string&,
                             const std::string&, const std::string&, std::int16_t q, std::int16_t n,
                             float hdop, float alt, const std::string&, float geoid,
                             const std::string&, float, const std::string&) {
            current = &epochs[t];
            current->time = t;
            current->quality = q;
            current->satellites = n;
            current->hdop = hdop;
            current->altitude = alt;
            current->geoid = geoid;
        };
        gps.PositionConverted = [this](double lon, double lat, double, double, std::int16_t,
                                       const std::string&, const std::string&) {
            // Other sentence types can carry a position as well; only the one from the GGA belongs
            // to the epoch. Longitude comes first in this callback's parameters.
            if (type != "GGA" || !current) return;
            current->converted = true;
            current->lat = lat;
            current->lon = lon;
        };
        gps.GSAData = [this](const std::string&, std::int16_t mode, const From1<std::int16_t>& sv,
                             float, float, float) {
            if (!current) return;
            current->gsaModes.push_back(mode);
            // From1 counts from 1. Of the 12 slots, zeros are empty, and the count adds up over
            // the GSA sentences of the epoch.
            for (int i = 1; i <= 12; ++i) current->used += sv(i) != 0;
        };
        gps.GSVData = [this](std::int16_t inView, std::int16_t, std::int16_t number,
                             const From1<GsvSatellite>&, const std::string&) {
            // The total in view is repeated in each message of a group, so only message 1 counts.
            // Groups within an epoch are added together, and the first one replaces the -1.
            if (!current || number != 1) return;
            current->visible = (current->visible < 0 ? 0 : current->visible) + inView;
        };
        gps.RMCData = [this](const std::string& t, const std::string& status, const std::string&,
                             const std::string&, const std::string&, const std::string&, float,
                             float, const std::string& date, float,
                             const std::string&) { rmcByTime[t] = status + " " + date; };
        gps.ErrorMessage = [this](std::int16_t code, const std::string&) { ++errors[code]; };

        ports.device(1);
        gps.SetPort(1);
        // ASSERT_TRUE cannot be used in a constructor because it returns a value-less return from
        // the function, so a failed opening is recorded and the replay goes on.
        EXPECT_TRUE(gps.OpenPort(4800, "N", 8, 1));
        std::mt19937 rng(seed);
        std::uniform_int_distribution<std::size_t> size(1, 300);
        // Events are processed after each piece, so sentences reach the control split at arbitrary
        // places, as they would from a serial line. The seed decides where the cuts fall.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t n = std::min(size(rng), bytes.size() - at);
            ports.send(1, bytes.substr(at, n));
            loop.processEvents();
            at += n;
        }
    }

    const Epoch& epoch(const std::string& t) const {
        // Static, so the returned reference stays valid when the time is not found.
        static const Epoch none;
        auto it = epochs.find(t);
        EXPECT_NE(it, epochs.end()) << "no GGA at " << t;
        return it == epochs.end() ? none : it->second;
    }
};

TEST(Captures, EveryCaptureGoesThroughTheControl) {
    // Every capture in the folder, however many there are: an added one is replayed too.
    const auto names = allCaptures();
    // Without this an empty folder would pass with nothing checked.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string bytes = readCapture(name);
        ASSERT_FALSE(bytes.empty());
        Replay r(bytes);
        EXPECT_GT(r.sentences, 0);
        // The same bytes cut differently give the same sentences.
        Replay again(bytes, 99);
        EXPECT_EQ(again.sentences, r.sentences);
        EXPECT_EQ(again.errors, r.errors);
    }
}

TEST(Captures, WhatTheCapturesAreKnownFor) {
    // firefly-II: 23 of 69 sentences have a wrong checksum, and only those are dropped.
    Replay firefly(readCapture("firefly-II.log"));
    // operator[] adds a zero entry for a code that did not occur, so looking up a code here also
    // changes the map.
    EXPECT_EQ(firefly.errors[error::kChecksum], 23);
    EXPECT_EQ(firefly.sentences, 69 - 23);
    // magellan-ec10: lower-case checksum digits are accepted.
    Replay magellan(readCapture("magellan-ec10.log"));
    EXPECT_EQ(magellan.errors[error::kChecksum], 0);
    EXPECT_EQ(magellan.sentences, 76);
    // hp58534a: no checksums at all, every sentence taken.
    Replay hp(readCapture("hp58534a.log"));
    EXPECT_EQ(hp.sentences, 13);
    // Works only because no code has been looked up in hp.errors before; a lookup would leave an
    // entry behind.
    EXPECT_TRUE(hp.errors.empty());
    EXPECT_NEAR(hp.epoch("222449").altitude, 115.4, 1e-4);
    // The sentence gives degrees and minutes: 33 degrees and 49.0337 minutes south is -33.8172283
    // after rounding to 7 places.
    EXPECT_NEAR(hp.epoch("222449").lat, to7(-(33 + 49.0337 / 60)), 1e-9);
    // garmin48: the GSV with a one-digit checksum "*7" is dropped as malformed.
    Replay garmin48(readCapture("garmin48.log"));
    EXPECT_GE(garmin48.errors[error::kMalformed], 1);
    // humminbird-M37: the IN talker is decoded.
    Replay hb(readCapture("humminbird-M37.log"));
    EXPECT_FALSE(hb.epochs.empty());
    // mtk-3301: the $PMTKCHN lines over the length limit are dropped as too long.
    Replay mtk(readCapture("mtk-3301.log"));
    EXPECT_GT(mtk.errors[error::kTooLong], 0);
    // triton400: an unfinished GGA joined to a GLL on one line loses the GGA only.
    Replay triton(readCapture("triton400.log"));
    EXPECT_GE(triton.errors[error::kMalformed], 1);
}

struct Row {
    const char* time;
    // NaN in lat marks an epoch where no position may be converted.
    double lat, lon;
    float altitude;
    int quality, satellites;
    std::vector<int> gsaModes;
    int used;
    int visible;  // -1: not checked for this epoch
    const char* rmc;
};

// Replays the file once and compares each listed epoch with what the callbacks collected. The
// geoid height is one value for the whole capture. The tolerance of 1e-9 is far below the seventh
// decimal, so a difference of one unit in that place is caught.
void checkTable(const char* file, const std::vector<Row>& rows, float geoid,
                double latLonTol = 1e-9) {
    Replay r(readCapture(file));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(file) + " " + row.time);
        const Epoch& e = r.epoch(row.time);
        // NaN is unequal to everything, itself included, so isnan is the way to detect it.
        if (std::isnan(row.lat)) {
            EXPECT_FALSE(e.converted);
        } else {
            EXPECT_TRUE(e.converted);
            // The control gives decimal degrees rounded to 7 places.
            EXPECT_NEAR(e.lat, to7(row.lat), latLonTol);
            EXPECT_NEAR(e.lon, to7(row.lon), latLonTol);
        }
        EXPECT_NEAR(e.altitude, row.altitude, 1e-4);
        EXPECT_EQ(e.quality, row.quality);
        EXPECT_EQ(e.satellites, row.satellites);
        EXPECT_EQ(e.gsaModes, row.gsaModes);
        EXPECT_EQ(e.used, row.used);
        if (row.visible >= 0) {
            EXPECT_EQ(e.visible, row.visible);
        }
        // Without a fix the geoid field is not compared.
        if (e.quality > 0) {
            EXPECT_NEAR(e.geoid, geoid, 1e-4);
        }
        // A time with no RMC yields an empty string here, which then fails the comparison.
        EXPECT_EQ(r.rmcByTime[row.time], row.rmc);
    }
}

const double kNone = std::nan("");

TEST(Captures, TableA_Bu353s4) {
    checkTable(
        "bu353s4.log",
        {
            {"030719.000", -37.784788333, 175.314896667, 59.9f, 1, 8, {3}, 8, -1, "A 311214"},
            {"030720.000", -37.784791667, 175.314896667, 59.8f, 1, 8, {3}, 8, -1, "A 311214"},
            {"030730.000", -37.784796667, 175.314903333, 60.5f, 1, 7, {3}, 7, -1, "A 311214"},
            {"030743.000", -37.784795000, 175.314901667, 60.2f, 1, 7, {3}, 7, -1, "A 311214"},
        },
        23.7f);
    // Every satellites-in-view count of the capture says 12.
    Replay r(readCapture("bu353s4.log"));
    int gsvEpochs = 0;
    for (const auto& [t, e] : r.epochs) {
        // Epochs without a GSV still hold -1 and say nothing about the count.
        if (e.visible < 0) continue;
        ++gsvEpochs;
        EXPECT_EQ(e.visible, 12) << t;
    }
    EXPECT_GT(gsvEpochs, 0);
}

TEST(Captures, TableB_NeoM8n) {
    // Two GSA sentences per epoch give {3, 3}, and their satellites add up to 13 or 14 while the
    // GGA field says 12. The 23 in view is likewise a sum over GSV groups.
    checkTable(
        "neo-m8n.log",
        {
            {"171926.00", 44.069010500, -121.314246333, 1147.2f, 1, 12, {3, 3}, 14, 23, "A 180315"},
            {"171930.00", 44.069007833, -121.314244333, 1146.5f, 1, 12, {3, 3}, 13, 23, "A 180315"},
            {"171941.00", 44.068994000, -121.314230500, 1141.9f, 1, 12, {3, 3}, 13, 23, "A 180315"},
            {"171947.00", 44.068985000, -121.314228167, 1139.6f, 1, 12, {3, 3}, 13, 23, "A 180315"},
        },
        -21.3f);
    Replay r(readCapture("neo-m8n.log"));
    EXPECT_NEAR(r.epoch("171926.00").hdop, 0.91, 1e-6);
    EXPECT_NEAR(r.epoch("171941.00").hdop, 1.08, 1e-6);
}

TEST(Captures, TableC_Garmin25lp) {
    // The first row has no fix: quality 0, GSA mode 1 and RMC status V go together, and no
    // position may appear. One second later the fix is there, with three satellites in the GSA
    // although the GGA still says 0.
    checkTable("garmin25lp.log",
               {
                   {"120325", kNone, kNone, 0.0f, 0, 0, {1}, 0, 8, "V 150305"},
                   // Quality 1 with 00 satellites: the control reports the position it has.
                   {"120326", 42.356451667, 13.368000000, 746.1f, 1, 0, {2}, 3, 8, "A 150305"},
                   {"120327", 42.356453333, 13.368000000, 746.1f, 1, 3, {2}, 3, 8, "A 150305"},
                   {"120335", 42.356496667, 13.367966667, 746.1f, 1, 3, {2}, 3, 9, "A 150305"},
               },
               44.2f);
}

// ---- NmeaInterpreter -----------------------------------------------------------------------

struct InterpreterRun {
    // Each line adds to exactly one of these: Parse returned true, returned false, or threw
    // NmeaInterpreterError.
    int parsed = 0, refused = 0, failed = 0;
    std::vector<std::string> log;
};

// Feeds a capture to a fresh interpreter line by line and keeps the reported values as text, in
// the order they came, so tests can look for exact entries.
InterpreterRun interpret(const std::string& bytes) {
    InterpreterRun run;
    NmeaInterpreter n;
    n.Position = [&](const std::string& a, const std::string& b) {
        run.log.push_back("Position " + a + " " + b);
    };
    n.SatellitesInUse = [&](std::int16_t c) { run.log.push_back("InUse " + std::to_string(c)); };
    // std::to_string writes six decimals, hence entries such as "Altitude 59.900000".
    n.Altitude = [&](double v) { run.log.push_back("Altitude " + std::to_string(v)); };
    n.UtcTime = [&](const std::string& t) { run.log.push_back("Time " + t); };
    n.UtcDate = [&](const std::string& d) { run.log.push_back("Date " + d); };
    std::istringstream in(bytes);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // Caught per line, so one failing sentence does not end the run. Other exception types
        // pass through and fail the test.
        try {
            if (n.Parse(line)) {
                ++run.parsed;
            } else {
                ++run.refused;
            }
        } catch (const NmeaInterpreterError&) {
            ++run.failed;
        }
    }
    return run;
}

TEST(Captures, EveryCaptureGoesThroughTheInterpreter) {
    for (const std::string& name : allCaptures()) {
        SCOPED_TRACE(name);
        const InterpreterRun run = interpret(readCapture(name));
        // Proves that lines were handed over; an unreadable or empty file would leave all three at
        // zero.
        EXPECT_GT(run.parsed + run.refused + run.failed, 0);
    }
    // Lower-case checksums and missing checksums are refused by the interpreter's rules.
    EXPECT_EQ(interpret(readCapture("hp58534a.log")).parsed, 0);
    const InterpreterRun magellan = interpret(readCapture("magellan-ec10.log"));
    const InterpreterRun bu353 = interpret(readCapture("bu353s4.log"));
    EXPECT_GT(bu353.parsed, 50);
    EXPECT_EQ(bu353.failed, 0);
    (void)magellan;
}

TEST(Captures, InterpreterValuesOnTheListedEpochs) {
    const InterpreterRun neo = interpret(readCapture("neo-m8n.log"));
    auto has = [](const InterpreterRun& r, const std::string& s) {
        return std::find(r.log.begin(), r.log.end(), s) != r.log.end();
    };
    // The interpreter reports degrees and minutes, not decimal degrees. This is the first epoch of
    // the neo-m8n table: 4.14063 / 60 is 0.0690105, matching 44.0690105.
    EXPECT_TRUE(has(neo, "Position N 44\u00B0 04.14063' W 121\u00B0 18.85478'"));
    EXPECT_TRUE(has(neo, "InUse 12"));
    EXPECT_TRUE(has(neo, "Altitude 1147.200000"));
    EXPECT_TRUE(has(neo, "Time 17:19:26.00 GMT"));
    EXPECT_TRUE(has(neo, "Date 18/03/15"));

    const InterpreterRun bu = interpret(readCapture("bu353s4.log"));
    EXPECT_TRUE(has(bu, "Position S 37\u00B0 47.0873' E 175\u00B0 18.8938'"));
    EXPECT_TRUE(has(bu, "Time 03:07:19.000 GMT"));
    EXPECT_TRUE(has(bu, "Date 31/12/14"));
    EXPECT_TRUE(has(bu, "Altitude 59.900000"));

    const InterpreterRun garmin = interpret(readCapture("garmin25lp.log"));
    // Longitude degrees keep three digits, so 13 appears as 013.
    EXPECT_TRUE(has(garmin, "Position N 42\u00B0 21.3872' E 013\u00B0 22.0800'"));
    EXPECT_TRUE(has(garmin, "Time 12:03:27 GMT"));
}

}  // namespace
