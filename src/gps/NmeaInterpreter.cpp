/*
 * Checks a sentence's checksum, finds its handler by the full id and raises a separate event for
 * each value, some reworded as display text. A handler first splits the sentence into fields_,
 * which the later steps index by position, so splitting has to precede every field access. Number
 * fields are strict: one that cannot be read throws NmeaInterpreterError in mid-sentence, after
 * the events for earlier fields have already gone out.
 */
#include "gps/NmeaInterpreter.h"

#include <charconv>
#include <cmath>

namespace tolvane::gps {

namespace {

// Calling an empty std::function throws, so events without a handler are skipped here. The
// arguments are still evaluated first, which means a bad number throws even when nobody listens.
template <typename Fn, typename... Args>
void fire(const Fn& fn, Args&&... args) {
    if (fn) fn(std::forward<Args>(args)...);
}

// The characters of s from 1-based position start, count of them (all when count < 0);
// positions beyond the end give less or nothing, as a text cut does.
std::string mid(const std::string& s, std::size_t start, long count = -1) {
    // substr throws when its start lies past the end, hence the test; a count that runs over the
    // end is simply cut short, so mid("12345", 5, 2) gives "5".
    if (start < 1 || start > s.size()) return {};
    return count < 0 ? s.substr(start - 1) : s.substr(start - 1, static_cast<std::size_t>(count));
}

// The text-to-number conversion of the number fields: blanks around it, a sign, digits with
// at most one decimal point ("." whatever the user's settings), and an exponent. Anything else
// is a type mismatch; a value beyond the range of a double is an overflow.
double number(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = n;
    while (j > i && (text[j - 1] == ' ' || text[j - 1] == '\t')) --j;
    const std::string t = text.substr(i, j - i);
    // k walks over the accepted form and must end exactly at the end of t. The digits flag lets
    // "5." and ".5" through but refuses "." and "-", which have no digit at all.
    std::size_t k = 0;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    bool digits = false;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k, digits = true;
    if (k < t.size() && t[k] == '.') {
        ++k;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k, digits = true;
    }
    if (digits && k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
        bool expDigits = false;
        while (e < t.size() && t[e] >= '0' && t[e] <= '9') ++e, expDigits = true;
        // The exponent counts only once it has a digit. For "1e" k stays on the "e", and the test
        // below reports a type mismatch.
        if (expDigits) k = e;
    }
    if (!digits || k != t.size())
        throw NmeaInterpreterError(NmeaInterpreterError::kTypeMismatch,
                                   "Type mismatch: \"" + text + "\" is not a number");
    // from_chars reads "." whatever the C locale says, and takes no "+".
    const std::size_t from = !t.empty() && t[0] == '+' ? 1 : 0;
    double v = 0;
    const auto [p, ec] = std::from_chars(t.data() + from, t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too small reads as 0; too large is an overflow.
        const std::size_t e = t.find_first_of("eE");
        // from_chars reports both extremes with the same error, so the sign of the exponent tells
        // them apart: "1e-400" gives 0, "1e400" is an overflow.
        if (e != std::string::npos && e + 1 < t.size() && t[e + 1] == '-') return 0.0;
        throw NmeaInterpreterError(NmeaInterpreterError::kOverflow, "Overflow: " + text);
    }
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v))
        throw NmeaInterpreterError(NmeaInterpreterError::kTypeMismatch,
                                   "Type mismatch: \"" + text + "\" is not a number");
    return v;
}

// Takes a long so that the caller can do its arithmetic in a wider type and have the result
// checked before it is narrowed. The text in what only goes into the error message.
std::int16_t checked16(long v, const std::string& what) {
    if (v < -32768 || v > 32767)
        throw NmeaInterpreterError(NmeaInterpreterError::kOverflow, "Overflow: " + what);
    return static_cast<std::int16_t>(v);
}

std::int16_t int16Of(const std::string& text) {
    // Rounded before the range test: "12.5" gives 12, "13.5" gives 14, and "32767.4" is accepted
    // as 32767.
    const double v = std::nearbyint(number(text));  // half to even
    if (v < -32768.0 || v > 32767.0)
        throw NmeaInterpreterError(NmeaInterpreterError::kOverflow, "Overflow: " + text);
    return static_cast<std::int16_t>(v);
}

}  // namespace

