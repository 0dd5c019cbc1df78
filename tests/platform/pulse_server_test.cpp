// The test sound server itself: it starts as the user the tests run as (root too), a played
// sound reaches its null sink's monitor for as long as it lasts, and it stops by its pid.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "support/PulseServer.h"
#include "support/ToneWave.h"

using namespace tolvane::testing;

TEST(PulseServer, APlayedToneReachesTheNullSinkForItsLength) {
    PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    // 440 Hz, 8-bit unsigned stereo at 11025 Hz: the chime sounds' format.
    ASSERT_TRUE(writeToneFile(tone, {11025, 2, 8, 440, 100}, 0.5));
    std::vector<std::string> argv{"/usr/bin/env"};
    for (const auto& v : pulse.environment()) argv.push_back(v);
    argv.insert(argv.end(), {"/usr/bin/paplay", tone.toStdString()});
    ChildProcess player;
    ASSERT_TRUE(player.start(argv, dir.filePath("paplay.log").toStdString()));
    // paplay drains its stream before it exits.
    ASSERT_TRUE(waitForChild(player, 10000));
    pulse.stopRecording();
    EXPECT_NEAR(pulse.audibleSeconds(), 0.5, 0.05) << pulse.logText();
}

TEST(PulseServer, NothingAudibleWithoutAPlayerAndStopEndsTheServer) {
    PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    pulse.stopRecording();
    EXPECT_EQ(pulse.audibleSeconds(), 0.0);
    pulse.stop();
    EXPECT_FALSE(pulse.running());
}
