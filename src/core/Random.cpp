#include "core/Random.h"

#include <cstring>

namespace tolvane {
namespace {

constexpr std::uint32_t kMask = 0xFFFFFF;
constexpr double kScale = 16777216.0;  // 2^24

std::uint32_t singleBits(double x) {
    const float f = static_cast<float>(x);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

void RandomGenerator::randomize(double secondsSinceMidnight) {
    // The timer's bits are folded to 16 and placed in the middle two bytes of the state; the
    // low byte of the previous state stays.
    const std::uint32_t bits = singleBits(secondsSinceMidnight);
    const std::uint32_t folded = ((bits & 0xFFFF) ^ (bits >> 16)) << 8;
    seed_ = ((seed_ & 0xFF) | folded) & kMask;
}

double RandomGenerator::rnd() {
    seed_ = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(seed_) * 1140671485u + 12820163u) & kMask);
    return seed_ / kScale;
}

double RandomGenerator::rnd(double x) {
    if (x == 0) return seed_ / kScale;
    if (x < 0) {
        const std::uint32_t bits = singleBits(x);
        seed_ = (bits + (bits >> 24)) & kMask;
    }
    return rnd();
}

RandomGenerator& programRandom() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace tolvane
