/*
 * Turns bytes from a serial GPS receiver into typed events, sends commands back and scans ports
 * for a receiver. Port bytes pass from onData() through the splitter into batch_; deliver() then
 * hands each good sentence to handleSentence(), which decodes it, raises its events and converts a
 * fix to UTM. ProcessSentence() feeds given text into the same path. session_ changes when the
 * port opens, closes or fails, which ends delivery of older port input. Handlers may destroy the
 * receiver, so a false from raise() or message() is passed up without touching a member.
 */
#include "gps/GpsReceiver.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/loop/EventLoop.h"
#include "platform/serial/SerialPort.h"

namespace tolvane::gps {

namespace {

std::string str(std::string_view v) {
    return std::string(v);
}

// Outside input shown in a message: control bytes and bytes above 0x7E become "?", and the
// text is cut short.
std::string printable(std::string_view text) {
    std::string out;
    const std::size_t n = std::min<std::size_t>(text.size(), 100);
    out.reserve(n + 3);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c > 0x7E ? '?' : static_cast<char>(c);
    }
    if (text.size() > n) out += "...";
    return out;
}

// A value of the events' single precision. A receiver's number beyond its range reads 0, as
// an unreadable field does, rather than an infinite altitude or speed.
float single(double v) {
    // NaN fails this comparison too, so it also becomes 0.
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : 0.0f;
}

std::int16_t dropCode(NmeaDrop reason) {
    switch (reason) {
        case NmeaDrop::BadChecksum:
            return error::kChecksum;
        case NmeaDrop::Malformed:
            return error::kMalformed;
        case NmeaDrop::Overlong:
            return error::kTooLong;
        case NmeaDrop::BadCharacter:
            return error::kBadCharacter;
    }
    return error::kMalformed;
}

// The latitude band letter of a position (C to X between 80 S and 84 N; A, B, Y, Z for the
// polar areas).
std::string bandLetter(double lat, double lon) {
    if (lat < -80) return lon < 0 ? "A" : "B";
    if (lat >= 84) return lon < 0 ? "Y" : "Z";
    static constexpr char kBands[] = "CDEFGHJKLMNPQRSTUVWX";
    // Bands are 8 degrees high from 80 S: latitude 48.1 gives 128.1 / 8 = 16.01, index 16, "U".
    // Latitudes from 80 to 84 give 20, which the clamp brings back to 19, because the last band,
    // X, is 12 degrees high.
    int i = static_cast<int>(std::floor((lat + 80) / 8));
    i = std::clamp(i, 0, 19);
    return std::string(1, kBands[i]);
}

}  // namespace

GpsReceiver::GpsReceiver(platform::SerialPorts& ports, platform::EventLoop& loop)
    : ports_(ports),
      loop_(loop),
      serial_(ports.createPort()),
      splitter_(
          [this](std::string_view s) {
              // The callbacks only queue. Raising events from inside feed() would let a handler
              // close the port and reset the splitter while it is still working.
              batch_.push_back(Item{true, NmeaDrop{}, str(s)});
          },
          [this](NmeaDrop r, std::string_view s) {
              batch_.push_back(Item{false, r, str(s)});
          }) {
    // The port stamps its bursts with the same clock that onData() reads, so the two times can be
    // subtracted.
    serial_->setStampClock([this] { return loop_.monotonicMs(); });
    serial_->setOnData([this] { onData(); });
    serial_->setOnError([this](const platform::SerialResult& r) {
        // A half-received sentence is dropped, and the new session number ends any delivery in
        // progress. The message comes last because its handler may destroy the receiver.
        lineFailed_ = true;
        splitter_.reset();
        ++session_;
        message(static_cast<std::int16_t>(r.code), r.message);
    });
}

GpsReceiver::~GpsReceiver() {
    // The callbacks capture this, so they are removed before the port closes and nothing can call
    // into an object being destroyed.
    serial_->setOnData({});
    serial_->setOnError({});
    serial_->close();
}

bool GpsReceiver::isOpen() const {
    return serial_->isOpen();
}

// Returns whether the receiver still exists, not whether the message was shown: a suppressed
// message returns true, so callers carry on as usual.
bool GpsReceiver::message(std::int16_t code, const std::string& text) {
    if (suppressMessages_) return true;
    return raise(ErrorMessage, code, text);
}

void GpsReceiver::SetPort(std::int16_t port) {
    port_ = port;
}

