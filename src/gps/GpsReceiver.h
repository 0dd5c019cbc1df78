#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gps/NmeaDecoder.h"
#include "gps/NmeaSplitter.h"

namespace tolvane::platform {
class EventLoop;
class SerialPort;
class SerialPorts;
}  // namespace tolvane::platform

namespace tolvane::gps {

// A list handed to an event handler and indexed from 1, as the receiver's arrays are:
// list(1) is the first element; an index outside 1..count() throws std::out_of_range.
template <typename T>
class From1 {
  public:
    From1() = default;
    explicit From1(std::vector<T> items) : items_(std::move(items)) {}
    const T& operator()(int i) const { return items_.at(static_cast<std::size_t>(i - 1)); }
    int count() const { return static_cast<int>(items_.size()); }
    const std::vector<T>& items() const { return items_; }

  private:
    std::vector<T> items_;
};

// Results of a scan, as ScanStatus reports them for each port.
namespace scan {
inline constexpr std::int16_t kScanning = 0;
inline constexpr std::int16_t kFound = 1;
inline constexpr std::int16_t kNotFound = -1;
inline constexpr std::int16_t kInUse = -2;
inline constexpr std::int16_t kInvalidPort = -3;
}  // namespace scan

// Codes of the receiver's own ErrorMessage events. Failures of the serial line pass on the
// serial service's numbers (380 invalid settings, 8002 no such port, 8005 port already open,
// 8010 port in use, 8012 port not open, 8015 line failure).
namespace error {
inline constexpr std::int16_t kChecksum = 1;
inline constexpr std::int16_t kMalformed = 2;
inline constexpr std::int16_t kTooLong = 3;
inline constexpr std::int16_t kBadCharacter = 4;
inline constexpr std::int16_t kScanBusy = 10;
inline constexpr std::int16_t kInvalidPort = 11;
inline constexpr std::int16_t kUtmConversion = 12;
inline constexpr std::int16_t kDriverFile = 13;
}  // namespace error

// The GPS receiver control: owns one serial port while GPS data flows, cuts the stream into
// NMEA 0183 sentences, decodes GGA, GLL, GSA, GSV, RMC, VTG and ZDA from any talker and raises
// one event per sentence, plus the position in decimal degrees and UTM.
//
// Events are public function members named after the event; a window hooks its handler by
// assigning it: GPS1.GGAData = [this](auto&&... a) { GPS1_GGAData(a...); };
// For each accepted sentence they come in this order: SentenceReceived; the sentence's own
// event (GGAData ... ZDAData, or SentenceText for any other sentence); OutputSentence when its
// id was added with AddOutput; for a valid position (GGA with a fix quality above 0, RMC with
// status A, GLL with status A or none) PositionConverted and, when the zone differs from the
// last one, UtmZoneChanged; after an RMC sentence, PositionSummary.
//
// Everything runs on the event loop's thread. Failures are reported through ErrorMessage
// (unless SuppressMessages is set) and never thrown. A handler may close the port, start a
// scan or even destroy the receiver; the receiver stops raising events for the rest of that
// input then.
class GpsReceiver {
  public:
    static constexpr std::int64_t kListenMs = 1500;  // how long a scan listens to one port
    static constexpr std::int64_t kPollMs = 20;      // the pause between two looks at the port
    static constexpr std::int32_t kScanSpeed = 4800;

    GpsReceiver(platform::SerialPorts& ports, platform::EventLoop& loop);
    ~GpsReceiver();
    GpsReceiver(const GpsReceiver&) = delete;
    GpsReceiver& operator=(const GpsReceiver&) = delete;

