// How right the clock is that the hub sets: across the hours when the clocks change, from a
// receiver that has stopped, with the loop's own delay, and at UTC midnight.
#include "HubBed.h"
#include "hub/HubTexts.h"
#include "platform/clock/ZoneRules.h"
#include "support/CaseNames.h"

namespace tolvane::hubtest {
namespace {

// 2024-03-15 12:20:00 UTC.
constexpr std::int64_t k1220 = HubBed::kStart + 20 * 60'000;

std::string utcHhmmss(std::int64_t epochMs) {
    const CivilTime t = platform::utcCivilFromEpochMs(epochMs);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d.00", t.hour, t.minute, t.second);
    return buf;
}

// ---- The hours when the clocks change ------------------------------------------------------

struct ClockChangeCase {
    const char* tz;
    std::int64_t utcMs;  // the true time, second 36 of a minute
    const char* local;   // the local time the hub works out
};

void PrintTo(const ClockChangeCase& c, std::ostream* os) {
    *os << c.tz << " " << c.utcMs;
}

class HubAcrossClockChanges : public ::testing::TestWithParam<ClockChangeCase> {
  protected:
    HubAcrossClockChanges() : h(GetParam().tz) {}
    void SetUp() override {
        hub = &h.loadHub();
        h.advance(12'000);
        hub->Timer1.setEnabled(false);  // its ticks are run by hand
        // The PC clock 200 ms fast, in second 36; the receiver's time has just arrived.
        h.bed.clock.setEpochMs(GetParam().utcMs + 200);
        ui::Form1& f = h.gps();
        hub->Timer4.tick();
        f.txtTime.setText(utcHhmmss(GetParam().utcMs));
        f.txtTime2.setText(f.txtTime.Text());
        f.txtDate.setText(ddmmyy(platform::utcCivilFromEpochMs(GetParam().utcMs)));
        f.txtSat.setText("08");
        f.txtGPSDat.setText("$GPGGA," + f.txtTime.Text() + ",5128.3012,N,00000.5723,W,1,08,,");
        hub->Timer2.tick();
    }
    static std::string ddmmyy(const CivilTime& t) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d%02d%02d", t.day, t.month, t.year % 100);
        return buf;
    }

