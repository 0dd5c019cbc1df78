#include "chimes/Embed.h"

#include <QFile>

#include "platform/Services.h"
#include "platform/sound/SoundOutput.h"

namespace tolvane::chimes {

QByteArray soundResource(int id) {
    if (id < 1 || id > 16) return {};
    QFile f(QStringLiteral(":/chimes/sounds/%1.wav").arg(id));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void PlaySoundResource(platform::Services& services, std::int16_t id, bool wait) {
    // Every failing step is skipped: no sound, no player, a player that cannot play.
    const QByteArray image = soundResource(id);
    if (image.isEmpty() || !services.sound) return;
    (void)services.sound->play(image, wait);  // the image is released when the call returns
}

int waveOutGetNumDevs(platform::Services& services) {
    return services.sound ? services.sound->deviceCount() : 0;
}

}  // namespace tolvane::chimes
