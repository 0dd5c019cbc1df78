// The clock tower window's media panel, news ticker and lotto, on a window that runs their
// load-step parts in order, with the media, desktop and feed doubles (the real players and
// the real feed service have tests of their own), in virtual time.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "chimes/LottoDraw.h"
#include "chimes/MediaAddresses.h"
#include "chimes/NewsTickerText.h"
#include "chimes/TolvaneMedia.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptedDesktop.h"
#include "platform/feed/Feeds.h"
#include "platform/feed/ScriptedFeeds.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/net/QtNetwork.h"
#include "support/FormTestBed.h"

using namespace tolvane;
using chimes::TolvaneMedia;

namespace {

// Drives the clock tower window with button clicks and steps of virtual time, and checks what its
// controls, the logs of the doubles and the drawn pixels show afterwards. MediaWindow supplies the
// load step that the window tests depend on. Bed wires the doubles in and sets the shared media
// addresses; a test adjusts the doubles first, then calls open(), because loading already creates
// the players and settles whether to fetch the feed. The ticker text, lotto and picture helpers
// are also called directly, without a window. The addresses and the program folder are
// process-wide, so changes to them must be undone before the next test.
class MediaWindow : public TolvaneMedia {
  public:
    // Sizes are in twips, 15 to the pixel here, so the window measures 1001 by 830 pixels. The
    // ticker's starting x of 1001 and the screenshot's size both follow from this line.
    explicit MediaWindow(ui::FormContext& ctx) : TolvaneMedia(ctx, "Tolvane") {
        Move(0, 0, 15015, 12450);
    }

  private:
    // Runs while the form is being shown. The last call either fetches the feed or reports being
    // offline, so both outcomes can be checked as soon as open() returns.
    void Form_Load() override {
        mediaLoadTimersAndPlugin();
        mediaLoadStationPicture();
        seedLottoRandom();
        tickerOnlineDecision();
    }
};

// Serves as the key under which the scripted feeds look up a document, so the address that is set
// and the key must be the same text.
const char* kFeed = "http://127.0.0.1:1/feed.xml";

// Puts the items in as raw markup, without escaping, which lets a test pass an empty or title-less
// item. The channel title "x" never shows up in the expected ticker texts: their heading comes
// from the feedTitle setting.
std::string rss(const std::string& items) {
    return "<rss><channel><title>x</title>" + items + "</channel></rss>";
}

// Holds the form bed and its doubles for one test. Member order matters: `feeds` takes the address
// of `bed.loop`, so `bed` has to be declared before it.
struct Bed {
    Bed() {
        bed.services.media = &media;
        bed.services.desktop = &desktop;
        bed.services.feeds = &feeds;
        bed.services.network = &network;
        // Fixes the answer to the online question, so that the result does not depend on the
        // machine's own connection. A test of the offline case overrides it again before open().
        network.setOnlineOverride(true);
        saved = chimes::mediaAddresses();
        chimes::mediaAddresses().feedTitle = "World";
        chimes::mediaAddresses().feedUrl = kFeed;
        feeds.documents[kFeed] = rss("<item><title>A</title></item><item><title>B</title></item>");
    }
    // Puts back the whole settings object, so a test may change further addresses through the
    // reference without saving them itself.
    ~Bed() { chimes::mediaAddresses() = saved; }
    MediaWindow& open() { return bed.forms.show<MediaWindow>(); }

    chimes::MediaAddresses saved;
    test::FormTestBed bed;
    platform::ScriptedMedia media;
    platform::ScriptedDesktop desktop;
    platform::ScriptedFeeds feeds{&bed.loop};
    platform::QtNetwork network;
};

}  // namespace

