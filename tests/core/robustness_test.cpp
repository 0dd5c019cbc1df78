// Arbitrary texts and patterns: the conversions report failure the documented way and never
// crash or throw anything else.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/DateText.h"
#include "core/NumberText.h"

namespace tolvane {
namespace {

// The alphabet must not be empty, since size() - 1 would wrap around. A character listed more than
// once is picked more often, which is how callers favour digits. The length may be 0, so empty
// texts occur too.
std::string randomText(std::mt19937& gen, std::string_view alphabet, int maxLen) {
    std::uniform_int_distribution<int> len(0, maxLen);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string s;
    for (int i = len(gen); i > 0; --i) s.push_back(alphabet[pick(gen)]);
    return s;
}

TEST(Robustness, DateReadingNeverThrowsAndGivesValidValues) {
    // A fixed seed repeats the same texts on each run with the same standard library, so a failure
    // can be reproduced.
    std::mt19937 gen(12345);
    const std::string_view alphabet = "0123456789012345/:-., APMapmMarJunDecsept\t#+9";
    int read = 0;
    for (int i = 0; i < 50000; ++i) {
        const std::string text = randomText(gen, alphabet, 24);
        std::optional<DateValue> v;
        ASSERT_NO_THROW(v = parseDateTime(text, DateReadOptions{"dd-MMM-yyyy", 2024})) << text;
        if (v) {
            ++read;
            ASSERT_TRUE(isValidDateValue(*v)) << text;
            // A value that was read must also be writable, so generalDate must not report overflow
            // here.
            ASSERT_NO_THROW(generalDate(*v, FormatLocale{})) << text;
        }
    }
    EXPECT_GT(read, 0);  // the alphabet does produce readable dates
}

TEST(Robustness, ValOnlyEverReportsOverflow) {
    std::mt19937 gen(777);
    const std::string_view alphabet = "0123456789.eEdD+-&HhOo \tFfx";
    for (int i = 0; i < 50000; ++i) {
        const std::string text = randomText(gen, alphabet, 30);
        // Only OverflowError is caught; another exception type escapes and fails the test.
        try {
            const double v = val(text);
            ASSERT_TRUE(std::isfinite(v)) << text;
        } catch (const OverflowError&) {
        }
    }
}

TEST(Robustness, FormatsAcceptAnyPattern) {
    std::mt19937 gen(4242);
    // The bounds stay within the valid days, so an overflow from a format call would be a real
    // failure.
    std::uniform_real_distribution<double> values(-657434.0, 2958465.0);
    std::uniform_real_distribution<double> numbers(-1e6, 1e6);
    const std::string_view datePatterns = "dmyhnswqctDMYHNSAP/:\\\"' -.x";
    const std::string_view numberPatterns = "0#.,\\\"x- ";
    for (int i = 0; i < 20000; ++i) {
        const std::string p = randomText(gen, datePatterns, 16);
        const std::string q = randomText(gen, numberPatterns, 12);
        ASSERT_NO_THROW(format(values(gen), p, FormatLocale{})) << p;
        ASSERT_NO_THROW(formatPicture(values(gen), p, FormatLocale{})) << p;
        ASSERT_NO_THROW(formatNumber(numbers(gen), q, FormatLocale{})) << q;
    }
}

}  // namespace
}  // namespace tolvane
