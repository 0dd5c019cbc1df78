/*
 * Checks the random generator against its rule: a 24-bit state advanced by a multiply-and-add
 * step, with the state over 2^24 as the number. The tests tell apart the arguments of rnd: zero
 * repeats, negative restarts, positive or none advances.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane {
namespace {

std::vector<double> draw(RandomGenerator& g, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(g.rnd());
    return out;
}

TEST(Random, FollowsThe24BitCongruentialRule) {
    RandomGenerator g;
    std::uint32_t x = g.state();
    for (int i = 0; i < 1000; ++i) {
        // The ull factor keeps the product in 64 bits; it can reach 55 bits before the reduction.
        x = static_cast<std::uint32_t>((x * 1140671485ull + 12820163ull) % (1u << 24));
        const double r = g.rnd();
        // Exact equality holds because a 24-bit integer over 2^24 fits a double without rounding.
        ASSERT_EQ(r, x / 16777216.0);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
}

TEST(Random, FreshGeneratorStartsWithTheClassicFirstNumber) {
    RandomGenerator g;
    EXPECT_NEAR(g.rnd(), 0.7055475, 1e-7);
    EXPECT_NEAR(g.rnd(), 0.533424, 1e-6);
}

TEST(Random, ZeroRepeatsTheLastNumberWithoutAdvancing) {
    RandomGenerator g;
    const double a = g.rnd();
    EXPECT_EQ(g.rnd(0), a);
    EXPECT_EQ(g.rnd(0), a);
    RandomGenerator h;
    h.rnd();
    EXPECT_EQ(g.rnd(), h.rnd());  // the zeros did not advance g
}

TEST(Random, NegativeArgumentRestartsARepeatableSequence) {
    RandomGenerator g, h;
    h.rnd();
    h.rnd();  // different history
    for (double seed : {-1.0, -7.0, -101.0, -0.5}) {
        const double first = g.rnd(seed);
        EXPECT_EQ(h.rnd(seed), first) << seed;
        EXPECT_EQ(draw(g, 5), draw(h, 5)) << seed;
    }
    EXPECT_NE(g.rnd(-1.0), g.rnd(-2.0));
    // The seed comes from the single-precision bit pattern: -1 is 0xBF800000.
    RandomGenerator k;
    k.rnd(-1.0);
    const std::uint32_t bits = 0xBF800000u;
    // 0xBF800000 + 0xBF is 0xBF8000BF, and the low 24 bits are 0x8000BF. The call then advances
    // once, so state() is one step past this seed.
    const std::uint32_t seeded = (bits + (bits >> 24)) & 0xFFFFFF;
    EXPECT_EQ(k.state(),
              static_cast<std::uint32_t>((seeded * 1140671485ull + 12820163ull) & 0xFFFFFF));
}

TEST(Random, PositiveArgumentIsTheNextNumber) {
    RandomGenerator g, h;
    EXPECT_EQ(g.rnd(3.0), h.rnd());
    EXPECT_EQ(g.rnd(0.25), h.rnd());
}

TEST(Random, RandomizeDependsOnTheTimeOfDay) {
    RandomGenerator a, b, c;
    a.randomize(43200.5);
    b.randomize(43200.5);
    c.randomize(43201.25);
    EXPECT_EQ(draw(a, 4), draw(b, 4));
    EXPECT_NE(draw(a, 4), draw(c, 4));
}

TEST(Random, ProgramGeneratorIsOneInstance) {
    EXPECT_EQ(&programRandom(), &programRandom());
}

TEST(Random, SpreadsOverTheUnitInterval) {
    RandomGenerator g;
    g.randomize(1234.0);
    int buckets[10] = {};
    // rnd() stays below 1, so the index is at most 9.
    for (int i = 0; i < 100000; ++i) ++buckets[static_cast<int>(g.rnd() * 10)];
    for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
}

}  // namespace
}  // namespace tolvane