// Ids are matched whole, with the "$" and the talker, so a talker other than GP or GN, as in
// "$GLGSV", finds no entry. The ids are all different, so their order does not affect the result.
const std::array<NmeaInterpreter::Entry, 10> NmeaInterpreter::kDispatch = {{
    {"$GNGGA", &NmeaInterpreter::ParseGNGGA},
    {"$GPGGA", &NmeaInterpreter::ParseGPGGA},
    {"$GPGLL", &NmeaInterpreter::ParseGPGLL},
    {"$GNGLL", &NmeaInterpreter::ParseGNGLL},
    {"$GPGSA", &NmeaInterpreter::ParseGPGSA},
    {"$GNGSA", &NmeaInterpreter::ParseGNGSA},
    {"$GPGSV", &NmeaInterpreter::ParseGPGSV},
    {"$GNGSV", &NmeaInterpreter::ParseGNGSV},
    {"$GPRMC", &NmeaInterpreter::ParseGPRMC},
    {"$GNRMC", &NmeaInterpreter::ParseGNRMC},
}};

// XORs the characters up to the first "*", leaving out "$", and writes the low byte as two
// upper-case hex digits: "$AB*" gives 0x41 ^ 0x42 = 0x03, so "03".
std::string NmeaInterpreter::CalculateChecksum(std::string_view sentence) {
    unsigned sum = 0;
    for (char c : sentence) {
        if (c == '$') continue;
        if (c == '*') break;
        sum ^= static_cast<unsigned char>(c);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(sum >> 4) & 15], kHex[sum & 15]};
}

// Compares the last two characters as text. The sentence must therefore come without its CR LF,
// and lower-case hex digits do not match. Input shorter than two characters fails, as the computed
// checksum has two.
bool NmeaInterpreter::IsChecksumValid(std::string_view sentence) {
    const std::string_view last =
        sentence.size() >= 2 ? sentence.substr(sentence.size() - 2) : sentence;
    return last == CalculateChecksum(sentence);
}

// False covers both a wrong checksum and an id that is not in the table. True means the handler
// ran to its end, even if it had no value to report. Exceptions from the handler pass through to
// the caller.
bool NmeaInterpreter::Parse(const std::string& sentence) {
    if (!IsChecksumValid(sentence)) return false;
    std::string_view body = sentence;
    // Cutting off "*hh" first matters for a sentence without commas, where the id would otherwise
    // include the checksum.
    if (body.size() > 3) body.remove_suffix(3);
    const std::string_view id = body.substr(0, body.find(','));
    for (const Entry& e : kDispatch) {
        if (e.id == id) {
            (this->*e.parse)(sentence);
            return true;
        }
    }
    return false;
}

// Removes the last three characters unseen, relying on the "*hh" ending. Field 0 keeps its "$", so
// data fields start at 1, and empty fields keep their place. The list serves the whole sentence:
// an event handler must not have this object parse another one before the current one is done.
void NmeaInterpreter::SplitFields(const std::string& sentence) {
    std::string body = sentence.size() > 3 ? sentence.substr(0, sentence.size() - 3) : sentence;
    fields_.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = body.find(',', start);
        if (comma == std::string::npos) {
            fields_.push_back(body.substr(start));
            break;
        }
        fields_.push_back(body.substr(start, comma - start));
        start = comma + 1;
    }
}

// Throws for an index outside the sentence, so optional fields have to be tested with present
// before they are read.
const std::string& NmeaInterpreter::field(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= fields_.size())
        throw NmeaInterpreterError(NmeaInterpreterError::kSubscriptOutOfRange,
                                   "Subscript out of range: field " + std::to_string(i) +
                                       " of a sentence with " + std::to_string(fields_.size()) +
                                       " fields");
    return fields_[static_cast<std::size_t>(i)];
}

std::int16_t NmeaInterpreter::toInt16(int i) const {
    return int16Of(field(i));
}

double NmeaInterpreter::toDouble(int i) const {
    return number(field(i));
}

