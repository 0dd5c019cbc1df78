// The web page window on the real browser engine, its page from a loopback server.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/settings/RegistryValue.h"
#include "views/Form4.h"
#include "views/WebAddresses.h"
#include "views/WebBrowserIE9.h"
#include "web/WebBed.h"

namespace {

using namespace tolvane;
using ui::Form4;
using webtest::HttpServer;

// The web page window opened on a plain page of the test's server; null when the page never
// finished loading.
Form4* openOnPlainPage(webtest::WebBed& w) {
    w.http.route("/player",
                 HttpServer::Response::ok("text/html", webtest::page("Player", "#2060c0")));
    w.bed.forms.state<views::WebAddresses>().webPage = w.http.url("/player");
    Form4& f = w.bed.forms.get<Form4>();
    return w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 0; }) ? &f : nullptr;
}

TEST(Form4OnQtWebEngine, ShowsThePageOfItsAddress) {
    webtest::WebBed w;
    // A red mark in the page's top left corner shows where the page lies in the window.
    std::string page = webtest::page("Embedded player", "#2060c0");
    page.insert(page.find("<h1"),
                "<div style=\"position:absolute;left:0;top:0;width:16px;"
                "height:16px;background:#ff0000\"></div>");
    w.http.route("/embed/video", HttpServer::Response::ok("text/html", page));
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
        const QImage shown = w.onScreen(f);
        return QColor(shown.pixel(124, 300)) == QColor("#2060c0") &&
               QColor(shown.pixel(24 + 4, 88 + 4)) == QColor("#ff0000");
    })) << QColor(w.onScreen(f).pixel(124, 300)).name().toStdString();
    // Right there, and nowhere else.
    const QImage shown = w.onScreen(f);
    EXPECT_EQ(QColor(shown.pixel(24 + 20, 88 + 4)), QColor("#2060c0"));
    EXPECT_NE(QColor(shown.pixel(24 - 4, 88 + 4)), QColor("#ff0000"));
    EXPECT_NE(QColor(shown.pixel(24 + 4, 88 - 4)), QColor("#ff0000"));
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

// A page whose server takes the request and never answers: a blank page would say nothing,
// so after 15 seconds the window says so; the load goes on, and a later page shows as usual.
TEST(Form4OnQtWebEngine, APageThatNeverAnswersIsSaidAfter15Seconds) {
    webtest::WebBed w;
    w.http.route("/silent", HttpServer::Response::hang());
    w.http.route("/player",
                 HttpServer::Response::ok("text/html", webtest::page("Player", "#2060c0")));
    const std::string address = w.http.url("/silent");
    w.bed.forms.state<views::WebAddresses>().webPage = address;
    Form4& f = w.bed.forms.get<Form4>();
    ASSERT_TRUE(w.waitFor([&] { return w.requested(w.http, "GET /silent HTTP/1.1"); }));
    w.bed.advance(ui::WebBrowser::kNoAnswerMs - 1);
    EXPECT_EQ(f.WebBrowser1.StatusText(), "");
    w.bed.advance(1);
    EXPECT_EQ(
        f.WebBrowser1.StatusText(),
        "The page " + address + " has not answered for 15 seconds. It shows here if it comes.");
    EXPECT_EQ(f.WebBrowser1.LoadsFinished(), 0);

    ASSERT_TRUE(f.WebBrowser1.Navigate(w.http.url("/player")));
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 0; }));
    EXPECT_TRUE(f.WebBrowser1.LastLoadOk());
    EXPECT_EQ(f.WebBrowser1.StatusText(), "");
    EXPECT_TRUE(
        w.waitFor([&] { return QColor(w.onScreen(f).pixel(124, 300)) == QColor("#2060c0"); }));
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

// An address where nothing listens: the window says which page could not be loaded.
TEST(Form4OnQtWebEngine, AnAddressThatRefusesIsSaidInTheWindow) {
    webtest::WebBed w;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const std::string address =
        "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/embed/video";
    closed.close();
    w.bed.forms.state<views::WebAddresses>().webPage = address;
    Form4& f = w.bed.forms.get<Form4>();
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 0; }));
    EXPECT_FALSE(f.WebBrowser1.LastLoadOk());
    EXPECT_EQ(f.WebBrowser1.StatusText(), "The page " + address + " could not be loaded.");
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

