// The firework rockets drawn on a recording canvas: waiting, rising, the burst with its
// flash and sparks, the restart, and the two pairs of the views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/Random.h"
#include "views/FireworkRecorder.h"
#include "views/Fireworks.h"

namespace tolvane::viewtest {
namespace {

using views::DrawFirework;
using views::Rocket;

std::vector<Dot> frame(Rocket& r) {
    FireworkRecorder rec;
    DrawFirework(rec, r);
    return rec.dots;
}

std::vector<int> widths(const std::vector<Dot>& dots, std::size_t count) {
    std::vector<int> out;
    for (std::size_t i = 0; i < count && i < dots.size(); ++i) out.push_back(dots[i].width);
    return out;
}

TEST(DrawFirework, AgeMinus150WaitsSeventyFiveCallsAndRisesOnTheNext) {
    Rocket r{-5, -150};
    for (int call = 1; call <= 75; ++call) {
        ASSERT_TRUE(frame(r).empty()) << "call " << call;
    }
    EXPECT_EQ(r.age, 0);
    const auto rising = frame(r);
    EXPECT_EQ(rising.size(), 21u);
    EXPECT_EQ(r.age, 2);
}

TEST(DrawFirework, RisingGlowRunsFromTwentyOneDotsToOneYellowDot) {
    Rocket r{-7, 0};
    const auto first = frame(r);  // age 2
    ASSERT_EQ(first.size(), 21u);
    for (int k = 0; k < 21; ++k) {
        EXPECT_EQ(first[k].width, 21 - k);
        EXPECT_FLOAT_EQ(first[k].y, 0.0f);  // the bottom edge
    }
    EXPECT_EQ(first.back().color, ui::RGB(255, 255, 0));
    EXPECT_EQ(first.front().color, ui::RGB(12, 12, 0));  // 255 / 21 = 12.14
    r.age = 98;
    const auto last = frame(r);  // age 100
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].width, 1);
    EXPECT_EQ(last[0].color, ui::RGB(255, 255, 0));
    EXPECT_NEAR(last[0].y, 0.75f, 1e-3);
}

TEST(DrawFirework, TheRestartCallDrawsNothingAndLowersTheSeed) {
    Rocket r{-40, 298};
    FireworkRecorder rec;
    EXPECT_TRUE(DrawFirework(rec, r));
    EXPECT_TRUE(rec.dots.empty());
    EXPECT_EQ(r.age, 0);
    EXPECT_LE(r.seed, -40);
    EXPECT_GE(r.seed, -140);
    EXPECT_FALSE(DrawFirework(rec, r));
    EXPECT_EQ(rec.dots.size(), 21u);  // the rising glow at age 2
}

TEST(DrawFirework, OneFlightTakesOneHundredAndFiftyCalls) {
    Rocket r{-12, 0};
    FireworkRecorder rec;
    for (int call = 1; call < 150; ++call) ASSERT_FALSE(DrawFirework(rec, r)) << call;
    EXPECT_TRUE(DrawFirework(rec, r));
}

TEST(DrawFirework, EqualNegativeSeedsAndAgesDrawTheSameDots) {
    for (int age : {10, 130, 220}) {
        Rocket a{-33, age};
        Rocket b{-33, age};
        const auto first = frame(a);
        programRandom().rnd();  // the running sequence moves on between the two
        programRandom().rnd();
        EXPECT_EQ(first, frame(b)) << "age " << age + 2;
    }
}

TEST(DrawFirework, BitOneOfTheSeedDecidesTheDrift) {
    struct Case {
        std::int32_t seed;
        float drift;  // x at age 100 minus x at age 2
    };
    for (const Case c :
         {Case{-1, 0.098f}, Case{-3, -0.098f}, Case{-6, 0.098f}, Case{-7, -0.098f}}) {
        Rocket early{c.seed, 0};
        Rocket late{c.seed, 98};
        const float x2 = frame(early).front().x;
        const float x100 = frame(late).front().x;
        EXPECT_NEAR(x100 - x2, c.drift, 1e-5) << "seed " << c.seed;
    }
}

TEST(DrawFirework, TheBurstStartsWhereTheRiseEndedOnTheSameSide) {
    Rocket rising{-9, 98};
    Rocket bursting{-9, 100};
    const float top = frame(rising).front().x;  // age 100, d = -1: r1 * 0.75 + 0.125 - 0.1
    const auto flash = frame(bursting);         // age 102
    EXPECT_NEAR(flash.front().x, top, 1e-5);
    EXPECT_NEAR(flash.front().y, 0.75f, 1e-3);
}