    HubBed h;
    ui::GPStest* hub = nullptr;
};

TEST_P(HubAcrossClockChanges, TheTimeSetIsTheTrueInstant) {
    EXPECT_EQ(hub->Text19.Text(), GetParam().local);
    hub->Timer1.tick();
    ASSERT_EQ(h.timeSets().size(), 1u);
    EXPECT_EQ(h.bed.clock.epochMs(), GetParam().utcMs)
        << "off by " << (h.bed.clock.epochMs() - GetParam().utcMs) / 1000 << " s";
}

TEST_P(HubAcrossClockChanges, SettingTodaysDateLeavesTheInstantAlone) {
    h.settings.WriteSetting("DateOption", "SetDateOption", "1");
    const std::int64_t second30 = GetParam().utcMs - 6'000;
    h.bed.clock.setEpochMs(second30);
    hub->Timer1.tick();  // works out the local date; no time set in second 30
    ASSERT_TRUE(h.timeSets().empty());
    hub->SetDate.Click();
    ASSERT_EQ(h.dateSets().size(), 1u);
    EXPECT_EQ(h.bed.clock.epochMs(), second30)
        << "off by " << (h.bed.clock.epochMs() - second30) / 1000 << " s";
}

INSTANTIATE_TEST_SUITE_P(TwoZones, HubAcrossClockChanges,
                         ::testing::Values(
                             // Berlin: the hour 02:00 to 03:00 of 27 October 2024 comes twice,
                             // summer then winter time; on 31 March 2024 02:00 to 03:00 is skipped.
                             ClockChangeCase{"Europe/Berlin", 1'729'989'036'000, "02:30:36"},
                             ClockChangeCase{"Europe/Berlin", 1'729'992'636'000, "02:30:36"},
                             ClockChangeCase{"Europe/Berlin", 1'711'845'036'000, "01:30:36"},
                             ClockChangeCase{"Europe/Berlin", 1'711'848'636'000, "03:30:36"},
                             // New York: 01:00 to 02:00 of 3 November 2024 twice; 02:00 to 03:00 of
                             // 10 March 2024 skipped.
                             ClockChangeCase{"America/New_York", 1'730'611'836'000, "01:30:36"},
                             ClockChangeCase{"America/New_York", 1'730'615'436'000, "01:30:36"},
                             ClockChangeCase{"America/New_York", 1'710'052'236'000, "01:30:36"},
                             ClockChangeCase{"America/New_York", 1'710'055'836'000, "03:30:36"}),
                         tolvane::test::CaseName{});

// ---- A receiver that stops -------------------------------------------------------------------

class HubReceiverStops : public ::testing::TestWithParam<int> {};

// The receiver is unplugged once it has sent second 33 or 34 of minute 20. The 8 s snapshot
// (taken at seconds 32 and 40 of that minute) keeps the status "GPS Data ok" through seconds
// 36 and 37, but the time the hub holds is 2 s old or more by then.
TEST_P(HubReceiverStops, TheLastTimeItSentIsNeitherSetNorLogged) {
    HubBed h("UTC0", k1220);
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(GetParam() * 1000 + 500);
    ASSERT_EQ(hub.LabelStatus.Caption(), hub::kGpsDataOk);
    h.unplugReceiver();
    h.advance((38 - GetParam()) * 1000);
    EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsDataOk) << "the status rules are unchanged";
    EXPECT_TRUE(h.timeSets().empty());
    EXPECT_EQ(h.syncLogEntries(), 0);
    EXPECT_FALSE(hub.Label22.Visible());
}

INSTANTIATE_TEST_SUITE_P(StopSeconds, HubReceiverStops, ::testing::Values(33, 34),
                         tolvane::test::CaseName{});

// ---- The loop's own delay --------------------------------------------------------------------

// The receiver sends each second's sentences as the second begins. Whatever the 500 ms and
// 300 ms ticks add, every set is the true time at the moment of the set.
TEST(HubSyncDelay, EverySetIsTheTrueTimeOfItsMoment) {
    HubBed h("UTC0", k1220);
    h.plugReceiver(3);
    h.loadHub();
    h.advance(3 * 60'000);
    const auto sets = h.timeSets();
    ASSERT_GE(sets.size(), 10u);
    for (const auto& s : sets) {
        const std::int64_t tried = platform::epochMsFromUtcCivil(s.value);
        EXPECT_EQ(tried, h.trueUtcMsAt(s.atLoopMs))
            << "set at " << utcHhmmss(h.trueUtcMsAt(s.atLoopMs)) << " ("
            << h.trueUtcMsAt(s.atLoopMs) % 1000 << " ms) to " << s.value.second << "."
            << s.value.millisecond;
    }
}

TEST(HubSyncDelay, TheOffsetButtonsAddTheirSecondsToTheElapsedTime) {
    HubBed h;
    auto& hub = h.loadHub();
    h.advance(12'000);
    hub.Timer1.setEnabled(false);
    hub.Option4.setValue(true);  // 3 s
    ui::Form1& f = h.gps();
    hub.Timer4.tick();
    f.txtTime.setText("122036.00");
    f.txtSat.setText("08");
    f.txtGPSDat.setText("$GPGGA,122036.00,5128.3012,N,00000.5723,W,1,08,,");
    hub.Timer2.tick();
    h.advance(450);  // the sentence arrived 450 ms before the tick
    h.bed.clock.setLocalNow(CivilTime{2024, 3, 15, 12, 20, 36, 900});
    hub.Timer1.tick();
    ASSERT_EQ(h.timeSets().size(), 1u);
    EXPECT_EQ(h.timeSets()[0].value, (CivilTime{2024, 3, 15, 12, 20, 39, 450}));
}

// ---- UTC midnight ----------------------------------------------------------------------------

// The 300 ms tick sees the receiver's new day before the 500 ms tick has copied its time: the
// date and time it joins are both of that tick.
TEST(HubSyncMidnight, TheNewDateIsJoinedToTheTimeOfTheSameTick) {
    HubBed h;
    auto& hub = h.loadHub();
    h.advance(12'000);
    hub.Timer1.setEnabled(false);
    ui::Form1& f = h.gps();
    f.txtTime.setText("235959.00");
    f.txtDate.setText("150324");
    hub.Timer2.tick();
    hub.Timer1.tick();
    EXPECT_EQ(hub.Text38.Text(), "15-03-2024 23:59:59");

    f.txtTime.setText("000000.00");
    f.txtDate.setText("160324");
    hub.Timer1.tick();
    EXPECT_EQ(hub.Text2.Text(), "160324");
    EXPECT_EQ(hub.Text38.Text(), "16-03-2024 00:00:00");
    EXPECT_EQ(toCivilSeconds(hub.gpsUtcDateTime), (CivilTime{2024, 3, 16, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace tolvane::hubtest
