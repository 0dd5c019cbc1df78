#pragma once
// The program's one pseudo-random generator: the classic 24-bit linear congruential
// generator, x1 = (x0 * 1140671485 + 12820163) mod 2^24, each number x1 / 2^24 in [0, 1).
#include <cstdint>

namespace tolvane {

class RandomGenerator {
  public:
    RandomGenerator() = default;  // starts from the classic seed 0x50000 (first number .7055475)

    // Seeds from the time of day; the caller passes the seconds since local midnight.
    void randomize(double secondsSinceMidnight);
    // The next number, uniform in [0, 1).
    double rnd();
    // x < 0: restart a sequence that the same x always repeats (seeded from the bit pattern of
    // x as a single); x == 0: the last number again; x > 0 (or NaN): the next number.
    double rnd(double x);

    std::uint32_t state() const { return seed_; }  // the current 24-bit state

  private:
    std::uint32_t seed_ = 0x50000;
};

// The one generator that every window uses.
RandomGenerator& programRandom();

}  // namespace tolvane