TEST(DrawFirework, FlashDotsAtAges102And148AndNoneFrom150) {
    Rocket a102{-21, 100};
    const auto d102 = frame(a102);
    EXPECT_EQ(widths(d102, 4), (std::vector<int>{20, 15, 10, 5}));
    EXPECT_LE(d102[4].width, 7);  // the sparks follow

    Rocket a148{-21, 146};
    const auto d148 = frame(a148);
    ASSERT_GE(d148.size(), 96u);
    for (int j = 96; j >= 1; --j) EXPECT_EQ(d148[96 - j].width, 5 * j);
    EXPECT_LE(d148[96].width, 7);
    // All flash dots sit on the burst's centre.
    for (int i = 1; i < 96; ++i) EXPECT_EQ(d148[i].x, d148[0].x);

    Rocket a150{-21, 148};
    const auto d150 = frame(a150);
    EXPECT_TRUE(std::all_of(d150.begin(), d150.end(), [](const Dot& d) { return d.width <= 7; }));
}

TEST(DrawFirework, SparkCountsAndSizesStayInRange) {
    for (int age = 150; age <= 298; age += 37) {
        Rocket r{-55, age - 2};
        const auto dots = frame(r);
        // 200 to 300 sparks, each 1 to 7 dots, drawn from its widest dot down to width 1.
        const auto sparks =
            std::count_if(dots.begin(), dots.end(), [](const Dot& d) { return d.width == 1; });
        EXPECT_GE(sparks, 200) << age;
        EXPECT_LE(sparks, 300) << age;
        EXPECT_LE(dots.size(), 2100u);
    }
}

TEST(DrawFirework, ComponentsAboveFullIntensityAreDrawnFull) {
    // The innermost flash dot at age 102: 102 * 2.88 = 293.76 times each factor, and the blue
    // one is the flash strength itself: 846, which must show as 255, not wrap round.
    Rocket r{-77, 100};
    const auto dots = frame(r);
    ASSERT_GE(dots.size(), 4u);
    const Dot inner = dots[3];
    EXPECT_EQ(inner.width, 5);
    EXPECT_EQ(ui::blueOf(inner.color), 255);
    EXPECT_GE(ui::redOf(inner.color), 58);  // 293.76 * at least 0.2
    // A spark's widest dot at full strength never exceeds the cap either: 512 * 0.99 > 255.
    Rocket s{-77, 100};
    for (const Dot& d : frame(s)) {
        EXPECT_LE(ui::redOf(d.color), 255);
    }
}

TEST(DrawFirework, TheFlashStrengthColoursTheSparksOfItsFrame) {
    // While the flash lasts (age below 150) the sparks' blue is the flash strength: at age
    // 102 (2.88) every spark dot of width 1 is 512 * 0.99 * 2.88 before the cap: full blue.
    Rocket r{-8, 100};
    const auto dots = frame(r);
    for (std::size_t i = 4; i < dots.size(); ++i)
        if (dots[i].width == 1) {
            EXPECT_EQ(ui::blueOf(dots[i].color), 255);
        }
}

TEST(FireworkPairs, TheAnimatedPairStartsHalfAFlightApartOnOppositeSides) {
    FireworkRecorder rec;
    views::RocketPair pair;
    programRandom().randomize(43210.5);
    views::DrawAnimatedPair(rec, pair);
    EXPECT_EQ(rec.clears, 1);
    EXPECT_GE(pair.first.seed, -101);
    EXPECT_LE(pair.first.seed, -1);
    EXPECT_EQ(pair.second.seed, pair.first.seed - 2);
    EXPECT_NE(pair.first.seed & 2, pair.second.seed & 2);
    EXPECT_EQ(pair.first.age, 2);
    EXPECT_EQ(pair.second.age, -148);
    EXPECT_EQ(rec.dots.size(), 21u);  // only the first rocket rises
    // The second rocket rises on frame 76.
    for (int f = 2; f <= 75; ++f) views::DrawAnimatedPair(rec, pair);
    EXPECT_EQ(pair.second.age, 0);
    views::DrawAnimatedPair(rec, pair);
    EXPECT_EQ(pair.second.age, 2);
}

TEST(FireworkPairs, TheHourlyPairDrawsTwoFirstGlowsOnTheBottomEdge) {
    FireworkRecorder rec;
    views::RocketPair pair{{-30, 120}, {-32, 40}};
    views::DrawHourlyPair(rec, pair);
    EXPECT_EQ(rec.clears, 1);
    ASSERT_EQ(rec.dots.size(), 42u);
    for (const Dot& d : rec.dots) EXPECT_FLOAT_EQ(d.y, 0.0f);
    EXPECT_EQ(pair.first.seed, 0);
    EXPECT_EQ(pair.first.age, 2);
    EXPECT_EQ(pair.second.age, 2);
    // Seed 0 re-seeds nothing: the two glows take different numbers of the running sequence.
    EXPECT_NE(rec.dots.front().x, rec.dots.back().x);
    // Drift to the left (bit 1 of 0 is clear): x = r * 0.75 + 0.125 - 0.002.
    EXPECT_GE(rec.dots.front().x, 0.123f);
    EXPECT_LE(rec.dots.front().x, 0.873f);
}

}  // namespace
}  // namespace tolvane::viewtest
