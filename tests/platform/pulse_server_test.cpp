// The test sound server itself: it starts as the user the tests run as (root too), a played
// sound reaches its null sink's monitor for as long as it lasts, and it stops by its pid.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "support/PulseServer.h"

using namespace tolvane::testing;

namespace {

// A WAV file of a 440 Hz tone: 8-bit unsigned stereo at 11025 Hz, the chime sounds' format.
bool writeTone(const QString& path, double seconds) {
    const int frames = static_cast<int>(seconds * 11025);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v =
            static_cast<char>(128 + std::lround(100 * std::sin(2 * M_PI * 440 * i / 11025.0)));
        data.append(v).append(v);
    }
    auto le32 = [](QByteArray& b, quint32 v) {
        for (int k = 0; k < 4; ++k) b.append(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto le16 = [](QByteArray& b, quint16 v) {
        b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
    };
    QByteArray wav("RIFF");
    le32(wav, 36 + data.size());
    wav.append("WAVEfmt ");
    le32(wav, 16);
    le16(wav, 1);
    le16(wav, 2);
    le32(wav, 11025);
    le32(wav, 22050);
    le16(wav, 2);
    le16(wav, 8);
    wav.append("data");
    le32(wav, data.size());
    wav.append(data);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

}  // namespace

TEST(PulseServer, APlayedToneReachesTheNullSinkForItsLength) {
    PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    ASSERT_TRUE(writeTone(tone, 0.5));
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
