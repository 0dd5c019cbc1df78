#pragma once
// The chime sounds built into the program and the one procedure that plays them. Sound ids
// 1 to 12 are the hour strikes (that many strokes), 13 the quarter-hour chime, 14 the
// half-hour chime, 15 the three-quarter chime and 16 the full-hour chime.
#include <QByteArray>
#include <cstdint>

namespace tolvane::platform {
struct Services;
}

namespace tolvane::chimes {

// The stored WAV image of a sound, read afresh from the program's resources; empty for an
// id that has none.
QByteArray soundResource(int id);

// Plays a sound; with wait, returns once it has played. A missing sound, no player or a
// player that cannot play: nothing plays, nothing is reported, and the caller goes on.
void PlaySoundResource(platform::Services& services, std::int16_t id, bool wait);

// The number of wave output devices (0 without a player).
int waveOutGetNumDevs(platform::Services& services);

}  // namespace tolvane::chimes
