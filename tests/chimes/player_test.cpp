// The real player on a private PulseAudio server with a null sink: a chime played through
// PlaySoundResource reaches the sink, a blocking play returns after the sound's length, and
// with no server there is no device and nothing plays.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "chimes/ClockBed.h"
#include "chimes/Embed.h"
#include "platform/Services.h"
#include "platform/sound/SoundOutput.h"
#include "support/PulseServer.h"

using namespace tolvane;

namespace {

// A sound server that hangs: it takes every connection on its socket and never says a word.
// It counts the connections made to it.
class HungSoundServer {
  public:
    HungSoundServer() {
        path_ = dir_.filePath("native").toStdString();
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path_.copy(addr.sun_path, sizeof addr.sun_path - 1);
        ok_ = listener_ >= 0 &&
              ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              ::listen(listener_, 64) == 0;
        if (ok_) thread_ = std::thread([this] { serve(); });
    }
    ~HungSoundServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : held_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    bool ok() const { return ok_; }
    std::string serverString() const { return "unix:" + path_; }
    int connections() const { return connections_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            held_.push_back(fd);  // held open, never read or answered
            ++connections_;
        }
    }
    QTemporaryDir dir_;
    std::string path_;
    int listener_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::vector<int> held_;
    std::thread thread_;
};

// Waits (up to 10 s) until the server has taken at least one connection.
bool connected(platform::PulseSoundOutput& player, const HungSoundServer& server) {
    QElapsedTimer waited;
    waited.start();
    while (server.connections() == 0 && waited.elapsed() < 10'000) player.waitForAnswer(20);
    return server.connections() > 0;
}

}  // namespace

