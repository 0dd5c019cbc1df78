// The radio and the media player on real players: the clock tower panel's station buttons
// pointed at loopback streams of generated MP3 tones, and the program's own beep and alarm
// tune, played by Qt Multimedia into a private PulseAudio null sink whose monitor is recorded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chimes/MediaAddresses.h"
#include "chimes/TolvaneMedia.h"
#include "platform/media/QtMedia.h"
#include "platform/media/VlcPlugin.h"
#include "support/FormTestBed.h"
#include "support/HttpServer.h"
#include "support/Peers.h"
#include "support/PulseServer.h"

using namespace tolvane;
using tolvane::testing::HttpServer;
using tolvane::testing::PulseServer;

namespace {

class RadioWindow : public chimes::TolvaneMedia {
  public:
    // At the clock tower's size, so that every button lies inside the window.
    explicit RadioWindow(ui::FormContext& ctx) : TolvaneMedia(ctx, "Tolvane") {
        Move(0, 0, 15015, 12450);
    }
};

// Zero crossings per second of the left channel over sample frames [begin, end): twice the
// frequency of a pure tone, taken from the median spacing of its crossings; 0 for silence,
// and for a stretch of which no more than `loudShare` is audible. A crossing is counted only
// when the signal goes from below -1000 to above 1000 or back, and the median leaves out the
// few milliseconds at each join of the repeated tone file (a short quiet, with faint ringing
// far above the tone) that would otherwise move a quarter second's count out of range.
double crossingRate(const std::vector<std::int16_t>& s, std::size_t begin, std::size_t end,
                    double loudShare) {
    int side = 0, loud = 0;
    std::vector<std::size_t> at;
    for (std::size_t f = begin; f < end; ++f) {
        const int v = s[2 * f];
        if (std::abs(v) > 1000) ++loud;
        const int now = v > 1000 ? 1 : v < -1000 ? -1 : 0;
        if (now == 0 || now == side) continue;
        if (side != 0) at.push_back(f);
        side = now;
    }
    if (loud <= loudShare * static_cast<double>(end - begin) || at.size() < 3) return 0;
    std::vector<std::size_t> gaps;
    for (std::size_t i = 1; i < at.size(); ++i) gaps.push_back(at[i] - at[i - 1]);
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return double(PulseServer::kRecordRate) / double(gaps[gaps.size() / 2]);
}

// The crossing rate over the last `seconds` recorded.
double crossingsPerSecond(const std::vector<std::int16_t>& s, double seconds,
                          double loudShare = 0.25) {
    const std::size_t frames = s.size() / 2;
    const auto want = static_cast<std::size_t>(seconds * PulseServer::kRecordRate);
    if (frames < want) return 0;
    return crossingRate(s, frames - want, frames, loudShare);
}

// Seconds from the first to the last audible sample (magnitude 1000 or more) of the
// recording from sample frame `from` on; 0 when none is audible.
double audibleSpanFrom(const std::vector<std::int16_t>& s, std::size_t from) {
    const std::size_t frames = s.size() / 2;
    std::size_t first = frames, last = 0;
    for (std::size_t f = from; f < frames; ++f) {
        if (std::abs(s[2 * f]) < 1000) continue;
        first = std::min(first, f);
        last = f;
    }
    return first < frames ? double(last - first) / PulseServer::kRecordRate : 0;
}

// Seconds from sample frame `from` to the end of the last tenth of a second in which the low
// (440 Hz) or the high (880 Hz) tone is heard; 0 when it is not heard after `from`.
double toneHeardUntil(const std::vector<std::int16_t>& s, std::size_t from, bool high) {
    const std::size_t frames = s.size() / 2;
    const std::size_t window = PulseServer::kRecordRate / 10, step = window / 2;
    double until = 0;
    for (std::size_t start = from; start + window <= frames; start += step) {
        // Heard through most of the tenth, not only in a part of it.
        const double perSecond = crossingRate(s, start, start + window, 0.75);
        const bool heard =
            high ? perSecond > 1680 && perSecond < 1840 : perSecond > 800 && perSecond < 960;
        if (heard) until = double(start + window - from) / PulseServer::kRecordRate;
    }
    return until;
}

// Whether the recording's last `seconds` are silent.
bool silentAtEnd(const std::vector<std::int16_t>& s, double seconds) {
    const std::size_t frames = s.size() / 2;
    const auto want = static_cast<std::size_t>(seconds * PulseServer::kRecordRate);
    if (frames < want) return false;
    for (std::size_t f = frames - want; f < frames; ++f)
        if (std::abs(s[2 * f]) >= 1000) return false;
    return true;
}

std::string fileBytes(const char* path) {
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// A private sound server recorded from the start, the process's players pointed at it, and
// a loopback server with two endless radio streams of the test tones.
struct SinkBed {
    SinkBed() {
        if (!pulse.start() || !http.start()) return;
        // Before any player exists in this process: every player here uses the test's server.
        setenv("PULSE_SERVER", pulse.serverString().c_str(), 1);
        if (!pulse.startRecording()) return;
        // A sound server and recorder just started lose the first second or two of what is
        // played on a loaded machine; the tests measure the players on a settled server.
        bed.services.media = &media;
        if (!recordMore(2.5)) return;
        http.route("/low", HttpServer::Response::endless(
                               "audio/mpeg", fileBytes(TOLVANE_TEST_MEDIA_DIR "/tone440.mp3")));
        http.route("/high", HttpServer::Response::endless(
                                "audio/mpeg", fileBytes(TOLVANE_TEST_MEDIA_DIR "/tone880.mp3")));
        // A station whose stream ends: the low tone once (4 s), then the server closes it.
        http.route("/ended", HttpServer::Response::ok(
                                 "audio/mpeg", fileBytes(TOLVANE_TEST_MEDIA_DIR "/tone440.mp3")));
        saved = chimes::mediaAddresses();
        chimes::mediaAddresses().lbc = http.url("/low");
        chimes::mediaAddresses().heart = http.url("/high");
        chimes::mediaAddresses().capital = http.url("/ended");
        ready = true;
    }
    ~SinkBed() {
        pulse.stopRecording();
        if (ready) chimes::mediaAddresses() = saved;
        unsetenv("PULSE_SERVER");
    }
    // Whether the 440 Hz (low) or 880 Hz (high) tone is heard now, throughout the last quarter
    // of a second: half of that of the high tone and half silence cross zero as often as the
    // low tone, so a tone that is heard only in part of it is not taken for the other one.
    bool hears(bool high) {
        const double c = crossingsPerSecond(pulse.recordedSamples(), 0.25, 0.75);
        return high ? c > 1680 && c < 1840 : c > 800 && c < 960;
    }
    std::size_t recordedFrames() { return pulse.recordedSamples().size() / 2; }
    // Waits until `seconds` more have been recorded.
    bool recordMore(double seconds) {
        const std::size_t until =
            recordedFrames() + static_cast<std::size_t>(seconds * PulseServer::kRecordRate);
        return tolvane::testing::pumpUntil(
            bed.loop, [&] { return recordedFrames() >= until; }, 15000);
    }

    bool ready = false;
    PulseServer pulse;
    HttpServer http;
    chimes::MediaAddresses saved;
    test::FormTestBed bed;
    platform::QtMedia media{platform::kLibVlcName, {"--aout=adummy", "--vout=vdummy"}};
};

// A double click as the window system delivers it: press, release, then a press reported as
// a double click, and its release (two clicks for a push button).
void doubleClick(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::mouseDClick(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}

QPushButton* screenButton(ui::MediaPlayerControl& player, const QString& text) {
    for (QPushButton* b : player.widget()->findChildren<QPushButton*>())
        if (b->text().contains(text)) return b;
    return nullptr;
}

QString screenStatus(ui::MediaPlayerControl& player) {
    const auto labels = player.widget()->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.front()->text();
}

}  // namespace

TEST(RadioOnNullSink, StationsPlaySwitchAndTurnOff) {
    PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    // Before any player exists in this process: every player here uses the test's server.
    setenv("PULSE_SERVER", pulse.serverString().c_str(), 1);
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    HttpServer http;
    ASSERT_TRUE(http.start());
    http.route("/low.mp3",
               HttpServer::Response::file(TOLVANE_TEST_MEDIA_DIR "/tone440.mp3", "audio/mpeg"));
    http.route("/high.mp3",
               HttpServer::Response::file(TOLVANE_TEST_MEDIA_DIR "/tone880.mp3", "audio/mpeg"));
    const chimes::MediaAddresses saved = chimes::mediaAddresses();
    chimes::mediaAddresses().lbc = http.url("/low.mp3");
    chimes::mediaAddresses().heart = http.url("/high.mp3");

    test::FormTestBed bed;
    platform::QtMedia media(platform::kLibVlcName, {"--aout=adummy", "--vout=vdummy"});
    bed.services.media = &media;
    auto& w = bed.forms.get<RadioWindow>();
    auto heard = [&](double low, double high) {
        const double c = crossingsPerSecond(pulse.recordedSamples(), 0.25);
        return c > low && c < high;
    };

    w.Command16.Click();  // LBC London: the 440 Hz stream
    EXPECT_EQ(w.WindowsMediaPlayer1.URL(), http.url("/low.mp3"));
    EXPECT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return heard(800, 960); }, 15000))
        << pulse.logText();
    EXPECT_EQ(http.hits("/low.mp3"), 1);

    w.Command17.Click();  // Heart UK: the first stops, the 880 Hz stream plays
    EXPECT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return heard(1680, 1840); }, 15000));
    EXPECT_TRUE(w.WindowsMediaPlayer1.isPlaying());

    w.Command11.Click();  // Turn Off Radio
    EXPECT_FALSE(w.WindowsMediaPlayer1.isPlaying());
    EXPECT_TRUE(tolvane::testing::pumpUntil(
        bed.loop, [&] { return crossingsPerSecond(pulse.recordedSamples(), 0.25) == 0; }, 10000));
    pulse.stopRecording();
    chimes::mediaAddresses() = saved;
    unsetenv("PULSE_SERVER");
}

