#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::gps {

// A failure of NmeaInterpreter::Parse, with the classic run-time error number.
class NmeaInterpreterError : public std::runtime_error {
  public:
    static constexpr int kOverflow = 6;             // a number beyond the 16-bit range
    static constexpr int kSubscriptOutOfRange = 9;  // a field the sentence does not have
    static constexpr int kTypeMismatch = 13;        // a number field that does not convert

    NmeaInterpreterError(int number, const std::string& message)
        : std::runtime_error(message), number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

// Checks and decodes one NMEA 0183 sentence per call (GGA, GLL, GSA, GSV and RMC from the
// "$GP" and "$GN" talkers) and reports every decoded value through an event.
//
// Its checksum rules are its own and stricter than the receiver control's: the two checksum
// digits must be upper case, and a sentence without "*" is summed to its end, its last two
// characters included, and compared with those. Texts are UTF-8; the degree sign of the
// position texts is "°" (U+00B0, bytes C2 B0).
//
// Events are public function members, raised during Parse in the order the decoding reaches
// them. A sentence that is too short for its type, a number field that does not convert or a
// number beyond 16 bits throws NmeaInterpreterError out of Parse; the events raised before
// that stay raised and the state written before it stays written.
class NmeaInterpreter {
  public:
    // Checks the sentence ("$" to the two checksum digits, no line end) and decodes it.
    // True when the checksum holds and the sentence is of one of the ten known ids; false
    // otherwise, and then nothing is raised.
    bool Parse(const std::string& sentence);

    // Events, in the order of declaration.
    std::function<void(const std::string& latitudeText, const std::string& longitudeText)> Position;
    std::function<void(const std::string& timeText)> UtcTime;
    std::function<void(const std::string& dateText)> UtcDate;
    std::function<void(double degrees)> Course;
    std::function<void(double knots)> Speed;
    std::function<void()> DataValid;
    std::function<void()> DataInvalid;
    std::function<void(std::int16_t satIndex, std::int16_t prn, std::int16_t azimuth,
                       std::int16_t elevation, std::int16_t snr)>
        SatelliteInfo;
    std::function<void(double value)> HDOP;
    std::function<void(double value)> VDOP;
    std::function<void(double value)> PDOP;
    std::function<void(const std::string& text)> FixQuality;
    std::function<void(std::int16_t count)> SatellitesInUse;
    std::function<void(double value)> Altitude;
    std::function<void(const std::string& text)> AltitudeUnits;
    std::function<void(double value)> GeoidSeparation;
    std::function<void(const std::string& text)> GeoidSeparationUnits;
    std::function<void(std::int16_t value)> DgpsAge;
    std::function<void(const std::string& text)> DgpsStationId;
    std::function<void(const std::string& text)> SelectionMode;
    std::function<void(const std::string& text)> FixType;
    std::function<void(std::int16_t prn)> ActiveSatellite1;
    std::function<void(std::int16_t prn)> ActiveSatellite2;
    std::function<void(std::int16_t prn)> ActiveSatellite3;
    std::function<void(std::int16_t prn)> ActiveSatellite4;
    std::function<void(std::int16_t prn)> ActiveSatellite5;
    std::function<void(std::int16_t prn)> ActiveSatellite6;
    std::function<void(std::int16_t prn)> ActiveSatellite7;
    std::function<void(std::int16_t prn)> ActiveSatellite8;
    std::function<void(std::int16_t prn)> ActiveSatellite9;
    std::function<void(std::int16_t prn)> ActiveSatellite10;
    std::function<void(std::int16_t prn)> ActiveSatellite11;
    std::function<void(std::int16_t prn)> ActiveSatellite12;
    std::function<void(std::int16_t count)> SatellitesInView;

    // The checksum text of a sentence: the exclusive-or of its characters ("$" skipped, up to
    // "*" or the end) as two upper-case hexadecimal digits.
    static std::string CalculateChecksum(std::string_view sentence);
    static bool IsChecksumValid(std::string_view sentence);

    // The degree sign used in the position texts.
    static constexpr const char* kDegree = "\xC2\xB0";

  private:
    using Parser = void (NmeaInterpreter::*)(const std::string&);
    struct Entry {
        std::string_view id;
        Parser parse;
    };
    static const std::array<Entry, 10> kDispatch;

    void SplitFields(const std::string& sentence);
    const std::string& field(int i) const;
    bool present(int i) const { return !field(i).empty(); }
    std::int16_t toInt16(int i) const;
    double toDouble(int i) const;

    void ParseGPGGA(const std::string& s) { ParseGGA(s); }
    void ParseGNGGA(const std::string& s) { ParseGGA(s); }
    void ParseGPGLL(const std::string& s) { ParseGLL(s); }
    void ParseGNGLL(const std::string& s) { ParseGLL(s); }
    void ParseGPGSA(const std::string& s) { ParseGSA(s); }
    void ParseGNGSA(const std::string& s) { ParseGSA(s); }
    void ParseGPGSV(const std::string& s) { ParseGSV(s, gpGsvMessageNumber_); }
    void ParseGNGSV(const std::string& s) { ParseGSV(s, gnGsvMessageNumber_); }
    void ParseGPRMC(const std::string& s) { ParseRMC(s); }
    void ParseGNRMC(const std::string& s) { ParseRMC(s); }

    void ParseGGA(const std::string& s);
    void ParseGLL(const std::string& s);
    void ParseGSA(const std::string& s);
    void ParseGSV(const std::string& s, std::int16_t& messageNumber);
    void ParseRMC(const std::string& s);

    void ParseTime(const std::string& t);
    void ParseDate(const std::string& d);
    void ParsePosition(int lat, int ns, int lon, int ew);
    void ParseFixQuality(const std::string& q);
    void ParseStatus(const std::string& s);
    void ParseSelectionMode(const std::string& m);
    void ParseFixType(const std::string& f);

    std::vector<std::string> fields_;
    std::string latitudeText_, longitudeText_, timeText_, dateText_;
    std::int16_t satelliteIndex_ = 0, prn_ = 0, azimuth_ = 0, elevation_ = 0, snr_ = 0;
    std::string fixQualityText_, selectionModeText_, fixTypeText_;
    std::int16_t gsvMessageCount_ = 0, gpGsvMessageNumber_ = 0, gnGsvMessageNumber_ = 0,
                 satellitesInView_ = 0;
};

}  // namespace tolvane::gps
