#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tolvane::gps {

// The sentence types that the receiver control decodes, from any talker.
enum class NmeaType { Other, GGA, GLL, GSA, GSV, RMC, VTG, ZDA };

// The fields of one sentence, as views into it (which must outlive this object).
// Field 0 is the address without "$" ("GPGGA"); the checksum part is not a field.
class NmeaFields {
  public:
    static constexpr int kMaxFields = 64;

    // Splits a sentence such as the splitter hands over. False (and no fields) when it does
    // not start with "$".
    bool split(std::string_view sentence);

    std::string_view sentence() const { return sentence_; }
    int count() const { return count_; }
    // Field i, or an empty view beyond the last.
    std::string_view operator[](int i) const {
        return i >= 0 && i < count_ ? fields_[static_cast<std::size_t>(i)] : std::string_view();
    }
    std::string_view address() const { return (*this)[0]; }
    // "GP", "GN", "GL", "BD"...; "P" for a proprietary sentence.
    std::string_view talker() const;
    NmeaType type() const { return type_; }

  private:
    std::string_view sentence_;
    std::array<std::string_view, kMaxFields> fields_{};
    int count_ = 0;
    NmeaType type_ = NmeaType::Other;
};

// Numbers of a field. Empty or unreadable fields give false and leave out at 0.
bool readDouble(std::string_view field, double& out);
// A whole number, rounded half to even when the field has a fraction and held to 16 bits.
bool readInt16(std::string_view field, std::int16_t& out);
double toDouble(std::string_view field);
std::int16_t toInt16(std::string_view field);

// A position in ddmm.mmmm / dddmm.mmmm with its hemisphere letters, in signed decimal
// degrees. False when any part is missing or out of range.
bool decimalDegrees(std::string_view lat, std::string_view ns, std::string_view lon,
                    std::string_view ew, double& latitude, double& longitude);

struct GgaRecord {
    std::string_view time, latitude, ns, longitude, ew;
    std::int16_t quality = 0, satellites = 0;
    double hdop = 0, altitude = 0;
    std::string_view altitudeUnit;
    double geoidSeparation = 0;
    std::string_view geoidUnit;
    double dgpsAge = 0;
    std::string_view dgpsStation;
    bool hasPosition = false;
    double lat = 0, lon = 0;
};

struct GllRecord {
    std::string_view latitude, ns, longitude, ew, time, status;
    bool hasPosition = false;
    double lat = 0, lon = 0;
};

struct GsaRecord {
    std::string_view mode;
    std::int16_t fixMode = 0;
    std::array<std::int16_t, 12> satellites{};
    double pdop = 0, hdop = 0, vdop = 0;
};

struct GsvSatellite {
    std::int16_t prn = 0, elevation = 0, azimuth = 0, snr = 0;
};

struct GsvRecord {
    std::int16_t messageCount = 0, messageNumber = 0, inView = 0;
    std::array<GsvSatellite, 4> satellites{};
    int count = 0;  // blocks with a satellite number
};

struct RmcRecord {
    std::string_view time, status, latitude, ns, longitude, ew;
    double speed = 0, course = 0;
    std::string_view date;
    double magneticVariation = 0;
    std::string_view variationDirection;
    bool hasPosition = false;
    double lat = 0, lon = 0;
};

struct VtgRecord {
    double trueTrack = 0;
    std::string_view trueUnit;
    double magneticTrack = 0;
    std::string_view magneticUnit;
    double knots = 0;
    std::string_view knotsUnit;
    double kmh = 0;
    std::string_view kmhUnit;
};

struct ZdaRecord {
    std::string_view time;
    std::int16_t day = 0, month = 0, year = 0, zoneHours = 0, zoneMinutes = 0;
};

// Decoders of the fields of one sentence of the type named. They read what is there:
// missing or empty fields give empty texts and zero numbers, never a failure.
void decode(const NmeaFields& f, GgaRecord& r);
void decode(const NmeaFields& f, GllRecord& r);
void decode(const NmeaFields& f, GsaRecord& r);
void decode(const NmeaFields& f, GsvRecord& r);
void decode(const NmeaFields& f, RmcRecord& r);
void decode(const NmeaFields& f, VtgRecord& r);
void decode(const NmeaFields& f, ZdaRecord& r);

}  // namespace tolvane::gps
