/*
 * Checks how NMEA 0183 sentences become typed records. NmeaFields::split() cuts a sentence at its
 * commas into numbered fields, field 0 being the address, and derives talker and type from that
 * address. The decode() overloads fill a record from those fields, while readDouble(), readInt16()
 * and decimalDegrees() convert single values. The common rule is tolerance: a missing field reads
 * as empty text or 0 and nothing fails. The fields object and some records are reused between
 * sentences, so leftovers of an earlier one would show as wrong values.
 */
#include <gtest/gtest.h>

#include "gps/NmeaDecoder.h"

using namespace tolvane::gps;

namespace {

// The count includes the address, so a bare "$GPVTG" has 1 field. split() does not verify
// checksums: the sum of GPGGA,1,2,3 is 4A, yet the sentence passes with 00. The type must match
// the whole rest of the address, so GPGGAX is Other but keeps talker GP.
TEST(NmeaFields, SplitsAndTellsTalkerAndType) {
    const struct {
        const char* sentence;
        const char* talker;
        NmeaType type;
        int count;
    } cases[] = {
        {"$GPGGA,1,2,3*00", "GP", NmeaType::GGA, 4},
        {"$GNRMC,,,*00", "GN", NmeaType::RMC, 4},
        {"$GLGSV,3,1,10", "GL", NmeaType::GSV, 4},
        {"$GAGSA,A,3", "GA", NmeaType::GSA, 3},
        {"$GBGSV,1", "GB", NmeaType::GSV, 2},
        {"$BDGSV,1", "BD", NmeaType::GSV, 2},
        {"$INGLL,1", "IN", NmeaType::GLL, 2},
        {"$GPVTG", "GP", NmeaType::VTG, 1},
        {"$GPZDA,1", "GP", NmeaType::ZDA, 2},
        {"$GNGNS,1", "GN", NmeaType::Other, 2},
        {"$PGRME,1", "P", NmeaType::Other, 2},
        {"$PGGAX,1", "P", NmeaType::Other, 2},  // proprietary, whatever its letters
        {"$GPGGAX,1", "GP", NmeaType::Other, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        NmeaFields f;
        ASSERT_TRUE(f.split(c.sentence));
        EXPECT_EQ(f.talker(), c.talker);
        EXPECT_EQ(f.type(), c.type);
        EXPECT_EQ(f.count(), c.count);
    }
    // Without the leading "$" the object acts as one with no fields, so even field 0 reads empty.
    NmeaFields f;
    EXPECT_FALSE(f.split("GPGGA,1"));
    EXPECT_EQ(f.count(), 0);
    EXPECT_EQ(f[0], "");
}

TEST(NmeaFields, FieldsBeyondTheLastReadEmptyAndTheCountIsBounded) {
    NmeaFields f;
    f.split("$GPGGA,a,,c*11");
    EXPECT_EQ(f[1], "a");
    EXPECT_EQ(f[2], "");
    EXPECT_EQ(f[3], "c");
    EXPECT_EQ(f[4], "");
    EXPECT_EQ(f[-1], "");
    // The address plus 100 values would make 101 fields. The count stops at kMaxFields, which
    // bounds a caller's loop however long the line is.
    std::string many = "$GPTXT";
    for (int i = 0; i < 100; ++i) many += ",x";
    f.split(many);
    EXPECT_EQ(f.count(), NmeaFields::kMaxFields);
}

TEST(NmeaNumbers, ReadDoublesAndSixteenBitIntegers) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } doubles[] = {{"1.5", true, 1.5}, {"-21.3", true, -21.3}, {"0000.1", true, 0.1},
                   {"+2", true, 2},    {".5", true, 0.5},      {"", false, 0},
                   {"M", false, 0},    {"1.2.3", false, 0},    {"inf", false, 0},
                   {"nan", false, 0},  {"1e999", false, 0},    {" 1", false, 0}};
    for (const auto& c : doubles) {
        // Starting from 99 shows that a failed read also writes: the output becomes 0, so no stale
        // value is left behind.
        double v = 99;
        EXPECT_EQ(readDouble(c.text, v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // Ties round to the even integer, so 2.5 gives 2 and 3.5 gives 4. Values beyond the 16-bit
    // limits are refused, not clamped.
    const struct {
        const char* text;
        bool ok;
        std::int16_t value;
    } ints[] = {{"08", true, 8},     {"-5", true, -5},         {"32767", true, 32767},
                {"32768", false, 0}, {"-32769", false, 0},     {"2.5", true, 2},
                {"3.5", true, 4},    {"1.49", true, 1},        {"", false, 0},
                {"x1", false, 0},    {"99999999999", false, 0}};
    for (const auto& c : ints) {
        std::int16_t v = 99;
        EXPECT_EQ(readInt16(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(NmeaNumbers, DecimalDegreesFromDegreesAndMinutes) {
    const struct {
        const char *lat, *ns, *lon, *ew;
        bool ok;
        double latitude, longitude;
    } cases[] = {
        {"4807.038", "N", "01131.000", "E", true, 48.1173, 11.516666666666667},
        {"3747.0873", "S", "17518.8938", "E", true, -37.784788333333, 175.314896666667},
        {"4404.14063", "N", "12118.85478", "W", true, 44.069010500, -121.314246333},
        {"0000.0000", "N", "00000.0000", "E", true, 0, 0},
        {"", "N", "01131.000", "E", false, 0, 0},
        {"4807.038", "", "01131.000", "E", false, 0, 0},
        {"4807.038", "n", "01131.000", "E", false, 0, 0},
        {"4860.000", "N", "01131.000", "E", false, 0, 0},  // 60 minutes
        {"9100.000", "N", "01131.000", "E", false, 0, 0},  // beyond the pole
        {"4807.038", "N", "18100.000", "W", false, 0, 0},
        {"-4807.038", "N", "01131.000", "E", false, 0, 0},
        {"48x7.038", "N", "01131.000", "E", false, 0, 0},
    };
    // The last two digits before the point belong to the minutes: 4807.038 is 48 + 7.038 / 60 =
    // 48.1173, and 01131.000 is 11 + 31 / 60 = 11.51667. S and W make the result negative.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + c.ns + " " + c.lon + c.ew);
        double la = 7, lo = 7;
        EXPECT_EQ(decimalDegrees(c.lat, c.ns, c.lon, c.ew, la, lo), c.ok);
        if (c.ok) {
            EXPECT_NEAR(la, c.latitude, 1e-9);
            EXPECT_NEAR(lo, c.longitude, 1e-9);
        }
    }
}

TEST(NmeaDecode, ReadsEachTypeAndToleratesMissingFields) {
    NmeaFields f;
    f.split("$GNGGA,171926.00,4404.14063,N,12118.85478,W,1,12,0.91,1147.2,M,-21.3,M,,*44");
    GgaRecord gga;
    decode(f, gga);
    EXPECT_EQ(gga.time, "171926.00");
    EXPECT_EQ(gga.quality, 1);
    EXPECT_EQ(gga.satellites, 12);
    EXPECT_DOUBLE_EQ(gga.hdop, 0.91);
    EXPECT_DOUBLE_EQ(gga.altitude, 1147.2);
    EXPECT_DOUBLE_EQ(gga.geoidSeparation, -21.3);
    EXPECT_EQ(gga.dgpsStation, "");
    EXPECT_TRUE(gga.hasPosition);

    // The record still holds the previous fix, so decode() has to overwrite it: satellites go from
    // 12 to 0 and hasPosition returns to false.
    f.split("$GPGGA,,,,,,0,,,,,,,,*66");  // a receiver without a fix
    decode(f, gga);
    EXPECT_FALSE(gga.hasPosition);
    EXPECT_EQ(gga.satellites, 0);

    f.split("$GPGGA*56");  // cut short: everything empty, nothing fails
    decode(f, gga);
    EXPECT_FALSE(gga.hasPosition);

    // Five of the twelve satellite slots, fields 3 to 14, are filled. Empty slots keep their place
    // and read 0, which leaves VDOP at field 17.
    f.split("$GNGSA,A,3,67,83,76,82,68,,,,,,,,1.56,0.91,1.27,2*1D");
    GsaRecord gsa;
    decode(f, gsa);
    EXPECT_EQ(gsa.mode, "A");
    EXPECT_EQ(gsa.fixMode, 3);
    EXPECT_EQ(gsa.satellites[0], 67);
    EXPECT_EQ(gsa.satellites[4], 68);
    EXPECT_EQ(gsa.satellites[5], 0);
    EXPECT_DOUBLE_EQ(gsa.vdop, 1.27);

    // Three blocks and a trailing NMEA 4.10 signal identifier.
    f.split("$GPGSV,3,3,11,25,32,097,,26,05,045,30,31,40,200,42,1*00");
    // After the count in view come 13 values: three groups of four and one left over, which must
    // not open a fourth satellite. The first group has no SNR but still counts, with SNR 0.
    GsvRecord gsv;
    decode(f, gsv);
    EXPECT_EQ(gsv.messageCount, 3);
    EXPECT_EQ(gsv.messageNumber, 3);
    EXPECT_EQ(gsv.inView, 11);
    ASSERT_EQ(gsv.count, 3);
    EXPECT_EQ(gsv.satellites[0].prn, 25);
    EXPECT_EQ(gsv.satellites[0].snr, 0);
    EXPECT_EQ(gsv.satellites[2].azimuth, 200);
    EXPECT_EQ(gsv.satellites[2].snr, 42);

    f.split("$GPRMC,120316,V,4221.4394,N,01321.9948,E,000.0,000.0,150305,001.4,E*63");
    RmcRecord rmc;
    decode(f, rmc);
    EXPECT_EQ(rmc.status, "V");
    EXPECT_EQ(rmc.date, "150305");
    EXPECT_DOUBLE_EQ(rmc.magneticVariation, 1.4);
    EXPECT_EQ(rmc.variationDirection, "E");
    EXPECT_TRUE(rmc.hasPosition);  // decoded; whether it counts is the status's business

    VtgRecord vtg;
    f.split("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48");
    decode(f, vtg);
    EXPECT_DOUBLE_EQ(vtg.trueTrack, 54.7);
    EXPECT_EQ(vtg.kmhUnit, "K");
    EXPECT_DOUBLE_EQ(vtg.kmh, 10.2);
    // Without the letters the values move together: km/h is field 4 here and field 7 above. The
    // record is reused, so the empty kmhUnit also shows that the earlier "K" was cleared.
    f.split("$GPVTG,054.7,034.4,005.5,010.2");  // the old form without unit letters
    decode(f, vtg);
    EXPECT_DOUBLE_EQ(vtg.magneticTrack, 34.4);
    EXPECT_DOUBLE_EQ(vtg.kmh, 10.2);
    EXPECT_EQ(vtg.kmhUnit, "");

    ZdaRecord zda;
    f.split("$GPZDA,201530.00,04,07,2002,00,00*60");
    decode(f, zda);
    EXPECT_EQ(zda.time, "201530.00");
    EXPECT_EQ(zda.day, 4);
    EXPECT_EQ(zda.month, 7);
    EXPECT_EQ(zda.year, 2002);

    GllRecord gll;
    f.split("$GPGLL,4916.45,N,12311.12,W");  // NMEA 1.5: no time, no status
    decode(f, gll);
    EXPECT_TRUE(gll.hasPosition);
    EXPECT_EQ(gll.status, "");
}

}  // namespace
