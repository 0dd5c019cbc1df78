#pragma once
// The lotto draw of the clock tower window: seven distinct numbers from 1 to 59, in the
// order drawn.
#include <array>
#include <cstdint>
#include <string>

#include "core/Random.h"

namespace tolvane::chimes {

// A whole number in [low, high]: the whole part of (high - low + 1) times the next random
// number, plus low. high - low + 1 is 16-bit arithmetic: outside 16 bits it is an overflow
// (RuntimeError 6), as is a result outside 16 bits.
std::int16_t Rand(std::int16_t low, std::int16_t high, RandomGenerator& random);

// Seven numbers by Rand(1, 59); drawn again, all seven, until no two are equal.
std::array<int, 7> drawLotto(RandomGenerator& random);

// A number as its label shows it: one leading blank (the place of the sign), " 7".
std::string lottoCaption(int number);

}  // namespace tolvane::chimes