bool GpsReceiver::OpenPort(std::int32_t speed, const std::string& parity, std::int16_t dataBits,
                           std::int16_t stopBits) {
    // Checked before ClosePort(), so a bad number leaves a port that is already open as it was.
    if (port_ < platform::SerialPort::kFirstPort || port_ > platform::SerialPort::kLastPort) {
        message(error::kInvalidPort, "invalid port number " + std::to_string(port_));
        return false;
    }
    ClosePort();
    lineFailed_ = false;
    const std::string settings = std::to_string(speed) + "," + parity + "," +
                                 std::to_string(dataBits) + "," + std::to_string(stopBits);
    // Each step runs only if the one before succeeded, so r holds the first failure. The settings
    // string has the form "4800,N,8,1".
    platform::SerialResult r = serial_->setCommPort(port_);
    if (r) r = serial_->setSettings(settings);
    if (r) r = serial_->setHandshaking(0);
    if (r) r = serial_->open();
    if (!r) {
        message(static_cast<std::int16_t>(r.code), r.message);
        return false;
    }
    splitter_.reset();
    ++session_;
    // The loaded driver commands go out at every successful opening, not just when they are
    // loaded.
    sendDriver();
    return true;
}

// Also forgets the partial sentence and the queued items, and takes a new session number even when
// no port was open. A running scan uses a port of its own and goes on; StopReceiver() ends that as
// well.
void GpsReceiver::ClosePort() {
    lineFailed_ = false;
    if (serial_->isOpen()) serial_->close();
    splitter_.reset();
    batch_.clear();
    ++session_;
}

void GpsReceiver::StopReceiver() {
    ClosePort();
    if (scanning_) stopScan_ = true;
}

void GpsReceiver::onData() {
    std::string bytes = serial_->readAll();
    if (bytes.empty()) return;
    splitter_.feed(bytes);
    // The queue is moved to a local list first, since a handler may close the port, which clears
    // batch_, or let more data in while these items are being delivered.
    std::vector<Item> items;
    items.swap(batch_);
    const std::int64_t readMs = loop_.monotonicMs();
    const std::int64_t burst = serial_->burstStartMs();
    // The start of the burst is the better arrival time, but only while it is less than a second
    // old. With a read at 5000 ms, a burst begun at 4600 gives 4600, while one begun at 3900, or
    // none (-1), gives 5000.
    arrivalMs_ = burst >= 0 && readMs - burst < 1000 ? burst : readMs;
    // deliver() is false when a handler destroyed the receiver: nothing of it may be touched.
    if (deliver(items, true)) arrivalMs_ = -1;
}

bool GpsReceiver::deliver(std::vector<Item>& items, bool fromPort) {
    // The session is compared between items, not between events: a sentence already begun still
    // raises the rest of its events after a handler closes the port. Text from ProcessSentence()
    // ignores the session.
    const std::uint64_t session = session_;
    for (Item& item : items) {
        // A handler that closed or reopened the port ends this input.
        if (fromPort && session != session_) return true;
        bool alive;
        if (item.good) {
            alive = handleSentence(item.text);
        } else {
            alive = message(dropCode(item.reason),
                            std::string(toString(item.reason)) + ": " + printable(item.text));
        }
        if (!alive) return false;
    }
    return true;
}

