// The real player on a private PulseAudio server with a null sink: a chime played through
// PlaySoundResource reaches the sink, a blocking play returns after the sound's length, and
// with no server there is no device and nothing plays.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "chimes/ClockBed.h"
#include "chimes/Embed.h"
#include "platform/Services.h"
#include "platform/sound/SoundOutput.h"
#include "support/PulseServer.h"

using namespace tolvane;

TEST(PulsePlayer, ABlockingStrokeReachesTheSinkAndReturnsAfterItsLength) {
    tolvane::testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    platform::PulseSoundOutput player(pulse.serverString());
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
