/*
 * Works out what a clock window does at a given second, without touching a clock or a control. The
 * time is first turned into what is left until midnight, and the countdown text and the event are
 * both derived from that, so second 24 appears here as 36 seconds left. The rules for muting are
 * separate and depend only on their arguments.
 */
#include "chimes/ChimeSchedule.h"

#include "hub/HubTexts.h"

namespace tolvane::chimes {

TickValues tickValues(int hour, int minute, int second) {
    TickValues v;
    // For 14:59:27 this is 86400 - 53967 = 32433, which splits into 9 hours, 0 minutes and 33
    // seconds left.
    v.secondsToMidnight = 86400 - (3600 * hour + 60 * minute + second);
    v.hoursLeft = v.secondsToMidnight / 3600;
    v.minutesLeft = (v.secondsToMidnight - 3600 * v.hoursLeft) / 60;
    v.secondsLeft = v.secondsToMidnight % 60;
    return v;
}

std::string countdownText(int secondsLeft) {
    // At second 10, 50 are left and the text is 14; at second 30, 30 are left and the text is 54,
    // reaching into the next minute.
    if (secondsLeft > 36) return std::to_string(secondsLeft - 36);
    if (secondsLeft < 36) return std::to_string(secondsLeft + 24);
    return "";
}

ScheduledEvent scheduledEvent(const TickValues& v) {
    const bool oneLeft = v.secondsLeft > 0 && v.secondsLeft < 2;
    if (v.minutesLeft == 0 && v.secondsLeft > 30 && v.secondsLeft < 34)
        return {ChimeAction::FourQuarterhourChime, 0};
    if (v.minutesLeft == 15 && oneLeft) return {ChimeAction::ThreeQuarterhourChime, 0};
    if (v.minutesLeft == 30 && oneLeft) return {ChimeAction::HalfhourChime, 0};
    if (v.minutesLeft == 45 && oneLeft) return {ChimeAction::QuarterhourChime, 0};
    for (int k = 0; k <= 23; ++k) {
        if (v.hoursLeft == k && v.minutesLeft == 0 && oneLeft) {
            // At 14:59:59, 9 whole hours are left and (24 - 9) % 12 = 3 strokes. Before noon and
            // midnight the remainder is 0, which stands for 12.
            const int strokes = (24 - k) % 12;
            return {ChimeAction::Bells, strokes == 0 ? 12 : strokes};
        }
    }
    if (v.secondsLeft == 36) return {ChimeAction::DrawHands, 0};
    return {};
}

int soundIdOf(ChimeAction action, int strokes) {
    switch (action) {
        case ChimeAction::FourQuarterhourChime:
            return 16;
        case ChimeAction::ThreeQuarterhourChime:
            return 15;
        case ChimeAction::HalfhourChime:
            return 14;
        case ChimeAction::QuarterhourChime:
            return 13;
        case ChimeAction::Bells:
            return strokes;
        default:
            return 0;
    }
}

std::optional<bool> chimeFlagsAfterRules(const std::string& s, const std::string& q, int h) {
    // Later rules overwrite earlier ones, so sound state "0" always mutes. With quiet mode on,
    // state "1" arms the flags only for hours 9 to 20.
    std::optional<bool> flags;
    if (q == hub::kQuietOff && s == "1") flags = true;
    if (q == hub::kQuietOn && s == "1" && h > 8 && h < 21) flags = true;
    if (q.empty() && s == "1") flags = true;
    if (q == hub::kQuietOn && h < 9) flags = false;
    if (q == hub::kQuietOn && h > 20) flags = false;
    if (s == "0") flags = false;
    return flags;
}

}  // namespace tolvane::chimes
