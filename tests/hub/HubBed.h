#pragma once
// The bench of the hub tests: the form registry on a virtual loop and a virtual PC clock
// (FormTestBed), with a settings store and regional formats in a folder of the test's own,
// the C library's zone under a TZ of the test's choosing, scripted serial ports, a fixed
// power status, a network that never answers, files in memory and recording view windows.
//
//   HubBed h;                          // TZ "UTC0", PC clock at 2024-03-15 12:00:00
//   h.settings.WriteSetting(...);      // arrange the store, then
//   auto& hub = h.loadHub();           // the hub's load step runs
//   h.advance(12'000);                 // the start-up sequence has run its 10000 ticks
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CivilTime.h"
#include "gps/Form1.h"
#include "hub/GPStest.h"
#include "hub/ViewWindows.h"
#include "nettime/Form9.h"
#include "nettime/NTP1.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedDesktop.h"
#include "platform/files/MemoryTextFiles.h"
#include "platform/files/TextFiles.h"
#include "platform/loop/Timer.h"
#include "platform/net/Network.h"
#include "platform/power/PowerStatus.h"
#include "platform/regional/RegionalFormats.h"
#include "platform/serial/ScriptedSerialPorts.h"
#include "platform/settings/IniStore.h"
#include "platform/timezone/TimeZoneService.h"
#include "support/FormTestBed.h"
#include "support/ScopedTz.h"

