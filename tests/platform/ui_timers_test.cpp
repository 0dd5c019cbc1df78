// One-second window timers that follow the PC clock's seconds, in virtual time: each PC second
// is met by one tick even when ticks come late or the clock is set, where a timer that keeps
// its own 1000 ms phase misses a second whenever its phase sits near a second boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FormTestBed.h"

using namespace tolvane;
using namespace tolvane::ui;
using test::FormTestBed;

namespace {

// Timer2 stands for the other windows' handlers: some of its ticks hold the loop for a few
// milliseconds, so that the clock timer's tick behind it comes late.
class frmSeconds : public Form {
  public:
    explicit frmSeconds(FormContext& ctx) : Form(ctx, "frmSeconds") {
        Timer2.onTimer([this] {
            ++busyTicks;
            for (const auto& [tick, ms] : holds)
                if (tick == busyTicks) services().loop->blockFor(ms);
        });
        Timer1.onTimer([this] {
            const CivilTime t = services().clock->nowLocal();
            seconds.push_back(t.minute * 60 + t.second);
        });
        Timer1.tickInMidSecond();
    }
    Timer Timer2{*this, "Timer2", 1000, true};
    Timer Timer1{*this, "Timer1", 1000, true};
    std::vector<std::pair<int, int>> holds;  // (tick of Timer2, ms it holds the loop)
    int busyTicks = 0;
    std::vector<int> seconds;  // minute * 60 + second of each tick of Timer1
};

struct Case {
    const char* what;
    int startMs;                             // the PC clock's millisecond when the window opens
    std::vector<std::pair<int, int>> holds;  // late ticks
    int setAfterMs;                          // when the PC clock is set (0: never)
    int setByMs;                             // by how much
};

TEST(SecondTimers, EverySecondOfThePcClockIsMetOnce) {
    const Case cases[] = {
        {"on time", 0, {}, 0, 0},
        {"a phase near the boundary, one tick 5 ms late", 998, {{3, 5}}, 0, 0},
        {"ticks late by 20 and 400 ms", 990, {{2, 20}, {5, 400}, {6, 30}}, 0, 0},
        {"a tick 200 ms late", 400, {{3, 300}, {7, 450}}, 0, 0},
        {"the clock set 30 ms on", 980, {}, 4'000, 30},
        {"the clock set 20 ms back", 10, {}, 4'000, -20},
        {"the clock set 400 ms on", 500, {}, 6'200, 400},
    };
    for (const Case& c : cases) {
        FormTestBed bed(FormTestBed::kDefaultStartUtcMs + c.startMs);
        auto& f = bed.forms.show<frmSeconds>();
        f.holds = c.holds;
        if (c.setAfterMs > 0) {
            bed.advance(c.setAfterMs);
            bed.clock.setEpochMs(bed.clock.epochMs() + c.setByMs);
        }
        bed.advance(20'000 - c.setAfterMs);
        ASSERT_GE(f.seconds.size(), 18u) << c.what;
        for (std::size_t i = 1; i < f.seconds.size(); ++i)
            EXPECT_EQ(f.seconds[i], f.seconds[i - 1] + 1)
                << c.what << ": tick " << i << " met second " << f.seconds[i] % 60 << " after "
                << f.seconds[i - 1] % 60;
        EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
    }
}

TEST(SecondTimers, ATickComesInTheMiddleOfTheSecondAndKeepsItsInterval) {
    FormTestBed bed(FormTestBed::kDefaultStartUtcMs + 830);
    auto& f = bed.forms.show<frmSeconds>();
    std::vector<int> millis;
    f.Timer1.onTimer([&] { millis.push_back(bed.clock.nowLocal().millisecond); });
    bed.advance(5'000);
    EXPECT_EQ(millis, (std::vector<int>{500, 500, 500, 500, 500}));
    EXPECT_EQ(f.Timer1.Interval(), 1000);  // the design's interval, as other code reads it
    // Switched off and on again, it goes on in the middle of the seconds.
    f.Timer1.setEnabled(false);
    bed.advance(2'250);
    f.Timer1.setEnabled(true);
    millis.clear();
    bed.advance(3'000);  // switched on at .080: the first tick at .500 of that second
    EXPECT_EQ(millis, (std::vector<int>{500, 500, 500}));
}

}  // namespace