// A sound played again and again through one player sounds whole every time: the same
// address set again on a player that has finished plays it from its start to its end. A stop
// while a sound plays silences it at once, and the next play starts it from its start.
TEST(MediaOnNullSink, EveryPlayOfTheBeepAndTheAlarmTuneSoundsWhole) {
    SinkBed b;
    ASSERT_TRUE(b.ready) << b.pulse.why();
    auto player = b.media.createPlayer();
    struct Case {
        const char* file;
        int times;
        double seconds;    // audible length of the whole sound
        double stopAfter;  // when above 0: stopped once this much has been heard
    } cases[] = {
        {TOLVANE_BINARY_DIR "/beep.mp3", 10, 0.30, 0},
        {TOLVANE_BINARY_DIR "/1.mp3", 1, 4.60, 1.0},
        {TOLVANE_BINARY_DIR "/1.mp3", 2, 4.60, 0},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i) {
            const std::size_t from = b.recordedFrames();
            player->setUrl(c.file);
            player->play();
            const bool started = player->isPlaying();
            if (c.stopAfter > 0) {
                ASSERT_TRUE(tolvane::testing::pumpUntil(
                    b.bed.loop,
                    [&] { return audibleSpanFrom(b.pulse.recordedSamples(), from) >= c.stopAfter; },
                    15000))
                    << c.file << ": not heard before the stop";
                player->stop();
                EXPECT_FALSE(player->isPlaying()) << c.file;
                // Silent after the stop, well before the sound's end.
                EXPECT_TRUE(tolvane::testing::pumpUntil(
                    b.bed.loop, [&] { return silentAtEnd(b.pulse.recordedSamples(), 0.5); }, 15000))
                    << c.file << ": still heard after the stop";
                EXPECT_LT(audibleSpanFrom(b.pulse.recordedSamples(), from), c.seconds - 1.0)
                    << c.file << ": played on after the stop";
                continue;
            }
            // Whole, and over: the sound's length heard, then a quiet spell after it, and the
            // player no longer playing.
            const bool whole = tolvane::testing::pumpUntil(
                b.bed.loop,
                [&] {
                    const auto s = b.pulse.recordedSamples();
                    return audibleSpanFrom(s, from) >= c.seconds && silentAtEnd(s, 0.3) &&
                           !player->isPlaying();
                },
                15000);
            EXPECT_TRUE(whole) << c.file << " play " << i + 1 << ": heard "
                               << audibleSpanFrom(b.pulse.recordedSamples(), from) << " s"
                               << "; playing after the play: " << started
                               << ", now: " << player->isPlaying() << "; "
                               << double(b.recordedFrames() - from) / PulseServer::kRecordRate
                               << " s recorded since the play";
        }
    }
}

