// The three clock windows in virtual time, on a real hub: the chime schedule through a
// whole day, the sound switches and quiet mode, the hand drawing and its countdown, the
// digit clock and the GPS mirror, the Exit buttons, and the view menu.
#include <gtest/gtest.h>

#include "chimes/ChimeSchedule.h"
#include "chimes/ClockBed.h"
#include "chimes/ClockPictures.h"
#include "chimes/HandDrawing.h"

using namespace tolvane;
using namespace tolvane::chimestest;

namespace {

// The sounds of one day, in order, for a window whose sounds are armed in the hours that
// armed(h) accepts (the hour of the tick that starts them).
template <class Armed>
std::vector<int> expectedDay(Armed armed) {
    std::vector<int> ids;
    for (int h = 0; h < 24; ++h) {
        if (!armed(h)) continue;
        const int strokes = (h + 1) % 12 == 0 ? 12 : (h + 1) % 12;
        for (int id : {13, 14, 15, 16, strokes}) ids.push_back(id);
    }
    return ids;
}

}  // namespace

TEST(ClockSchedule, AWholeDayWithQuietModeOffChimesEveryQuarterAndStrikesEveryHour) {
    ClockBed bed(0, 0, 0);
    bed.setQuiet(hub::kQuietOff);
    auto& w = bed.forms().show<ui::TolvanePro>();
    bed.advance(24LL * 3600 * 1000);
    EXPECT_EQ(bed.played(), expectedDay([](int) { return true; }));
    EXPECT_EQ(w.Label15.Caption(), "Tolvane Sounds On");
    EXPECT_FALSE(bed.forms().failed()) << bed.forms().fatalError();
}

TEST(ClockSchedule, AWholeDayWithQuietModeOnIsSilentFromNineInTheEveningToNineInTheMorning) {
    ClockBed bed(0, 0, 0);
    bed.setQuiet(hub::kQuietOn);
    auto& w = bed.forms().show<ui::TolvanePro2>();
    bed.advance(24LL * 3600 * 1000);
    // 20:59:59 still strikes nine for 21:00; 08:59:59 does not strike nine for 09:00.
    EXPECT_EQ(bed.played(), expectedDay([](int h) { return h >= 9 && h <= 20; }));
    EXPECT_EQ(w.Label15.Caption(), "Tolvane Sounds Off");  // at midnight, quiet
    EXPECT_FALSE(bed.forms().failed()) << bed.forms().fatalError();
}

