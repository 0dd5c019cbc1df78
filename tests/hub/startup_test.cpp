// The hub's load step and the start-up port sequence: settings read at load, the window
// state, the stored view, and the countdown that scans for the receiver, probes COM1 to COM20,
// opens the port and starts the main loop.
#include <QApplication>
#include <QKeyEvent>

#include "HubBed.h"
#include "hub/HubTexts.h"
#include "hub/frmSplash.h"
#include "support/CaseNames.h"

namespace tolvane::hubtest {
namespace {

using ui::vbMinimized;
using ui::vbNormal;

// Runs the start-up timer until its counter has come down to n (or fails the test). A scan
// holds the loop, and the ticks it swallows are lost, so the counter may land a tick lower.
void runUntilCounter(HubBed& h, int n) {
    ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return h.hub().startupCounter <= n; }, 60'000))
        << "counter stuck at " << h.hub().startupCounter;
    ASSERT_GE(h.hub().startupCounter, n - 2);
}

TEST(HubLoad, FirstRunWithNoSettingsAtAll) {
    HubBed h;
    auto& hub = h.loadHub();
    EXPECT_EQ(hub.syncOffsetSeconds, 0);
    EXPECT_EQ(hub.Text27.Text(), "0");
    EXPECT_EQ(hub.Text26.Text(), "0");
    EXPECT_EQ(hub.Label16.Caption(), hub::kQuietOff);
    EXPECT_EQ(hub.WindowState(), vbMinimized);
    EXPECT_TRUE(h.views.empty());
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOff);
    EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsStatus);
    EXPECT_EQ(hub.Text33.Text(), hub::kServerRunning);
    EXPECT_EQ(hub.Text8.Text(), "No Data");
    EXPECT_EQ(hub.textbatt.Text(), "1");
    EXPECT_EQ(hub.shutdownCounter, 100000);
    EXPECT_EQ(hub.startupCounter, 10000);
    EXPECT_EQ(hub.dateSetCounter, 100000);
    EXPECT_TRUE(hub.Text34.Visible());
    EXPECT_FALSE(hub.ProgressBar1.Visible());
    EXPECT_FALSE(hub.Timer1.Enabled());
    EXPECT_TRUE(hub.Timer3.Enabled());
    EXPECT_EQ(hub.Timer6.Interval(), 1);
    EXPECT_EQ(hub.Timer11.Interval(), 1);
    // Centred on the 1920 x 1080 screen.
    EXPECT_EQ(hub.Left(), (1920 * 15 - 12405) / 2);
    EXPECT_EQ(hub.Top(), (1080 * 15 - 10110) / 2);
    // The three windows it loads hidden.
    EXPECT_TRUE(h.bed.forms.isLoaded<ui::Form1>());
    EXPECT_TRUE(h.bed.forms.isLoaded<ui::NTP1>());
    EXPECT_TRUE(h.bed.forms.isLoaded<ui::Form9>());
    EXPECT_FALSE(h.gps().Visible());
    // The user's formats: the day first, and the time with seconds.
    EXPECT_EQ(h.regional.shortDate(), "dd-MMM-yyyy");
    EXPECT_EQ(h.regional.timeFormat(), "HH:mm:ss");
    EXPECT_EQ(hub.Text14.Text(), "12:00:00");
    EXPECT_EQ(hub.Text13.Text(), "00:00:00");
    // Nothing is written by the load step itself.
    EXPECT_EQ(h.settings.ReadSetting("baudrate", "rate", "absent"), "absent");

    // The open step of the sequence stores 4800 on a first run.
    runUntilCounter(h, 7799);
    EXPECT_EQ(hub.Text26.Text(), "4800");
    EXPECT_EQ(h.settings.ReadSetting("baudrate", "rate", ""), "4800");
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOn);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