// Checks the ticker's pure functions at the values where rounding or a strict comparison decides
// the result.
TEST(NewsTickerText, TextMeasuresAndScroll) {
    EXPECT_EQ(chimes::tickerText("World", {"A", "B"}, 10), "World: ...  A  ...  B      ");
    EXPECT_EQ(chimes::tickerText("World", {}, 10), "World:     ");
    // The blanks at the end number half the speed, with halves rounded to the even number: speed 1
    // gives 0.5 and so 0, 3 gives 1.5 and so 2, 5 gives 2.5 and so 2, 7 gives 3.5 and so 4.
    struct Blanks {
        int speed;
        std::size_t blanks;
    } blanks[] = {{10, 5}, {0, 0}, {1, 0}, {3, 2}, {5, 2}, {7, 4}};
    for (const Blanks& b : blanks)
        EXPECT_EQ(chimes::tickerText("T", {}, b.speed), "T:" + std::string(b.blanks, ' '))
            << b.speed;
    // The 16 pixel icon is centred in the given height: (39 - 16) / 2 = 11.5.
    EXPECT_EQ(chimes::tickerIconTop(39), 12);  // 11.5 goes to the even 12
    EXPECT_EQ(chimes::tickerIconTop(41), 12);  // 12.5 goes to 12 too
    EXPECT_EQ(chimes::tickerIconTop(16), 0);
    // The text's width plus 270 twips, which is 18 pixels.
    EXPECT_EQ(chimes::tickerStripWidthTwips(1500), 1770);
    // The reload is strict: exactly at minus the width there is none yet.
    int x = -90;
    // The step comes first and the comparison after it: -90 becomes -100, which is not below -100.
    // The second call reaches -110 and so asks for the reload.
    EXPECT_FALSE(chimes::tickerStep(x, 10, 100));
    EXPECT_EQ(x, -100);
    EXPECT_TRUE(chimes::tickerStep(x, 10, 100));
}

// Follows one full pass of the text: load, entry at the strip's right edge, exit on the left, and
// the fetch that starts the next pass.
TEST(TolvaneMedia, OnlineLoadFetchesTheFeedAndScrollsItFromTheRight) {
    Bed b;
    auto& w = b.open();
    EXPECT_EQ(b.feeds.fetched, (std::vector<std::string>{kFeed}));
    EXPECT_EQ(w.tickerSpeed, 10);
    EXPECT_EQ(w.txtFeed.Text(), "World");
    EXPECT_EQ(w.txtURL.Text(), kFeed);
    EXPECT_EQ(w.tickerTextShown, "World: ...  A  ...  B      ");
    EXPECT_EQ(w.tickerX, 1001);
    EXPECT_TRUE(w.timMessage.Enabled());
    EXPECT_FALSE(w.picTicker.Visible());
    // Measured at run time because the width depends on the installed font; the tick counts below
    // are derived from it instead of being fixed numbers.
    const int textPx = static_cast<int>(std::lround(w.picMessage.TextWidth(w.tickerTextShown)));
    EXPECT_EQ(w.picMessage.Width(), textPx * 15 + 270);
    const int stripPx = textPx + 18;

    // Each tick copies the strip at tickerX, then steps 10 to the left: the window is 1001
    // pixels wide and the ticker strip 531, so the text comes in after 47 ticks.
    b.bed.advance(200);
    EXPECT_EQ(w.tickerX, 991);
    b.bed.advance(200 * 49);
    EXPECT_EQ(w.tickerX, 501);  // the 50th copy went to x 511
    const QImage& shown = w.picTicker.pixels();
    EXPECT_EQ(shown.pixelColor(505, 20), QColor(128, 0, 0));      // right of it: still background
    EXPECT_NE(shown.pixelColor(511 + 8, 20), QColor(128, 0, 0));  // the feed icon, rows 12..27
    EXPECT_EQ(shown.pixelColor(511 + 8, 5), QColor(128, 0, 0));

    // The text has left when tickerX < -stripPx; then the feed is fetched again, and not before.
    const int ticksToReload = (1001 + stripPx) / 10 + 1;
    // 50 ticks have already run, so this stops one tick short of the reload.
    b.bed.advance(200LL * (ticksToReload - 51));
    EXPECT_EQ(b.feeds.fetched.size(), 1u);
    EXPECT_EQ(w.tickerX, 1001 - 10 * (ticksToReload - 1));
    // Replaced while the old text is still running; the new title can only appear through the
    // second fetch.
    b.feeds.documents[kFeed] = rss("<item><title>C</title></item>");
    b.bed.advance(200);
    EXPECT_EQ(b.feeds.fetched.size(), 2u);
    // The reloading tick leaves x at the starting position itself, not one step to the left of it.
    EXPECT_EQ(w.tickerX, 1001);
    EXPECT_EQ(w.tickerTextShown, "World: ...  C      ");

    // The strip's buttons show and hide it; scrolling goes on either way.
    w.Command2.Click();
    EXPECT_TRUE(w.picTicker.Visible());
    w.Command10.Click();
    EXPECT_FALSE(w.picTicker.Visible());
    b.bed.advance(200);
    EXPECT_EQ(w.tickerX, 991);
    EXPECT_FALSE(b.bed.forms.failed()) << b.bed.forms.fatalError();
}

