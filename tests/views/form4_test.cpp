// The web page window with the recording browser engine; the hub's "Visit Website" reaching it.
#include <gtest/gtest.h>

#include "hub/GPStest.h"
#include "hub/HubBed.h"
#include "hub/ViewWindows.h"
#include "platform/settings/RegistryValue.h"
#include "platform/web/RecordingWebEngine.h"
#include "views/Form2.h"
#include "views/Form4.h"
#include "views/WebBrowserIE9.h"
#include "views/WebViewsBed.h"

namespace {

using namespace tolvane;
using ui::Form4;
using webtest::WebViewsBed;

TEST(Form4, LoadWritesTheEmulationValueShowsTheWindowAndLoadsThePage) {
    WebViewsBed w;
    Form4& f = w.bed.forms.get<Form4>();  // loaded by reference alone: the load step shows it
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(w.engine.navigations, (std::vector<std::string>{webtest::kPage}));
    EXPECT_EQ(f.WebBrowser1.LocationURL(), webtest::kPage);
    EXPECT_EQ(
        platform::ReadRegistryDword(w.registry, views::kBrowserEmulationKey, "test_views.exe"),
        9000u);
    // Timer1 stays off for good: nothing more is loaded.
    w.bed.advance(120'000);
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_EQ(w.engine.navigations.size(), 1u);
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

// The page is asked for only once the emulation value is in place and the window is shown.
TEST(Form4, ThePageIsAskedForAfterTheEmulationValueAndTheShow) {
    WebViewsBed w;
    bool valueStored = false, shown = false;
    w.engine.onNavigate = [&](const std::string&) {
        valueStored = platform::RegistryValueExists(w.registry, views::kBrowserEmulationKey,
                                                    "test_views.exe");
        shown = w.bed.forms.get<Form4>().Visible();
    };
    w.bed.forms.get<Form4>();
    ASSERT_EQ(w.engine.navigations.size(), 1u);
    EXPECT_TRUE(valueStored);
    EXPECT_TRUE(shown);
}

TEST(Form4, Design) {
    WebViewsBed w;
    Form4& f = w.bed.forms.get<Form4>();
    EXPECT_EQ(f.Caption(), "TOLVANE TIME SERVER V1.0 NMEA 0183 GPS position & time decoder.");
    EXPECT_EQ(f.BorderStyle(), ui::vbSizable);
    EXPECT_EQ(f.Width(), 20370);
    EXPECT_EQ(f.Height(), 9675);
    EXPECT_EQ(f.Command2.Caption(), "Exit");
    const struct {
        const ui::Control& c;
        int left, top, width, height;
    } places[] = {{f.Command2, 8880, 360, 1680, 525}, {f.WebBrowser1, 360, 1320, 19515, 12270}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.c.Name());
        EXPECT_EQ(p.c.Left(), p.left);
        EXPECT_EQ(p.c.Top(), p.top);
        EXPECT_EQ(p.c.Width(), p.width);
        EXPECT_EQ(p.c.Height(), p.height);
    }
    EXPECT_EQ(f.Timer1.Interval(), 30000);
}

TEST(Form4, ExitUnloadsTheWindow) {
    WebViewsBed w;
    w.bed.forms.get<Form4>().Command2.Click();
    EXPECT_FALSE(w.bed.forms.isLoaded<Form4>());
    EXPECT_FALSE(w.bed.forms.failed());
}

// No browser engine here: the window says so in place of the page and the program goes on.
TEST(Form4, WithoutABrowserEngineTheWindowSaysWhy) {
    WebViewsBed w;
    w.engine.available = false;
    w.engine.refusal = "there is no display to draw pages on";
    Form4& f = w.bed.forms.get<Form4>();
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(f.WebBrowser1.Available());
    EXPECT_EQ(f.WebBrowser1.StatusText(),
              "The web browser cannot start here: there is no display to draw pages on.");
    EXPECT_TRUE(w.engine.navigations.empty());
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
    f.Command2.Click();
    EXPECT_FALSE(w.bed.forms.isLoaded<Form4>());
}

TEST(Form4, NoEngineServiceAtAllIsTheSame) {
    WebViewsBed w;
    w.bed.services.web = nullptr;
    Form4& f = w.bed.forms.get<Form4>();
    EXPECT_FALSE(f.WebBrowser1.Available());
    EXPECT_NE(f.WebBrowser1.StatusText().find("cannot start"), std::string::npos);
    EXPECT_FALSE(w.bed.forms.failed());
}

// The hub's "Visit Website" and hidden "Google Maps" reach the real windows through the view
// table of the build (the other views stay recorders).
TEST(HubToWebWindows, VisitWebsiteShowsTheWebPageAndGoogleMapsReplacesItByTheMap) {
    hubtest::HubBed h;
    platform::RecordingWebEngine engine;
    h.bed.services.web = &engine;
    h.bed.forms.state<views::WebAddresses>().webPage = webtest::kPage;
    h.bed.forms.state<views::WebAddresses>().mapService = webtest::kMaps;
    auto& table = h.bed.forms.state<hub::ViewWindowTable>();
    const auto real = hub::defaultViewWindowTable();
    for (auto w : {hub::ViewWindow::Form2, hub::ViewWindow::Form4})
        table[w] = real.steps[static_cast<std::size_t>(w)];

    auto& hubWindow = h.loadHub();
    h.views.clear();
    hubWindow.cmdweb.Click();
    ASSERT_TRUE(h.bed.forms.isLoaded<Form4>());
    EXPECT_TRUE(h.bed.forms.get<Form4>().Visible());
    EXPECT_EQ(engine.navigations, (std::vector<std::string>{webtest::kPage}));
    EXPECT_EQ(h.views,
              (hubtest::ViewLog{"unload Form10", "unload Form11", "unload Form12", "unload Tolvane",
                                "unload TolvanePro", "unload TolvanePro2"}));

    h.gps().txtDECLat.setText("51.5");
    h.gps().txtDECLong.setText("-0.12");
    hubWindow.Commandgooglemaps.Click();
    EXPECT_FALSE(h.bed.forms.isLoaded<Form4>());
    ASSERT_TRUE(h.bed.forms.isLoaded<ui::Form2>());
    EXPECT_EQ(engine.navigations.back(), std::string(webtest::kMaps) + "/maps?q=51.5,-0.12");
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

// The hidden "Google Maps" button: no view number is stored, the hub is minimised and starts
// so next time, the web windows and the clock views are closed in order, and the map comes
// afresh.
TEST(HubToWebWindows, GoogleMapsMinimisesTheHubClosesItsListAndShowsTheMap) {
    hubtest::HubBed h;
    h.settings.WriteSetting("WindowStateGPS", "ON", "1");
    h.settings.WriteSetting("startupview", "ON", "6");
    auto& hubWindow = h.loadHub();
    ASSERT_EQ(hubWindow.WindowState(), ui::vbNormal);
    EXPECT_FALSE(hubWindow.Commandgooglemaps.Visible());
    EXPECT_EQ(hubWindow.Commandgooglemaps.Caption(), "Google Maps");
    h.views.clear();
    hubWindow.Commandgooglemaps.Click();
    EXPECT_EQ(h.views, (hubtest::ViewLog{"unload Form2", "unload Form4", "unload Form10",
                                         "unload Form11", "unload Form12", "unload Tolvane",
                                         "unload TolvanePro", "unload TolvanePro2", "show Form2"}));
    EXPECT_EQ(hubWindow.WindowState(), ui::vbMinimized);
    EXPECT_EQ(h.settings.ReadSetting("WindowStateGPS", "ON", ""), "0");
    EXPECT_EQ(h.settings.ReadSetting("startupview", "ON", ""), "6");
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(HubViewTable, TheWebWindowsHaveTheirSteps) {
    WebViewsBed w;
    hub::showViewWindow(w.bed.forms, hub::ViewWindow::Form4);
    EXPECT_TRUE(w.bed.forms.isLoaded<Form4>());
    hub::showViewWindow(w.bed.forms, hub::ViewWindow::Form2);
    EXPECT_TRUE(w.bed.forms.isLoaded<ui::Form2>());
    hub::unloadViewWindow(w.bed.forms, hub::ViewWindow::Form4);
    EXPECT_FALSE(w.bed.forms.isLoaded<Form4>());
    hub::unloadViewWindow(w.bed.forms, hub::ViewWindow::Form2);
    EXPECT_FALSE(w.bed.forms.isLoaded<ui::Form2>());
    // Unloading a window that is not open does nothing.
    hub::unloadViewWindow(w.bed.forms, hub::ViewWindow::Form2);
    EXPECT_EQ(w.engine.viewsMade, 2);
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

}  // namespace