// Event order is fixed: SentenceReceived, the typed event, OutputSentence if its id was asked for,
// PositionConverted and UtmZoneChanged for a fix, and PositionSummary last for RMC. Returns false
// once a handler has destroyed the receiver.
bool GpsReceiver::handleSentence(std::string_view sentence) {
    const std::string text(sentence);
    if (!raise(SentenceReceived, text)) return false;
    NmeaFields f;
    f.split(text);
    // A position that counts as a fix, and the RMC summary, come after the sentence's events.
    bool fix = false;
    double lat = 0, lon = 0;
    std::optional<RmcRecord> rmc;
    switch (f.type()) {
        case NmeaType::GGA: {
            GgaRecord r;
            decode(f, r);
            // Kept for the PositionSummary of a later RMC sentence, whose record supplies no
            // altitude here. It is stored even when this GGA has no fix.
            lastAltitude_ = single(r.altitude);
            fix = r.hasPosition && r.quality > 0;
            lat = r.lat;
            lon = r.lon;
            if (!raise(GGAData, str(r.time), str(r.latitude), str(r.ns), str(r.longitude),
                       str(r.ew), r.quality, r.satellites, single(r.hdop), single(r.altitude),
                       str(r.altitudeUnit), single(r.geoidSeparation), str(r.geoidUnit),
                       single(r.dgpsAge), str(r.dgpsStation)))
                return false;
            break;
        }
        case NmeaType::GLL: {
            GllRecord r;
            decode(f, r);
            // An empty status counts as valid here, whereas RMC below needs an explicit "A".
            fix = r.hasPosition && (r.status == "A" || r.status.empty());
            lat = r.lat;
            lon = r.lon;
            if (!raise(GLLData, str(r.latitude), str(r.ns), str(r.longitude), str(r.ew),
                       str(r.time), str(r.status)))
                return false;
            break;
        }
        case NmeaType::GSA: {
            GsaRecord r;
            decode(f, r);
            From1<std::int16_t> sv(
                std::vector<std::int16_t>(r.satellites.begin(), r.satellites.end()));
            if (!raise(GSAData, str(r.mode), r.fixMode, sv, single(r.pdop), single(r.hdop),
                       single(r.vdop)))
                return false;
            break;
        }
        case NmeaType::GSV: {
            GsvRecord r;
            decode(f, r);
            // Only the first r.count entries of the satellite array are passed on.
            From1<GsvSatellite> sats(
                std::vector<GsvSatellite>(r.satellites.begin(), r.satellites.begin() + r.count));
            if (!raise(GSVData, r.inView, r.messageCount, r.messageNumber, sats, str(f.talker())))
                return false;
            break;
        }
        case NmeaType::RMC: {
            RmcRecord& r = rmc.emplace();
            decode(f, r);
            fix = r.hasPosition && r.status == "A";
            lat = r.lat;
            lon = r.lon;
            if (!raise(RMCData, str(r.time), str(r.status), str(r.latitude), str(r.ns),
                       str(r.longitude), str(r.ew), single(r.speed), single(r.course), str(r.date),
                       single(r.magneticVariation), str(r.variationDirection)))
                return false;
            break;
        }
        case NmeaType::VTG: {
            VtgRecord r;
            decode(f, r);
            if (!raise(VTGData, single(r.trueTrack), str(r.trueUnit), single(r.magneticTrack),
                       str(r.magneticUnit), single(r.knots), str(r.knotsUnit), single(r.kmh),
                       str(r.kmhUnit)))
                return false;
            break;
        }
        case NmeaType::ZDA: {
            ZdaRecord r;
            decode(f, r);
            if (!raise(ZDAData, str(r.time), r.day, r.month, r.year, r.zoneHours, r.zoneMinutes,
                       str(f.talker())))
                return false;
            break;
        }
        case NmeaType::Other: {
            // The twelve field copies are made only when someone listens.
            if (SentenceText) {
                std::array<std::string, 12> fields;
                for (int i = 0; i < 12; ++i) fields[static_cast<std::size_t>(i)] = str(f[i + 1]);
                if (!raise(SentenceText, text, fields)) return false;
            }
            break;
        }
    }

    if (!outputs_.empty() && OutputSentence) {
        // Ids match whole, including the "$" and the talker, so asking for "$GPGGA" does not bring
        // "$GNGGA".
        const std::string id = "$" + str(f.address());
        if (std::find(outputs_.begin(), outputs_.end(), id) != outputs_.end()) {
            std::vector<std::string> fields;
            for (int i = 1; i < f.count(); ++i) fields.push_back(str(f[i]));
            const auto count = static_cast<std::int16_t>(fields.size());
            if (!raise(OutputSentence, id, From1<std::string>(std::move(fields)), count))
                return false;
        }
    }

    if (fix && !convertPosition(lat, lon)) return false;
    if (rmc) {
        const RmcRecord& r = *rmc;
        if (!raise(PositionSummary, str(r.time), str(r.latitude), str(r.ns), str(r.longitude),
                   str(r.ew), lastAltitude_, single(r.speed), single(r.course), str(r.date)))
            return false;
    }
    return true;
}