    // ---- Methods --------------------------------------------------------------------------
    // The port (1 to 20) of the next OpenPort.
    void SetPort(std::int16_t port);
    // Opens the port set by SetPort with "speed,parity,dataBits,stopBits"; an open port is
    // closed first and reopened with the new settings. Then sentences flow as events. False
    // (and an ErrorMessage) when the port cannot be opened.
    bool OpenPort(std::int32_t speed, const std::string& parity, std::int16_t dataBits,
                  std::int16_t stopBits);
    // Closes the port; harmless when it is closed, however often.
    void ClosePort();
    // Ends the receiver's session: closes the port, forgets a partial sentence and ends a
    // scan that is running (it returns 0 at its next look).
    void StopReceiver();
    // Looks for a receiver from firstPort (below 1 means 1) to COM20: for each port raises
    // ScanStatus(port, 0), opens it at 4800 bit/s and listens up to kListenMs for one good
    // sentence, then raises ScanStatus(port, 1 found, -1 silent, -2 in use, -3 absent).
    // Returns the first port found, which becomes the port of the next OpenPort, or 0.
    // A first port above 20 raises -3 for it and returns 0. The receiver's own port is closed
    // first. Synchronous: the event loop runs while it listens, and its time bounds the wait.
    std::int16_t ScanPort(std::int16_t firstPort);
    // Splits decimal degrees: the whole degrees keep the sign; minutes and seconds are the
    // magnitude of the rest (-37.5 gives -37, 30, 0). Below one degree the sign goes to the
    // first part that is not 0 (-0.5 gives 0, -30, 0).
    static void DecimalToDms(double value, double& degrees, double& minutes, double& seconds);

    // ---- Receiver commands ----------------------------------------------------------------
    // The list of sentence ids ("$GPVTG") that raise OutputSentence.
    void ResetOutput();
    void AddOutput(const std::string& sentenceId);
    // The text that SendInput sends to the receiver.
    void ResetInput();
    void AddInput(const std::string& text);
    // Sends the input text count times; ErrorMessage when the port is not open.
    void SendInput(std::int16_t count);
    // A receiver driver: a file whose sentences ("$..." up to the end of the line or the next
    // "<") are sent to the receiver after every OpenPort, each with its checksum and CR LF.
    void LoadDriver(const std::string& path);
    void ClearDriver();
    // Decodes the given text as if the receiver had sent it (one or more lines).
    void ProcessSentence(std::string& sentence);

    // ---- Properties -----------------------------------------------------------------------
    bool SuppressMessages() const { return suppressMessages_; }
    void setSuppressMessages(bool on) { suppressMessages_ = on; }
    // With FixUTMZone on and UTMZone in 1..60, UTM coordinates are given in that zone
    // (as far as the zone reaches); otherwise in the position's own zone.
    bool FixUTMZone() const { return fixUtmZone_; }
    void setFixUTMZone(bool on) { fixUtmZone_ = on; }
    std::int16_t UTMZone() const { return utmZone_; }
    void setUTMZone(std::int16_t zone) { utmZone_ = zone; }

    // Every event handler runs through the gate when one is set (a window's event guard).
    using EventGate = std::function<void(const std::function<void()>&)>;
    void setEventGate(EventGate gate) { gate_ = std::move(gate); }

    // ---- State, for callers and tests -----------------------------------------------------
    std::int16_t port() const { return port_; }
    bool isOpen() const;
    bool scanning() const { return scanning_; }
    // Whether the open port's line failed (the device went away) and no OpenPort or ClosePort
    // came since.
    bool lineFailed() const { return lineFailed_; }
    // While a sentence from the port is handed over: when the burst that carried it began to
    // arrive (the event loop's monotonic ms), or, when no quiet gap on the line has been seen
    // for a second (a receiver that sends without pause), when it was read. -1 outside the
    // hand-over and for sentences given to ProcessSentence.
    std::int64_t arrivalMs() const { return arrivalMs_; }
    const std::vector<std::string>& driverSentences() const { return driver_; }