// A long sound sounds without gaps, and ends on time, while the program's event loop is slow:
// each pass of it here takes 150 ms of work (a window that is slow to paint on a busy machine).
// The samples must reach the sound server ahead of time in large bites, not a few hundredths
// of a second per pass, or the server runs dry between passes and the sound is stretched.
TEST(MediaOnNullSink, ALongSoundIsNotStretchedByASlowEventLoop) {
    SinkBed b;
    ASSERT_TRUE(b.ready) << b.pulse.why();
    auto player = b.media.createPlayer();
    QTimer slowPass;
    QObject::connect(&slowPass, &QTimer::timeout, [] {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 150) {
        }
    });
    slowPass.start(0);
    const std::size_t from = b.recordedFrames();
    player->setUrl(TOLVANE_BINARY_DIR "/1.mp3");
    player->play();
    const bool over = tolvane::testing::pumpUntil(
        b.bed.loop,
        [&] { return !player->isPlaying() && silentAtEnd(b.pulse.recordedSamples(), 0.3); }, 30000);
    slowPass.stop();
    const double heard = audibleSpanFrom(b.pulse.recordedSamples(), from);
    EXPECT_TRUE(over) << "still playing; heard " << heard << " s";
    // The whole 4.6 s, and not much more: gaps of silence inside it would lengthen it.
    EXPECT_GE(heard, 4.6);
    EXPECT_LT(heard, 5.2);
}