// Tries the fixed zone first, if one is set and within the UTM range. When that zone cannot hold
// the position, it reports this and falls back to the position's own zone, so a fix still yields
// coordinates. Polar positions give zone 0, which means UPS.
bool GpsReceiver::convertPosition(double latitude, double longitude) {
    using GeographicLib::UTMUPS;
    int zone = 0;
    bool northp = true;
    double x = 0, y = 0;
    const bool fixed =
        fixUtmZone_ && utmZone_ >= UTMUPS::MINUTMZONE && utmZone_ <= UTMUPS::MAXUTMZONE;
    bool done = false;
    if (fixed) {
        try {
            UTMUPS::Forward(latitude, longitude, zone, northp, x, y, utmZone_);
            done = true;
        } catch (const GeographicLib::GeographicErr& e) {
            if (!message(error::kUtmConversion, "UTM zone " + std::to_string(utmZone_) +
                                                    " does not reach this position: " + e.what()))
                return false;
        }
    }
    if (!done) {
        try {
            UTMUPS::Forward(latitude, longitude, zone, northp, x, y);
        } catch (const GeographicLib::GeographicErr& e) {
            // Returns true unless the handler destroyed the receiver, so a failed conversion does
            // not stop the summary that follows an RMC sentence.
            return message(error::kUtmConversion,
                           std::string("UTM conversion failed: ") + e.what());
        }
    }
    if (!raise(PositionConverted, longitude, latitude, x, y, static_cast<std::int16_t>(zone),
               std::string(northp ? "N" : "S"), bandLetter(latitude, longitude)))
        return false;
    if (zone != lastZone_) {
        // Stored before the event is raised, so a handler that leads back here does not announce
        // the same change again.
        lastZone_ = zone;
        if (!raise(UtmZoneChanged, static_cast<std::int16_t>(zone))) return false;
    }
    return true;
}

// The sign goes on the degrees alone: -12.5125 gives -12, 30 and 45, from a rest of 30.75 minutes.
// Seconds keep their fraction.
void GpsReceiver::DecimalToDms(double value, double& degrees, double& minutes, double& seconds) {
    degrees = std::trunc(value);
    const double rest = std::fabs(value - degrees) * 60.0;
    minutes = std::floor(rest);
    seconds = (rest - minutes) * 60.0;
    // Below one degree the whole degrees are 0 and carry no sign: the first part that is not
    // 0 takes it, or -0.5 would read like 0.5.
    if (value < 0 && degrees == 0) {
        if (minutes != 0) {
            minutes = -minutes;
        } else {
            seconds = -seconds;
        }
    }
}

// Runs until a receiver is found, the ports run out or StopReceiver() is called, and returns the
// port number or 0. The event loop keeps running meanwhile, so handlers can call in, and a second
// scan is refused.
std::int16_t GpsReceiver::ScanPort(std::int16_t firstPort) {
    if (scanning_) {
        message(error::kScanBusy, "a port scan is already running");
        return 0;
    }
    // The receiver's own port is released first, or the scan would find it in use.
    ClosePort();
    const int first = std::max<int>(firstPort, platform::SerialPort::kFirstPort);
    if (first > platform::SerialPort::kLastPort) {
        raise(ScanStatus, firstPort, scan::kInvalidPort);
        return 0;
    }
    std::weak_ptr<int> alive = alive_;
    scanning_ = true;
    stopScan_ = false;
    std::unique_ptr<platform::SerialPort> port = ports_.createPort();
    for (int n = first; n <= platform::SerialPort::kLastPort; ++n) {
        const auto number = static_cast<std::int16_t>(n);
        if (!raise(ScanStatus, number, scan::kScanning)) return 0;
        if (stopScan_) break;
        bool destroyed = false;
        const std::int16_t status = probe(*port, n, destroyed);
        if (destroyed) return 0;
        // The port being probed gets its closing status even after a stop request. A false return
        // means the receiver is gone, so not even scanning_ may be reset.
        if (!raise(ScanStatus, number, status)) return 0;
        if (status == scan::kFound) {
            scanning_ = false;
            // The found port becomes the one OpenPort() uses, but it is not opened here.
            port_ = number;
            return number;
        }
        if (stopScan_) break;
    }
    (void)alive;
    scanning_ = false;
    stopScan_ = false;
    return 0;
}

