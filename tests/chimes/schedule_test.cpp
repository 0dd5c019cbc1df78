// The schedule as plain values: the tick values, the countdown text, the one event of each
// tick, and the enabling rules with the hub's exact quiet-mode texts.
#include <gtest/gtest.h>

#include "chimes/ChimeSchedule.h"
#include "hub/HubTexts.h"

using namespace tolvane::chimes;

// The parts split one total: 10:15:24 is 36924 s into the day, so 86400 - 36924 = 49476 s remain,
// which is 13 h 44 min 36 s. Midnight belongs to the day it starts, so it gives 86400 and 24
// hours, not zero.
TEST(ChimeSchedule, TickValuesCountTheDayDown) {
    struct Case {
        int h, m, s;
        TickValues v;
    };
    for (const Case& c :
         {Case{0, 0, 0, {86400, 24, 0, 0}}, Case{23, 59, 59, {1, 0, 0, 1}},
          Case{10, 15, 24, {49476, 13, 44, 36}}, Case{12, 0, 1, {43199, 11, 59, 59}}}) {
        const TickValues v = tickValues(c.h, c.m, c.s);
        EXPECT_EQ(v.secondsToMidnight, c.v.secondsToMidnight);
        EXPECT_EQ(v.hoursLeft, c.v.hoursLeft);
        EXPECT_EQ(v.minutesLeft, c.v.minutesLeft);
        EXPECT_EQ(v.secondsLeft, c.v.secondsLeft);
    }
}

TEST(ChimeSchedule, TheCountdownShowsTheSecondsUntilSecondTwentyFour) {
    // The text is derived from secondsLeft, not from the second itself. Second 0 is the wrapped
    // case, where secondsLeft is 0 and the text is still "24". At second 24 the text is empty
    // rather than "0", and from 25 on it counts to second 24 of the next minute: 60 - 25 + 24 =
    // 59.
    const std::pair<int, const char*> cases[] = {{0, "24"}, {1, "23"},  {23, "1"},
                                                 {24, ""},  {25, "59"}, {59, "25"}};
    for (const auto& [second, text] : cases)
        EXPECT_EQ(countdownText(tickValues(7, 30, second).secondsLeft), text) << second;
}

TEST(ChimeSchedule, EachTimeHasItsOneEvent) {
    struct Case {
        int h, m, s;
        ScheduledEvent e;
    };
    // The full-hour chime holds for three ticks, and the rows at 26 and 30 pin both ends of that
    // window. The other chimes and the bells come one second early, so 9:44:59 announces 9:45 and
    // 9:45:00 itself would be too late. Strokes follow the coming hour on a 12-hour dial: 20:59:59
    // leads to 21, so 9 strokes.
    const Case cases[] = {
        {9, 59, 26, {}},
        {9, 59, 27, {ChimeAction::FourQuarterhourChime, 0}},
        {9, 59, 28, {ChimeAction::FourQuarterhourChime, 0}},
        {9, 59, 29, {ChimeAction::FourQuarterhourChime, 0}},
        {9, 59, 30, {}},
        {9, 44, 59, {ChimeAction::ThreeQuarterhourChime, 0}},
        {9, 29, 59, {ChimeAction::HalfhourChime, 0}},
        {9, 14, 59, {ChimeAction::QuarterhourChime, 0}},
        {9, 15, 0, {}},
        {0, 59, 59, {ChimeAction::Bells, 1}},
        {11, 59, 59, {ChimeAction::Bells, 12}},
        {12, 59, 59, {ChimeAction::Bells, 1}},
        {20, 59, 59, {ChimeAction::Bells, 9}},
        {23, 59, 59, {ChimeAction::Bells, 12}},
        {0, 0, 0, {}},
        {14, 3, 24, {ChimeAction::DrawHands, 0}},
        {14, 59, 24, {ChimeAction::DrawHands, 0}},
    };
    for (const Case& c : cases) {
        const ScheduledEvent e = scheduledEvent(tickValues(c.h, c.m, c.s));
        EXPECT_EQ(e, c.e) << c.h << ":" << c.m << ":" << c.s;
    }
    // Every hour strikes the next one, 1 to 12 twice a day.
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(scheduledEvent(tickValues(h, 59, 59)).strokes,
                  (h + 1) % 12 == 0 ? 12 : (h + 1) % 12);
}

TEST(ChimeSchedule, SoundIdsOfTheEvents) {
    // Bells use their stroke count, 1 to 12, as the sound id, so the chimes must stay at 13 and
    // above to keep the ids distinct.
    EXPECT_EQ(soundIdOf(ChimeAction::FourQuarterhourChime, 0), 16);
    EXPECT_EQ(soundIdOf(ChimeAction::ThreeQuarterhourChime, 0), 15);
    EXPECT_EQ(soundIdOf(ChimeAction::HalfhourChime, 0), 14);
    EXPECT_EQ(soundIdOf(ChimeAction::QuarterhourChime, 0), 13);
    EXPECT_EQ(soundIdOf(ChimeAction::Bells, 7), 7);
    EXPECT_EQ(soundIdOf(ChimeAction::DrawHands, 0), 0);
}

TEST(ChimeSchedule, TheRulesArmOrMuteBothFlagsOrLeaveThem) {
    const std::string on = tolvane::hub::kQuietOn, off = tolvane::hub::kQuietOff;
    struct Case {
        std::string state, quiet;
        int hour;
        // An empty optional means the flags stay as they are, which differs from false, so muting
        // by mistake fails those rows.
        std::optional<bool> flags;
    };
    // With quiet mode on, an hour outside 9 to 20 mutes before the state is looked at, hence false
    // for an empty state at 23. Otherwise the state decides, and an unknown state or quiet text
    // changes nothing.
    const Case cases[] = {
        {"1", off, 3, true},
        {"1", off, 22, true},
        {"1", "", 3, true},
        {"1", on, 9, true},
        {"1", on, 20, true},
        {"1", on, 8, false},
        {"1", on, 21, false},
        {"1", on, 0, false},
        {"0", off, 12, false},
        {"0", "", 12, false},
        {"0", on, 12, false},
        {"", off, 12, std::nullopt},
        {"x", "", 12, std::nullopt},
        {"", on, 12, std::nullopt},
        {"", on, 23, false},
        {"1", "quiet mode off", 12, std::nullopt},  // compared letter for letter
        {"1", "Something else", 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chimeFlagsAfterRules(c.state, c.quiet, c.hour), c.flags)
            << "state '" << c.state << "' quiet '" << c.quiet << "' hour " << c.hour;
}
