// The web page window on the real browser engine, its page from a loopback server.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/settings/RegistryValue.h"
#include "views/Form4.h"
#include "views/WebAddresses.h"
#include "views/WebBrowserIE9.h"
#include "web/WebBed.h"

namespace {

using namespace tolvane;
using ui::Form4;
using webtest::HttpServer;

TEST(Form4OnQtWebEngine, ShowsThePageOfItsAddress) {
    webtest::WebBed w;
    w.http.route("/embed/video", HttpServer::Response::ok(
                                     "text/html", webtest::page("Embedded player", "#2060c0")));
    w.bed.forms.state<views::WebAddresses>().webPage = w.http.url("/embed/video?autoplay=1");
    Form4& f = w.bed.forms.get<Form4>();
    EXPECT_TRUE(f.Visible());
    ASSERT_TRUE(f.WebBrowser1.Available()) << f.WebBrowser1.StatusText();
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 0; }));
    EXPECT_TRUE(f.WebBrowser1.LastLoadOk());
    EXPECT_EQ(f.WebBrowser1.LocationName(), "Embedded player");
    EXPECT_EQ(f.WebBrowser1.LocationURL(), w.http.url("/embed/video?autoplay=1"));
    EXPECT_TRUE(w.requested(w.http, "GET /embed/video?autoplay=1 HTTP/1.1"));
    EXPECT_EQ(platform::ReadRegistryDword(w.registry, views::kBrowserEmulationKey, "test_web.exe"),
              9000u);
    // The page is drawn in the window: the control starts at (24, 88) pixels.
    EXPECT_TRUE(w.waitFor([&] {
        return QColor(f.snapshot().pixel(124, 300)) == QColor("#2060c0");
    })) << QColor(f.snapshot().pixel(124, 300)).name().toStdString();
    f.Command2.Click();
    EXPECT_FALSE(w.bed.forms.isLoaded<Form4>());
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

// The page process goes away under the window: the window says so, and the next load brings
// the page back in a new page process.
TEST(Form4OnQtWebEngine, APageProcessThatGoesAwayIsSaidAndTheNextLoadRecovers) {
    webtest::WebBed w;
    w.http.route("/embed/video", HttpServer::Response::ok(
                                     "text/html", webtest::page("Embedded player", "#2060c0")));
    w.bed.forms.state<views::WebAddresses>().webPage = w.http.url("/embed/video");
    Form4& f = w.bed.forms.get<Form4>();
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 0; }));
    const long pid = f.WebBrowser1.PageProcessId();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(w.waitFor([&] { return !f.WebBrowser1.StatusText().empty(); }));
    EXPECT_EQ(f.WebBrowser1.StatusText(),
              "The page cannot be shown: the page process was killed (code 9).");
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();

    EXPECT_TRUE(f.WebBrowser1.Navigate(w.http.url("/embed/video")));
    EXPECT_TRUE(f.WebBrowser1.StatusText().empty());
    ASSERT_TRUE(
        w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 1 && f.WebBrowser1.LastLoadOk(); }));
    EXPECT_NE(f.WebBrowser1.PageProcessId(), pid);
    EXPECT_EQ(w.http.hits("/embed/video"), 2);
}

// A page that is not there: the engine shows its own error page; the window stays.
TEST(Form4OnQtWebEngine, APageThatIsNotThereLeavesTheWindowStanding) {
    webtest::WebBed w;
    w.bed.forms.state<views::WebAddresses>().webPage = w.http.url("/missing");
    Form4& f = w.bed.forms.get<Form4>();
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 0; }));
    EXPECT_TRUE(w.requested(w.http, "GET /missing HTTP/1.1"));
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

// The engine's page process is missing: the window says why instead of ending the program.
TEST(Form4OnQtWebEngine, AnEngineThatCannotStartIsSaidInTheWindow) {
    const char* old = std::getenv("QTWEBENGINEPROCESS_PATH");
    const std::string saved = old ? old : "";
    setenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess", 1);
    webtest::WebBed w;
    Form4& f = w.bed.forms.get<Form4>();
    if (old)
        setenv("QTWEBENGINEPROCESS_PATH", saved.c_str(), 1);
    else
        unsetenv("QTWEBENGINEPROCESS_PATH");
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(f.WebBrowser1.Available());
    EXPECT_EQ(f.WebBrowser1.StatusText(),
              "The web browser cannot start here: the browser engine's page process "
              "/nonexistent/QtWebEngineProcess is not installed.");
    EXPECT_TRUE(w.http.requests().empty());
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

TEST(QtWebEngineFlags, QuietSwitchesAndTheSandboxOnlyForRoot) {
    const std::string quiet = platform::QtWebEngine::kQuietSwitches;
    const struct {
        std::string existing;
        bool root;
        std::string expected;
    } cases[] = {
        {"", false, quiet},
        {"", true, quiet + " --no-sandbox"},
        {"--no-sandbox", true, "--no-sandbox " + quiet},
        {"--disable-sync --lang=en", false,
         "--disable-sync --lang=en " +
             std::string("--disable-background-networking --disable-component-update "
                         "--no-first-run --disable-default-apps --disable-domain-reliability "
                         "--no-pings --disable-breakpad")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::QtWebEngine::chromiumFlags(c.existing, c.root), c.expected)
            << c.existing << " root " << c.root;
}

}  // namespace
