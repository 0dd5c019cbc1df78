#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/speech/Speech.h"

namespace tolvane::platform {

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
