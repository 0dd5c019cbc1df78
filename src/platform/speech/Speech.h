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

// The real voice: Qt's text to speech on the flite engine, named explicitly (the default
// engine, speech-dispatcher, can hang when its daemon does not answer). The engine lives on a
// thread of its own; Speak holds the calling thread until the engine reports that the text has
// been spoken, or until a bound on the time that text can take has passed.
class FliteSpeech : public Speech {
  public:
    std::unique_ptr<SpeechVoice> CreateVoice(std::string* why) override;
    // The longest wait for one text: a few seconds plus a generous time per character.
    static std::int64_t maxSpeakMs(const std::string& text);
};

// The test double: voices record what they speak and hold the virtual loop for a time that
// grows with the text, as a real voice holds the program.
class RecordingSpeech : public Speech {
  public:
    explicit RecordingSpeech(EventLoop& loop) : loop_(loop) {}
    std::unique_ptr<SpeechVoice> CreateVoice(std::string* why) override;

    bool available = true;             // false: CreateVoice fails
    std::int64_t msPerCharacter = 60;  // how long each character holds the loop
    std::vector<std::string> spoken;   // every text, in order
    int voicesCreated = 0;
    int voicesAlive = 0;
    // Called as each text is spoken (before the loop is held), for tests that interleave it
    // with other outputs.
    std::function<void(const std::string&)> onSpeak;

  private:
    EventLoop& loop_;
};

}  // namespace tolvane::platform
