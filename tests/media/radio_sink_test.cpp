// The radio on real players: the clock tower panel's station buttons pointed at loopback
// streams of generated MP3 tones, played by Qt Multimedia into a private PulseAudio null sink
// whose monitor is recorded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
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
    explicit RadioWindow(ui::FormContext& ctx) : TolvaneMedia(ctx, "Tolvane") {}
};

// Zero crossings per second of the left channel over the last `seconds` recorded: twice the
// frequency of a pure tone; 0 for silence.
double crossingsPerSecond(const std::vector<std::int16_t>& s, double seconds) {
    const std::size_t frames = s.size() / 2;
    const auto want = static_cast<std::size_t>(seconds * PulseServer::kRecordRate);
    if (frames < want) return 0;
    int crossings = 0, loud = 0;
    for (std::size_t f = frames - want + 1; f < frames; ++f) {
        const int a = s[2 * (f - 1)], b = s[2 * f];
        if ((a < 0) != (b < 0)) ++crossings;
        if (std::abs(b) > 1000) ++loud;
    }
    return loud > static_cast<int>(want / 4) ? crossings / seconds : 0;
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