void NmeaInterpreter::ParseGGA(const std::string& s) {
    SplitFields(s);
    // A position needs all four parts; if one is missing, no position event is raised, but the
    // remaining fields are still reported.
    if (present(2) && present(3) && present(4) && present(5)) ParsePosition(2, 3, 4, 5);
    if (present(6)) ParseFixQuality(field(6));
    if (present(7)) fire(SatellitesInUse, toInt16(7));
    if (present(8)) fire(HDOP, toDouble(8));
    if (present(9)) fire(Altitude, toDouble(9));
    if (present(10)) fire(AltitudeUnits, field(10));
    if (present(11)) fire(GeoidSeparation, toDouble(11));
    if (present(12)) fire(GeoidSeparationUnits, field(12));
    // Goes out as a whole number, so an age of "2.5" is reported as 2.
    if (present(13)) fire(DgpsAge, toInt16(13));
    if (present(14)) fire(DgpsStationId, field(14));
}

// The position goes out before the status, so a Position handler cannot yet know whether this
// sentence is valid.
void NmeaInterpreter::ParseGLL(const std::string& s) {
    SplitFields(s);
    if (present(1) && present(2) && present(3) && present(4)) ParsePosition(1, 2, 3, 4);
    if (present(5)) ParseTime(field(5));
    if (present(6)) ParseStatus(field(6));
}

void NmeaInterpreter::ParseGSA(const std::string& s) {
    SplitFields(s);
    if (present(1)) ParseSelectionMode(field(1));
    if (present(2)) ParseFixType(field(2));
    // Pairs each slot with its own event: field 3 goes to ActiveSatellite1 and field 14 to
    // ActiveSatellite12. Pointers to members are tied to no object, so one static table serves all
    // instances.
    static const std::array<std::function<void(std::int16_t)> NmeaInterpreter::*, 12> kActive = {
        &NmeaInterpreter::ActiveSatellite1,  &NmeaInterpreter::ActiveSatellite2,
        &NmeaInterpreter::ActiveSatellite3,  &NmeaInterpreter::ActiveSatellite4,
        &NmeaInterpreter::ActiveSatellite5,  &NmeaInterpreter::ActiveSatellite6,
        &NmeaInterpreter::ActiveSatellite7,  &NmeaInterpreter::ActiveSatellite8,
        &NmeaInterpreter::ActiveSatellite9,  &NmeaInterpreter::ActiveSatellite10,
        &NmeaInterpreter::ActiveSatellite11, &NmeaInterpreter::ActiveSatellite12};
    for (int i = 0; i < 12; ++i) {
        const int at = 3 + i;
        // An empty slot is reported as 0 instead of being skipped, so a listener can clear a
        // satellite left from the previous sentence.
        const std::int16_t prn = present(at) ? toInt16(at) : 0;
        fire(this->*kActive[static_cast<std::size_t>(i)], prn);
    }
    if (present(15)) fire(PDOP, toDouble(15));
    if (present(16)) fire(HDOP, toDouble(16));
    if (present(17)) fire(VDOP, toDouble(17));
}

// messageNumber belongs to the caller and is changed only when field 2 is present; otherwise the
// blocks are numbered with the value passed in.
void NmeaInterpreter::ParseGSV(const std::string& s, std::int16_t& messageNumber) {
    SplitFields(s);
    if (present(1)) gsvMessageCount_ = toInt16(1);
    if (present(2)) messageNumber = toInt16(2);
    if (present(3)) {
        satellitesInView_ = toInt16(3);
        fire(SatellitesInView, satellitesInView_);
    }
    const int last = static_cast<int>(fields_.size()) - 1;
    for (int b = 1; b <= 4; ++b) {
        // Numbers satellites across the messages of a group, four to a message: block 3 of message
        // 2 gets (2 - 1) * 4 + 3 = 7. With message number 0, satelliteIndex_ keeps its earlier
        // value.
        if (messageNumber != 0) {
            // 16-bit arithmetic, step by step, as the index is a 16-bit number.
            const std::int16_t m1 = checked16(long{messageNumber} - 1, "satellite index");
            // Overflow is reported at the step where it occurs: message 8193 gives 8192 * 4 =
            // 32768 and throws here. This happens before the block is looked at, so even an absent
            // block can raise it.
            const std::int16_t m4 = checked16(long{m1} * 4, "satellite index");
            satelliteIndex_ = checked16(long{m4} + b, "satellite index");
        }
        // Block b fills fields 4b to 4b + 3, so block 1 needs a field 7 and block 2 a field 11. A
        // short last message ends up here for its missing blocks.
        if (last < 4 * b + 3) continue;
        // A block with a gap raises no event: a satellite listed without a signal value is left
        // out altogether, and the members keep the last complete block.
        if (present(4 * b) && present(4 * b + 1) && present(4 * b + 2) && present(4 * b + 3)) {
            prn_ = toInt16(4 * b);
            elevation_ = toInt16(4 * b + 1);
            azimuth_ = toInt16(4 * b + 2);
            snr_ = toInt16(4 * b + 3);
            // The event takes azimuth before elevation, the reverse of their order in the
            // sentence.
            fire(SatelliteInfo, satelliteIndex_, prn_, azimuth_, elevation_, snr_);
        }
    }
}

