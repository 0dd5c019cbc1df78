/*
 * Cuts one NMEA 0183 sentence into fields and reads them into typed records. NmeaFields::split
 * comes first; a decode overload then picks fields by index, passing texts on as views and numbers
 * through readers that turn unreadable input into 0. The views point into the caller's text, so
 * fields and records hold only while that text lives. Bad input shows up as false, an empty view
 * or a zero.
 */
#include "gps/NmeaDecoder.h"

#include <charconv>
#include <cmath>

namespace tolvane::gps {

// Does not verify the checksum; it only cuts it off at the first "*". The old fields are cleared
// before the "$" test, so a refused sentence leaves none of the previous one behind.
bool NmeaFields::split(std::string_view sentence) {
    sentence_ = sentence;
    count_ = 0;
    type_ = NmeaType::Other;
    if (sentence.empty() || sentence[0] != '$') return false;
    std::string_view body = sentence.substr(1);
    if (const auto star = body.find('*'); star != std::string_view::npos)
        body = body.substr(0, star);
    const char* p = body.data();
    const char* const end = p + body.size();
    const char* start = p;
    // Each pass stores one field, so empty ones keep their place and later indexes stay right:
    // "GPGGA,1,,2," gives "GPGGA", "1", "", "2" and a last empty field after the closing comma.
    while (true) {
        while (p < end && *p != ',') ++p;
        // Fields past the 64th are dropped while the scan runs on to the end, so count_ never
        // exceeds the array.
        if (count_ < kMaxFields)
            fields_[static_cast<std::size_t>(count_++)] =
                std::string_view(start, static_cast<std::size_t>(p - start));
        if (p == end) break;
        start = ++p;
    }
    // Field 0 exists here because the loop stores at least one field, even for a lone "$". The
    // length test of 5 also guarantees that t has three characters, so t[0] can be read.
    const std::string_view a = fields_[0];
    if (a.size() == 5 && a[0] != 'P') {
        const std::string_view t = a.substr(2);
        switch (t[0]) {
            case 'G':
                if (t == "GGA")
                    type_ = NmeaType::GGA;
                else if (t == "GLL")
                    type_ = NmeaType::GLL;
                else if (t == "GSA")
                    type_ = NmeaType::GSA;
                else if (t == "GSV")
                    type_ = NmeaType::GSV;
                break;
            case 'R':
                if (t == "RMC") type_ = NmeaType::RMC;
                break;
            case 'V':
                if (t == "VTG") type_ = NmeaType::VTG;
                break;
            case 'Z':
                if (t == "ZDA") type_ = NmeaType::ZDA;
                break;
            default:
                break;
        }
    }
    return true;
}

std::string_view NmeaFields::talker() const {
    const std::string_view a = address();
    if (a.empty()) return a;
    if (a[0] == 'P') return a.substr(0, 1);
    return a.substr(0, a.size() < 2 ? a.size() : 2);
}

// Takes the field only as a whole: "12a" fails because from_chars stops before its end. The
// first-character test turns away "inf" and "nan", and isfinite catches "-inf". Since out gets its
// value last, every failure leaves it at 0.
bool readDouble(std::string_view field, double& out) {
    out = 0;
    if (field.empty()) return false;
    if (field[0] == '+') field.remove_prefix(1);
    if (field.empty()) return false;
    const char c = field[0];
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    double v = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || p != field.data() + field.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Tries a plain integer first and falls back to readDouble for anything from_chars cannot finish,
// such as "7.5" or "+7".
bool readInt16(std::string_view field, std::int16_t& out) {
    out = 0;
    if (field.empty()) return false;
    int whole = 0;
    auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), whole);
    if (ec == std::errc() && p == field.data() + field.size()) {
        if (whole < -32768 || whole > 32767) return false;
        out = static_cast<std::int16_t>(whole);
        return true;
    }
    double v = 0;
    if (!readDouble(field, v)) return false;
    // Rounding comes before the range test: 6.5 gives 6, 7.5 gives 8, and 32767.4 still fits while
    // 32767.5 becomes 32768 and fails.
    v = std::nearbyint(v);  // half to even
    if (v < -32768.0 || v > 32767.0) return false;
    out = static_cast<std::int16_t>(v);
    return true;
}

// Drops the success flag, so a caller cannot tell an empty or unreadable field from a real 0.
double toDouble(std::string_view field) {
    double v = 0;
    readDouble(field, v);
    return v;
}

std::int16_t toInt16(std::string_view field) {
    std::int16_t v = 0;
    readInt16(field, v);
    return v;
}

namespace {

// Splits ddmm.mmmm by arithmetic: 4807.038 gives 48 degrees and 7.038 minutes, so 48.1173. A
// negative value is refused because the sign comes from the hemisphere letter.
bool degreesOf(std::string_view text, double maxDegrees, double& out) {
    double v = 0;
    if (!readDouble(text, v) || v < 0) return false;
    const double degrees = std::floor(v / 100.0);
    const double minutes = v - degrees * 100.0;
    if (minutes >= 60.0 || degrees > maxDegrees) return false;
    out = degrees + minutes / 60.0;
    // Tested again with the minutes added: 9000 gives exactly 90 and passes, while 9030 has 90
    // whole degrees but comes to 90.5 and fails.
    return out <= maxDegrees;
}

}  // namespace

