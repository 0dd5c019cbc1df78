/*
 * Checks number conversions: val reading the number at the start of a text, singles and doubles
 * written as text, rounding to integers, and formatting with digit pictures. Tables hold the
 * ordinary and borderline rows, while separate tests cover overflow and other decimal separators.
 * Two roundings appear side by side: integer conversion sends halves to the even neighbour,
 * pictures send them away from zero.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "support/CaseNames.h"

namespace tolvane {
namespace {

struct ValCase {
    const char* text;
    double value;
};

void PrintTo(const ValCase& c, std::ostream* os) {
    *os << c.text;
}

class ValTable : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTable, ReadsTheLeadingNumericPart) {
    EXPECT_DOUBLE_EQ(val(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Reading stops at the first character that cannot continue the number, and text with no number
// gives 0. An unfinished exponent is dropped, so "1e+" is 1, and D works as an exponent letter
// like E. A comma is not a decimal point. Hex digits are taken as signed: "&HFFFF" fits 16 bits
// and is -1, "&H10000" needs more and is 65536, and "&HFFFFFFFF" is -1 again in 32 bits. "1e-400"
// is too small for a double and becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ValTable,
    ::testing::Values(ValCase{"", 0}, ValCase{"abc", 0}, ValCase{"12abc", 12}, ValCase{"1e3", 1000},
                      ValCase{" -3.5e1xyz", -35}, ValCase{"\t +5.5", 5.5}, ValCase{"5,5", 5},
                      ValCase{"-.5", -0.5}, ValCase{".", 0}, ValCase{"-", 0}, ValCase{"1e", 1},
                      ValCase{"1e+", 1}, ValCase{"2D2", 200}, ValCase{"1.5.6", 1.5},
                      ValCase{"08", 8}, ValCase{"48.07038", 48.07038}, ValCase{"1e-400", 0},
                      ValCase{"&H10", 16}, ValCase{"&hFF", 255}, ValCase{"&HFFFF", -1},
                      ValCase{"&H10000", 65536}, ValCase{"&HFFFFFFFF", -1}, ValCase{"&O17", 15},
                      ValCase{"&Hxyz", 0}, ValCase{"&", 0}, ValCase{"12 34", 12}),
    tolvane::test::NumberedCaseName{});

TEST(Val, HugeValuesOverflow) {
    EXPECT_THROW(val("1e400"), OverflowError);
    // Nine hex digits need 33 bits, one more than the 32 that are read.
    EXPECT_THROW(val("&H100000000"), OverflowError);
    try {
        val("9e999");
        // Reached only when val returns normally, which would otherwise let the test pass without
        // an exception.
        FAIL() << "no overflow";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Overflow");
    }
}

struct TextCase {
    double value;
    const char* single;  // as a single
    const char* dbl;     // as a double
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.value;
}

class NumberTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTable, WritesThePlatformTextForm) {
    const TextCase& c = GetParam();
    // Narrowing to float comes first, so the single column shows the value as a single holds it.
    EXPECT_EQ(singleToText(static_cast<float>(c.value)), c.single) << c.value;
    EXPECT_EQ(doubleToText(c.value), c.dbl) << c.value;
}

// A single shows up to 7 significant digits and a double up to 15. 12345678 has 8, so as a single
// it turns into 1.234568E+07 but stays plain as a double; 1e15 has 16 digits and needs an exponent
// in both. Small values switch between 0.0001 and 0.00001. Negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberTextTable,
    ::testing::Values(TextCase{0, "0", "0"}, TextCase{-0.0, "0", "0"}, TextCase{7, "7", "7"},
                      TextCase{0.5, "0.5", "0.5"}, TextCase{-0.5, "-0.5", "-0.5"},
                      TextCase{48.07038, "48.07038", "48.07038"}, TextCase{0.1, "0.1", "0.1"},
                      TextCase{1.0 / 3, "0.3333333", "0.333333333333333"},
                      TextCase{5.5, "5.5", "5.5"}, TextCase{-3.5, "-3.5", "-3.5"},
                      TextCase{1234567, "1234567", "1234567"},
                      TextCase{12345678, "1.234568E+07", "12345678"},
                      TextCase{1e15, "1E+15", "1E+15"},
                      TextCase{123456789012345.0, "1.234568E+14", "123456789012345"},
                      TextCase{0.0001, "0.0001", "0.0001"}, TextCase{0.00001, "1E-05", "1E-05"},
                      TextCase{-2.5e-7, "-2.5E-07", "-2.5E-07"}, TextCase{100, "100", "100"}),
    tolvane::test::NumberedCaseName{});

TEST(NumberText, UsesTheDecimalSeparator) {
    EXPECT_EQ(doubleToText(-5.5, ','), "-5,5");
    EXPECT_EQ(singleToText(1.5e-7f, ','), "1,5E-07");
    EXPECT_EQ(intToText(-38400), "-38400");
}

struct RoundCase {
    double in;
    double even;
    double whole;
};

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.in;
}

class RoundingTable : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundingTable, HalvesGoToTheEvenNeighbourAndWholePartRoundsDown) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(roundHalfEven(c.in), c.even) << c.in;
    EXPECT_EQ(wholePart(c.in), c.whole) << c.in;
    EXPECT_EQ(toInt32(c.in), static_cast<std::int32_t>(c.even)) << c.in;
    // The same rows go to the 16-bit conversion, so their rounded values must fit that type too.
    EXPECT_EQ(toInt16(c.in), static_cast<std::int16_t>(c.even)) << c.in;
}

// 2.5 goes to 2 and 3.5 to 4, while 2.5001 is past the half and goes to 3. The whole part rounds
// down, not toward zero: -1.7 gives -2.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundingTable,
    ::testing::Values(RoundCase{0.5, 0, 0}, RoundCase{1.5, 2, 1}, RoundCase{2.5, 2, 2},
                      RoundCase{-2.5, -2, -3}, RoundCase{-0.5, 0, -1}, RoundCase{3.5, 4, 3},
                      RoundCase{2.4999, 2, 2}, RoundCase{2.5001, 3, 2}, RoundCase{-1.7, -2, -2},
                      RoundCase{5.5, 6, 5}, RoundCase{-5.5, -6, -6},
                      RoundCase{-5.5 * 60 / 60, -6, -6}, RoundCase{32767.4, 32767, 32767},
                      RoundCase{-32768.5, -32768, -32769}),
    tolvane::test::NumberedCaseName{});

// The limit applies to the rounded value. 32767.5 goes to the even 32768 and overflows, while
// -32768.5 goes to -32768 and still fits. NaN and infinity are reported as overflow as well.
TEST(Rounding, OverflowOutsideTheType) {
    EXPECT_THROW(toInt16(32767.5), OverflowError);
    EXPECT_THROW(toInt16(-32769), OverflowError);
    EXPECT_EQ(toInt16(-32768.5), -32768);
    EXPECT_THROW(toInt16(std::numeric_limits<double>::quiet_NaN()), OverflowError);
    EXPECT_EQ(toInt32(2147483647.4), 2147483647);
    EXPECT_THROW(toInt32(2147483647.5), OverflowError);
    EXPECT_EQ(toInt32(-2147483648.5), -2147483648LL);
    EXPECT_THROW(toInt32(std::numeric_limits<double>::infinity()), OverflowError);
}

struct PictureCase {
    double value;
    const char* pattern;
    const char* text;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.value << " " << c.pattern;
}

class NumberPictureTable : public ::testing::TestWithParam<PictureCase> {};

TEST_P(NumberPictureTable, FormatsLikeTheLegacyPicture) {
    const PictureCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, c.pattern, FormatLocale{}), c.text)
        << c.value << " in " << c.pattern;
}

// "0" forces a digit and "#" shows one only if it is needed, so 0.5 in "##.000" starts with the
// point. Digits fill the picture from the right, and extra leading ones are kept: 123 in "00"
// stays 123. 1.005 gives 1.01 although its nearest double lies slightly below, so rounding must
// follow the decimal digits. A value that rounds to zero drops its minus.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberPictureTable,
    ::testing::Values(PictureCase{7, "00", "07"}, PictureCase{0, "00", "00"},
                      PictureCase{123, "00", "123"}, PictureCase{39.999, "##.000", "39.999"},
                      PictureCase{0.5, "##.000", ".500"}, PictureCase{5.5, "##.000", "5.500"},
                      PictureCase{59.9996, "##.000", "60.000"},  // rounds up into the tens
                      PictureCase{2.5, "0", "3"},                // half away from zero
                      PictureCase{-2.5, "0", "-3"}, PictureCase{1.005, "0.00", "1.01"},
                      PictureCase{-0.001, "0.00", "0.00"}, PictureCase{5, "#.##", "5."},
                      PictureCase{5.1, "0.0#", "5.1"}, PictureCase{-7, "00", "-07"},
                      PictureCase{123456789, "000-00-0000", "123-45-6789"},
                      PictureCase{12, "000-00-0000", "000-00-0012"},
                      PictureCase{4.2, "\"T=\"0.0 s", "T=4.2 s"}),
    tolvane::test::NumberedCaseName{});

TEST(NumberPicture, ShutdownClockLine) {
    // 99999 ms as hours, minutes and seconds.
    const double ms = 99999;
    // The floor calls matter because formatNumber rounds: 99999 / 60000 is about 1.67 and would
    // show as 02 minutes. The remainder, 39999 ms, gives 39.999 seconds.
    const std::string text = formatNumber(std::floor(ms / 3600000), "00", {}) + ":" +
                             formatNumber(std::floor(std::fmod(ms, 3600000) / 60000), "00", {}) +
                             ":" + formatNumber(std::fmod(ms, 60000) / 1000, "##.000", {});
    EXPECT_EQ(text, "00:01:39.999");
    FormatLocale comma;
    comma.decimalSeparator = ',';
    EXPECT_EQ(formatNumber(39.999, "##.000", comma), "39,999");
}

}  // namespace
}  // namespace tolvane