// Unlike in GLL, the status is reported before the position, so a listener already knows the
// validity when Position arrives.
void NmeaInterpreter::ParseRMC(const std::string& s) {
    SplitFields(s);
    if (present(1)) ParseTime(field(1));
    if (present(2)) ParseStatus(field(2));
    if (present(3) && present(4) && present(5) && present(6)) ParsePosition(3, 4, 5, 6);
    if (present(7)) fire(Speed, toDouble(7));
    if (present(8)) fire(Course, toDouble(8));
    if (present(9)) ParseDate(field(9));
}

void NmeaInterpreter::ParseTime(const std::string& t) {
    std::string text = mid(t, 1, 2) + ":" + mid(t, 3, 2) + ":" + mid(t, 5, 2);
    // Adds the fraction with its point: "123519.25" becomes "12:35:19.25 GMT". Testing for more
    // than 7 characters instead of 6 drops a lone trailing point, so "123519." gives "12:35:19
    // GMT".
    if (t.size() > 7) text += mid(t, 7);
    text += " GMT";
    timeText_ = text;
    fire(UtcTime, timeText_);
}

// Keeps the order of the digits and adds no century: "230394" becomes "23/03/94". Nothing is
// checked as a date, and a short text leaves empty parts between the slashes.
void NmeaInterpreter::ParseDate(const std::string& d) {
    dateText_ = mid(d, 1, 2) + "/" + mid(d, 3, 2) + "/" + mid(d, 5, 2);
    fire(UtcDate, dateText_);
}

// Takes field indexes because GGA, GLL and RMC hold the position at different places. The text is
// cut by character position, two degree digits for latitude and three for longitude: "4807.038"
// splits into 48 and 07.038, "01131.000" into 011 and 31.000. No number is read, so odd digits
// pass through as they are.
void NmeaInterpreter::ParsePosition(int lat, int ns, int lon, int ew) {
    const std::string& la = field(lat);
    const std::string& lo = field(lon);
    latitudeText_ = field(ns) + " " + mid(la, 1, 2) + kDegree + " " + mid(la, 3) + "'";
    longitudeText_ = field(ew) + " " + mid(lo, 1, 3) + kDegree + " " + mid(lo, 4) + "'";
    fire(Position, latitudeText_, longitudeText_);
}

// Compares text, not numbers, so any value but "1", "2" or "3" is shown as "Invalid", including
// "4" and "01".
void NmeaInterpreter::ParseFixQuality(const std::string& q) {
    fixQualityText_ = q == "3"   ? "Valid PPS"
                      : q == "2" ? "Valid DGPS"
                      : q == "1" ? "Valid SPS"
                                 : "Invalid";
    fire(FixQuality, fixQualityText_);
}

// Any other letter raises neither event, so a listener keeps its last known state.
void NmeaInterpreter::ParseStatus(const std::string& s) {
    if (s == "A") {
        fire(DataValid);
    } else if (s == "V") {
        fire(DataInvalid);
    }
}

void NmeaInterpreter::ParseSelectionMode(const std::string& m) {
    selectionModeText_ = m == "A" ? "Auto 2D/3D" : m == "M" ? "Forced 2D/3D" : "Unknown";
    fire(SelectionMode, selectionModeText_);
}

// Everything except "2" and "3" counts as no fix, including the value "1".
void NmeaInterpreter::ParseFixType(const std::string& f) {
    fixTypeText_ = f == "2" ? "2D" : f == "3" ? "3D" : "No Fix";
    fire(FixType, fixTypeText_);
}

}  // namespace tolvane::gps