// The page is a video player that starts by itself: media play without a click.
TEST(Form4OnQtWebEngine, MediaPlayWithoutAUserGesture) {
    webtest::WebBed w;
    // A second of tone made in the page, played at once, with sound.
    w.http.route("/player", HttpServer::Response::ok("text/html", R"(<!DOCTYPE html>
<html><head><title>waiting</title></head><body><script>
const n = 8000, b = new ArrayBuffer(44 + 2 * n), v = new DataView(b);
const put = (at, t) => { for (let i = 0; i < t.length; i++) v.setUint8(at + i, t.charCodeAt(i)); };
put(0, 'RIFF'); v.setUint32(4, 36 + 2 * n, true); put(8, 'WAVEfmt ');
v.setUint32(16, 16, true); v.setUint16(20, 1, true); v.setUint16(22, 1, true);
v.setUint32(24, 8000, true); v.setUint32(28, 16000, true); v.setUint16(32, 2, true);
v.setUint16(34, 16, true); put(36, 'data'); v.setUint32(40, 2 * n, true);
for (let i = 0; i < n; i++) v.setInt16(44 + 2 * i, 8000 * Math.sin(i / 4), true);
const a = new Audio(URL.createObjectURL(new Blob([b], {type: 'audio/wav'})));
a.play().then(() => { document.title = 'playing'; }, e => { document.title = 'refused: ' + e.name; });
</script></body></html>)"));
    w.bed.forms.state<views::WebAddresses>().webPage = w.http.url("/player");
    Form4& f = w.bed.forms.get<Form4>();
    ASSERT_TRUE(w.waitFor([&] {
        const std::string title = f.WebBrowser1.LocationName();
        return title == "playing" || title.rfind("refused", 0) == 0;
    }));
    EXPECT_EQ(f.WebBrowser1.LocationName(), "playing");
}

// Closing the last web window ends the engine: the web host and every process it started.
TEST(Form4OnQtWebEngine, ClosingTheLastWebWindowEndsTheEngine) {
    webtest::WebBed w;
    Form4* opened = openOnPlainPage(w);
    ASSERT_TRUE(opened);
    Form4& f = *opened;
    const long host = w.engine.hostProcessId();
    ASSERT_GT(host, 0);
    const long page = f.WebBrowser1.PageProcessId();
    ASSERT_GT(page, 0);
    EXPECT_GE(webtest::processGroup(host).size(), 3u);  // the host, a zygote, the page
    f.Command2.Click();
    EXPECT_TRUE(w.waitFor(
        [&] { return w.engine.hostProcessId() == 0 && webtest::processGroup(host).empty(); },
        10000))
        << webtest::processGroup(host).size() << " processes left";
    EXPECT_FALSE(webtest::alive(page));

    // The next web window starts the engine again.
    Form4& again = w.bed.forms.get<Form4>();
    ASSERT_TRUE(w.waitFor([&] { return again.WebBrowser1.LoadsFinished() > 0; }));
    EXPECT_TRUE(again.WebBrowser1.LastLoadOk());
    EXPECT_NE(w.engine.hostProcessId(), host);
}

// The engine's zygote (the process its page processes are made from) goes away: the window
// says so, the old page process does not stay behind, and the next load brings the page back.
TEST(Form4OnQtWebEngine, AZygoteThatGoesAwayIsSaidAndTheNextLoadRecovers) {
    webtest::WebBed w;
    Form4* opened = openOnPlainPage(w);
    ASSERT_TRUE(opened);
    Form4& f = *opened;
    const long host = w.engine.hostProcessId();
    const long page = f.WebBrowser1.PageProcessId();
    ASSERT_GT(page, 0);
    // The zygotes are the host's own children; the page processes are forked from them and
    // still carry their command line.
    int zygotes = 0;
    for (const auto& p : webtest::processGroup(host))
        if (p.parent == host && p.command.find("--type=zygote") != std::string::npos &&
            kill(p.pid, SIGKILL) == 0)
            ++zygotes;
    ASSERT_GT(zygotes, 0);
    ASSERT_TRUE(w.waitFor([&] { return !f.WebBrowser1.StatusText().empty(); }));
    EXPECT_EQ(f.WebBrowser1.StatusText(),
              "The page cannot be shown: the browser engine's zygote process ended.");
    EXPECT_TRUE(w.waitFor([&] { return !webtest::alive(page); }, 10000));

    EXPECT_TRUE(f.WebBrowser1.Navigate(w.http.url("/player")));
    ASSERT_TRUE(w.waitFor([&] { return f.WebBrowser1.LoadsFinished() > 1; }));
    EXPECT_TRUE(f.WebBrowser1.LastLoadOk());
    EXPECT_EQ(f.WebBrowser1.StatusText(), "");
    EXPECT_GT(f.WebBrowser1.PageProcessId(), 0);
    EXPECT_NE(f.WebBrowser1.PageProcessId(), page);
    EXPECT_FALSE(w.bed.forms.failed()) << w.bed.forms.fatalError();
}

// One environment variable set (or, with null, removed) for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Where there is no session bus (a service account, a test run), the web host starts none:
// D-Bus would fork a child to run dbus-launch among the engine's threads, and a child that
// hangs there keeps the first page from ever loading.
TEST(Form4OnQtWebEngine, WithoutASessionBusTheWebHostStartsNone) {
    if (QFile::exists("/usr/bin/dbus-launch"))
        GTEST_SKIP() << "D-Bus runs the installed /usr/bin/dbus-launch, which this test cannot see";
    // A dbus-launch found on the path that notes which program ran it, and finds no bus.
    QTemporaryDir bin;
    const QString launched = bin.filePath("launched");
    QFile launcher(bin.filePath("dbus-launch"));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write("#!/bin/sh\ntr '\\0' ' ' </proc/$PPID/cmdline >>'" + launched.toUtf8() +
                   "'\necho >>'" + launched.toUtf8() + "'\nexit 1\n");
    launcher.close();
    launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string path = bin.path().toStdString() + ":" + std::getenv("PATH");
    ScopedEnv onPath("PATH", path.c_str());
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", bin.path().toLocal8Bit().constData());

    webtest::WebBed w;
    Form4* opened = openOnPlainPage(w);
    ASSERT_TRUE(opened);
    Form4& f = *opened;
    EXPECT_TRUE(f.WebBrowser1.LastLoadOk());
    // Whatever the host would have started it has started by the time it has ended.
    const long host = w.engine.hostProcessId();
    ASSERT_GT(host, 0);
    f.Command2.Click();
    ASSERT_TRUE(w.waitFor(
        [&] { return w.engine.hostProcessId() == 0 && webtest::processGroup(host).empty(); },
        10000));
    QFile log(launched);
    const QString runs = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : "";
    EXPECT_FALSE(runs.contains("TOLVANEGPSTime-web")) << runs.toStdString();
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

// A closed page's window stays inside its frame until the web host has closed the page, so
// the frame outlives its view; when the engine goes first the frame goes with it: nothing is
// left to a pending deletion that a program on its way out never runs.
TEST(QtWebEngineFrames, TheFrameOfAClosedPageGoesWithTheEngineAtTheLatest) {
    webtest::WebBed w;
    w.http.route("/page", HttpServer::Response::ok("text/html", webtest::page("Page", "#2060c0")));
    auto engine = std::make_unique<platform::QtWebEngine>();
    QWidget window;
    window.resize(320, 240);
    std::string why;
    std::unique_ptr<platform::BrowserView> view = engine->createView(&why);
    ASSERT_TRUE(view) << why;
    view->widget()->setParent(&window);
    view->widget()->setGeometry(0, 0, 320, 240);
    window.show();
    int loads = 0;
    view->onLoadFinished = [&](bool) { ++loads; };
    view->navigate(w.http.url("/page"));
    ASSERT_TRUE(w.waitFor([&] { return loads > 0; }));
    const long host = engine->hostProcessId();
    ASSERT_GT(host, 0);

    const QPointer<QWidget> frame = view->widget();
    view.reset();
    ASSERT_TRUE(frame) << "the host was still told to close the page in it";
    EXPECT_EQ(frame->parent(), nullptr);
    EXPECT_FALSE(frame->isVisible());
    engine.reset();
    EXPECT_FALSE(frame);
    // The host's group has been sent its end; on a busy machine its processes take a moment
    // to be gone.
    EXPECT_TRUE(w.waitFor([&] { return webtest::processGroup(host).empty(); }, 30000));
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
                         "--no-pings --disable-breakpad --log-level=3")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::QtWebEngine::chromiumFlags(c.existing, c.root), c.expected)
            << c.existing << " root " << c.root;
}

}  // namespace
