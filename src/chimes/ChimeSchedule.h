#pragma once
// The clock engine's schedule, as plain values: what one Timer1 tick of a clock window
// does at a given local time of day, the countdown text, and the rules that arm or mute the
// chimes and strikes (ApplyChimeRules).
#include <optional>
#include <string>

namespace tolvane::chimes {

// The values one Timer1 tick works from, all from one reading of the local time.
struct TickValues {
    int secondsToMidnight = 0;  // 1 (23:59:59) to 86400 (00:00:00)
    int hoursLeft = 0;          // 0 to 24
    int minutesLeft = 0;        // 0 to 59
    int secondsLeft = 0;        // 0 to 59
};
TickValues tickValues(int hour, int minute, int second);

// The seconds until the next local second 24, empty at second 24 itself.
std::string countdownText(int secondsLeft);

enum class ChimeAction {
    None,
    FourQuarterhourChime,   // hh:59:27 to hh:59:29
    ThreeQuarterhourChime,  // hh:44:59
    HalfhourChime,          // hh:29:59
    QuarterhourChime,       // hh:14:59
    Bells,                  // hh:59:59, the coming hour on a 12-hour dial
    DrawHands,              // second 24 of every minute
};
struct ScheduledEvent {
    ChimeAction action = ChimeAction::None;
    int strokes = 0;  // for Bells: 1 to 12
    friend bool operator==(const ScheduledEvent&, const ScheduledEvent&) = default;
};
// The one event of a tick (the tests run in a fixed order and at most one matches).
ScheduledEvent scheduledEvent(const TickValues& v);

// The sound ids of the embedded sounds.
int soundIdOf(ChimeAction action, int strokes);

// Rules 1 to 6 of ApplyChimeRules: the value both flags take for the window's sound state,
// the hub's quiet-mode text and the hour (0 to 23); nothing when no rule applies (the flags
// keep their values). The texts are compared letter for letter with the hub's captions.
std::optional<bool> chimeFlagsAfterRules(const std::string& soundState,
                                         const std::string& quietText, int hour);

}  // namespace tolvane::chimes
