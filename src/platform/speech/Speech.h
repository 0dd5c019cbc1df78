#pragma once
// The speech voice of the speaking clock: a voice speaks a text to its end before it
// returns, so the whole program waits while it speaks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::platform {

class EventLoop;

class SpeechVoice {
  public:
    virtual ~SpeechVoice() = default;
    // Speaks text and returns once it has been spoken. False when it could not be spoken
    // (the reason on standard error is the service's affair); the caller goes on.
    virtual bool Speak(const std::string& text) = 0;
};

class Speech {
  public:
    virtual ~Speech() = default;
    // A new voice, or null with the reason in *why when no voice can be made.
    virtual std::unique_ptr<SpeechVoice> CreateVoice(std::string* why) = 0;
};

// The real voice: the flite synthesizer turns each text into a wave, which is played through
// the sound server (PulseAudio or PipeWire) to its end while the caller waits. Flite is used
// on its own rather than through Qt's text to speech: that engine's audio output, in the Qt
// release this runs on, ends short texts ("14") at once with an audio streaming error and
// cuts longer ones short. A synthesizer that does not finish within a bound on the time a
// text can take is stopped, and the caller goes on.
class FliteSpeech : public Speech {
  public:
    std::unique_ptr<SpeechVoice> CreateVoice(std::string* why) override;
    // The longest wait for one text: a few seconds plus a generous time per character.
    static std::int64_t maxSpeakMs(const std::string& text);
};

}  // namespace tolvane::platform
