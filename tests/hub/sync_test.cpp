// The PC clock sync and the sync log: which 300 ms ticks set the clock, to what, and which
// write a log entry. The receiver's fields are written into the GPS device window by hand and
// the main loop's ticks are run by hand at chosen PC clock times.
#include "HubBed.h"
#include "hub/HubTexts.h"
#include "support/CaseNames.h"

namespace tolvane::hubtest {
namespace {

class HubSync : public ::testing::Test {
  protected:
    explicit HubSync(const char* tz = "UTC0") : h(tz) {}

    void SetUp() override {
        hub = &h.loadHub();
        h.advance(12'000);  // the start-up sequence has run; the main loop runs
        ASSERT_EQ(hub->startupCounter, 0);
        hub->Timer1.setEnabled(false);  // its ticks are run by hand from here on
    }

    // The receiver sends a new time (UTC hhmmss) with satellites in use; the hub's 500 ms tick
    // copies it. The 8 s snapshot still holds the time before, so the data are fresh.
    void gpsSays(const std::string& time, const std::string& satellites = "08") {
        hub->Timer4.tick();
        ui::Form1& f = h.gps();
        f.txtTime.setText(time);
        f.txtSat.setText(satellites);
        f.txtGPSDat.setText("$GPGGA," + time +
                            ",5128.3012,N,00000.5723,W,1,08,0.9,45.2,M,47.0,M,,");
        hub->Timer2.tick();
    }
    // One tick of the main loop with the PC clock at the given local time.
    void tickAt(int h_, int m, int s, int ms = 0) {
        h.bed.clock.setLocalNow(CivilTime{2024, 3, 15, h_, m, s, ms});
        hub->Timer1.tick();
    }
    std::string lastSet() const {
        const auto sets = h.timeSets();
        if (sets.empty()) return "none";
        const CivilTime& t = sets.back().value;
        return hub::hhmmss({t.hour, t.minute, t.second});
    }

    HubBed h;
    ui::GPStest* hub = nullptr;
};

TEST_F(HubSync, InTheWindowTheClockIsSetAndLoggedAndSetAgainOnTheNextTick) {
    gpsSays("122036.00");
    tickAt(12, 20, 36, 100);
    EXPECT_EQ(hub->LabelStatus.Caption(), hub::kGpsDataOk);
    ASSERT_EQ(h.timeSets().size(), 1u);
    EXPECT_EQ(lastSet(), "12:20:36");
    EXPECT_TRUE(h.timeSets().back().accepted);
    EXPECT_EQ(h.syncLog(), "GPS Time Sync   Friday, 15 March 2024  12:20:36\r\n");
    EXPECT_TRUE(hub->Label22.Visible());
    EXPECT_EQ(hub->Label22.Caption(), hub::kTimeSyncNow);

    // The next tick comes 300 ms after the set: still second 36.
    h.advance(300);
    hub->Timer1.tick();
    EXPECT_EQ(h.timeSets().size(), 2u);
    EXPECT_EQ(h.syncLogEntries(), 2);
    EXPECT_EQ(h.bed.diagnosticsOut.str(), "");

    // The notice goes at the next 500 ms tick.
    hub->Timer2.tick();
    EXPECT_FALSE(hub->Label22.Visible());
}

TEST_F(HubSync, AnOffsetOfThreeEndsTheWindowAfterOneSetAndOneEntry) {
    hub->Option4.setValue(true);
    EXPECT_EQ(hub->syncOffsetSeconds, 3);
    gpsSays("122036.00");
    tickAt(12, 20, 36, 500);
    EXPECT_EQ(lastSet(), "12:20:39");
    EXPECT_EQ(h.syncLog(), "GPS Time Sync   Friday, 15 March 2024  12:20:39\r\n");
    // The rest of the minute, a tick every 300 ms: nothing more.
    while (h.bed.clock.nowLocal().minute == 20) {
        h.advance(300);
        hub->Timer1.tick();
    }
    EXPECT_EQ(h.timeSets().size(), 1u);
    EXPECT_EQ(h.syncLogEntries(), 1);
}

struct WindowCase {
    int minute, second;
    std::size_t sets;
    int entries;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << "minute " << c.minute << " second " << c.second;
}

class HubSyncWindow : public HubSync, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(HubSyncWindow, SecondsThirtySixAndThirtySevenOutsideFourMinutes) {
    const WindowCase& c = GetParam();
    char gps[16];
    std::snprintf(gps, sizeof gps, "12%02d%02d.00", c.minute, c.second);
    gpsSays(gps);
    tickAt(12, c.minute, c.second, 100);
    EXPECT_EQ(h.timeSets().size(), c.sets);
    EXPECT_EQ(h.syncLogEntries(), c.entries);
    EXPECT_EQ(hub->Label22.Caption(), c.sets ? hub::kTimeSyncNow : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HubSyncWindow,
                         ::testing::Values(WindowCase{14, 36, 0, 0}, WindowCase{0, 36, 0, 0},
                                           WindowCase{29, 37, 0, 0}, WindowCase{59, 36, 0, 0},
                                           WindowCase{44, 36, 1, 1}, WindowCase{20, 35, 0, 0},
                                           WindowCase{20, 36, 1, 1}, WindowCase{20, 37, 1, 0},
                                           WindowCase{20, 38, 0, 0}, WindowCase{1, 37, 1, 0}),
                         tolvane::test::CaseName{});

TEST_F(HubSync, GpsSecondsPlusTheOffsetCarryIntoTheMinuteAndTheHour) {
    hub->Option4.setValue(true);
    gpsSays("122058.00");  // the PC clock is about 20 s behind
    tickAt(12, 20, 36);
    EXPECT_EQ(lastSet(), "12:21:01");
    gpsSays("125958.00");
    tickAt(12, 20, 37);
    EXPECT_EQ(lastSet(), "13:00:01");
}

TEST_F(HubSync, ACarryPastMidnightSetsTheNextDay) {
    // GPS local 23:59:58 plus 3 s is the next day's 00:00:01: the set takes the next day's
    // date, the one nearest to the PC's time, rather than the PC's own.
    hub->Option4.setValue(true);
    gpsSays("235958.00");
    tickAt(23, 58, 36);
    EXPECT_EQ(lastSet(), "00:00:01");
    EXPECT_EQ(h.timeSets().back().value.day, 16);
    EXPECT_EQ(h.bed.clock.nowLocal().day, 16);
    gpsSays("235901.00");  // the same minute without a carry is set as usual
    tickAt(23, 58, 37);
    EXPECT_EQ(lastSet(), "23:59:04");
}

TEST_F(HubSync, APcClockTwentySecondsFastIsSetBack) {
    gpsSays("122016.00");
    tickAt(12, 20, 36);
    EXPECT_EQ(lastSet(), "12:20:16");
    EXPECT_EQ(h.syncLog(), "GPS Time Sync   Friday, 15 March 2024  12:20:16\r\n");
}

TEST_F(HubSync, StaleOrMissingDataSetNothing) {
    // The snapshot has caught up with an unchanged time: "GPS Rx Data".
    gpsSays("122036.00");
    hub->Timer4.tick();
    tickAt(12, 20, 36);
    EXPECT_EQ(hub->LabelStatus.Caption(), hub::kGpsRxData);
    // Too few satellites: the status stays as it was.
    gpsSays("122037.00", "03");
    tickAt(12, 20, 37);
    EXPECT_EQ(hub->LabelStatus.Caption(), hub::kGpsRxData);
    // No satellite time with satellites in use: "GPS Data ok", but the clock needs a time.
    gpsSays("", "05");
    tickAt(12, 21, 36);
    EXPECT_EQ(hub->LabelStatus.Caption(), hub::kGpsDataOk);
    EXPECT_TRUE(h.timeSets().empty());
    EXPECT_EQ(h.syncLogEntries(), 0);
}

TEST_F(HubSync, ARefusedSetIsReportedOnceAMinuteAndTheSyncGoesOn) {
    h.bed.clock.setAllowSet(false);
    hub->Option4.setValue(true);
    gpsSays("122036.00");
    tickAt(12, 20, 36, 100);
    h.advance(300);
    hub->Timer1.tick();
    ASSERT_EQ(h.timeSets().size(), 2u);
    EXPECT_FALSE(h.timeSets()[0].accepted);
    EXPECT_EQ(h.bed.diagnostics.reported(),
              std::vector<std::string>{
                  "could not set the time to 2024-03-15 12:20:39.000: Operation not permitted"});
    EXPECT_EQ(h.syncLogEntries(), 2);
    // A minute later it is reported again.
    h.advance(60'000);
    gpsSays("122136.00");
    tickAt(12, 21, 36);
    EXPECT_EQ(h.bed.diagnostics.reported().size(), 2u);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST_F(HubSync, ALogThatCannotBeWrittenIsReportedAndTheClockIsStillSet) {
    h.files.failures["gpstimesync.log"] = "Read-only file system";
    gpsSays("122036.00");
    tickAt(12, 20, 36);
    EXPECT_EQ(h.timeSets().size(), 1u);
    EXPECT_EQ(h.bed.diagnostics.reported(),
              std::vector<std::string>{"could not write gpstimesync.log: Read-only file system"});
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST_F(HubSync, TheMenuItemWritesAnEntryWithoutAnyGpsData) {
    h.bed.clock.setLocalNow(CivilTime{2024, 3, 15, 9, 5, 7, 900});
    hub->GPSTimeSyncLog.Click();
    EXPECT_EQ(h.syncLog(), "GPS Time Sync   Friday, 15 March 2024  09:05:07\r\n");
    EXPECT_TRUE(h.timeSets().empty());
}

TEST_F(HubSync, ASatelliteTimeThatIsNoTimeIsSkipped) {
    gpsSays("122036.00");
    const std::string local = hub->Text19.Text();
    gpsSays("12:3x");  // as cut from a GN sentence without a time
    EXPECT_EQ(hub->Text1.Text(), "12:3x");
    EXPECT_EQ(hub->Text19.Text(), local);
    tickAt(12, 20, 36);
    // The hour and minute kept from before, the seconds unreadable: nothing is set.
    EXPECT_TRUE(h.timeSets().empty());
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST_F(HubSync, ATimeThatIsNoTimeOfDayDoesNotSetTheHourAndMinuteKeptFromBefore) {
    // Readable seconds but no time of day: the local hour and minute still hold the last
    // readable time, which must not be set with these seconds.
    for (const char* bad : {"126136.00", "252036.00", "12x036.00"}) {
        gpsSays("122036.00");
        gpsSays(bad);
        EXPECT_EQ(hub->Text5.Text(), "36") << bad;
        EXPECT_EQ(hub->Text19.Text(), "12:20:36") << bad;
        tickAt(12, 21, 36);
        EXPECT_EQ(lastSet(), "none") << bad;
    }
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

class HubSyncIndia : public HubSync {
  protected:
    HubSyncIndia() : HubSync("IST-5:30") {}
};

TEST_F(HubSyncIndia, AZoneFiveAndAHalfHoursEastSetsLocalTime) {
    gpsSays("065036.00");
    EXPECT_EQ(hub->Text19.Text(), "12:20:36");
    EXPECT_EQ(hub->Text13.Text(), "05:30:00");
    tickAt(12, 20, 36);
    EXPECT_EQ(lastSet(), "12:20:36");
}

}  // namespace
}  // namespace tolvane::hubtest