struct LoadCase {
    const char* windowState;  // nullptr: not stored
    const char* view;
    const char* offset;
    const char* quiet;
    int expectedState;
    const char* expectedView;  // nullptr: none shown
    int expectedOffset;
    const char* expectedQuiet;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    const auto text = [](const char* v) { return v ? (*v ? v : "empty") : "unset"; };
    *os << "state " << text(c.windowState) << " view " << text(c.view) << " offset "
        << text(c.offset) << " quiet " << text(c.quiet);
}

class HubLoadSettings : public ::testing::TestWithParam<LoadCase> {};

TEST_P(HubLoadSettings, WindowStateViewOffsetAndQuietMode) {
    const LoadCase& c = GetParam();
    HubBed h;
    if (c.windowState) h.settings.WriteSetting("WindowstateGPS", "ON", c.windowState);
    if (c.view) h.settings.WriteSetting("startupview", "ON", c.view);
    if (c.offset) h.settings.WriteSetting("TimesyncOffSet", "ON", c.offset);
    if (c.quiet) h.settings.WriteSetting("quietmode", "state", c.quiet);
    auto& hub = h.loadHub();
    EXPECT_EQ(hub.WindowState(), c.expectedState);
    EXPECT_EQ(h.views, c.expectedView ? ViewLog{std::string("show ") + c.expectedView} : ViewLog{});
    EXPECT_EQ(hub.syncOffsetSeconds, c.expectedOffset);
    EXPECT_EQ(hub.Label16.Caption(), c.expectedQuiet);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HubLoadSettings,
    ::testing::Values(
        LoadCase{"1", "4", nullptr, nullptr, vbNormal, "Form10", 0, hub::kQuietOff},
        LoadCase{"0", "0", nullptr, nullptr, vbMinimized, nullptr, 0, hub::kQuietOff},
        LoadCase{"", "0", nullptr, nullptr, vbNormal, nullptr, 0, hub::kQuietOff},
        LoadCase{"", "3", nullptr, nullptr, vbMinimized, "TolvanePro2", 0, hub::kQuietOff},
        LoadCase{nullptr, "7", nullptr, nullptr, vbMinimized, "Form12", 0, hub::kQuietOff},
        LoadCase{"1", "8", nullptr, nullptr, vbNormal, "frmDesktop", 0, hub::kQuietOff},
        LoadCase{"1", "9", nullptr, nullptr, vbNormal, nullptr, 0, hub::kQuietOff},
        LoadCase{"1", "abc", "3", "1", vbNormal, nullptr, 3, hub::kQuietOn},
        LoadCase{"1", nullptr, "2", "0", vbNormal, nullptr, 2, hub::kQuietOff},
        // Stored values that are empty or not numbers read 0; an empty quiet-mode value
        // empties the label, and a number other than 0 and 1 leaves it as it was (empty).
        LoadCase{"1", nullptr, "", "", vbNormal, nullptr, 0, ""},
        LoadCase{"1", nullptr, "x", "x", vbNormal, nullptr, 0, hub::kQuietOff},
        LoadCase{"1", nullptr, "-2", "7", vbNormal, nullptr, 0, ""}),
    tolvane::test::CaseName{});

TEST(HubLoad, QuietModeIsSetBeforeTheStoredViewOpens) {
    HubBed h;
    h.settings.WriteSetting("quietmode", "state", "1");
    h.settings.WriteSetting("startupview", "ON", "1");
    std::string seen;
    h.bed.forms.state<hub::ViewWindowTable>()[hub::ViewWindow::Tolvane].show = [&](ui::Forms& f) {
        seen = f.get<ui::GPStest>().Label16.Caption();
    };
    h.loadHub();
    EXPECT_EQ(seen, hub::kQuietOn);
}

enum class Receiver { FoundByScan, FoundByProbe, None };

struct SequenceCase {
    Receiver receiver;
    int port;
    bool probeRuns;
    const char* portShown;  // Label27 once the open step has run
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    static const char* const ways[] = {"found by scan", "found by probe", "none"};
    *os << ways[static_cast<int>(c.receiver)] << " port " << c.port;
}

class StartupSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(StartupSequence, ScanProbeOpenAndMainLoop) {
    const SequenceCase& c = GetParam();
    HubBed h;
    if (c.receiver == Receiver::FoundByScan) {
        h.plugReceiver(c.port);
    } else if (c.receiver == Receiver::FoundByProbe) {
        // It says "$GP" when a port opens but never ends a sentence: the scan, which waits
        // for one whole sentence, passes it by; the probe, which looks for "$GP", finds it.
        h.serial.device(c.port).greeting = "$GPGGA,1";
    }
    // Absent ports around it.
    h.serial.device(1).present = false;
    auto& hub = h.loadHub();
    auto& gps = h.gps();

    runUntilCounter(h, 9999);
    EXPECT_EQ(hub.Text34.Text(), "9999");
    runUntilCounter(h, 9499);
    EXPECT_EQ(h.settings.ReadSetting("SETGPS", "ON", ""), "1");
    runUntilCounter(h, 8599);
    EXPECT_EQ(gps.Timer2.Enabled(), c.probeRuns);
    EXPECT_FALSE(hub.Label27.Visible());
    runUntilCounter(h, 8099);
    EXPECT_FALSE(gps.Timer2.Enabled());
    EXPECT_TRUE(hub.Label27.Visible());
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOff);

    runUntilCounter(h, 7799);
    EXPECT_EQ(hub.Label27.Caption(), c.portShown);
    // The open step: the stored speed (4800 on a first run), whether or not a port opened.
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOn);
    if (c.receiver != Receiver::None) {
        ASSERT_FALSE(h.serial.device(c.port).openedWith.empty());
        EXPECT_EQ(h.serial.device(c.port).openedWith.back(), "4800,N,8,1");
        EXPECT_TRUE(h.serial.isOpen(c.port));
    } else {
        for (int p = 1; p <= 20; ++p) EXPECT_FALSE(h.serial.isOpen(p)) << p;
    }

    runUntilCounter(h, 7000);
    EXPECT_FALSE(hub.Timer1.Enabled());
    runUntilCounter(h, 6999);
    EXPECT_TRUE(hub.Timer1.Enabled());
    EXPECT_FALSE(hub.Command7.Visible());

    runUntilCounter(h, 0);
    EXPECT_FALSE(hub.Timer6.Enabled());
    EXPECT_EQ(hub.Text34.Text(), "0");
    EXPECT_TRUE(hub.Command7.Visible());
    EXPECT_TRUE(hub.Command10.Visible());
    EXPECT_TRUE(hub.Command14.Visible());
    // The next minute's settings tick hides the finished countdown.
    EXPECT_TRUE(hub.Text34.Visible());
    h.advance(60'000);
    EXPECT_FALSE(hub.Text34.Visible());

    if (c.receiver == Receiver::FoundByScan) {
        EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsDataOk);
        EXPECT_EQ(hub.Text33.Text(), hub::kUsingSatelliteTime);
    } else {
        // No data: nothing of the status changes.
        EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsStatus);
        EXPECT_EQ(hub.Text33.Text(), hub::kServerRunning);
        EXPECT_EQ(hub.Text8.Text(), "");
        EXPECT_EQ(hub.Text1.Text(), "");
        EXPECT_EQ(hub.TextLat.Text(), "");
    }
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupSequence,
                         ::testing::Values(SequenceCase{Receiver::FoundByScan, 3, false, "3"},
                                           SequenceCase{Receiver::FoundByProbe, 5, true, "5"},
                                           SequenceCase{Receiver::None, 0, true, "0"}),
                         tolvane::test::CaseName{});

TEST(StartupSequence, AStoredSpeedOpensAtThatSpeedAndStoresNothing) {
    HubBed h;
    h.settings.WriteSetting("baudrate", "rate", "9600");
    h.plugReceiver(4);
    auto& hub = h.loadHub();
    runUntilCounter(h, 7799);
    EXPECT_EQ(hub.Text26.Text(), "9600");
    ASSERT_FALSE(h.serial.device(4).openedWith.empty());
    EXPECT_EQ(h.serial.device(4).openedWith.back(), "9600,N,8,1");
    EXPECT_EQ(h.settings.ReadSetting("baudrate", "rate", ""), "9600");
}

