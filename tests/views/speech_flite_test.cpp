// The real speech voice: flite's waves go through the program's sound output, into a private
// PulseAudio null sink whose monitor is recorded; Speak returns only once the text has been
// spoken, and short texts (the hour and minute of the speaking clock) are spoken too.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/loop/VirtualLoop.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/VirtualSoundOutput.h"
#include "platform/speech/Speech.h"
#include "support/PulseServer.h"

namespace tolvane::viewtest {
namespace {

TEST(FliteSpeech, SpeaksIntoTheSinkAndReturnsWhenDone) {
    testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();

    // The voice plays through the program's own sound output, on the server it was given.
    platform::PulseSoundOutput sound(pulse.serverString());
    ASSERT_TRUE(sound.waitForAnswer(10'000));  // the server has told its outputs
    platform::FliteSpeech speech(sound);
    std::string why;
    auto voice = speech.CreateVoice(&why);
    ASSERT_TRUE(voice) << why;

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(voice->Speak("At the third stroke the time is fourteen forty two"));
    const double held =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(voice->Speak("42"));  // a second text on the same voice
    pulse.stopRecording();

    const double audible = pulse.audibleSeconds();
    EXPECT_GT(audible, 2.0) << pulse.logText();
    // The first text alone sounds for about two and a half seconds; Speak held the caller
    // for at least that long, and not for the whole bound on a text.
    EXPECT_GT(held, 2.0);
    EXPECT_LT(held, static_cast<double>(platform::FliteSpeech::maxSpeakMs("x")) / 1000.0 + 10);
    EXPECT_TRUE(voice->Speak("   "));  // nothing to say returns at once
}

TEST(FliteSpeech, HandsEachWaveToTheSoundOutputAndWaitsForIt) {
    platform::VirtualLoop loop;
    platform::VirtualSoundOutput sound(loop);
    platform::FliteSpeech speech(sound);
    std::string why;
    auto voice = speech.CreateVoice(&why);
    ASSERT_TRUE(voice) << why;
    EXPECT_TRUE(voice->Speak("14"));
    EXPECT_TRUE(voice->Speak("fourteen forty two"));
    ASSERT_EQ(sound.plays().size(), 2u);
    for (const auto& play : sound.plays()) {
        EXPECT_TRUE(play.wait);  // spoken time holds the program
        platform::WaveFormat format;
        ASSERT_TRUE(platform::parseWave(play.wav, format));
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_GT(play.durationMs, 200);
    }
    EXPECT_GT(sound.plays()[1].durationMs, sound.plays()[0].durationMs);
    // The loop was held for both texts, one after the other.
    EXPECT_EQ(loop.monotonicMs(), sound.plays()[0].durationMs + sound.plays()[1].durationMs);

    sound.setDevices(0);  // no sound output: the text is not spoken, and the caller goes on
    EXPECT_FALSE(voice->Speak("15"));
}

}  // namespace
}  // namespace tolvane::viewtest