namespace tolvane::hubtest {

using test::ScopedTz;

class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/tolvane-hub-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A network that never answers: sockets are made and record what is asked of them.
class SilentTcp : public platform::TcpSocket {
  public:
    void connectTo(const std::string& host, std::uint16_t) override {
        hosts.push_back(host);
        open = true;
    }
    bool write(const std::vector<std::uint8_t>&) override { return false; }
    void close() override { open = false; }
    bool isOpen() const override { return open; }
    std::vector<std::string> hosts;
    bool open = false;
};

class SilentUdp : public platform::UdpSocket {
  public:
    bool bind(std::uint16_t, platform::NetError*) override { return bound = true; }
    void send(const std::string&, std::uint16_t, std::vector<std::uint8_t>, SendHandler) override {
        ++sends;
    }
    void close() override { bound = false; }
    bool isOpen() const override { return bound; }
    std::uint16_t localPort() const override { return bound ? 40000 : 0; }
    bool bound = false;
    int sends = 0;
};

class SilentNetwork : public platform::Network {
  public:
    std::unique_ptr<platform::UdpSocket> createUdpSocket() override {
        return std::make_unique<SilentUdp>();
    }
    std::unique_ptr<platform::TcpSocket> createTcpSocket() override {
        return std::make_unique<SilentTcp>();
    }
    bool isOnline() const override { return online; }
    bool online = false;  // whether the PC counts as online
};

// An NMEA sentence with its checksum and CR LF.
inline std::string sentence(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// A receiver's GGA and RMC for one UTC second, with 8 satellites in use.
inline std::string epoch(const CivilTime& utc, int satellites = 8) {
    char hms[16], dmy[8], sats[4];
    std::snprintf(hms, sizeof hms, "%02d%02d%02d.00", utc.hour, utc.minute, utc.second);
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", utc.day, utc.month, utc.year % 100);
    std::snprintf(sats, sizeof sats, "%02d", satellites);
    return sentence(std::string("GPGGA,") + hms + ",5128.3012,N,00000.5723,W,1," + sats +
                    ",0.9,45.2,M,47.0,M,,") +
           sentence(std::string("GPRMC,") + hms + ",A,5128.3012,N,00000.5723,W,0.02,31.66," + dmy +
                    ",,,A");
}

// What the recording view windows were asked to do, e.g. "unload Form10", "show Tolvane".
using ViewLog = std::vector<std::string>;

class HubBed {
  public:
    static constexpr std::int64_t kStart = test::FormTestBed::kDefaultStartUtcMs;

    explicit HubBed(const char* tz = "UTC0", std::int64_t startUtcMs = kStart)
        : tz_(tz),
          settings(dir_.path() + "/settings.ini"),
          registry(dir_.path() + "/registry.ini"),
          regional(dir_.path() + "/regional.ini",
                   platform::RegionalFormats::Formats{"dd/MM/yyyy", "dddd, d MMMM yyyy", "HH:mm:ss",
                                                      '.', "AM", "PM"}),
          bed(startUtcMs),
          zones(bed.clock),
          serial(bed.loop),
          trueStartUtcMs_(startUtcMs),
          trueStartLoopMs_(bed.loop.monotonicMs()) {
        bed.services.settings = &settings;
        bed.services.registry = &registry;
        bed.services.regional = &regional;
        bed.services.timeZones = &zones;
        bed.services.serial = &serial;
        bed.services.network = &network;
        bed.services.power = &power;
        bed.services.desktop = &desktop;
        bed.services.files = &files;
        power.record = {1, 255, -1};
        auto& table = bed.forms.state<hub::ViewWindowTable>();
        for (int i = 0; i < hub::kViewWindowCount; ++i) {
            const auto w = static_cast<hub::ViewWindow>(i);
            const std::string name = hub::viewWindowName(w);
            table[w] = {[this, name](ui::Forms&) { views.push_back("show " + name); },
                        [this, name](ui::Forms&) { views.push_back("unload " + name); }};
        }
    }
    ~HubBed() {
        feed_.reset();
        bed.forms.setQuitWhenLastUnloaded(false);
        for (ui::Form* f : bed.forms.loaded()) bed.forms.unload(*f, ui::vbFormCode);
    }

    ui::GPStest& loadHub() { return bed.forms.show<ui::GPStest>(); }
    ui::GPStest& hub() { return bed.forms.get<ui::GPStest>(); }
    ui::Form1& gps() { return bed.forms.get<ui::Form1>(); }
    void advance(std::int64_t ms) { bed.advance(ms); }

    // The true UTC time, which the receiver sends: it runs with the loop and does not move
    // when the program sets the PC clock.
    CivilTime trueUtc() const {
        const std::int64_t ms = trueStartUtcMs_ + (bed.loop.monotonicMs() - trueStartLoopMs_);
        const time_t secs = static_cast<time_t>(ms / 1000);
        struct tm tm {};
        gmtime_r(&secs, &tm);
        return CivilTime{
            tm.tm_year + 1900,          tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
            static_cast<int>(ms % 1000)};
    }

    // The true UTC time (ms since 1970) at a moment of the loop.
    std::int64_t trueUtcMsAt(std::int64_t loopMs) const {
        return trueStartUtcMs_ + (loopMs - trueStartLoopMs_);
    }

    // A receiver on COMport: it answers a scan, and once a second (when the true time
    // passes a whole second) sends GGA and RMC with the true time.
    void plugReceiver(int port, int satellites = 8) {
        serial.device(port).greeting = epoch(trueUtc(), satellites);
        feed_ = std::make_unique<platform::Timer>(bed.loop, 1000, true);
        feed_->setHandler(
            [this, port, satellites] { serial.send(port, epoch(trueUtc(), satellites)); });
    }
    void unplugReceiver() { feed_.reset(); }

    // The sync log as written so far.
    std::string syncLog() { return files.files["gpstimesync.log"]; }
    int syncLogEntries() {
        const std::string log = syncLog();
        int n = 0;
        for (std::size_t i = log.find("\r\n"); i != std::string::npos; i = log.find("\r\n", i + 2))
            ++n;
        return n;
    }
    // The PC clock's time sets recorded so far.
    std::vector<platform::VirtualClock::SetRecord> timeSets() const {
        std::vector<platform::VirtualClock::SetRecord> out;
        for (const auto& s : bed.clock.sets())
            if (s.kind == platform::VirtualClock::SetKind::LocalTime) out.push_back(s);
        return out;
    }
    std::vector<platform::VirtualClock::SetRecord> dateSets() const {
        std::vector<platform::VirtualClock::SetRecord> out;
        for (const auto& s : bed.clock.sets())
            if (s.kind == platform::VirtualClock::SetKind::LocalDate) out.push_back(s);
        return out;
    }

  private:
    ScopedTz tz_;
    TempDir dir_;

  public:
    // The stores outlive the registry, which unsubscribes from the regional formats last.
    platform::IniStore settings;
    platform::IniStore registry;
    platform::RegionalFormats regional;
    test::FormTestBed bed;
    platform::LinuxTimeZones zones;
    platform::ScriptedSerialPorts serial;
    SilentNetwork network;
    platform::FixedPowerStatus power;
    platform::ScriptedDesktop desktop;
    platform::MemoryTextFiles files;
    ViewLog views;

  private:
    std::int64_t trueStartUtcMs_;
    std::int64_t trueStartLoopMs_;
    std::unique_ptr<platform::Timer> feed_;
};

}  // namespace tolvane::hubtest
