// The real speech voice: flite speaks into a private PulseAudio null sink whose monitor is
// recorded, Speak returns only once the text has been spoken, and short texts (the hour and
// minute of the speaking clock) are spoken too.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "platform/speech/Speech.h"
#include "support/PulseServer.h"

namespace tolvane::viewtest {
namespace {

TEST(FliteSpeech, SpeaksIntoTheSinkAndReturnsWhenDone) {
    testing::PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.why();
    // The voice plays through this server; the variables go back as they were afterwards.
    struct Restore {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        ~Restore() {
            for (auto& [k, v] : saved) v ? setenv(k.c_str(), v->c_str(), 1) : unsetenv(k.c_str());
        }
    } restore;
    for (const std::string& kv : pulse.environment()) {
        const auto eq = kv.find('=');
        const std::string key = kv.substr(0, eq);
        const char* old = getenv(key.c_str());
        restore.saved.emplace_back(key, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(key.c_str(), kv.substr(eq + 1).c_str(), 1);
    }
    ASSERT_TRUE(pulse.startRecording()) << pulse.why();

    platform::FliteSpeech speech;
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

}  // namespace
}  // namespace tolvane::viewtest
