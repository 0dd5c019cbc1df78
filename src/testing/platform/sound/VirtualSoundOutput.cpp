/*
 * Records a sound that parses while a device exists, stamped with the loop's time before a waiting
 * play holds the loop.
 */
#include "platform/sound/VirtualSoundOutput.h"

#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

bool VirtualSoundOutput::play(const QByteArray& wav, bool wait) {
    WaveFormat format;
    if (devices_ <= 0 || !parseWave(wav, format)) return false;
    plays_.push_back(Play{wav, wait, loop_.monotonicMs(), format.durationMs()});
    if (wait) loop_.blockFor(format.durationMs());
    return true;
}

}  // namespace tolvane::platform