// Listens on one port at the scan speed for up to kListenMs. A port that is busy or denied reports
// kInUse, and any other failure to open reports kInvalidPort.
std::int16_t GpsReceiver::probe(platform::SerialPort& port, int number, bool& destroyed) {
    using platform::SerialFailure;
    port.setCommPort(number);
    port.setSettings(std::to_string(kScanSpeed) + ",N,8,1");
    port.setHandshaking(0);
    const platform::SerialResult r = port.open();
    if (!r) {
        if (r.failure == SerialFailure::InUse || r.failure == SerialFailure::NoAccess)
            return scan::kInUse;
        return scan::kInvalidPort;
    }
    bool found = false;
    // Only a sentence the splitter accepts counts, so a port that merely sends noise is not taken
    // for a receiver.
    NmeaSplitter listener([&found](std::string_view) { found = true; });
    port.setOnData([&] { listener.feed(port.readAll()); });
    std::weak_ptr<int> alive = alive_;
    const std::int64_t start = loop_.monotonicMs();
    while (true) {
        loop_.processEvents();
        // Handlers run inside processEvents() and may destroy the receiver. This check must come
        // before stopScan_ or loop_ is read again; the port and the listener are locals of the
        // callers and still exist.
        if (alive.expired()) {
            destroyed = true;
            break;
        }
        if (found || stopScan_) break;
        if (!port.isOpen()) break;  // the device went away
        if (loop_.monotonicMs() - start >= kListenMs) break;
        loop_.blockFor(kPollMs);
    }
    // The callback refers to locals of this function, so it must go before they do.
    port.setOnData({});
    port.close();
    return found ? scan::kFound : scan::kNotFound;
}

void GpsReceiver::ResetOutput() {
    outputs_.clear();
}

void GpsReceiver::AddOutput(const std::string& sentenceId) {
    if (std::find(outputs_.begin(), outputs_.end(), sentenceId) == outputs_.end())
        outputs_.push_back(sentenceId);
}

void GpsReceiver::ResetInput() {
    input_.clear();
}

void GpsReceiver::AddInput(const std::string& text) {
    input_ += text;
}

// Sends the collected text as it stands, with no line end added, count times, and stops at the
// first failure. The text is kept, so it can be sent again until ResetInput().
void GpsReceiver::SendInput(std::int16_t count) {
    if (count <= 0 || input_.empty()) return;
    if (!serial_->isOpen()) {
        message(static_cast<std::int16_t>(
                    platform::SerialResult::fail(platform::SerialFailure::NotOpen, "").code),
                "cannot send to the receiver: the port is not open");
        return;
    }
    for (int i = 0; i < count; ++i) {
        const platform::SerialResult r = serial_->write(input_);
        if (!r) {
            message(static_cast<std::int16_t>(r.code), r.message);
            return;
        }
    }
}

// Collects the "$" commands of a file, replaces the current driver with them and sends them at
// once if the port is open. A file that cannot be read or holds no valid command leaves the old
// driver in place.
void GpsReceiver::LoadDriver(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message(error::kDriverFile, "cannot read the receiver driver " + printable(path));
        return;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> found;
    for (std::size_t at = content.find('$'); at != std::string::npos;
         at = content.find('$', at + 1)) {
        // A command ends at "<", a line end or the next "$", so "$PABC,1<CR><LF>" yields
        // "$PABC,1". Other text between commands is skipped.
        std::size_t end = content.find_first_of("<\r\n$", at + 1);
        if (end == std::string::npos) end = content.size();
        std::string s = content.substr(at, end - at);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        s = NmeaSplitter::withChecksum(s);
        if (NmeaSplitter::check(s, nullptr)) found.push_back(s);
        // At most 64 commands are kept; the rest of the file is ignored.
        if (found.size() >= 64) break;
    }
    if (found.empty()) {
        message(error::kDriverFile, "no receiver commands in the driver " + printable(path));
        return;
    }
    driver_ = std::move(found);
    sendDriver();
}

void GpsReceiver::ClearDriver() {
    driver_.clear();
}

// Does nothing while the port is closed, since OpenPort() calls it again. Commands are stored
// without a line end, which is added here, and the first failed write ends the run.
void GpsReceiver::sendDriver() {
    if (driver_.empty() || !serial_->isOpen()) return;
    for (const std::string& s : driver_) {
        const platform::SerialResult r = serial_->write(s + "\r\n");
        if (!r) {
            message(static_cast<std::int16_t>(r.code), r.message);
            return;
        }
    }
}

// Uses its own splitter, so this text never mixes with a sentence half received from the port, and
// needs no open port. Several lines may be passed at once, and arrivalMs_ is left alone.
void GpsReceiver::ProcessSentence(std::string& sentence) {
    std::vector<Item> items;
    NmeaSplitter lines(
        [&items](std::string_view s) {
            items.push_back(Item{true, NmeaDrop{}, str(s)});
        },
        [&items](NmeaDrop r, std::string_view s) {
            items.push_back(Item{false, r, str(s)});
        });
    lines.feed(sentence);
    lines.flush();
    deliver(items, false);
}

}  // namespace tolvane::gps