// Both halves are worked out in locals first, so latitude and longitude are written together or
// stay as the caller had them. South and west become negative.
bool decimalDegrees(std::string_view lat, std::string_view ns, std::string_view lon,
                    std::string_view ew, double& latitude, double& longitude) {
    double a = 0, o = 0;
    if (ns != "N" && ns != "S") return false;
    if (ew != "E" && ew != "W") return false;
    if (!degreesOf(lat, 90.0, a) || !degreesOf(lon, 180.0, o)) return false;
    latitude = ns == "S" ? -a : a;
    longitude = ew == "W" ? -o : o;
    return true;
}

void decode(const NmeaFields& f, GgaRecord& r) {
    // The reset lets a caller reuse one record: nothing from an earlier sentence survives, and lat
    // and lon stay 0 when there is no position.
    r = GgaRecord{};
    r.time = f[1];
    r.latitude = f[2];
    r.ns = f[3];
    r.longitude = f[4];
    r.ew = f[5];
    r.quality = toInt16(f[6]);
    r.satellites = toInt16(f[7]);
    r.hdop = toDouble(f[8]);
    r.altitude = toDouble(f[9]);
    r.altitudeUnit = f[10];
    r.geoidSeparation = toDouble(f[11]);
    r.geoidUnit = f[12];
    r.dgpsAge = toDouble(f[13]);
    r.dgpsStation = f[14];
    // Says only that the coordinates can be read. The fix quality does not enter into it, so a
    // caller must check quality as well.
    r.hasPosition = decimalDegrees(r.latitude, r.ns, r.longitude, r.ew, r.lat, r.lon);
}

void decode(const NmeaFields& f, GllRecord& r) {
    r = GllRecord{};
    r.latitude = f[1];
    r.ns = f[2];
    r.longitude = f[3];
    r.ew = f[4];
    r.time = f[5];
    r.status = f[6];
    r.hasPosition = decimalDegrees(r.latitude, r.ns, r.longitude, r.ew, r.lat, r.lon);
}

void decode(const NmeaFields& f, GsaRecord& r) {
    r = GsaRecord{};
    r.mode = f[1];
    r.fixMode = toInt16(f[2]);
    // Slots keep their place in fields 3 to 14; an empty slot becomes 0 and is not closed up.
    for (int i = 0; i < 12; ++i) r.satellites[static_cast<std::size_t>(i)] = toInt16(f[3 + i]);
    r.pdop = toDouble(f[15]);
    r.hdop = toDouble(f[16]);
    r.vdop = toDouble(f[17]);
}

void decode(const NmeaFields& f, GsvRecord& r) {
    r = GsvRecord{};
    r.messageCount = toInt16(f[1]);
    r.messageNumber = toInt16(f[2]);
    r.inView = toInt16(f[3]);
    for (int b = 0; b < 4; ++b) {
        const int at = 4 + 4 * b;
        // A trailing signal identifier (NMEA 4.10) is a lone field, not a block.
        if (at + 1 >= f.count() || f[at].empty()) continue;
        // Filled blocks are packed to the front: with the second block empty, the third lands in
        // satellites[1]. Only entries below count are meaningful. A missing elevation, azimuth or
        // snr reads as 0.
        GsvSatellite& s = r.satellites[static_cast<std::size_t>(r.count++)];
        s.prn = toInt16(f[at]);
        s.elevation = toInt16(f[at + 1]);
        s.azimuth = toInt16(f[at + 2]);
        s.snr = toInt16(f[at + 3]);
    }
}

void decode(const NmeaFields& f, RmcRecord& r) {
    r = RmcRecord{};
    r.time = f[1];
    r.status = f[2];
    r.latitude = f[3];
    r.ns = f[4];
    r.longitude = f[5];
    r.ew = f[6];
    r.speed = toDouble(f[7]);
    r.course = toDouble(f[8]);
    r.date = f[9];
    r.magneticVariation = toDouble(f[10]);
    r.variationDirection = f[11];
    r.hasPosition = decimalDegrees(r.latitude, r.ns, r.longitude, r.ew, r.lat, r.lon);
}

void decode(const NmeaFields& f, VtgRecord& r) {
    r = VtgRecord{};
    // The letter in field 2 decides the layout. In "$GPVTG,054.7,034.4,005.5,010.2" it holds a
    // number, so knots comes from field 3 and the unit texts stay empty.
    if (f[2] == "T") {
        r.trueTrack = toDouble(f[1]);
        r.trueUnit = f[2];
        r.magneticTrack = toDouble(f[3]);
        r.magneticUnit = f[4];
        r.knots = toDouble(f[5]);
        r.knotsUnit = f[6];
        r.kmh = toDouble(f[7]);
        r.kmhUnit = f[8];
    } else {
        // The NMEA 1.5 form: four values without unit letters.
        r.trueTrack = toDouble(f[1]);
        r.magneticTrack = toDouble(f[2]);
        r.knots = toDouble(f[3]);
        r.kmh = toDouble(f[4]);
    }
}

// Values are taken as sent, with no calendar check; an empty date reads as day 0, month 0, year 0.
void decode(const NmeaFields& f, ZdaRecord& r) {
    r = ZdaRecord{};
    r.time = f[1];
    r.day = toInt16(f[2]);
    r.month = toInt16(f[3]);
    r.year = toInt16(f[4]);
    r.zoneHours = toInt16(f[5]);
    r.zoneMinutes = toInt16(f[6]);
}

}  // namespace tolvane::gps