TEST(StartupSequence, ASpeedThatIsNoneOfTheSixOpensNothingAndStillShowsGpsOn) {
    HubBed h;
    h.settings.WriteSetting("baudrate", "rate", "57600");
    h.plugReceiver(4);
    auto& hub = h.loadHub();
    runUntilCounter(h, 7799);
    EXPECT_FALSE(h.serial.isOpen(4));
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOn);
}

TEST(StartupSequence, TheManualButtonsRepeatTheScanAndTheOpen) {
    HubBed h;
    auto& hub = h.loadHub();
    runUntilCounter(h, 0);
    EXPECT_FALSE(h.serial.isOpen(6));
    h.plugReceiver(6);
    hub.Command7.Click();
    EXPECT_EQ(h.gps().txtScanPort.Text(), "6");
    hub.Command10.Click();
    EXPECT_TRUE(h.serial.isOpen(6));
    EXPECT_EQ(h.serial.device(6).openedWith.back(), "4800,N,8,1");
    // The auto-scan button has no action.
    hub.Command14.Click();
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

// ---------------------------------------------------------------- splash

TEST(Splash, ShowsItsTextsThenTheHubAfterEightSeconds) {
    HubBed h;
    h.plugReceiver(3);
    auto& splash = h.bed.forms.show<ui::frmSplash>();
    EXPECT_EQ(splash.lblProductName.Caption(), "Tolvane Time Server");
    EXPECT_EQ(splash.lblPlatform.Caption(), "Windows XP,7 and 10");
    EXPECT_EQ(splash.lblVersion.Caption(), "Version 1.3.0");
    EXPECT_TRUE(splash.Timer1.Enabled());
    EXPECT_EQ(splash.Timer1.Interval(), 8000);
    h.advance(7999);
    // Nothing of the hub exists yet, and no port has been touched.
    EXPECT_FALSE(h.bed.forms.isLoaded<ui::GPStest>());
    EXPECT_FALSE(h.bed.forms.isLoaded<ui::Form1>());
    EXPECT_TRUE(h.serial.device(3).openedWith.empty());
    h.advance(1);
    EXPECT_TRUE(h.bed.forms.isLoaded<ui::GPStest>());
    EXPECT_FALSE(h.bed.forms.isLoaded<ui::frmSplash>());
    EXPECT_TRUE(h.hub().Visible());
    EXPECT_FALSE(h.bed.loop.quitRequested());
}

enum class EarlyClose { Key, Click };

void PrintTo(EarlyClose e, std::ostream* os) {
    *os << (e == EarlyClose::Key ? "Key" : "Click");
}

class SplashEarlyClose : public ::testing::TestWithParam<EarlyClose> {};

TEST_P(SplashEarlyClose, ShowsTheHubAtOnce) {
    HubBed h;
    auto& splash = h.bed.forms.show<ui::frmSplash>();
    h.advance(1000);
    if (GetParam() == EarlyClose::Key) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(splash.Frame1.widget(), &press);
    } else {
        splash.Frame1.widget()->show();
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(splash.Frame1.widget(), &down);
        QApplication::sendEvent(splash.Frame1.widget(), &up);
    }
    h.advance(0);
    EXPECT_TRUE(h.bed.forms.isLoaded<ui::GPStest>());
    EXPECT_FALSE(h.bed.forms.isLoaded<ui::frmSplash>());
    // The splash's timer, gone with it, shows nothing twice.
    h.advance(10'000);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

INSTANTIATE_TEST_SUITE_P(Cases, SplashEarlyClose,
                         ::testing::Values(EarlyClose::Key, EarlyClose::Click),
                         tolvane::test::CaseName{});

}  // namespace
}  // namespace tolvane::hubtest
