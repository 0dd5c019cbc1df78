// The web map window with the recording browser engine, in virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "gps/Form1.h"
#include "platform/settings/RegistryValue.h"
#include "views/Form2.h"
#include "views/WebBrowserIE9.h"
#include "views/WebViewsBed.h"

namespace {

using namespace tolvane;
using ui::Form2;
using webtest::WebViewsBed;

// The expected address is put together here by hand, not through views::MapQueryAddress, so the
// window tests do not lean on the function they also cover. For "51.5" and "-0.12" it ends in
// "/maps?q=51.5,-0.12"; two empty texts still leave the comma, "/maps?q=,".
std::string query(const std::string& lat, const std::string& lon) {
    return std::string(webtest::kMaps) + "/maps?q=" + lat + "," + lon;
}
const std::string kLocatePage = std::string(webtest::kLocate) + "/maps?source=tldso";

// What stood in place when the browser was sent to an address.
struct Seen {
    std::string address;
    bool valueStored;
    bool shown;
    // Comparing whole lists of Seen checks the address, both flags and the number of navigations
    // in one go.
    bool operator==(const Seen&) const = default;
    // GoogleTest finds PrintTo through the argument's type, so a failed comparison prints words
    // instead of raw bytes.
    friend void PrintTo(const Seen& s, std::ostream* os) {
        *os << s.address << (s.valueStored ? " (value stored, " : " (no value, ")
            << (s.shown ? "shown)" : "hidden)");
    }
};

class Form2Test : public ::testing::Test {
  protected:
    // Fills the boxes of Form1, from which the map window takes its position. Call it before
    // load() when the first address matters, because loading already navigates.
    void position(const std::string& lat, const std::string& lon) {
        w.bed.forms.get<ui::Form1>().txtDECLat.setText(lat);
        w.bed.forms.get<ui::Form1>().txtDECLong.setText(lon);
    }
    // The first call loads the window and runs its load step; while it stays loaded, later calls
    // give the same one.
    Form2& load() { return w.bed.forms.get<Form2>(); }
    // A reference to the engine's own list, so each check sees what has been sent up to that
    // moment.
    const std::vector<std::string>& sent() const { return w.engine.navigations; }
    // Asks only whether a value is there, not which number it holds.
    bool emulationValueStored() {
        return platform::RegistryValueExists(w.registry, views::kBrowserEmulationKey,
                                             "test_views.exe");
    }

