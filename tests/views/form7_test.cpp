// The GPS receiver view: the mirror of the hub and Form1, the dot and beam rules, the sync
// flash and the rights notice, in virtual time.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DigitalViewBed.h"
#include "app/Windows.h"
#include "hub/HubBed.h"
#include "hub/ViewWindows.h"
#include "support/HubFieldsFixture.h"
#include "views/Form7.h"

namespace tolvane::viewstest {
namespace {

// '#' for each visible beam or dot, 1 to 11.
std::string beams(ui::Form7& f) {
    std::string s;
    for (int k = 1; k <= 11; ++k) s += f.beam(k).Visible() ? '#' : '.';
    return s;
}
std::string dots(ui::Form7& f) {
    std::string s;
    for (int k = 1; k <= 11; ++k) s += f.dot(k).Visible() ? '#' : '.';
    return s;
}
std::string lit(int n) {
    return std::string(static_cast<std::size_t>(n), '#') +
           std::string(static_cast<std::size_t>(11 - n), '.');
}

class Form7Test : public ::testing::Test {
  protected:
    ui::Form7& open() { return v.bed.forms.show<ui::Form7>(); }
    void tick(const std::string& inUse, const std::string& inView) {
        v.hub.txtSat = inUse;
        v.hub.txtSatView = inView;
        v.bed.advance(1000);
    }
    DigitalViewBed v;
};

TEST_F(Form7Test, BeamsFollowTheSatellitesInUseAndDotsThoseInView) {
    auto& f = open();
    struct Case {
        const char *inUse, *inView;
        int beams, dots;
    };
    const Case cases[] = {
        {"7", "12", 7, 11},   {"8", "5", 8, 5},   {"", "", 0, 0},   {"0", "0", 0, 0},
        {"11", "11", 11, 11}, {"15", "3", 11, 3}, {"1", "1", 1, 1}, {"no fix", "x", 0, 0},
        {"4", "", 4, 0},      {"", "9", 0, 9},
    };
    for (const Case& c : cases) {
        tick(c.inUse, c.inView);
        EXPECT_EQ(beams(f), lit(c.beams)) << "in use \"" << c.inUse << "\"";
        EXPECT_EQ(dots(f), lit(c.dots)) << "in view \"" << c.inView << "\"";
        EXPECT_EQ(f.Label4.Caption(), c.inUse);
        EXPECT_EQ(f.Label5.Caption(), c.inView);
    }
}

TEST_F(Form7Test, ACountWrittenWithALeadingZeroLeavesItsOwnBeamAndDotAsTheyWere) {
    auto& f = open();
    tick("5", "5");
    tick("07", "07");  // 7 read as a number, but not the text "7"
    EXPECT_EQ(beams(f), "######.....");
    EXPECT_EQ(dots(f), "######.....");
    tick("9", "9");
    tick("07", "07");
    EXPECT_EQ(beams(f), "#######....");
    EXPECT_EQ(dots(f), "#######....");
}

TEST_F(Form7Test, TextsThatAreNotPlainNumbersCountByTheirLeadingNumber) {
    auto& f = open();
    // `held`: the beam or dot whose number the text reaches without being written as that
    // number; it keeps what the tick before showed (0 for none).
    struct Case {
        const char* text;
        int lit;   // lit for sure: 1 to lit
        int held;  // kept as it was
    };
    const Case cases[] = {
        {" 7", 6, 7},    {"7 sats", 6, 7}, {"07", 6, 7},     {"7.5", 7, 0},
        {"7.0", 6, 7},   {"+3", 2, 3},     {"-3", 0, 0},     {"1e1", 9, 10},
        {"&HB", 10, 11}, {"x7", 0, 0},     {"12abc", 11, 0}, {"0", 0, 0},
    };
    for (const Case& c : cases) {
        for (const bool before : {true, false}) {
            tick(before ? "11" : "0", before ? "11" : "0");
            tick(c.text, c.text);
            std::string expected = lit(c.lit);
            if (c.held) expected[static_cast<std::size_t>(c.held - 1)] = before ? '#' : '.';
            EXPECT_EQ(beams(f), expected) << "\"" << c.text << "\" after " << (before ? 11 : 0);
            EXPECT_EQ(dots(f), expected) << "\"" << c.text << "\" after " << (before ? 11 : 0);
        }
    }
    EXPECT_FALSE(v.bed.forms.failed()) << v.bed.forms.fatalError();
}

TEST_F(Form7Test, EveryTickCopiesTheHubAndFlashesTheSync) {
    auto& f = open();
    v.hub = test::hubWithFix();
    EXPECT_EQ(f.Text23.Text(), "No Data");
    EXPECT_EQ(f.Label9.Caption(), "Locking on Location");
    v.bed.advance(1000);
    EXPECT_EQ(f.Label3.Caption(), "13:05:09");
    EXPECT_EQ(f.loctime.Caption(), "13:05:10");
    EXPECT_EQ(f.satsinuse.Caption(), "Satellites in use = 08");
    EXPECT_EQ(f.Text23.Text(), "51  28  18.072");
    EXPECT_EQ(f.TextLat.Text(), "N51.47169");
    EXPECT_EQ(f.Text24.Text(), "0  0  34.338");
    EXPECT_EQ(f.TextLon.Text(), "W0.00954");
    EXPECT_EQ(f.Label9.Caption(), "USING SATELLITE TIME DATA");
    EXPECT_TRUE(f.Label2.Visible());
    EXPECT_EQ(f.Label2.Caption(), "GPS Time Sync Now");
    // The flash is two centred lines, as wide a margin left as right on each.
    const QImage shot = f.snapshot();
    const QRect box(f.Label2.Left() / 15, f.Label2.Top() / 15, f.Label2.Width() / 15,
                    f.Label2.Height() / 15);
    for (const QRect line : {QRect(box.left(), box.top(), box.width(), box.height() / 2),
                             QRect(box.left(), box.top() + box.height() / 2, box.width(),
                                   box.height() - box.height() / 2)}) {
        int first = -1, last = -1;
        for (int x = line.left(); x <= line.right(); ++x)
            for (int y = line.top(); y <= line.bottom(); ++y)
                if (qGreen(shot.pixel(x, y)) > 128 && qRed(shot.pixel(x, y)) < 64) {
                    if (first < 0) first = x;
                    last = x;
                }
        ASSERT_GE(first, 0) << "no text on a line of the flash";
        EXPECT_NEAR(first - line.left(), line.right() - last, 3);
    }
    v.hub.Label22Visible = false;
    v.bed.advance(1000);
    EXPECT_FALSE(f.Label2.Visible());
}

TEST_F(Form7Test, WithTheRightToSetTheClockItSaysAdminMode) {
    v.bed.clock.setAllowSet(true);
    auto& f = open();
    EXPECT_EQ(f.Label41.Caption(), "Admin Mode");
    EXPECT_FALSE(f.Label46.Visible());
    for (int i = 0; i < 6; ++i) {
        v.bed.advance(250);
        EXPECT_FALSE(f.Label46.Visible());
    }
    EXPECT_FALSE(f.Timer2.Enabled());
    EXPECT_FALSE(f.Timer3.Enabled());
}

TEST_F(Form7Test, WithoutItItSaysUserModeAndTheNoticeFlashes) {
    v.bed.clock.setAllowSet(false);
    auto& f = open();
    EXPECT_EQ(f.Label41.Caption(), "User Mode");
    EXPECT_EQ(f.Label46.Caption(), "Administrator Rights required to Set Time");
    EXPECT_TRUE(f.Label46.Visible());
    // On for the first half of each second, off for the second half.
    const bool expected[] = {true, false, true, false, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.Label46.Visible(), expected[i]) << "at " << 500 * i << " ms";
        v.bed.advance(250);
        EXPECT_EQ(f.Label46.Visible(), expected[i]) << "at " << 500 * i + 250 << " ms";
        v.bed.advance(250);
    }
}

TEST_F(Form7Test, TheWindowAndItsConstellationSitAtTheirPlaces) {
    auto& f = open();
    EXPECT_EQ(f.Caption(),
              "TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.");
    EXPECT_EQ(f.BorderStyle(), ui::vbFixedSingle);
    EXPECT_FALSE(f.MinButton());
    EXPECT_FALSE(f.MaxButton());
    EXPECT_EQ(f.Picture1.Picture().widthPx(), 819);
    EXPECT_EQ(f.Picture1.Picture().heightPx(), 458);
    EXPECT_EQ(f.dot(1).Left(), 1560);
    EXPECT_EQ(f.dot(11).Top(), 4440);
    EXPECT_EQ(f.beam(5).X1(), 2640);
    EXPECT_EQ(f.beam(5).X2(), 3480);
    EXPECT_EQ(f.beam(5).Y2(), 4560);
    EXPECT_EQ(f.beam(1).BorderColor(), 0x0080FF80u);
    EXPECT_EQ(f.TextLon.ForeColor(), 0x0000FF00u);
    EXPECT_EQ(f.TextLon.FontSize(), 12);
}

TEST_F(Form7Test, TheHubsViewTableShowsItAndItStaysUntilItsCloseBox) {
    hub::showViewWindow(v.bed.forms, hub::ViewWindow::Form7);
    ASSERT_TRUE(v.bed.forms.isLoaded<ui::Form7>());
    auto& f = v.bed.forms.get<ui::Form7>();
    EXPECT_TRUE(f.Visible());
    v.bed.advance(5000);
    EXPECT_TRUE(v.bed.forms.isLoaded<ui::Form7>());
    f.Unload();
    v.bed.advance(10);
    EXPECT_FALSE(v.bed.forms.isLoaded<ui::Form7>());
}

// The view opened at start-up beside the real hub, with a receiver that sends the true time
// each second: the hub sets the clock in seconds 36 and 37 of each minute it may, and the
// notice shows in each of those minutes, whatever the phase of the PC clock's seconds
// against the windows' timers.
TEST(Form7WithTheHub, TheSyncNoticeShowsInEveryMinuteWithAClockSet) {
    constexpr std::int64_t k1201 = hubtest::HubBed::kStart + 60'000;  // 12:01:00 UTC
    for (int startMs : {0, 150, 300, 500, 700, 850, 990}) {
        hubtest::HubBed h("UTC0", k1201 + startMs);
        h.bed.forms.state<hub::ViewWindowTable>() = app::viewWindowTable();
        h.settings.WriteSetting("startupview", "ON", "6");
        h.plugReceiver(3);
        h.loadHub();
        ASSERT_TRUE(h.bed.forms.isLoaded<ui::Form7>());
        auto& f = h.bed.forms.get<ui::Form7>();
        std::set<int> minutesSet, minutesShown;
        for (int step = 0; step < 6 * 600; ++step) {  // six minutes in steps of 100 ms
            h.advance(100);
            for (const auto& set : h.timeSets()) minutesSet.insert(set.value.minute);
            if (f.Label2.Visible()) minutesShown.insert(h.bed.clock.nowLocal().minute);
        }
        EXPECT_GE(minutesSet.size(), 4u) << "start " << startMs;
        EXPECT_EQ(minutesShown, minutesSet) << "start " << startMs;
        EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
    }
}

}  // namespace
}  // namespace tolvane::viewstest