TEST(PulsePlayer, ABlockingStrokeReachesTheSinkAndReturnsAfterItsLength) {
    tolvane::testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    platform::PulseSoundOutput player(pulse.serverString());
    ASSERT_TRUE(player.waitForAnswer(10'000));
    EXPECT_EQ(player.deviceCount(), 1);  // the null sink
    platform::Services services;
    services.sound = &player;
    EXPECT_EQ(chimes::waveOutGetNumDevs(services), 1);
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    QElapsedTimer held;
    held.start();
    chimes::PlaySoundResource(services, 1, true);  // one stroke, 6.50 s
    const qint64 ms = held.elapsed();
    pulse.stopRecording();
    EXPECT_GE(ms, 6400);
    EXPECT_LT(ms, 12000);  // drained, not cut short or held on
    // The stroke rings audibly for most of its length (it fades out at the end).
    EXPECT_GT(pulse.audibleSeconds(300), 4.0) << pulse.logText();
    EXPECT_LT(pulse.audibleSeconds(300), 6.6);
}

TEST(PulsePlayer, UnknownIdsPlayNothingAndReturnAtOnce) {
    tolvane::testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    platform::PulseSoundOutput player(pulse.serverString());
    platform::Services services;
    services.sound = &player;
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    QElapsedTimer held;
    held.start();
    for (std::int16_t id : {0, 17, -1}) chimes::PlaySoundResource(services, id, true);
    EXPECT_LT(held.elapsed(), 500);
    pulse.stopRecording();
    EXPECT_EQ(pulse.audibleSeconds(), 0.0);
}

TEST(PulsePlayer, WithoutAServerThereIsNoDeviceAndAPlayReturnsAtOnce) {
    tolvane::testing::PulseServer pulse;  // never started: its socket does not exist
    platform::PulseSoundOutput player(pulse.serverString());
    EXPECT_TRUE(player.waitForAnswer(10'000));  // the connection failed: that is an answer
    EXPECT_EQ(player.deviceCount(), 0);
    platform::Services services;
    services.sound = &player;
    QElapsedTimer held;
    held.start();
    chimes::PlaySoundResource(services, 13, true);
    EXPECT_LT(held.elapsed(), 1000);
    EXPECT_FALSE(player.play(chimes::soundResource(1), true));
}

TEST(PulsePlayer, APlayThatDoesNotWaitReturnsAtOnceAndStillReachesTheSink) {
    tolvane::testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    {
        platform::PulseSoundOutput player(pulse.serverString());
        ASSERT_TRUE(player.waitForAnswer(10'000));
        QElapsedTimer held;
        held.start();
        EXPECT_TRUE(player.play(chimes::soundResource(1), false));
        EXPECT_LT(held.elapsed(), 1000);
    }  // the player waits for its sound before it goes
    pulse.stopRecording();
    EXPECT_GT(pulse.audibleSeconds(300), 4.0);
}

TEST(WaveImages, OnlyReadablePcmImagesPlay) {
    platform::WaveFormat f;
    const QByteArray good = chimes::soundResource(13);
    ASSERT_TRUE(platform::parseWave(good, f));
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.sampleRate, 11025);
    EXPECT_EQ(f.bitsPerSample, 8);
    EXPECT_EQ(f.durationMs(), 330950LL * 1000 / 22050);
    EXPECT_FALSE(platform::parseWave(QByteArray(), f));
    EXPECT_FALSE(platform::parseWave(good.left(40), f));  // cut inside the header
    QByteArray notPcm = good;
    notPcm[20] = 3;  // a float format
    EXPECT_FALSE(platform::parseWave(notPcm, f));
    // A data chunk that claims more than there is plays what is there.
    ASSERT_TRUE(platform::parseWave(good.left(56 + 1000), f));
    EXPECT_EQ(f.samples.size(), 1000);
}

TEST(PulsePlayer, AClockWindowsQuarterChimeReachesARealSoundServer) {
    tolvane::testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    platform::PulseSoundOutput player(pulse.serverString());
    ASSERT_TRUE(player.waitForAnswer(10'000));
    chimestest::ClockBed bed(9, 14, 55);
    bed.h().bed.services.sound = &player;  // the real player instead of the recording one
    bed.setQuiet(hub::kQuietOff);
    auto& w = bed.forms().show<ui::TolvanePro>();
    bed.advance(1'000);
    EXPECT_EQ(w.Label15.Caption(), "Tolvane Sounds On");  // one output: the null sink
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    QElapsedTimer held;
    held.start();
    bed.advance(4'000);  // the tick of 09:14:59.5 plays the quarter chime, 15 s
    EXPECT_GE(held.elapsed(), 14'500);
    pulse.stopRecording();
    EXPECT_GT(pulse.audibleSeconds(300), 3.0) << pulse.logText();
    EXPECT_FALSE(bed.forms().failed()) << bed.forms().fatalError();
}

TEST(PulsePlayer, OneConnectionKeepsTheCountOfOutputsAsTheServerChangesThem) {
    tolvane::testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    platform::PulseSoundOutput player(pulse.serverString());
    ASSERT_TRUE(player.waitForAnswer(10'000));
    EXPECT_EQ(player.deviceCount(), 1);
    // A second sink comes: the server tells, and the count follows without a new question.
    ASSERT_EQ(std::system(("PULSE_SERVER=" + pulse.serverString() +
                           " pactl load-module module-null-sink sink_name=second >/dev/null")
                              .c_str()),
              0);
    QElapsedTimer waited;
    waited.start();
    while (player.deviceCount() != 2 && waited.elapsed() < 10'000) player.waitForAnswer(50);
    EXPECT_EQ(player.deviceCount(), 2);
    // The server goes: no outputs.
    pulse.stop();
    waited.restart();
    while (player.deviceCount() != 0 && waited.elapsed() < 10'000) player.waitForAnswer(50);
    EXPECT_EQ(player.deviceCount(), 0);
}

TEST(PulsePlayer, AServerThatNeverAnswersReadsAsNoSoundCardAtOnceOnOneConnection) {
    HungSoundServer hung;
    ASSERT_TRUE(hung.ok());
    platform::PulseSoundOutput player(hung.serverString());
    ASSERT_TRUE(connected(player, hung));
    for (int i = 0; i < 30; ++i) EXPECT_EQ(player.deviceCount(), 0);
    EXPECT_FALSE(player.play(chimes::soundResource(1), true));  // nothing to wait on
    EXPECT_FALSE(player.waitForAnswer(300));
    EXPECT_EQ(hung.connections(), 1);  // asked once, on one lasting connection
}

TEST(PulsePlayer, AClockWindowDrawsItsHandsAtSecondTwentyFourBesideAHungServer) {
    HungSoundServer hung;
    ASSERT_TRUE(hung.ok());
    platform::PulseSoundOutput player(hung.serverString());
    chimestest::ClockBed bed(10, 15, 0);
    bed.h().bed.services.sound = &player;
    bed.setQuiet(hub::kQuietOff);
    auto& w = bed.forms().show<ui::TolvanePro>();
    bed.advance(23'000);
    EXPECT_TRUE(w.Picture4.Visible());
    bed.advance(1'000);  // 10:15:24
    EXPECT_FALSE(w.Picture4.Visible()) << "the hands are drawn";
    EXPECT_EQ(w.Label15.Caption(), "No Sound Card");
    bed.advance(40'000);  // the quarter chime's second passes without a sound
    EXPECT_TRUE(bed.played().empty());
    // Every tick asked for the outputs; none opened a connection of its own to wait on.
    ASSERT_TRUE(connected(player, hung));
    EXPECT_EQ(hung.connections(), 1);
    EXPECT_FALSE(bed.forms().failed()) << bed.forms().fatalError();
}