    // GoogleTest builds a new fixture for each test, so no test inherits navigations, settings or
    // elapsed time from another.
    WebViewsBed w;
};

TEST_F(Form2Test, FollowsTheGpsPositionEveryThirtySeconds) {
    position("51.5", "-0.12");
    Form2& f = load();
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(emulationValueStored());
    EXPECT_EQ(f.Text1.Text(), "51.5");
    EXPECT_EQ(f.Text2.Text(), "-0.12");
    EXPECT_TRUE(f.Timer1.Enabled());
    // The first query goes out during loading, before any virtual time has passed.
    EXPECT_EQ(sent(), (std::vector<std::string>{query("51.5", "-0.12")}));

    // A new position sends nothing by itself; the boxes and the address change together at the
    // next tick.
    position("51.50012", "-0.12345");
    // 29'999 ms and then 1 ms make exactly the 30000 of Timer1, so a tick that comes early or late
    // by a millisecond is caught.
    w.bed.advance(29'999);
    EXPECT_EQ(sent().size(), 1u);
    w.bed.advance(1);
    EXPECT_EQ(sent(),
              (std::vector<std::string>{query("51.5", "-0.12"), query("51.50012", "-0.12345")}));
    EXPECT_EQ(f.Text1.Text(), "51.50012");
    EXPECT_EQ(f.Text2.Text(), "-0.12345");
    // The position has not moved since the last tick, yet the page is asked for again.
    w.bed.advance(30'000);
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

// The texts go into the address as they stand, without encoding.
TEST_F(Form2Test, TheQueryCarriesTheTextsAsTheyStand) {
    const struct {
        const char *lat, *lon, *q;
    } cases[] = {
        {"51.5", "-0.12", "51.5,-0.12"},
        {"", "", ","},  // before the receiver has a position
        {"-33.8688", "151.2093", "-33.8688,151.2093"},
        // What an address encoder would change goes in unchanged.
        {"51.5 N", "+0.12", "51.5 N,+0.12"},
        {"51%2E5", "0&x=1", "51%2E5,0&x=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(views::MapQueryAddress("http://h", c.lat, c.lon),
                  std::string("http://h/maps?q=") + c.q);
    }
    // The case without a position once more, now through the window: loading still navigates
    // instead of waiting for texts.
    position("", "");
    load();
    EXPECT_EQ(sent(), (std::vector<std::string>{query("", "")}));
}

TEST_F(Form2Test, Design) {
    Form2& f = load();
    EXPECT_EQ(f.Caption(), "TOLVANE TIME SERVER V1.0 NMEA 0183 GPS position & time decoder.");
    EXPECT_EQ(f.Width(), 10560);
    EXPECT_EQ(f.Height(), 9675);
    // The rows refer to the live controls, not copies. Lengths are in twips, 15 to the pixel, so
    // Label1's left edge of 495 is 33 pixels.
    const struct {
        const char* name;
        const ui::Control& c;
        int left, top, width, height;
    } controls[] = {
        {"Label1", f.Label1, 495, 135, 1815, 375},
        {"Command3", f.Command3, 5880, 105, 4440, 525},
        {"Command1", f.Command1, 5895, 750, 4440, 525},
        {"Label2", f.Label2, 11175, 120, 2055, 360},
        {"Command2", f.Command2, 11160, 690, 1680, 525},
        {"Text1", f.Text1, 2295, 135, 2535, 375},
        {"Text2", f.Text2, 13230, 120, 2775, 355},
        {"WebBrowser1", f.WebBrowser1, 285, 1380, 26595, 12270},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.c.Left(), c.left);
        EXPECT_EQ(c.c.Top(), c.top);
        EXPECT_EQ(c.c.Width(), c.width);
        EXPECT_EQ(c.c.Height(), c.height);
    }
    EXPECT_EQ(f.Label1.Caption(), "Latitude DEC:");
    EXPECT_EQ(f.Label2.Caption(), "Longtitude DEC:");
    EXPECT_EQ(f.Command3.Caption(), "Press for Location via GPS updates every 30s");
    EXPECT_EQ(f.Command1.Caption(), "Press for Location via Internet Connection");
    EXPECT_EQ(f.Command2.Caption(), "Exit");
    EXPECT_EQ(f.BorderStyle(), ui::vbSizable);
    EXPECT_EQ(f.Timer1.Interval(), 30000);

    // The two labels white on black, the two position boxes green on black without a border;
    // all four in bold "MS Sans Serif" 12.
    const struct {
        const char* name;
        const ui::Control& c;
        // The bytes of a colour run blue, green, red from the high end, so 0x0000FF00 is pure
        // green.
        ui::Color fore;
    } styled[] = {
        {"Label1", f.Label1, ui::vbWhite},
        {"Label2", f.Label2, ui::vbWhite},
        {"Text1", f.Text1, 0x0000FF00},
        {"Text2", f.Text2, 0x0000FF00},
    };
    for (const auto& c : styled) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.c.ForeColor(), c.fore);
        EXPECT_EQ(c.c.BackColor(), ui::vbBlack);
        EXPECT_EQ(c.c.FontName(), "MS Sans Serif");
        EXPECT_EQ(c.c.FontSize(), 12);
        EXPECT_TRUE(c.c.FontBold());
    }
    EXPECT_EQ(f.Text1.BorderStyle(), 0);
    EXPECT_EQ(f.Text2.BorderStyle(), 0);
}

// Each page is asked for only once the emulation value is in place and the window is shown:
// before each step the value is removed and the window hidden, and the step must put both
// back before it navigates.
TEST_F(Form2Test, EachNavigationFindsTheEmulationValueStoredAndTheWindowShown) {
    std::vector<Seen> seen;
    // Set before load() so that it also catches the navigation made while the window is loading.
    w.engine.onNavigate = [&](const std::string& address) {
        seen.push_back({address, emulationValueStored(), w.bed.forms.get<Form2>().Visible()});
    };
    position("51.5", "-0.12");
    Form2& f = load();
    ASSERT_EQ(seen, (std::vector<Seen>{{query("51.5", "-0.12"), true, true}}));

    // The order matters: Command1 stops Timer1, so a tick step placed after it would see no
    // navigation.
    const struct {
        const char* step;
        std::function<void()> run;
        std::string address;
    } steps[] = {
        {"tick of Timer1", [&] { w.bed.advance(30'000); }, query("51.5", "-0.12")},
        {"Press for Location via Internet Connection", [&] { f.Command1.Click(); }, kLocatePage},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        seen.clear();
        // With the value gone and the window hidden, a true in either flag can only come from the
        // step itself.
        ASSERT_TRUE(w.registry.DeleteSetting(views::kBrowserEmulationKey, "test_views.exe"));
        // Hiding leaves Timer1 running, and the tick step depends on that.
        f.Hide();
        s.run();
        EXPECT_EQ(seen, (std::vector<Seen>{{s.address, true, true}}));
    }
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

TEST_F(Form2Test, TheLocatePageStopsTheTimerAndStays) {
    position("51.5", "-0.12");
    Form2& f = load();
    w.bed.advance(10'000);
    // The value removed meanwhile is written again by the button.
    ASSERT_TRUE(w.registry.DeleteSetting(views::kBrowserEmulationKey, "test_views.exe"));
    f.Command1.Click();
    EXPECT_TRUE(emulationValueStored());
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_EQ(sent(), (std::vector<std::string>{query("51.5", "-0.12"), kLocatePage}));
    // Two full intervals pass; a timer still running would have replaced the page with the map.
    w.bed.advance(60'000);
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(f.WebBrowser1.LocationURL(), kLocatePage);
}

TEST_F(Form2Test, BackToGpsUpdatesComesWithTheNextTick) {
    position("51.5", "-0.12");
    Form2& f = load();
    f.Command1.Click();
    w.bed.advance(5'000);
    f.Command3.Click();
    EXPECT_EQ(sent().size(), 2u);  // nothing at once
    // The interval counts from the press of Command3, not from loading: pressed at 5'000 ms, it
    // brings the tick at 35'000 ms.
    w.bed.advance(29'999);
    EXPECT_EQ(sent().size(), 2u);
    w.bed.advance(1);
    EXPECT_EQ(sent().back(), query("51.5", "-0.12"));
}

// Pressing it while the timer runs changes nothing: the next tick comes when it was due.
TEST_F(Form2Test, GpsUpdatesWhileRunningKeepTheirPace) {
    position("51.5", "-0.12");
    Form2& f = load();
    w.bed.advance(20'000);
    f.Command3.Click();
    // 20'000 and 10'000 ms reach the tick due at 30'000. Had the press restarted the interval, the
    // second query would come only at 50'000 and the count would still be 1.
    w.bed.advance(10'000);
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(Form2Test, EachTickWritesTheEmulationValueWhenItIsGone) {
    load();
    ASSERT_TRUE(w.registry.DeleteSetting(views::kBrowserEmulationKey, "test_views.exe"));
    w.bed.advance(30'000);
    EXPECT_TRUE(emulationValueStored());
}

TEST_F(Form2Test, ExitStopsTheTimerAndUnloads) {
    Form2& f = load();
    f.Command2.Click();
    // Ask isLoaded here, not load(), which would open the window again. The reference f is not
    // used after the unload.
    EXPECT_FALSE(w.bed.forms.isLoaded<Form2>());
    // Three intervals, so a timer that outlived its window would show up as further navigations.
    w.bed.advance(90'000);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

TEST_F(Form2Test, WithoutABrowserEngineTheTimerStillRunsAndNothingFails) {
    // Must be set before load(), since the browser control is made with the window.
    w.engine.available = false;
    position("51.5", "-0.12");
    Form2& f = load();
    EXPECT_FALSE(f.WebBrowser1.Available());
    w.bed.advance(30'000);
    // Changed only after one tick has passed, so "52" in the box proves that the timer went on
    // after a tick without a browser.
    position("52", "1");
    w.bed.advance(30'000);
    EXPECT_EQ(f.Text1.Text(), "52");
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

}  // namespace
