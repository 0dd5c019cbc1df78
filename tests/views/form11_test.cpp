// The speaking clock and fireworks view in virtual time, with a recording voice and media
// player: the announcement, the alarm, the hourly reset, the pictures by date and the view
// without a voice.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "platform/sound/SoundOutput.h"
#include "platform/sound/VirtualSoundOutput.h"
#include "views/Form11.h"
#include "views/ViewBed.h"

namespace tolvane::viewtest {
namespace {

using ui::Form11;

const std::string kAnnouncement =
    "say At the third stroke The time sponsored by tolvane software is";

struct Announcement {
    int h, m, s;  // the clock when the speaking clock is switched on
    std::vector<std::string> expected;
};

// The view is a borderless maximised window: it covers the screen's free area, whatever its
// design size (19080 x 11520 twips, 1272 x 768 pixels), its fireworks span the whole of it
// and its controls stay at their design places.
TEST(Form11, TheMaximisedViewCoversTheScreensFreeArea) {
    struct Case {
        int screenW, screenH;
        int freeX, freeY, freeW, freeH;
    };
    const Case cases[] = {
        {1920, 1080, 0, 0, 1920, 1080},
        {1280, 1024, 0, 0, 1280, 1024},
        {1920, 1080, 0, 0, 1920, 1040},  // a panel along the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " free " +
                     std::to_string(c.freeW) + "x" + std::to_string(c.freeH));
        ViewBed v(epochMs(2024, 3, 15, 10, 0, 0));
        v.hub.bed.forms.setScreenSizePx(c.screenW, c.screenH);
        v.hub.bed.forms.setAvailableAreaPx(c.freeX, c.freeY, c.freeW, c.freeH);
        v.hub.loadHub();
        auto& f = v.hub.bed.forms.show<Form11>();
        EXPECT_EQ(f.WindowState(), ui::vbMaximized);
        EXPECT_EQ(f.Width(), c.freeW * 15);
        EXPECT_EQ(f.Height(), c.freeH * 15);
        EXPECT_EQ(f.window()->geometry(), QRect(c.freeX, c.freeY, c.freeW, c.freeH));
        EXPECT_EQ(f.clientWidget()->size(), QSize(c.freeW, c.freeH));
        // The fireworks' coordinates run over the whole window: (1, 0) is its bottom-right.
        EXPECT_DOUBLE_EQ(f.toPixelX(1.0), c.freeW);
        EXPECT_DOUBLE_EQ(f.toPixelY(0.0), c.freeH);
        EXPECT_EQ(f.Command1.Left(), 13710);
        EXPECT_EQ(f.Command1.Top(), 9915);
        EXPECT_EQ(f.SevenSegment1.Left(), 4725);
        // Beyond the skyline the window is black.
        const QImage shot = f.snapshot();
        EXPECT_EQ(shot.size(), QSize(c.freeW, c.freeH));
        EXPECT_EQ(shot.pixel(c.freeW - 1, c.freeH - 1) & 0xFFFFFFu, 0u);
        EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
    }
}

TEST(Form11, TheSpeakingClockAnnouncesTheComingMinuteAtSecondFifty) {
    const Announcement cases[] = {
        {14, 41, 40, {kAnnouncement, "say 14", "say 42", "play beep.mp3"}},
        {9, 7, 40, {kAnnouncement, "say 09", "say 8", "play beep.mp3"}},
        {14, 59, 40, {}},  // the hour would have to advance: minute 59 is left out
        {23, 0, 40, {kAnnouncement, "say 23", "say 1", "play beep.mp3"}},
    };
    for (const Announcement& c : cases) {
        ViewBed v(epochMs(2024, 3, 15, c.h, c.m, c.s));
        v.hub.loadHub();
        auto& f = v.hub.bed.forms.show<Form11>();
        ASSERT_TRUE(f.hasVoice());
        f.Timer30.setEnabled(false);  // no part in this test
        f.Command8.Click();
        EXPECT_EQ(f.Text5.Text(), "The Speaking Clock Sponsored by Tolvane Software is turned on");
        v.advance(18'000);
        EXPECT_EQ(v.timeline(), c.expected) << c.h << ":" << c.m;
        EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
    }
}

TEST(Form11, TheSpeakingClockOffSaysNothing) {
    ViewBed v(epochMs(2024, 3, 15, 14, 41, 40));
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    f.Command8.Click();
    f.Command6.Click();
    EXPECT_EQ(f.Text5.Text(), "The Speaking Clock Sponsored by Tolvane Software is turned off");
    v.advance(70'000);
    EXPECT_TRUE(v.timeline().empty());
}

TEST(Form11, SpeakingHoldsTheProgramSoTheTicksInBetweenAreLost) {
    ViewBed v(epochMs(2024, 3, 15, 14, 41, 45));
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    f.Command8.Click();
    v.advance(5'500);
    // The three texts held the loop for 65 characters at 60 ms each: the moon, moved every
    // 400 ms, missed the ticks of that time.
    ASSERT_EQ(v.speech.spoken.size(), 3u);
    const int before = f.Picture8.Left();
    v.advance(4'000);
    EXPECT_LE(f.Picture8.Left() - before, 11);
}

TEST(Form11, TheAlarmSoundsAtSecondThirtyOfTheTypedMinuteOnly) {
    struct Case {
        const char* typed;
        int plays;
    };
    for (const Case c : {Case{"07:05", 1}, Case{"7:05", 0}, Case{"07:08", 0}}) {
        ViewBed v(epochMs(2024, 3, 15, 7, 4, 0));
        v.hub.loadHub();
        auto& f = v.hub.bed.forms.show<Form11>();
        f.Timer30.setEnabled(false);  // no part in this test
        f.Text3.setText(c.typed);
        f.Command5.Click();
        EXPECT_EQ(f.Text4.Text(), "Alarm is On");
        std::vector<CivilTime> playedAt;
        for (int s = 0; s < 360; ++s) {  // ticks come at .500: the step ends just after one
            const int before = v.plays();
            v.advance(500);
            if (v.plays() > before) playedAt.push_back(v.now());
        }
        ASSERT_EQ(static_cast<int>(playedAt.size()), c.plays) << c.typed;
        if (c.plays == 1) {
            EXPECT_EQ(v.timeline().back(), "play 1.mp3");
            EXPECT_EQ(playedAt[0].minute, 5);
            EXPECT_EQ(playedAt[0].second, 30);
        }
    }
}

TEST(Form11, AnAlarmTimeTypedIntoItsBoxRingsAtSecondThirtyOfThatMinute) {
    ViewBed v(epochMs(2024, 3, 15, 7, 4, 0));
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    f.Timer30.setEnabled(false);  // no part in this test
    // The user selects the design text "00:00" and types over it, then presses "Alarm Set On".
    QTest::keyClick(f.Text3.widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.Text3.widget(), QStringLiteral("07:05"));
    ASSERT_EQ(f.Text3.Text(), "07:05");
    QTest::mouseClick(f.Command5.widget(), Qt::LeftButton);
    EXPECT_EQ(f.Text4.Text(), "Alarm is On");
    std::vector<CivilTime> playedAt;
    for (int s = 0; s < 360; ++s) {  // ticks come at .500: the step ends just after one
        const int before = v.plays();
        v.advance(500);
        if (v.plays() > before) playedAt.push_back(v.now());
    }
    ASSERT_EQ(playedAt.size(), 1u);
    EXPECT_EQ(v.timeline().back(), "play 1.mp3");
    EXPECT_EQ(playedAt[0].minute, 5);
    EXPECT_EQ(playedAt[0].second, 30);
    EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
}

TEST(Form11, AlarmOffSilencesIt) {
    ViewBed v(epochMs(2024, 3, 15, 7, 4, 0));
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    f.Timer30.setEnabled(false);  // no part in this test
    f.Text3.setText("07:05");
    f.Command5.Click();
    f.Command7.Click();
    EXPECT_EQ(f.Text4.Text(), "Alarm is Off");
    v.advance(3 * 60'000);
    EXPECT_EQ(v.plays(), 0);
}

TEST(Form11, TheHourlyResetStopsTheFireworksAndRestartsTheBannersAMinuteLater) {
    ViewBed v(epochMs(2024, 3, 15, 11, 59, 0));
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    v.advance(2'000);
    EXPECT_TRUE(f.Timer30.Enabled());
    EXPECT_GT(f.Picture1.Left(), -4995);  // the chain runs from the design places
    v.advanceTo(12, 0, 1);
    v.advance(500);
    EXPECT_FALSE(f.Timer30.Enabled());
    for (auto* p : {&f.Picture1, &f.Picture2, &f.Picture4, &f.Picture5})
        EXPECT_EQ(p->Left(), -6000) << p->Name();
    v.advanceTo(12, 1, 0);
    v.advance(500);
    EXPECT_EQ(f.Picture1.Left(), -6000);  // standing still through minute 0
    v.advanceTo(12, 1, 2);
    EXPECT_GT(f.Picture1.Left(), -6000);
    EXPECT_EQ(f.Picture5.Left(), -6000);  // 20 seconds behind
    v.advanceTo(12, 1, 23);
    EXPECT_GT(f.Picture5.Left(), -6000);
    EXPECT_FALSE(f.Timer30.Enabled());  // stopped for good
    EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
}

TEST(Form11, TheBannersChainOneAfterAnother) {
    ViewBed v(epochMs(2024, 3, 15, 10, 30, 0));
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    v.advance(19'000);
    EXPECT_GT(f.Picture1.Left(), -4995);
    EXPECT_EQ(f.Picture5.Left(), -5655);
    v.advance(17'000);  // 36 s: the spaceship flies since 20 s, the airliner waits for 36 s
    EXPECT_GT(f.Picture5.Left(), -5655);
    EXPECT_EQ(f.Picture4.Left(), -5000);
    v.advance(17'000);  // 53 s: the spacecraft has started
    EXPECT_GT(f.Picture2.Left(), -3120);
    EXPECT_GT(f.Picture4.Left(), -5000);
}

TEST(Form11, PicturesByDate) {
    struct Case {
        int y, mo, d, h, mi, s;
        bool sleigh, greeting;
    };
    const Case cases[] = {
        {2024, 12, 7, 10, 0, 30, true, false},   // daysLeft 24
        {2024, 12, 6, 10, 0, 30, false, false},  // daysLeft 25
        {2024, 1, 1, 0, 0, 3, false, true},      // 1 January of a leap year
        {2023, 1, 1, 0, 0, 3, false, false},     // of a common year
    };
    for (const Case& c : cases) {
        ViewBed v(epochMs(c.y, c.mo, c.d, c.h, c.mi, c.s));
        v.hub.loadHub();
        auto& f = v.hub.bed.forms.show<Form11>();
        v.advance(5'100);
        EXPECT_EQ(f.Picture1.Visible(), c.sleigh) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(f.Picture3.Visible(), c.greeting) << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(Form11, TheFiveSecondTickSetsDigitsHubMirrorAndDaylightFlag) {
    ViewBed v(epochMs(2024, 7, 1, 12, 34, 55), "GMT0BST,M3.5.0/1,M10.5.0");  // 13:34:55 BST
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    EXPECT_EQ(f.Label6.Caption(), "GPS Atomic Time Sync. In Progress");
    v.advance(5'100);  // the tick at 13:35:00
    const int expected[] = {1, 3, 3, 5, 0, 0};
    views::SevenSegmentDigit* digits[] = {&f.SevenSegment1, &f.SevenSegment2, &f.SevenSegment3,
                                          &f.SevenSegment4, &f.SevenSegment5, &f.SevenSegment6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(digits[i]->DisplayNumber(), expected[i]) << i;
    v.advance(3'000);  // the seconds digits wait for the next tick
    EXPECT_EQ(f.SevenSegment6.DisplayNumber(), 0);
    EXPECT_EQ(f.Label6.Caption(), "");  // the hub's Label13 is always empty
    EXPECT_EQ(f.Label14.Caption(), "DST");
    // The opening caption and the figure at the top go after 5 seconds.
    EXPECT_FALSE(f.Label5.Visible());
    EXPECT_FALSE(f.Picture7.Visible());
    EXPECT_TRUE(f.Picture6.Visible());
}

TEST(Form11, WithoutAVoiceTheViewOpensWithoutItsSpeakingClock) {
    ViewBed v(epochMs(2024, 3, 15, 14, 41, 40));
    v.speech.available = false;
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
    EXPECT_FALSE(f.hasVoice());
    EXPECT_EQ(f.Text5.Text(), "The Speaking Clock is not available: no speech engine");
    f.Command8.Click();
    v.advance(20'000);
    EXPECT_TRUE(v.timeline().empty());
    EXPECT_TRUE(f.Timer30.Enabled());  // the fireworks go on
}

TEST(Form11, WithoutFliteTheViewSaysSoWithinItsBox) {
    ViewBed v(epochMs(2024, 3, 15, 14, 41, 40));
    // The real voice, on a path where no flite program is to be found.
    platform::VirtualSoundOutput sound(v.hub.bed.loop);
    platform::FliteSpeech flite(sound);
    hubtest::TempDir nowhere;
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", nowhere.path().c_str(), 1);
    v.hub.bed.services.speech = &flite;
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(f.hasVoice());
    EXPECT_NE(f.Text5.Text().find("flite"), std::string::npos) << f.Text5.Text();
    // Every text the box shows fits its width, the design's two and this one.
    auto* box = qobject_cast<QLineEdit*>(f.Text5.widget());
    ASSERT_NE(box, nullptr);
    const int room = box->contentsRect().width() - 4;  // the line edit's own margins
    // Nothing stacked above the box covers any of it.
    const auto siblings = box->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(box) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above && above->isVisibleTo(box->window())) {
            EXPECT_FALSE(above->geometry().intersects(box->geometry()))
                << above->objectName().toStdString() << " covers the message";
        }
    }
    for (const std::string& text :
         {f.Text5.Text(),
          std::string("The Speaking Clock Sponsored by Tolvane Software is turned on"),
          std::string("The Speaking Clock Sponsored by Tolvane Software is turned off")})
        EXPECT_LE(box->fontMetrics().horizontalAdvance(QString::fromStdString(text)), room) << text;
}

TEST(Form11, TurnOffFireworksShowsTheSceneOrKeepsTheSkyline) {
    for (bool withScene : {true, false}) {
        ViewBed v(epochMs(2024, 3, 15, 10, 30, 0));
        if (withScene) v.writePicture("scene.bmp", 320, 240);
        v.hub.loadHub();
        auto& f = v.hub.bed.forms.show<Form11>();
        v.advance(1'000);
        const int skylineWidth = f.Picture().widthPx();
        f.Command2.Click();
        EXPECT_FALSE(f.Timer30.Enabled());
        EXPECT_EQ(f.Picture().widthPx(), withScene ? 320 : skylineWidth);
        v.advance(1'000);
        EXPECT_FALSE(v.failed()) << v.hub.bed.forms.fatalError();
    }
}

TEST(Form11, ClosingReleasesTheVoiceAndKeepsTheRockets) {
    ViewBed v(epochMs(2024, 3, 15, 10, 30, 0));
    v.hub.loadHub();
    auto& f = v.hub.bed.forms.show<Form11>();
    v.advance(3'000);
    const auto rockets = v.hub.bed.forms.state<Form11::Rockets>().animated;
    EXPECT_NE(rockets.first.seed, 0);
    EXPECT_EQ(v.speech.voicesAlive, 1);
    f.Command1.Click();
    v.advance(100);
    EXPECT_FALSE(v.hub.bed.forms.isLoaded<Form11>());
    EXPECT_EQ(v.speech.voicesAlive, 0);
    EXPECT_EQ(v.hub.bed.forms.state<Form11::Rockets>().animated.first.seed, rockets.first.seed);
}

}  // namespace
}  // namespace tolvane::viewtest
