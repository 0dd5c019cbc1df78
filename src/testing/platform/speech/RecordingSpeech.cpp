/*
 * Creates voices that report to the engine that made them through a plain reference, so the engine
 * must outlive each voice.
 */
#include "platform/speech/RecordingSpeech.h"

#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

namespace {
class RecordingVoice : public SpeechVoice {
  public:
    explicit RecordingVoice(RecordingSpeech& owner, EventLoop& loop) : owner_(owner), loop_(loop) {
        ++owner_.voicesAlive;
    }
    ~RecordingVoice() override { --owner_.voicesAlive; }
    bool Speak(const std::string& text) override {
        owner_.spoken.push_back(text);
        if (owner_.onSpeak) owner_.onSpeak(text);
        // size() counts bytes: ten ASCII letters at 60 ms each hold the loop for 600 ms.
        loop_.blockFor(static_cast<std::int64_t>(text.size()) * owner_.msPerCharacter);
        return true;
    }

  private:
    RecordingSpeech& owner_;
    EventLoop& loop_;
};
}  // namespace

std::unique_ptr<SpeechVoice> RecordingSpeech::CreateVoice(std::string* why) {
    if (!available) {
        if (why) *why = "no speech engine";
        return nullptr;
    }
    // Refused requests are not counted.
    ++voicesCreated;
    return std::make_unique<RecordingVoice>(*this, loop_);
}

}  // namespace tolvane::platform
