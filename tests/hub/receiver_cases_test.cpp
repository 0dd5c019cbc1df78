// The clock that the hub sets from what real receivers send: across local midnight with the
// PC a little fast or slow (the GPS sync and the date set, in four zones), from a receiver
// that switches between GPS and combined-GNSS talkers and their order, at 1, 5 and 10 fixes a
// second, and from a receiver that is unplugged and plugged in again.
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HubBed.h"
#include "hub/HubTexts.h"
#include "platform/clock/ZoneRules.h"
#include "platform/serial/LinuxSerialPorts.h"
#include "platform/serial/PseudoTerminal.h"
#include "support/AbsentComPorts.h"
#include "support/CaseNames.h"

namespace tolvane::hubtest {
namespace {

// 2025-01-01 00:00:00 UTC.
constexpr std::int64_t kNewYearUtc = 1'735'689'600'000;

struct Zone {
    const char* tz;
    std::int64_t localMidnightUtcMs;  // local midnight of 1 January 2025
};
const Zone kZones[] = {
    {"UTC0", kNewYearUtc},
    {"Europe/Berlin", kNewYearUtc - 3'600'000},
    {"America/New_York", kNewYearUtc + 5 * 3'600'000},
    {"Asia/Kolkata", kNewYearUtc - 5 * 3'600'000 - 1'800'000},
};
const int kPcOffsets[] = {1, -1, 2, -2, 20, -20, 150, -150};

std::string zoneName(const char* tz) {
    std::string s = tz;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

// The receiver's sentences for one fix at a true UTC instant: a talker ("GP", "GN") and the
// fix's time with two decimals.
std::string fixTime(std::int64_t utcMs) {
    const CivilTime t = platform::utcCivilFromEpochMs(utcMs);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d.%02d", t.hour, t.minute, t.second,
                  t.millisecond / 10);
    return buf;
}
std::string gga(const char* talker, std::int64_t utcMs) {
    return sentence(std::string(talker) + "GGA," + fixTime(utcMs) +
                    ",5128.3012,N,00000.5723,W,1,08,0.9,45.2,M,47.0,M,,");
}
std::string rmc(const char* talker, std::int64_t utcMs) {
    const CivilTime t = platform::utcCivilFromEpochMs(utcMs);
    char dmy[40];
    std::snprintf(dmy, sizeof dmy, "%02d%02d%02d", t.day, t.month, t.year % 100);
    return sentence(std::string(talker) + "RMC," + fixTime(utcMs) +
                    ",A,5128.3012,N,00000.5723,W,0.02,31.66," + dmy + ",,,A");
}

// How far each time set was from the true time of its moment (ms).
std::vector<std::int64_t> setErrors(const HubBed& h) {
    std::vector<std::int64_t> out;
    for (const auto& s : h.timeSets()) out.push_back(s.toEpochMs - h.trueUtcMsAt(s.atLoopMs));
    return out;
}

// A receiver on COM3 of the scripted ports that sends, every periodMs from the moment it is
// plugged in, what burst() gives for the true time then; the hub's start-up finds and opens it.
class Feed {
  public:
    Feed(HubBed& h, std::int64_t periodMs, std::function<std::string(std::int64_t)> burst)
        : h_(h), timer_(h.bed.loop, periodMs, true) {
        h.serial.device(3).greeting = burst(h.trueUtcMsAt(h.bed.loop.monotonicMs()));
        timer_.setHandler(
            [this, burst] { h_.serial.send(3, burst(h_.trueUtcMsAt(h_.bed.loop.monotonicMs()))); });
    }

