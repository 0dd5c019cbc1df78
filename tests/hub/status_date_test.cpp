// The GPS status loop fed by a receiver on a scripted serial port, in virtual time: fresh and
// stale data, the status line, positions, the year check, local time and date east of UTC,
// and the one-shot PC date setting.
#include "HubBed.h"
#include "hub/HubTexts.h"
#include "support/CaseNames.h"

namespace tolvane::hubtest {
namespace {

// 2024-03-15 12:20:00 UTC.
constexpr std::int64_t k1220 = HubBed::kStart + 20 * 60'000;
// 2025-12-16 23:29:50 UTC.
constexpr std::int64_t kDec16At232950 = 1'765'927'790'000;

std::vector<std::string> loggedTimes(const std::string& log) {
    std::vector<std::string> out;
    for (std::size_t i = log.find("\r\n"); i != std::string::npos; i = log.find("\r\n", i + 2))
        out.push_back(log.substr(i - 8, 8));
    return out;
}

TEST(HubStatus, FreshDataSyncEveryMinuteAndStaleDataStops) {
    HubBed h("UTC0", k1220);
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(15'000);
    EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsDataOk);
    EXPECT_EQ(hub.Text33.Text(), hub::kUsingSatelliteTime);
    EXPECT_EQ(hub.Label7.Caption(), "Satellites in use = 8");
    EXPECT_EQ(hub.TextLat.Text().substr(0, 8), "N51.4716");
    EXPECT_EQ(hub.TextLon.Text().substr(0, 7), "W-0.009");
    EXPECT_EQ(hub.Text25.Text(), "45.2");
    EXPECT_EQ(hub.Text2.Text(), "150324");
    EXPECT_EQ(hub.Text2.ForeColor(), ui::vbGreen);
    EXPECT_FALSE(hub.Label29.Visible());
    EXPECT_TRUE(hub.Text39.Visible());
    EXPECT_EQ(hub.Text41.Text(), "15-03-2024");

    // Three minutes. Each tick of PC seconds 36 and 37 sets the clock to the GPS time it has,
    // which may already be a second on (38); each tick of second 36 writes an entry showing
    // the time just set. In minute 21 second 36 meets the 8 s snapshot, which makes the data
    // stale for that second: that minute gets sets in second 37 only, and no entry.
    h.advance(3 * 60'000);
    const auto sets = h.timeSets();
    std::vector<int> setMinutes;
    for (const auto& s : sets) {
        EXPECT_TRUE(s.value.second >= 36 && s.value.second <= 38) << s.value.second;
        if (setMinutes.empty() || setMinutes.back() != s.value.minute)
            setMinutes.push_back(s.value.minute);
    }
    EXPECT_EQ(setMinutes, (std::vector<int>{20, 21, 22}));
    std::vector<int> entryMinutes;
    for (const std::string& t : loggedTimes(h.syncLog())) {
        EXPECT_TRUE(t.substr(6) == "36" || t.substr(6) == "37") << t;
        const int m = std::stoi(t.substr(3, 2));
        if (entryMinutes.empty() || entryMinutes.back() != m) entryMinutes.push_back(m);
    }
    EXPECT_EQ(entryMinutes, (std::vector<int>{20, 22}));
    EXPECT_EQ(h.syncLog().substr(0, 49), "GPS Time Sync   Friday, 15 March 2024  12:20:36\r\n");

    // The receiver stops: within the 8 s snapshot the status turns to "GPS Rx Data", and the
    // clock is no longer set.
    h.unplugReceiver();
    h.advance(9'000);
    EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsRxData);
    const std::size_t before = h.timeSets().size();
    const int entries = h.syncLogEntries();
    h.advance(70'000);
    EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsRxData);
    EXPECT_EQ(h.timeSets().size(), before);
    EXPECT_EQ(h.syncLogEntries(), entries);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(HubStatus, AStatusLineThatStaysIsNotSetAgainOnEveryTick) {
    // With data flowing several rules of the status line hold on each 300 ms tick; the line
    // shows the last one's text and is not set (laid out, painted) again while it stays.
    HubBed h("UTC0", k1220);
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(15'000);
    ASSERT_EQ(hub.Text33.Text(), hub::kUsingSatelliteTime);
    int changes = 0;
    hub.Text33.onChange([&] { ++changes; });
    h.advance(10'000);
    EXPECT_EQ(hub.Text33.Text(), hub::kUsingSatelliteTime);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(HubStatus, TooFewSatellitesWaitAndSetNothing) {
    HubBed h("UTC0", k1220);
    h.plugReceiver(3, 3);
    auto& hub = h.loadHub();
    h.advance(60'000);
    EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsStatus);
    EXPECT_EQ(hub.Text33.Text(), hub::kWaitingForSatellites);
    EXPECT_EQ(hub.Label7.Caption(), "Satellites in use = 3");
    EXPECT_TRUE(h.timeSets().empty());
    EXPECT_EQ(h.syncLogEntries(), 0);
}

TEST(HubStatus, AGnFixWithFourSatellitesCountsAndItsPositionIsShown) {
    HubBed h;
    auto& hub = h.loadHub();
    h.advance(12'000);
    ui::Form1& f = h.gps();
    f.txtGPSDat.setText("GN data");
    f.txtSat.setText("3");
    f.FIX1.setText("2");
    f.SATS.setText("04");
    f.GNTIME.setText("120000");
    f.gnTimeText = "120000.000";
    f.gnTimeArrivedMs = h.bed.loop.monotonicMs();  // the GN time has just arrived
    f.GNSLAT.setText("48.07038");
    f.GNSLONG.setText("11.31");
    f.txtLatNS.setText("N");
    f.txtDECLat.setText("1");
    h.advance(1'000);
    EXPECT_EQ(hub.Text1.Text(), "120000");
    EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsDataOk);
    // "waiting" (3 satellites in use) is overridden on the same tick by the fix rule.
    EXPECT_EQ(hub.Text33.Text(), hub::kFixObtained);
    EXPECT_TRUE(hub.Label33.Visible());
    EXPECT_FALSE(hub.Label11.Visible());
    EXPECT_EQ(hub.Label7.Caption(), "Satellites in use = 04");
    EXPECT_EQ(hub.TextLat.Text(), "48.07038");
    EXPECT_EQ(hub.TextLon.Text(), "11.31");
    EXPECT_EQ(hub.Label13.Caption(), "");
}

TEST(HubStatus, AGpsYearThatIsNotThePcYearIsAReceiverFault) {
    HubBed h;
    auto& hub = h.loadHub();
    h.advance(12'000);
    ui::Form1& f = h.gps();
    f.txtTime.setText("120010.00");
    f.txtDate.setText("150300");
    h.advance(1'000);
    EXPECT_EQ(hub.Text38.Text().substr(6, 4), "2000");
    EXPECT_TRUE(hub.Label29.Visible());
    EXPECT_EQ(hub.Label29.Caption(), "GPS RECEIVER FAULT");
    EXPECT_EQ(hub.Text2.ForeColor(), ui::vbRed);
    f.txtDate.setText("150324");
    h.advance(1'000);
    EXPECT_FALSE(hub.Label29.Visible());
    EXPECT_EQ(hub.Text2.ForeColor(), ui::vbGreen);
}

TEST(HubStatus, TheZoneOffsetWestOfUtcWrapsToTheEvening) {
    HubBed h("EST5");
    auto& hub = h.loadHub();
    h.advance(1'000);
    EXPECT_EQ(hub.Text13.Text(), "19:00:00");
}

TEST(HubDate, LocalMidnightEastOfUtc) {
    HubBed h("CET-1", kDec16At232950);
    h.settings.WriteSetting("DateOption", "SetDateOption", "1");
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    // The PC clock reads 00:30 on the 17th; GPS says 23:30 UTC on the 16th.
    ASSERT_TRUE(
        h.bed.loop.advanceUntil([&] { return hub.Text1.Text().rfind("233005", 0) == 0; }, 60'000));
    h.advance(400);
    EXPECT_EQ(hub.Text19.Text(), "00:30:05");
    EXPECT_EQ(hub.Text18.Text(), "23:30:05");
    EXPECT_EQ(hub.Text2.Text(), "161225");
    EXPECT_EQ(hub.Text13.Text(), "01:00:00");
    EXPECT_EQ(hub.Text37.Text(), "1");
    EXPECT_EQ(hub.zoneOffsetHours, 1);
    EXPECT_EQ(hub.Text38.Text(), "16-12-2025 23:30:05");
    EXPECT_EQ(hub.Text39.Text(), "17-Dec-2025 00:30:05");
    EXPECT_EQ(hub.Text41.Text(), "17-12-2025");
    // The date window: the PC date becomes the 17th.
    h.advance(40'000);
    const auto sets = h.dateSets();
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back().value.year, 2025);
    EXPECT_EQ(sets.back().value.month, 12);
    EXPECT_EQ(sets.back().value.day, 17);
}

TEST(HubDate, AZoneFiveAndAHalfHoursEastTakesItsDateFromTheZoneRules) {
    // 2025-12-16 18:10:00 UTC is 23:40 in India: still 16 December. The offset in whole hours
    // (6) is kept in its field, but the local date and time follow the zone itself, and a
    // date set in that half hour keeps the PC on 16 December.
    HubBed h("Asia/Kolkata", kDec16At232950 - (5 * 3600 + 19 * 60 + 50) * 1000LL);
    h.settings.WriteSetting("DateOption", "SetDateOption", "1");
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(15'000);
    EXPECT_EQ(hub.Text37.Text(), "5.5");
    EXPECT_EQ(hub.zoneOffsetHours, 6);
    EXPECT_EQ(hub.Text19.Text().substr(0, 5), "23:40");
    EXPECT_EQ(hub.Text39.Text().substr(0, 17), "16-Dec-2025 23:40");
    EXPECT_EQ(hub.Text41.Text(), "16-12-2025");
    h.advance(30'000);  // the 99 date sets
    ASSERT_EQ(h.dateSets().size(), 99u);
    for (const auto& s : h.dateSets()) EXPECT_EQ(s.value.day, 16);
    EXPECT_EQ(h.bed.clock.nowLocal().day, 16);
}

TEST(HubDate, ThePlainRmcDateFollowsTheReceiverPastUtcMidnight) {
    HubBed h("UTC0", kDec16At232950 + 29 * 60'000 + 40'000);  // 23:59:30
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(15'000);
    EXPECT_EQ(hub.Text2.Text(), "161225");
    h.advance(30'000);
    EXPECT_EQ(hub.Text2.Text(), "171225");
    EXPECT_EQ(hub.Text41.Text(), "17-12-2025");
    EXPECT_FALSE(hub.Label29.Visible());
}

class HubDateWindow : public ::testing::TestWithParam<bool> {};

TEST_P(HubDateWindow, NinetyNineSetsOnceTheDateTimerHasRunAThousandTicks) {
    const bool optionOn = GetParam();
    HubBed h("UTC0", k1220);
    h.settings.WriteSetting("DateOption", "SetDateOption", optionOn ? "1" : "0");
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return hub.Timer1.Enabled(); }, 20'000));
    EXPECT_TRUE(h.bed.loop.advanceUntil([&] { return hub.Timer11.Enabled(); }, 1'000));
    EXPECT_TRUE(h.bed.loop.advanceUntil([&] { return hub.Text45.Visible(); }, 10));
    EXPECT_EQ(hub.Text45.Text(), "");
    ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return hub.dateSetCounter == 98999; }, 5'000));
    EXPECT_EQ(hub.Text45.Text(), "98999");
    EXPECT_FALSE(hub.Timer11.Enabled());
    EXPECT_EQ(hub.Text46.Visible(), optionOn);
    h.advance(60'000);
    const auto sets = h.dateSets();
    EXPECT_EQ(sets.size(), optionOn ? 99u : 0u);
    for (const auto& s : sets) {
        EXPECT_EQ(s.value.year, 2024);
        EXPECT_EQ(s.value.month, 3);
        EXPECT_EQ(s.value.day, 15);
    }
    if (optionOn) {
        // About one set per 300 ms tick.
        const std::int64_t span = sets.back().atLoopMs - sets.front().atLoopMs;
        EXPECT_GE(span, 97 * 300);
        EXPECT_LE(span, 98 * 300 + 50);
    }
    EXPECT_FALSE(hub.Text45.Visible());
    EXPECT_LT(hub.dateSetCounter, 98900);
}

INSTANTIATE_TEST_SUITE_P(OptionOnAndOff, HubDateWindow, ::testing::Bool(),
                         tolvane::test::CaseName{});

TEST(HubDate, SwitchedOnAfterTheWindowSetsNothingButTheMenuItemDoes) {
    HubBed h("UTC0", k1220);
    auto& hub = h.loadHub();
    h.advance(12'000);
    // No satellite date yet: the item does nothing.
    hub.SetDateOn.Click();
    hub.SetDate.Click();
    EXPECT_TRUE(h.dateSets().empty());
    // The date arrives after the window has passed.
    h.advance(60'000);
    ui::Form1& f = h.gps();
    f.txtTime.setText("122111.00");
    f.txtTime2.setText("122111.00");
    f.txtDate.setText("150324");
    h.advance(60'000);
    EXPECT_TRUE(h.dateSets().empty());
    f.txtTime2.setText("122211.00");  // the receiver's RMC goes on
    hub.SetDate.Click();
    ASSERT_EQ(h.dateSets().size(), 1u);
    EXPECT_EQ(h.dateSets()[0].value.day, 15);
    hub.SetDateOff.Click();
    EXPECT_EQ(h.settings.ReadSetting("DateOption", "SetDateOption", ""), "0");
    hub.SetDate.Click();
    EXPECT_EQ(h.dateSets().size(), 1u);
    h.advance(1'000);
    EXPECT_FALSE(hub.Text46.Visible());
}

TEST(HubDate, ARefusedDateSetIsReported) {
    HubBed h("UTC0", k1220);
    h.bed.clock.setAllowSet(false);
    h.settings.WriteSetting("DateOption", "SetDateOption", "1");
    h.plugReceiver(3);
    h.loadHub();
    h.advance(45'000);
    EXPECT_EQ(h.dateSets().size(), 99u);
    const auto& reported = h.bed.diagnostics.reported();
    EXPECT_NE(std::find(reported.begin(), reported.end(),
                        "could not set the date to 15/03/2024: Operation not permitted"),
              reported.end());
}

TEST(HubDate, ASatelliteDateThatIsNoDateIsSkipped) {
    HubBed h("UTC0", k1220);
    h.settings.WriteSetting("DateOption", "SetDateOption", "1");
    auto& hub = h.loadHub();
    ui::Form1& f = h.gps();
    f.txtTime.setText("122011.00");
    f.txtDate.setText("AB,CDE");  // as cut from a GN sentence without a date
    h.advance(60'000);
    EXPECT_EQ(hub.Text2.Text(), "AB,CDE");
    EXPECT_EQ(hub.Text38.Text(), "");
    EXPECT_EQ(hub.Text41.Text(), "");
    EXPECT_TRUE(h.dateSets().empty());
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(HubDate, ASatelliteDateThatTurnsUnreadableSetsNoEarlierDate) {
    // A readable date first, then one that is not: neither the window nor the menu item
    // writes the date worked out from the earlier one.
    HubBed h("UTC0", k1220);
    h.settings.WriteSetting("DateOption", "SetDateOption", "1");
    auto& hub = h.loadHub();
    ui::Form1& f = h.gps();
    f.txtTime.setText("122011.00");
    f.txtTime2.setText("122011.00");
    f.txtDate.setText("150324");
    ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return hub.Text41.Text() == "15-03-2024"; }, 20'000));
    ASSERT_GT(hub.dateSetCounter, 99000);
    f.txtDate.setText("AB,CDE");
    h.advance(60'000);
    EXPECT_LT(hub.dateSetCounter, 98900);
    hub.SetDate.Click();
    EXPECT_TRUE(h.dateSets().empty());
    // Readable again: the menu item sets it.
    f.txtDate.setText("150324");
    f.txtTime2.setText("122112.00");
    h.advance(1'000);
    hub.SetDate.Click();
    EXPECT_EQ(h.dateSets().size(), 1u);
}

}  // namespace
}  // namespace tolvane::hubtest
