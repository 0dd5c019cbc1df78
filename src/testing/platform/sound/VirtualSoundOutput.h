#pragma once
#include <QByteArray>
#include <cstdint>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace tolvane::platform {

// The test double: every play is recorded, and a play that waits holds the virtual loop for
// the sound's length (loop.blockFor), so the ticks it swallows are really lost.
class VirtualSoundOutput : public SoundOutput {
  public:
    struct Play {
        QByteArray wav;
        bool wait;
        std::int64_t atLoopMs;
        std::int64_t durationMs;
    };
    explicit VirtualSoundOutput(EventLoop& loop, int devices = 1)
        : loop_(loop), devices_(devices) {}
    int deviceCount() override { return devices_; }
    bool play(const QByteArray& wav, bool wait) override;

    void setDevices(int n) { devices_ = n; }
    const std::vector<Play>& plays() const { return plays_; }
    void clear() { plays_.clear(); }

  private:
    EventLoop& loop_;
    int devices_;
    std::vector<Play> plays_;
};

}  // namespace tolvane::platform