  private:
    HubBed& h_;
    platform::Timer timer_;
};

// ---- Item: the GPS sync across local midnight ----------------------------------------------

struct SyncMidnightCase {
    Zone zone;
    int pcOffsetS;
};

class HubSyncAcrossMidnight : public ::testing::TestWithParam<SyncMidnightCase> {};

// The sync window is seconds 36 and 37 outside minutes 59 and 0, so the sync meets midnight
// from 00:01:36 on a fast PC and from 23:58:36 on a slow one; the receiver's time is then on
// the other side of midnight when the PC is 150 s off.
TEST_P(HubSyncAcrossMidnight, TheFirstSetIsTheTrueInstant) {
    const auto [zone, d] = GetParam();
    const std::int64_t pcReading =
        zone.localMidnightUtcMs + (d > 0 ? 96'000 : -84'000) + 200;  // 00:01:36.2 / 23:58:36.2
    const std::int64_t truth = pcReading - d * 1000;
    const std::int64_t start = (truth - 30'000) / 1000 * 1000;
    HubBed h(zone.tz, start);
    h.bed.clock.setEpochMs(start + d * 1000);
    h.plugReceiver(3);
    h.loadHub();
    h.advance(40'000);
    const auto errors = setErrors(h);
    ASSERT_FALSE(errors.empty());
    for (std::int64_t e : errors) EXPECT_LE(std::llabs(e), 20) << "set " << e << " ms off";
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

std::vector<SyncMidnightCase> syncMidnightCases() {
    std::vector<SyncMidnightCase> out;
    for (const Zone& z : kZones)
        for (int d : kPcOffsets) out.push_back({z, d});
    return out;
}

INSTANTIATE_TEST_SUITE_P(FourZones, HubSyncAcrossMidnight, ::testing::ValuesIn(syncMidnightCases()),
                         [](const auto& info) {
                             return zoneName(info.param.zone.tz) + "_pc_" +
                                    (info.param.pcOffsetS < 0 ? "slow" : "fast") +
                                    std::to_string(std::abs(info.param.pcOffsetS));
                         });

// ---- Item: the date set across local midnight ------------------------------------------------

struct DateMidnightCase {
    Zone zone;
    int trueSecond;  // -1, 0, 1: the menu item at 23:59:59, 00:00:00, 00:00:01 local
    int pcOffsetS;
};

class HubDateSetAcrossMidnight : public ::testing::TestWithParam<DateMidnightCase> {};

TEST_P(HubDateSetAcrossMidnight, TheMenuItemLeavesARightDateAlone) {
    const auto [zone, t, d] = GetParam();
    const std::int64_t at = zone.localMidnightUtcMs + t * 1000 + 275;
    const std::int64_t start = (at - 20'000) / 1000 * 1000;
    HubBed h(zone.tz, start);
    h.bed.clock.setEpochMs(start + d * 1000);
    // The receiver writes half a second into each second.
    h.advance(500);
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(at - h.trueUtcMsAt(h.bed.loop.monotonicMs()));
    h.bed.clock.clearSets();
    const std::int64_t pcBefore = h.bed.clock.epochMs();
    // The option goes on only now, so that the start-up's date sets leave the PC as it is.
    hub.SetDateOn.Click();
    hub.SetDate.Click();
    ASSERT_EQ(h.dateSets().size(), 1u);
    EXPECT_EQ(h.bed.clock.epochMs(), pcBefore)
        << "moved " << (h.bed.clock.epochMs() - pcBefore) / 1000 << " s";
}

std::vector<DateMidnightCase> dateMidnightCases() {
    std::vector<DateMidnightCase> out;
    for (const Zone& z : kZones)
        for (int t : {-1, 0, 1})
            for (int d : kPcOffsets) out.push_back({z, t, d});
    return out;
}

INSTANTIATE_TEST_SUITE_P(FourZones, HubDateSetAcrossMidnight,
                         ::testing::ValuesIn(dateMidnightCases()), [](const auto& info) {
                             const int t = info.param.trueSecond;
                             return zoneName(info.param.zone.tz) + "_at_" +
                                    (t < 0    ? "235959"
                                     : t == 0 ? "000000"
                                              : "000001") +
                                    "_pc_" + (info.param.pcOffsetS < 0 ? "slow" : "fast") +
                                    std::to_string(std::abs(info.param.pcOffsetS));
                         });

class HubDateWindowAcrossMidnight : public ::testing::TestWithParam<Zone> {};

// The 99 sets of the date option run through local midnight with a receiver that writes half
// a second into each second and a PC that is right: none of them moves the clock.
TEST_P(HubDateWindowAcrossMidnight, NoneOfTheNinetyNineSetsMovesTheClock) {
    const Zone zone = GetParam();
    const std::int64_t start = zone.localMidnightUtcMs - 25'000;
    HubBed h(zone.tz, start);
    h.settings.WriteSetting("DateOption", "SetDateOption", "1");
    h.advance(500);
    h.plugReceiver(3);
    h.loadHub();
    h.advance(60'000);
    ASSERT_EQ(h.dateSets().size(), 99u);
    for (const auto& s : h.dateSets())
        EXPECT_LT(std::llabs(s.toEpochMs - h.trueUtcMsAt(s.atLoopMs)), 1000)
            << "moved " << (s.toEpochMs - h.trueUtcMsAt(s.atLoopMs)) / 1000 << " s";
}

INSTANTIATE_TEST_SUITE_P(FourZones, HubDateWindowAcrossMidnight, ::testing::ValuesIn(kZones),
                         [](const auto& info) { return zoneName(info.param.tz); });

// ---- Item: talkers and their order ------------------------------------------------------------

// Every 20 s the receiver changes what it sends: GPS sentences only; combined-GNSS ones with
// the GGA last, then with the GGA first; then a mix with a GPS sentence last.
TEST(HubTalkers, ASyncInEveryMinuteThatAllowsOneWhateverTheTalkersAndTheirOrder) {
    HubBed h("UTC0", HubBed::kStart);  // 12:00:00
    Feed feed(h, 1000, [](std::int64_t utc) {
        switch (((utc - HubBed::kStart) / 20'000) % 4) {
            case 0:
                return gga("GP", utc) + rmc("GP", utc);
            case 1:
                return rmc("GN", utc) + gga("GN", utc);
            case 2:
                return gga("GN", utc) + rmc("GN", utc);
            default:
                return gga("GN", utc) + rmc("GP", utc) + gga("GP", utc);
        }
    });
    h.loadHub();
    h.advance(10 * 60'000);
    std::set<int> minutes;
    for (const auto& s : h.timeSets()) minutes.insert(s.value.minute);
    for (int m = 1; m < 10; ++m) EXPECT_EQ(minutes.count(m), 1u) << "no sync in minute " << m;
    for (std::int64_t e : setErrors(h)) EXPECT_LE(std::llabs(e), 20) << "set " << e << " ms off";
    EXPECT_EQ(h.hub().LabelStatus.Caption(), hub::kGpsDataOk);
}

// ---- Item: 1, 5 and 10 fixes a second ---------------------------------------------------------

class HubFixRates : public ::testing::TestWithParam<int> {};

TEST_P(HubFixRates, ConsecutiveSetsAgreeWithinTwentyMilliseconds) {
    const int rate = GetParam();
    HubBed h("Europe/Berlin", HubBed::kStart + 20);  // each fix's burst 20 ms after its time
    // A receiver with 5 or 10 fixes a second talks at 38400 bit/s: its bursts leave the line
    // quiet between them.
    h.settings.WriteSetting("baudrate", "rate", "38400");
    Feed feed(h, 1000 / rate, [](std::int64_t utc) {
        const std::int64_t fix = utc - 20;
        return rmc("GP", fix) + gga("GP", fix);
    });
    h.loadHub();
    h.advance(3 * 60'000);
    const auto errors = setErrors(h);
    ASSERT_GE(errors.size(), 10u);
    for (std::size_t i = 1; i < errors.size(); ++i)
        EXPECT_LE(std::llabs(errors[i] - errors[i - 1]), 20)
            << "sets " << i - 1 << " and " << i << ": " << errors[i - 1] << " and " << errors[i]
            << " ms off";
    for (std::int64_t e : errors) EXPECT_LE(std::llabs(e), 50) << "set " << e << " ms off";
}

INSTANTIATE_TEST_SUITE_P(Rates, HubFixRates, ::testing::Values(1, 5, 10),
                         tolvane::test::CaseName{});

// ---- Item: a receiver unplugged and plugged in again ------------------------------------------

// The hub on real serial ports: COM3 is a pseudo-terminal that goes away and comes back under
// the same link, as a USB receiver does.
class HubReplug : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        portsDir_ = test::makeAbsentComPorts(dir_.path().toStdString());
        ports_ = std::make_unique<platform::LinuxSerialPorts>(portsDir_);
        h_.bed.services.serial = ports_.get();
    }
    void TearDown() override {
        feed_.reset();
        for (ui::Form* f : h_.bed.forms.loaded()) h_.bed.forms.unload(*f, ui::vbFormCode);
    }
    platform::PseudoTerminal& plugIn() {
        ptys_.push_back(std::make_unique<platform::PseudoTerminal>());
        platform::PseudoTerminal& p = *ptys_.back();
        EXPECT_TRUE(p.ok()) << p.error();
        EXPECT_TRUE(p.linkAs(portsDir_, 3));
        return p;
    }
    // Sends a fix each second to the newest receiver.
    void feed() {
        feed_ = std::make_unique<platform::Timer>(h_.bed.loop, 1000, true);
        feed_->setHandler([this] {
            const std::int64_t utc = h_.trueUtcMsAt(h_.bed.loop.monotonicMs());
            ptys_.back()->send(gga("GP", utc) + rmc("GP", utc), 0);
        });
    }
    bool until(const std::function<bool()>& pred, std::int64_t maxMs) {
        return h_.bed.loop.advanceUntil(pred, maxMs, 50);
    }

    QTemporaryDir dir_;
    std::string portsDir_;
    HubBed h_;
    std::unique_ptr<platform::LinuxSerialPorts> ports_;
    std::vector<std::unique_ptr<platform::PseudoTerminal>> ptys_;
    std::unique_ptr<platform::Timer> feed_;
};

TEST_F(HubReplug, GpsOffWhileGoneThenTheSamePortAtTheSameSpeedWithinFiveSeconds) {
    h_.settings.WriteSetting("baudrate", "rate", "9600");
    platform::PseudoTerminal* receiver = &plugIn();
    ui::GPStest& hub = h_.loadHub();
    h_.advance(12'000);  // the start-up sequence finds nothing: the receiver is still silent
    ui::Form1& f = h_.gps();
    f.txtScanPort.setText("3");
    hub.Command10.Click();  // the hub's open step
    ASSERT_TRUE(f.GPS1.isOpen());
    EXPECT_EQ(receiver->lineSettings(), "9600,N,8,1");
    feed();
    ASSERT_TRUE(until([&] { return hub.Text33.Text() == hub::kUsingSatelliteTime; }, 20'000));
    ASSERT_EQ(hub.Label5.Caption(), hub::kGpsOn);

    receiver->hangUp();
    ASSERT_TRUE(until([&] { return hub.Label5.Caption() == hub::kGpsOff; }, 5'000));
    EXPECT_TRUE(until([&] { return hub.Text33.Text() == hub::kInitialising; }, 1'000));
    // Gone for a while: still off, nothing opened.
    h_.advance(10'000);
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOff);
    EXPECT_FALSE(f.GPS1.isOpen());

    receiver = &plugIn();
    const std::int64_t back = h_.bed.loop.monotonicMs();
    ASSERT_TRUE(
        until([&] { return f.GPS1.isOpen() && hub.Label5.Caption() == hub::kGpsOn; }, 5'000));
    EXPECT_LE(h_.bed.loop.monotonicMs() - back, 5'000);
    EXPECT_EQ(receiver->lineSettings(), "9600,N,8,1");
    EXPECT_TRUE(until([&] { return hub.Text33.Text() == hub::kUsingSatelliteTime; }, 5'000));

    const auto& reported = h_.bed.diagnostics.reported();
    auto has = [&](const std::string& text) {
        for (const auto& r : reported)
            if (r.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("GPS receiver lost: COM3")) << ::testing::PrintToString(reported);
    EXPECT_TRUE(has("GPS receiver on COM3 is back: opened again at 9600 bit/s"))
        << ::testing::PrintToString(reported);
    EXPECT_FALSE(h_.bed.forms.failed()) << h_.bed.forms.fatalError();
}

TEST_F(HubReplug, APortClosedByHandIsNotOpenedAgain) {
    plugIn();
    ui::GPStest& hub = h_.loadHub();
    h_.advance(12'000);
    ui::Form1& f = h_.gps();
    f.txtScanPort.setText("3");
    hub.Command10.Click();
    ASSERT_TRUE(f.GPS1.isOpen());
    f.cmdCloseGPS.Click();
    h_.advance(5'000);
    EXPECT_FALSE(f.GPS1.isOpen());
    EXPECT_FALSE(f.receiverLost());
}

}  // namespace
}  // namespace tolvane::hubtest