// The player's own Play button after "Turn Off Radio" plays the last station again: a station
// still on the air, and one whose stream had ended (gone off the air, the connection dropped)
// before the radio was turned off.
TEST(RadioOnNullSink, ThePlayersPlayButtonAfterTurnOffPlaysTheLastStationAgain) {
    SinkBed b;
    ASSERT_TRUE(b.ready) << b.pulse.why();
    auto& w = b.bed.forms.show<RadioWindow>();
    w.Command34.Click();  // Classic Radio: the panel with the station buttons
    w.Command7.Click();   // Media Player Visible On, to reach the player's own buttons
    QPushButton* play = screenButton(w.WindowsMediaPlayer1, QStringLiteral("Play"));
    ASSERT_NE(play, nullptr);
    struct Case {
        const char* what;
        ui::CommandButton& station;
        bool ends;  // the stream ends by itself
    } cases[] = {
        {"a station on the air", w.Command16, false},
        {"a station whose stream ended", w.Command18, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(c.station.widget(), Qt::LeftButton);
        ASSERT_TRUE(tolvane::testing::pumpUntil(
            b.bed.loop, [&] { return b.hears(false); }, 15000));
        if (c.ends) {  // the whole 4 s tone, then the silence after the stream's end
            ASSERT_TRUE(tolvane::testing::pumpUntil(
                b.bed.loop, [&] { return silentAtEnd(b.pulse.recordedSamples(), 1.0); }, 15000));
        }
        w.Command11.Click();  // Turn Off Radio
        ASSERT_TRUE(tolvane::testing::pumpUntil(
            b.bed.loop, [&] { return silentAtEnd(b.pulse.recordedSamples(), 0.3); }, 10000));
        const int hits = b.http.hits(c.ends ? "/ended" : "/low");
        QTest::mouseClick(play, Qt::LeftButton);
        EXPECT_TRUE(tolvane::testing::pumpUntil(
            b.bed.loop, [&] { return b.hears(false); }, 15000))
            << screenStatus(w.WindowsMediaPlayer1).toStdString();
        EXPECT_FALSE(screenStatus(w.WindowsMediaPlayer1).startsWith(QStringLiteral("Cannot play")));
        // Played again from the station, not from what was left in the player.
        EXPECT_GT(b.http.hits(c.ends ? "/ended" : "/low"), hits);
        w.Command11.Click();
    }
}

// Showing the player's screen for the first time, and hiding it, while a station plays
// leaves the station playing.
TEST(RadioOnNullSink, ShowingAndHidingThePlayerScreenNeverInterruptsTheStation) {
    SinkBed b;
    ASSERT_TRUE(b.ready) << b.pulse.why();
    auto& w = b.bed.forms.show<RadioWindow>();
    w.Command16.Click();
    ASSERT_TRUE(tolvane::testing::pumpUntil(
        b.bed.loop, [&] { return b.hears(false); }, 15000));
    for (ui::CommandButton* press : {&w.Command7, &w.Command8, &w.Command7}) {
        const std::size_t from = b.recordedFrames();
        const bool show = press == &w.Command7;
        QTest::mouseClick(press->widget(), Qt::LeftButton);
        ASSERT_EQ(w.WindowsMediaPlayer1.Visible(), show) << press->Caption();
        ASSERT_TRUE(b.recordMore(1.5));
        EXPECT_TRUE(b.hears(false)) << press->Caption();
        EXPECT_FALSE(silentAtEnd(b.pulse.recordedSamples(), 0.2)) << press->Caption();
        EXPECT_GE(audibleSpanFrom(b.pulse.recordedSamples(), from), 1.4) << press->Caption();
        EXPECT_TRUE(w.WindowsMediaPlayer1.isPlaying());
        EXPECT_FALSE(screenStatus(w.WindowsMediaPlayer1).startsWith(QStringLiteral("Cannot play")));
    }
}

// "Turn Off Radio" silences a station at once, and another station replaces it at once: what
// the player had sent the sound server ahead of what is heard is not played out.
TEST(RadioOnNullSink, TurningOffOrChangingTheStationSilencesItAtOnce) {
    SinkBed b;
    ASSERT_TRUE(b.ready) << b.pulse.why();
    auto& w = b.bed.forms.show<RadioWindow>();
    struct Case {
        const char* what;
        ui::CommandButton& press;
        bool another;  // another station plays after the press
    } cases[] = {
        {"Turn Off Radio", w.Command11, false},
        {"another station", w.Command17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.Command16.Click();  // the low tone
        ASSERT_TRUE(tolvane::testing::pumpUntil(
            b.bed.loop, [&] { return b.hears(false); }, 15000));
        // Long enough for the player to have filled the sound server as far as it goes.
        ASSERT_TRUE(b.recordMore(1.5));
        const std::size_t from = b.recordedFrames();
        c.press.Click();
        ASSERT_TRUE(tolvane::testing::pumpUntil(
            b.bed.loop,
            [&] { return c.another ? b.hears(true) : silentAtEnd(b.pulse.recordedSamples(), 0.5); },
            15000));
        ASSERT_TRUE(b.recordMore(0.5));
        EXPECT_LT(toneHeardUntil(b.pulse.recordedSamples(), from, false), 0.5);
        EXPECT_EQ(w.WindowsMediaPlayer1.isPlaying(), c.another);
    }
    w.Command11.Click();
}

// A double click on a station, as a user gives it, ends with that station heard, every time.
TEST(RadioOnNullSink, ADoubleClickOnAStationEndsWithThatStationHeard) {
    SinkBed b;
    ASSERT_TRUE(b.ready) << b.pulse.why();
    auto& w = b.bed.forms.show<RadioWindow>();
    w.Command34.Click();  // Classic Radio: the panel with the station buttons
    for (int i = 0; i < 10; ++i) {
        const bool high = i % 2 == 1;
        ui::CommandButton& station = high ? w.Command17 : w.Command16;
        doubleClick(station.widget());
        ASSERT_EQ(w.WindowsMediaPlayer1.URL(), b.http.url(high ? "/high" : "/low"));
        EXPECT_TRUE(tolvane::testing::pumpUntil(
            b.bed.loop, [&] { return b.hears(high); }, 15000))
            << "double click " << i + 1 << " on " << station.Caption();
        // Still heard a moment later: not a start that then falls silent.
        ASSERT_TRUE(b.recordMore(0.5));
        EXPECT_TRUE(b.hears(high)) << "double click " << i + 1;
    }
}