    // ---- Events ---------------------------------------------------------------------------
    std::function<void(const std::string& sentence)> SentenceReceived;
    std::function<void(const std::string& time, const std::string& latitude, const std::string& ns,
                       const std::string& longitude, const std::string& ew, std::int16_t fixQuality,
                       std::int16_t satellites, float hdop, float altitude,
                       const std::string& altitudeUnit, float geoidSeparation,
                       const std::string& geoidUnit, float dgpsAge, const std::string& dgpsStation)>
        GGAData;
    std::function<void(const std::string& mode, std::int16_t fixMode,
                       const From1<std::int16_t>& satellites, float pdop, float hdop, float vdop)>
        GSAData;
    std::function<void(std::int16_t inView, std::int16_t messageCount, std::int16_t messageNumber,
                       const From1<GsvSatellite>& satellites, const std::string& talker)>
        GSVData;
    std::function<void(const std::string& time, const std::string& status,
                       const std::string& latitude, const std::string& ns,
                       const std::string& longitude, const std::string& ew, float speed,
                       float course, const std::string& date, float magneticVariation,
                       const std::string& variationDirection)>
        RMCData;
    std::function<void(float trueTrack, const std::string& trueUnit, float magneticTrack,
                       const std::string& magneticUnit, float knots, const std::string& knotsUnit,
                       float kmh, const std::string& kmhUnit)>
        VTGData;
    std::function<void(const std::string& latitude, const std::string& ns,
                       const std::string& longitude, const std::string& ew, const std::string& time,
                       const std::string& status)>
        GLLData;
    // After each RMC: its time and position, the last GGA altitude, its speed and course,
    // its date.
    std::function<void(const std::string& time, const std::string& latitude, const std::string& ns,
                       const std::string& longitude, const std::string& ew, float altitude,
                       float speed, float course, const std::string& date)>
        PositionSummary;
    // Any other sentence (proprietary ones included): the sentence and its fields 1 to 12.
    std::function<void(const std::string& sentence, const std::array<std::string, 12>& fields)>
        SentenceText;
    std::function<void(const std::string& sentenceId, const From1<std::string>& fields,
                       std::int16_t count)>
        OutputSentence;
    std::function<void(std::int16_t code, const std::string& text)> ErrorMessage;
    // Longitude and latitude in signed decimal degrees, UTM easting and northing in metres,
    // the zone (0 for the polar UPS areas), the hemisphere "N" or "S", the latitude band.
    std::function<void(double longitude, double latitude, double utmX, double utmY,
                       std::int16_t zone, const std::string& hemisphere, const std::string& band)>
        PositionConverted;
    std::function<void(const std::string& time, std::int16_t day, std::int16_t month,
                       std::int16_t year, std::int16_t zoneHours, std::int16_t zoneMinutes,
                       const std::string& talker)>
        ZDAData;
    std::function<void(std::int16_t zone)> UtmZoneChanged;
    std::function<void(std::int16_t port, std::int16_t status)> ScanStatus;

  private:
    struct Item {
        bool good;
        NmeaDrop reason;
        std::string text;
    };

    void onData();
    // Raises the events of each item in order; false when the receiver was destroyed meanwhile
    // (then nothing of it may be touched any more).
    bool deliver(std::vector<Item>& items, bool fromPort);
    bool handleSentence(std::string_view sentence);
    bool convertPosition(double latitude, double longitude);
    bool message(std::int16_t code, const std::string& text);
    std::int16_t probe(platform::SerialPort& port, int number, bool& destroyed);
    void sendDriver();

    template <typename Fn, typename... Args>
    bool raise(const Fn& fn, Args&&... args) {
        if (!fn) return true;
        std::weak_ptr<int> alive = alive_;
        Fn copy = fn;  // the handler may destroy the receiver, and with it fn
        if (gate_) {
            const EventGate gate = gate_;
            gate([&] { copy(args...); });
        } else {
            copy(std::forward<Args>(args)...);
        }
        return !alive.expired();
    }

    platform::SerialPorts& ports_;
    platform::EventLoop& loop_;
    std::unique_ptr<platform::SerialPort> serial_;
    NmeaSplitter splitter_;
    std::vector<Item> batch_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::uint64_t session_ = 0;

    std::int16_t port_ = 1;
    bool scanning_ = false;
    bool lineFailed_ = false;
    std::int64_t arrivalMs_ = -1;
    bool stopScan_ = false;
    bool suppressMessages_ = false;
    bool fixUtmZone_ = false;
    std::int16_t utmZone_ = 0;
    int lastZone_ = -1;
    float lastAltitude_ = 0;
    std::vector<std::string> outputs_;
    std::string input_;
    std::vector<std::string> driver_;
    EventGate gate_;
};

}  // namespace tolvane::gps