// A fetch that yields nothing usable still gives a ticker text and a running timer. In the
// malformed case the complete title "A" is dropped too, whereas an item without a title costs only
// that item.
TEST(TolvaneMedia, FeedFailuresLeaveTheTitleAndBlanks) {
    struct Case {
        const char* what;
        std::string document;  // empty: not reachable
        std::string text;
    } cases[] = {
        {"no items", rss(""), "World:     "},
        {"malformed", "<rss><item><title>A</title>", "World:     "},
        {"an item without a title", rss("<item><title>A</title></item><item/>"),
         "World: ...  A      "},
        {"not reachable", "", "World:     "},
    };
    for (const Case& c : cases) {
        // A new window for every case, since the text under test is the one made by the load step.
        Bed b;
        if (c.document.empty())
            b.feeds.documents.clear();
        else
            b.feeds.documents[kFeed] = c.document;
        auto& w = b.open();
        EXPECT_EQ(w.tickerTextShown, c.text) << c.what;
        EXPECT_TRUE(w.timMessage.Enabled()) << c.what;
    }
}

// Shows that fetching blocks the program: the scripted delay moves virtual time on while no timer
// gets its turn.
TEST(TolvaneMedia, AFetchHoldsEveryTimerOfTheProgram) {
    Bed b;
    b.feeds.holdMs = 3000;
    auto& w = b.open();
    EXPECT_EQ(b.bed.loop.monotonicMs(), 3000);  // the load step waited for the feed
    int ticks = 0;
    // At one tick a second, 60 would be due in the minute below. A pass takes over 100 ticks of
    // 200 ms, so more than 20 s, and its closing fetch takes 3 s out of the count.
    ui::Timer other{w, "other", 1000};
    other.onTimer([&] { ++ticks; });
    // A pass of the text ends in a fetch that holds the loop: the other timer's ticks in
    // those 3 s are lost, one comes late.
    b.bed.advance(60'000);
    EXPECT_LT(ticks, 60);
    EXPECT_GT(b.feeds.fetched.size(), 1u);
}

// Being offline greys out labels and text boxes but leaves buttons, frames and picture boxes
// enabled, so the panel can still be operated.
TEST(TolvaneMedia, OfflineShowsTheMessageAndDisablesLabelsAndTextBoxes) {
    Bed b;
    b.network.setOnlineOverride(false);
    auto& w = b.open();
    ASSERT_EQ(b.bed.messages.shown().size(), 1u);
    const auto& box = b.bed.messages.last();
    EXPECT_EQ(box.text,
              "You're not connected to the internet, This means the radio and RSS Feed will not "
              "function.Press OK to Continue!");
    EXPECT_EQ(box.icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(box.buttons, platform::MsgButtons::OK);
    EXPECT_EQ(box.title, "TOLVANEGPSTime");
    EXPECT_TRUE(b.feeds.fetched.empty());
    EXPECT_EQ(w.tickerSpeed, 0);
    EXPECT_FALSE(w.oneq.Enabled());
    EXPECT_FALSE(w.txtURL.Enabled());
    EXPECT_TRUE(w.Command16.Enabled());
    EXPECT_TRUE(w.Frame1.Enabled());
    EXPECT_TRUE(w.picTicker.Enabled());
    b.bed.advance(10'000);
    // Checked only after ten seconds of virtual time, when the ticker's timer has had many chances
    // to run.
    EXPECT_FALSE(w.timMessage.Enabled());
    // Buttons still work: a station plays, the lotto draws into the greyed labels.
    w.Command16.Click();
    EXPECT_TRUE(b.media.players.at(0)->isPlaying());
    w.cmd659.Click();
    EXPECT_TRUE(w.oneq.Visible());
    EXPECT_FALSE(w.oneq.Enabled());
}

// The exact log fixes the order of calls for a station: stop the player, set the address, play,
// then stop the plugin's playlist. The stop comes first even when nothing was playing yet.
TEST(TolvaneMedia, StationsStopPlaySetTheLogoAndStopThePlugin) {
    Bed b;
    // A reference to the shared settings, not a copy, so the station buttons see these addresses.
    auto& m = chimes::mediaAddresses();
    m.lbc = "http://127.0.0.1:1/lbc";
    m.talkRadio = "http://127.0.0.1:1/talk";
    auto& w = b.open();
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_TRUE(w.Picture10.Visible());
    EXPECT_FALSE(w.Picture9.Visible());
    ASSERT_TRUE(w.vlcControl);
    // Drops the entries made while loading, so the comparison below covers the three clicks alone.
    b.media.log.clear();
    w.Command45.Click();  // a station with a logo
    EXPECT_TRUE(w.Picture9.Visible());
    w.Command16.Click();  // one without: the first is stopped before the new address
    EXPECT_FALSE(w.Picture9.Visible());
    w.Command11.Click();
    EXPECT_EQ(b.media.log, (std::vector<std::string>{
                               "#1 stop", "#1 url=http://127.0.0.1:1/talk", "#1 play",
                               "P1 playlist.stop", "#1 stop", "#1 url=http://127.0.0.1:1/lbc",
                               "#1 play", "P1 playlist.stop", "#1 stop", "P1 playlist.stop"}));
    EXPECT_FALSE(w.WindowsMediaPlayer1.isPlaying());
    EXPECT_TRUE(w.Picture10.Visible());
}

// Hiding the panel or the player's screen changes visibility only; the station started by
// Command18 has to survive each of these clicks.
TEST(TolvaneMedia, PanelAndPlayerScreenShowAndHideWhilePlaybackGoesOn) {
    Bed b;
    auto& w = b.open();
    EXPECT_FALSE(w.Timer12.Enabled());
    EXPECT_FALSE(w.Timer14.Enabled());
    w.Command34.Click();
    EXPECT_TRUE(w.Frame1.Visible());
    EXPECT_TRUE(w.Picture11.Visible());
    w.Command18.Click();
    w.Command4.Click();
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_TRUE(w.WindowsMediaPlayer1.isPlaying());
    w.Command34.Click();
    EXPECT_TRUE(w.Frame1.Visible());
    EXPECT_TRUE(w.WindowsMediaPlayer1.isPlaying());
    EXPECT_FALSE(w.WindowsMediaPlayer1.Visible());
    w.Command7.Click();
    EXPECT_TRUE(w.WindowsMediaPlayer1.Visible());
    w.Command8.Click();
    EXPECT_FALSE(w.WindowsMediaPlayer1.Visible());
    EXPECT_TRUE(w.WindowsMediaPlayer1.isPlaying());
}

// Checks that every button hands its own address to the desktop, in the order clicked. Comparing
// the whole list also catches a button that opens twice or not at all.
TEST(TolvaneMedia, LinkButtonsOpenTheirAddressesInTheBrowser) {
    Bed b;
    auto& w = b.open();
    const auto& a = chimes::mediaAddresses();
    struct Case {
        ui::CommandButton& button;
        const char* caption;
        std::string address;
    } cases[] = {
        {w.Command23, "SKY NEWS", a.skyNews},
        {w.Command24, "NEWS18", a.news18},
        {w.Command28, "GB NEWS", a.gbNews},
        {w.Command29, "TALK TV", a.talkTv},
        {w.Command32, "NASA TV", a.nasaTv},
        {w.Command35, "ABC NEWS", a.abcNews},
        {w.Command37, "90s", a.nineties},
        {w.Command39, "POP HITS", a.popHits},
        {w.Command40, "ABC7", a.abc7},
        {w.Command43, "FOX NEWS 247", a.foxNews},
        {w.Command44, "HOUSE", a.house},
        {w.Command12, "Tolvane Behind The Scenes.Requires VLC Media Player", a.behindTheScenes},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(c.button.Caption(), c.caption);
        c.button.Click();
        expected.push_back(c.address);
    }
    w.Command9.Click();
    expected.push_back(a.talkShow);
    EXPECT_EQ(b.desktop.opened, expected);
    // The log's last entry still dates from loading, so no click has reached a player or the
    // plugin.
    EXPECT_TRUE(b.media.log.back().find("created") != std::string::npos);  // nothing played
}

// With no plugin, vlcControl stays null and vlcError keeps the reason. The station and turn-off
// clicks stop the plugin when there is one, so here they must get by without it.
TEST(TolvaneMedia, WithoutThePluginTheWindowGoesOn) {
    Bed b;
    b.media.pluginFailure = "libvlc (libvlc.so.5) could not be loaded";
    auto& w = b.open();
    EXPECT_FALSE(w.vlcControl);
    EXPECT_NE(w.vlcError.find("could not be loaded"), std::string::npos);
    w.Command46.Click();
    w.Command11.Click();
    EXPECT_FALSE(w.WindowsMediaPlayer1.isPlaying());
    EXPECT_FALSE(b.bed.forms.failed()) << b.bed.forms.fatalError();
}

TEST(Lotto, SevenDistinctNumbersFrom1To59OverManySeededDraws) {
    RandomGenerator r;
    // A negative argument reseeds the generator, which makes the run repeatable.
    r.rnd(-7);
    std::set<int> seen;
    for (int draw = 0; draw < 5000; ++draw) {
        const auto n = chimes::drawLotto(r);
        std::set<int> distinct(n.begin(), n.end());
        ASSERT_EQ(distinct.size(), 7u) << draw;
        for (int v : n) {
            ASSERT_GE(v, 1);
            ASSERT_LE(v, 59);
        }
        seen.insert(n.begin(), n.end());
    }
    // 35,000 numbers are drawn, about 593 for each of the 59 values, so a value that never appears
    // points to a range that is cut short.
    EXPECT_EQ(seen.size(), 59u);  // every number comes up
}

// Distinguishes redrawing the whole set from replacing only the repeated number, which would also
// give seven distinct numbers but not these.
TEST(Lotto, ASetWithARepeatIsDrawnAgainWhole) {
    // Find a seed whose first seven numbers repeat one; the draw must give the next seven.
    for (int seed = 1; seed < 10000; ++seed) {
        RandomGenerator r;
        r.rnd(-seed);
        std::vector<int> first;
        for (int i = 0; i < 7; ++i) first.push_back(chimes::Rand(1, 59, r));
        // Without a repeat, drawLotto would keep this first set, and the seed shows nothing.
        if (std::set<int>(first.begin(), first.end()).size() == 7) continue;
        std::vector<int> second;
        for (int i = 0; i < 7; ++i) second.push_back(chimes::Rand(1, 59, r));
        // A repeat in the second set as well would call for a third one, so such a seed is passed
        // over.
        if (std::set<int>(second.begin(), second.end()).size() != 7) continue;
        // Started from the same seed, so it yields the same fourteen numbers. The comparison is in
        // draw order; a sorted result would fail.
        RandomGenerator again;
        again.rnd(-seed);
        const auto n = chimes::drawLotto(again);
        EXPECT_EQ(std::vector<int>(n.begin(), n.end()), second) << seed;
        return;
    }
    FAIL() << "no seed with a repeat";
}

TEST(Lotto, RandCaptionsAndTheWindowsLabels) {
    RandomGenerator r;
    r.rnd(-1);
    // Copied after seeding, so the copy reveals the value that the next Rand call will use without
    // consuming it from `r`.
    RandomGenerator copy = r;
    const double u = copy.rnd();
    // Scales a fraction to the range: 0.5 would give floor(29.5) + 1 = 30, and a value just below
    // 1 gives 59.
    EXPECT_EQ(chimes::Rand(1, 59, r), static_cast<int>(std::floor(59 * u)) + 1);
    EXPECT_THROW(chimes::Rand(-32768, 32767, r), ui::RuntimeError);  // 65536 is no 16-bit span
    EXPECT_EQ(chimes::lottoCaption(7), " 7");
    EXPECT_EQ(chimes::lottoCaption(59), " 59");

    Bed b;
    auto& w = b.open();
    EXPECT_FALSE(w.oneq.Visible());
    w.cmd659.Click();
    // In the order of lottoNumbers, so that index i pairs each label with its number.
    ui::Label* labels[] = {&w.oneq, &w.twoq, &w.threeq, &w.fourq, &w.fiveq, &w.sixq, &w.sevenq};
    std::set<int> shown;
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(labels[i]->Visible());
        EXPECT_EQ(labels[i]->Caption(), chimes::lottoCaption(w.lottoNumbers[i]));
        shown.insert(w.lottoNumbers[i]);
    }
    EXPECT_EQ(shown.size(), 7u);
    EXPECT_EQ(w.sevenq.ForeColor(), ui::RGB(255, 128, 128));
    EXPECT_EQ(w.fiveq.Left(), 1920);
    EXPECT_EQ(w.fiveq.Top(), 480);
}

// Paths starting with ":/" come from Qt's built-in resources, the others from the program's folder
// on disk.
TEST(RadioPictures, BuiltInAndBesideTheProgramInTheirSizes) {
    struct Case {
        std::string path;
        int width, height;
    } cases[] = {
        {":/radio/cabinet.png", 961, 521},
        {":/radio/station.png", 391, 185},
        {":/radio/caption.png", 97, 23},
        {":/radio/feedicon.png", 16, 16},
        {chimes::programFolder() + "/untitled.bmp", 961, 521},
        {chimes::programFolder() + "/talkradiouk.bmp", 239, 145},
        {chimes::programFolder() + "/classicfm.bmp", 239, 145},
        {chimes::programFolder() + "/jazz 247.bmp", 239, 145},
    };
    for (const Case& c : cases) {
        QImage img(QString::fromStdString(c.path));
        ASSERT_FALSE(img.isNull()) << c.path;
        EXPECT_EQ(img.size(), QSize(c.width, c.height)) << c.path;
        if (c.path.ends_with(".bmp")) {
            QFile f(QString::fromStdString(c.path));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Reads the file itself because a loaded QImage need not keep the depth it was stored
            // in. In a BMP, the bits per pixel are a little-endian 16-bit field at offset 28, so
            // its low byte is head[28].
            const QByteArray head = f.read(30);
            EXPECT_TRUE(head.startsWith("BM")) << c.path;
            EXPECT_EQ(static_cast<unsigned char>(head[28]), 24) << c.path;  // bits per pixel
        }
    }
}

TEST(RadioPictures, MissingFilesLeaveTheWindowWorking) {
    QTemporaryDir empty;
    // Set before the window opens, so that the load step also finds no picture files.
    chimes::setProgramFolderForTests(empty.path().toStdString());
    Bed b;
    auto& w = b.open();
    const QImage before = w.Picture8.Picture().image();
    w.Command34.Click();  // no untitled.bmp: the built-in cabinet stays
    EXPECT_TRUE(w.Frame1.Visible());
    EXPECT_EQ(w.Picture8.Picture().image(), before);
    w.Command46.Click();  // no classicfm.bmp: the logo box shows its built-in picture
    EXPECT_TRUE(w.Picture9.Visible());
    EXPECT_TRUE(w.WindowsMediaPlayer1.isPlaying());
    // The folder setting outlives this test, while QTemporaryDir deletes its directory at the end
    // of the scope; later tests must not go on looking there.
    chimes::setProgramFolderForTests("");
    EXPECT_FALSE(b.bed.forms.failed()) << b.bed.forms.fatalError();
}

// The checks run with or without the variable; only the saving depends on it.
TEST(RadioPictures, PanelScreenshot) {
    // Writes the open panel to $TOLVANE_SNAPSHOT_DIR/radio.png when asked (for the README).
    const char* dir = std::getenv("TOLVANE_SNAPSHOT_DIR");
    Bed b;
    auto& w = b.open();
    w.Command34.Click();
    w.Command46.Click();
    w.cmd659.Click();
    w.Command2.Click();
    // Sixty ticks bring the text into view: the last copy is at x 1001 - 590 = 411, inside the 531
    // pixel strip.
    b.bed.advance(200 * 60);
    const QImage shot = w.snapshot();
    EXPECT_EQ(shot.size(), QSize(1001, 830));
    // The panel's cabinet shows where the panel lies (its wood, not the window's grey).
    const QColor wood = shot.pixelColor(88 + 480, 216 + 500);
    EXPECT_GT(wood.red(), wood.blue() + 40);
    if (dir) shot.save(QString::fromLocal8Bit(dir) + "/radio.png");
}
