/*
 * Draws seven different numbers from 1 to 59 and formats them as captions, with 16-bit range
 * checks that raise error 6.
 */
#include "chimes/LottoDraw.h"

#include <cmath>

#include "core/NumberText.h"
#include "platform/ui/RuntimeError.h"

namespace tolvane::chimes {

std::int16_t Rand(std::int16_t low, std::int16_t high, RandomGenerator& random) {
    const int span = static_cast<int>(high) - static_cast<int>(low) + 1;
    // The range 0 to 32767 already fails here, its span being 32768.
    if (span < INT16_MIN || span > INT16_MAX) throw ui::RuntimeError(6, "Overflow");
    // For 1 to 59, a rnd() of 0.5 gives floor(29.5) + 1 = 30.
    const double value = std::floor(span * random.rnd()) + low;
    if (value < INT16_MIN || value > INT16_MAX) throw ui::RuntimeError(6, "Overflow");
    return static_cast<std::int16_t>(value);
}

std::array<int, 7> drawLotto(RandomGenerator& random) {
    std::array<int, 7> n{};
    for (;;) {
        // One duplicate discards the whole set, and all seven are drawn again.
        for (int& v : n) v = Rand(1, 59, random);
        bool distinct = true;
        for (std::size_t i = 0; i < n.size(); ++i)
            for (std::size_t j = i + 1; j < n.size(); ++j) distinct = distinct && n[i] != n[j];
        if (distinct) return n;
    }
}

std::string lottoCaption(int number) {
    // The space stands in the sign's place: 7 becomes " 7".
    return (number < 0 ? "" : " ") + intToText(number);
}

}  // namespace tolvane::chimes