TEST(ClockSchedule, EmptyQuietTextPlaysDayAndNight) {
    ClockBed bed(2, 14, 50);
    bed.setQuiet("");
    bed.forms().show<ui::TolvanePro>();
    bed.advance(20'000);
    EXPECT_EQ(bed.played(), (std::vector<int>{13}));
}

TEST(ClockSchedule, TheStrikeAtTheEndOfAnHourCountsTheComingHourOnATwelveHourDial) {
    struct Case {
        int hour;
        int strokes;
    };
    for (const Case c : {Case{0, 1}, Case{11, 12}, Case{12, 1}, Case{20, 9}, Case{23, 12}}) {
        ClockBed bed(c.hour, 59, 57);
        bed.setQuiet(hub::kQuietOff);
        bed.forms().show<ui::TolvanePro>();
        bed.advance(2'600);  // ticks at :58.5 and :59.5
        EXPECT_EQ(bed.played(), (std::vector<int>{c.strokes})) << c.hour << ":59:59";
        // The strike holds the program for its whole length: 6.5 s a stroke, 66 s for twelve.
        ASSERT_EQ(bed.sound.plays().size(), 1u);
        const std::int64_t bytes = c.strokes == 12 ? 1455168 : std::int64_t(c.strokes) * 143312;
        EXPECT_EQ(bed.sound.plays()[0].durationMs, bytes * 1000 / 22050);
    }
}

TEST(ClockSchedule, TheFullHourChimePlaysOnceAcrossItsThreeTicksThenTheStrikesFollow) {
    ClockBed bed(10, 59, 26);
    bed.setQuiet(hub::kQuietOff);
    bed.forms().show<ui::TolvanePro>();
    bed.advance(4'000);
    ASSERT_EQ(bed.played(), (std::vector<int>{16}));
    const std::int64_t chimeStart = bed.sound.plays()[0].atLoopMs;
    bed.advance(40'000);
    // The ticks of :28 and :29 were swallowed; the strikes start at 10:59:59.
    ASSERT_EQ(bed.played(), (std::vector<int>{16, 11}));
    EXPECT_EQ(bed.sound.plays()[1].atLoopMs - chimeStart, 32'000);
}

TEST(ClockSchedule, SoundStateZeroIsSilentWhateverTheQuietMode) {
    for (const char* quiet : {hub::kQuietOff, hub::kQuietOn, ""}) {
        ClockBed bed(10, 59, 20);
        bed.setQuiet(quiet);
        auto& w = bed.forms().show<ui::TolvanePro>();
        w.Command5.Click();  // "Turn Tolvane Sounds Off"
        bed.advance(60'000);
        EXPECT_TRUE(bed.played().empty()) << quiet;
        EXPECT_EQ(w.Label15.Caption(), "Tolvane Sounds Off");
        EXPECT_FALSE(w.Label16.Visible());
        EXPECT_FALSE(w.Label17.Visible());
        EXPECT_EQ(bed.h().settings.ReadSetting("tolvanesound", "state", ""), "0");
    }
}

TEST(ClockSchedule, TolvaneRestoresTheStoredSoundStateAndAnUnknownStateKeepsTheFlags) {
    struct Case {
        const char* stored;
        const char* state;
        bool armed;
    };
    for (const Case c : {Case{"", "0", false}, Case{"0", "0", false}, Case{"1", "1", true},
                         Case{"x", "", false}}) {
        ClockBed bed(9, 14, 50);
        bed.setQuiet(hub::kQuietOff);
        if (*c.stored) bed.h().settings.WriteSetting("tolvanesound", "state", c.stored);
        auto& w = bed.forms().show<ui::Tolvane>();
        EXPECT_EQ(w.Label25.Caption(), c.state) << c.stored;
        bed.advance(20'000);
        EXPECT_EQ(w.Label16.Visible(), c.armed) << c.stored;
        EXPECT_EQ(bed.played().size(), c.armed ? 1u : 0u) << c.stored;
        EXPECT_EQ(w.Label15.Caption(), c.armed ? "Tolvane Sounds On" : "Tolvane Sounds Off");
    }
}

TEST(ClockSchedule, TheOnButtonArmsWithinASecondAndOnlyTolvaneReadsTheStoredChoice) {
    ClockBed bed(12, 0, 0);
    bed.setQuiet(hub::kQuietOff);
    bed.h().settings.WriteSetting("tolvanesound", "state", "0");
    auto& pro = bed.forms().show<ui::TolvanePro>();
    bed.advance(1'000);
    EXPECT_EQ(pro.Label25.Caption(), "1");  // TolvanePro starts with the sounds on
    EXPECT_EQ(pro.Label15.Caption(), "Tolvane Sounds On");
    pro.Command5.Click();
    EXPECT_TRUE(pro.Label16.Visible());  // the buttons leave the flags to the next tick
    bed.advance(1'000);
    EXPECT_FALSE(pro.Label16.Visible());
    EXPECT_EQ(pro.Label15.Caption(), "Tolvane Sounds Off");
    pro.Command6.Click();
    bed.advance(1'000);
    EXPECT_TRUE(pro.Label16.Visible());
    EXPECT_TRUE(pro.Label17.Visible());
    EXPECT_EQ(pro.Label15.Caption(), "Tolvane Sounds On");
    EXPECT_EQ(bed.h().settings.ReadSetting("tolvanesound", "state", ""), "1");
}

TEST(ClockSchedule, WithoutASoundDeviceNothingPlaysAndTheStatusSaysSo) {
    ClockBed bed(9, 14, 50);
    bed.sound.setDevices(0);
    bed.setQuiet(hub::kQuietOff);
    auto& w = bed.forms().show<ui::Tolvane>();
    EXPECT_EQ(w.Label15.Caption(), "No Sound Card");
    w.Command6.Click();
    bed.advance(20'000);
    EXPECT_TRUE(bed.played().empty());
    EXPECT_EQ(w.Label15.Caption(), "No Sound Card");
}

TEST(ClockHands, TheCountdownRunsToSecondTwentyFourThenTheHandsAreDrawn) {
    ClockBed bed(10, 15, 0);
    auto& w = bed.forms().show<ui::TolvanePro>();
    const QImage plain = w.Picture2.pixels().copy();
    EXPECT_TRUE(w.Picture4.Visible());
    const std::vector<std::pair<int, std::string>> seen{
        {1, "23"}, {22, "2"}, {23, "1"}};  // after n ticks, at second n
    int at = 0;
    for (const auto& [second, text] : seen) {
        bed.advance((second - at) * 1000);
        at = second;
        EXPECT_EQ(w.Label9.Caption(), text) << "second " << second;
        EXPECT_TRUE(w.Picture4.Visible());
    }
    bed.advance(1000);  // 10:15:24
    EXPECT_EQ(w.Label9.Caption(), "");
    EXPECT_FALSE(w.Picture4.Visible());
    // The same drawing as bmp_rotate of both hands onto the plain face, for 10:15.
    QImage expected = plain;
    chimes::bmp_rotate(w.Picture3.Picture().image(), expected, chimes::hourAngle(10, 15));
    chimes::bmp_rotate(w.Picture1.Picture().image(), expected, chimes::minuteAngle(15));
    EXPECT_TRUE(w.Picture2.pixels() == expected);
    EXPECT_FALSE(w.Picture2.pixels() == plain);
    bed.advance(1000);
    EXPECT_EQ(w.Label9.Caption(), "59");
    EXPECT_FALSE(w.Picture4.Visible());  // never again while the window lives
}

TEST(ClockHands, AStrikeThatOutlastsSecondTwentyFourMissesThatMinutesDrawing) {
    ClockBed bed(23, 59, 50);
    bed.setQuiet(hub::kQuietOff);
    auto& w = bed.forms().show<ui::TolvanePro>();
    // The tick of 23:59:59.5 strikes twelve, 66 s, so time comes back at about 00:01:05.5.
    bed.advance(10'000);
    ASSERT_EQ(bed.played(), (std::vector<int>{12}));
    EXPECT_EQ(bed.h().bed.clock.nowLocal().minute, 1);
    EXPECT_TRUE(w.Picture4.Visible());  // 00:00:24 passed inside the strike
    // The hands come at second 24 of the following minute.
    while (w.Picture4.Visible() && bed.h().bed.clock.nowLocal().minute < 3) bed.advance(500);
    const CivilTime drawnBy = bed.h().bed.clock.nowLocal();
    EXPECT_EQ(drawnBy.minute, 1);
    EXPECT_EQ(drawnBy.second, 24);
}

TEST(ClockWindows, TheDigitRowReadsTimeThenDayMonthYear) {
    ClockBed bed;
    bed.h().bed.clock.setEpochMs(epochMs(2031, 3, 5, 9, 7, 2, 500));
    auto& w = bed.forms().show<ui::TolvanePro>();
    bed.advance(1000);  // 09:07:03
    const int expect[14] = {0, 9, 0, 7, 0, 3, 0, 5, 0, 3, 2, 0, 3, 1};
    for (int k = 0; k < 14; ++k)
        EXPECT_TRUE(w.Image2(k).Picture().image() == w.Image1(expect[k]).Picture().image())
            << "Image2(" << k << ")";
    EXPECT_EQ(w.Image2(6).ToolTipText(), "Day");
    EXPECT_EQ(w.Image2(8).ToolTipText(), "Month");
    EXPECT_EQ(w.Image2(19).ToolTipText(), "Hide For 10 Seconds");
    EXPECT_EQ(w.Image2(0).ToolTipText(), "Hour");
    EXPECT_EQ(w.Image2(13).ToolTipText(), "Year");
    EXPECT_TRUE(w.Image2(0).Visible());
    EXPECT_EQ(w.Label20.Caption(), "LOCAL TIME AND DATE");
}

TEST(ClockWindows, TheGpsLabelsFollowTheHubsPortText) {
    ClockBed bed;
    auto& w = bed.forms().show<ui::TolvanePro>();
    bed.advance(1000);
    EXPECT_FALSE(w.Label18.Visible());  // the hub shows "GPS Off"
    bed.theHub().Label5.setCaption(hub::kGpsOn);
    bed.theHub().LabelStatus.setCaption(hub::kGpsDataOk);
    bed.advance(1000);
    EXPECT_TRUE(w.Label18.Visible());
    EXPECT_TRUE(w.Label19.Visible());
    EXPECT_EQ(w.Label18.Caption(), "GPS Data ok");
    EXPECT_EQ(w.Label19.Caption(), bed.theHub().Text1.Text());
    EXPECT_EQ(w.Label13.Caption(), "GPS On");
    bed.theHub().Label5.setCaption("something else");
    bed.advance(1000);
    EXPECT_TRUE(w.Label18.Visible());  // any other text leaves them as they are
    bed.theHub().Label5.setCaption(hub::kGpsOff);
    bed.advance(1000);
    EXPECT_FALSE(w.Label18.Visible());
}

TEST(ClockWindows, TolvanesExitMinimisesAndItsChimesGoOnTheOthersExitUnloads) {
    ClockBed bed(9, 14, 40);
    bed.setQuiet(hub::kQuietOff);
    bed.h().settings.WriteSetting("tolvanesound", "state", "1");
    auto& t = bed.forms().show<ui::Tolvane>();
    EXPECT_FALSE(t.Image2(0).Visible());  // Tolvane hides its digit clock for good
    EXPECT_FALSE(t.Frame1.Visible());
    t.Command14.Click();
    EXPECT_EQ(t.WindowState(), ui::vbMinimized);
    bed.advance(20'000);
    EXPECT_TRUE(bed.forms().isLoaded<ui::Tolvane>());
    EXPECT_EQ(bed.played(), (std::vector<int>{13}));

    auto& pro = bed.forms().show<ui::TolvanePro>();
    bed.forms().unload<ui::Tolvane>();
    bed.sound.clear();
    pro.Command2.Click();
    bed.advance(1000);
    EXPECT_FALSE(bed.forms().isLoaded<ui::TolvanePro>());
    bed.setTime(9, 29, 50);
    bed.advance(20'000);
    EXPECT_TRUE(bed.played().empty());
}

TEST(ClockWindows, LcdSelectToOffHidesTheDigitRowUntilTheWindowIsOpenedAgain) {
    ClockBed bed;
    auto& w = bed.forms().show<ui::TolvanePro2>();
    w.Command4.Click();
    for (int i = 0; i <= 20; ++i) EXPECT_FALSE(w.Image2(i).Visible());
    EXPECT_FALSE(w.Shape1.Visible());
    EXPECT_FALSE(w.Label20.Visible());
    bed.advance(61'000);
    EXPECT_FALSE(w.Image2(0).Visible());
    bed.forms().unload<ui::TolvanePro2>();
    auto& again = bed.forms().show<ui::TolvanePro2>();
    EXPECT_TRUE(again.Image2(0).Visible());
    EXPECT_TRUE(again.Picture4.Visible());
}

TEST(ClockWindows, TheWindowsHaveTheirFramesAndSizes) {
    ClockBed bed;
    auto& t = bed.forms().show<ui::Tolvane>();
    EXPECT_EQ(t.Caption(),
              "  TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.");
    EXPECT_EQ(t.BorderStyle(), ui::vbFixedSingle);
    EXPECT_FALSE(t.MinButton());
    EXPECT_EQ(t.Width(), 15015);
    EXPECT_EQ(t.Height(), 12450);
    auto& p = bed.forms().show<ui::TolvanePro>();
    EXPECT_EQ(p.BorderStyle(), ui::vbBSNone);
    EXPECT_FALSE(p.ShowInTaskbar());
    EXPECT_EQ(p.Width(), 15270);
    EXPECT_EQ(p.Height(), 11145);
    auto& p2 = bed.forms().show<ui::TolvanePro2>();
    EXPECT_EQ(p2.Height(), 11490);
    // Centred on the 1920 x 1080 screen.
    EXPECT_EQ(p2.Left(), (1920 * 15 - 15270) / 2);
    EXPECT_EQ(p.Picture2.Picture().widthPx(), 505);
    chimes::AddMinimizeBox(t);
    EXPECT_TRUE(t.MinButton());
}

TEST(ClockWindows, TheStartUpViewAndTheViewMenuOpenAndUnloadTheClocks) {
    ClockBed bed(12, 0, 0, /*realViews=*/true, /*startupView=*/2);
    EXPECT_TRUE(bed.forms().isLoaded<ui::TolvanePro>());
    bed.theHub().ct.Click();  // "Clock Tower"
    EXPECT_TRUE(bed.forms().isLoaded<ui::Tolvane>());
    EXPECT_FALSE(bed.forms().isLoaded<ui::TolvanePro>());
    bed.theHub().ntcf.Click();  // "Night Time Clock Face"
    EXPECT_TRUE(bed.forms().isLoaded<ui::TolvanePro2>());
    EXPECT_FALSE(bed.forms().isLoaded<ui::Tolvane>());
    bed.theHub().none.Click();
    EXPECT_FALSE(bed.forms().isLoaded<ui::TolvanePro2>());
    EXPECT_EQ(bed.h().settings.ReadSetting("startupview", "ON", ""), "0");
    EXPECT_FALSE(bed.forms().failed()) << bed.forms().fatalError();
}

// The window's one-second timers tick in the middle of the PC clock's seconds: with the
// window opened just before a second boundary, and another window's handlers holding the
// loop for a few milliseconds just when the clock's ticks fall due, the hands still come at
// second 24 and the quarter chime at second 59.
TEST(ClockSeconds, LateTicksNearASecondBoundaryMissNeitherTheHandsNorTheChime) {
    ClockBed bed(9, 14, 0);
    bed.setQuiet(hub::kQuietOff);
    bed.h().bed.clock.setEpochMs(epochMs(2024, 3, 15, 9, 14, 20, 995));
    // Made before the window, so that when both fall due together this one goes first.
    int busyTicks = 0;
    platform::Timer busy(bed.h().bed.loop, 1000, true);
    busy.setHandler([&] {
        ++busyTicks;
        if (busyTicks == 4 || busyTicks == 39) bed.h().bed.loop.blockFor(10);  // 24.995, 59.995
    });
    auto& w = bed.forms().show<ui::TolvanePro>();
    bed.advance(4'200);  // 09:14:25.195
    EXPECT_FALSE(w.Picture4.Visible()) << "the hands were drawn at second 24";
    bed.advance(36'000);  // past 09:15:00
    EXPECT_EQ(bed.played(), std::vector<int>{13});
    EXPECT_FALSE(bed.forms().failed()) << bed.forms().fatalError();
}
