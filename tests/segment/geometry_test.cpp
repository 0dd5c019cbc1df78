// The pure drawing rules of the digit: layout tables, the digit table and the colouring.
#include <gtest/gtest.h>

#include "segment/SegmentGeometry.h"
#include "support/CaseNames.h"

namespace lumivex {
// Checks the digit's drawing rules as plain functions, with no control or window involved. Layout
// cases go through LayoutSegments and are compared segment by segment in one fixed order, top
// first and lower right last; the digit table and the colour arrays use the same index order, so
// the three parts have to agree on it. ColorSegments is given its colours and stacking order by
// reference and changes both in place, so the colour tests start from known arrays and compare
// them afterwards. The stream operator lives in the namespace of SegmentLine, so that
// argument-dependent lookup finds it when a mismatch is printed.
std::ostream& operator<<(std::ostream& o, const SegmentLine& l) {
    return o << "(" << l.x1 << ", " << l.y1 << ")-(" << l.x2 << ", " << l.y2 << ")";
}
}  // namespace lumivex

using namespace lumivex;

namespace {

// One worked layout: the five inputs in the argument order of LayoutSegments, then the lines it
// must return. The margins are 16-bit because their sums are range-checked at that width.
struct LayoutCase {
    const char* name;
    double w, h;
    std::int16_t b, s, i;
    SegmentLines expected;  // top, middle, bottom, upper left, lower left, upper right, lower right
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// The default row shows the arithmetic: the top runs from b + s = 310 to 870 - 310 = 560 at height
// b = 210, the middle lies at 1485 / 2 = 742.5, and the upper left ends s above it, at 642.5. The
// value i shifts the top in full, the middle by half and the bottom not at all.
TEST_P(Layout, PlacesTheSevenSegments) {
    const LayoutCase& c = GetParam();
    const auto lines = LayoutSegments(c.w, c.h, c.b, c.s, c.i);
    // Stops the test here, since the comparisons below dereference the optional.
    ASSERT_TRUE(lines.has_value());
    const char* names[] = {"top",        "middle",      "bottom",     "upper left",
                           "lower left", "upper right", "lower right"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ((*lines)[k], c.expected[k]) << names[k] << ": got " << (*lines)[k];
}

INSTANTIATE_TEST_SUITE_P(
    Worked, Layout,
    ::testing::Values(
        // The default control.
        LayoutCase{"default",
                   870,
                   1485,
                   210,
                   100,
                   0,
                   {{{310, 210, 560, 210},
                     {310, 742.5f, 560, 742.5f},
                     {310, 1275, 560, 1275},
                     {210, 310, 210, 642.5f},
                     {210, 842.5f, 210, 1175},
                     {660, 310, 660, 642.5f},
                     {660, 842.5f, 660, 1175}}}},
        // An inclination of 100 leans the top by 100 and the middle by 50.
        LayoutCase{"inclined",
                   870,
                   1485,
                   210,
                   100,
                   100,
                   {{{410, 210, 660, 210},
                     {360, 742.5f, 610, 742.5f},
                     {310, 1275, 560, 1275},
                     {310, 310, 260, 642.5f},
                     {260, 842.5f, 210, 1175},
                     {760, 310, 710, 642.5f},
                     {710, 842.5f, 660, 1175}}}},
        // The large digits of the seven-segment clock window.
        LayoutCase{"clock",
                   1725,
                   2760,
                   220,
                   215,
                   0,
                   {{{435, 220, 1290, 220},
                     {435, 1380, 1290, 1380},
                     {435, 2540, 1290, 2540},
                     {220, 435, 220, 1165},
                     {220, 1595, 220, 2325},
                     {1505, 435, 1505, 1165},
                     {1505, 1595, 1505, 2325}}}},
        // Odd heights put the middle segment on a half twip; an odd inclination puts the
        // middle segment's ends on half twips.
        LayoutCase{"odd height",
                   1125,
                   1561,
                   80,
                   215,
                   0,
                   {{{295, 80, 830, 80},
                     {295, 780.5f, 830, 780.5f},
                     {295, 1481, 830, 1481},
                     {80, 295, 80, 565.5f},
                     {80, 995.5f, 80, 1266},
                     {1045, 295, 1045, 565.5f},
                     {1045, 995.5f, 1045, 1266}}}},
        LayoutCase{"odd inclination",
                   870,
                   1485,
                   210,
                   100,
                   7,
                   {{{317, 210, 567, 210},
                     {313.5f, 742.5f, 563.5f, 742.5f},
                     {310, 1275, 560, 1275},
                     {217, 310, 213.5f, 642.5f},
                     {213.5f, 842.5f, 210, 1175},
                     {667, 310, 663.5f, 642.5f},
                     {663.5f, 842.5f, 660, 1175}}}},
        // Margins larger than the control are not clamped: the segments run backwards.
        LayoutCase{"margins beyond the control",
                   870,
                   1485,
                   30000,
                   100,
                   0,
                   {{{30100, 30000, -29230, 30000},
                     {30100, 742.5f, -29230, 742.5f},
                     {30100, -28515, -29230, -28515},
                     {30000, 30100, 30000, 642.5f},
                     {30000, 842.5f, 30000, -28615},
                     {-29130, 30100, -29130, 642.5f},
                     {-29130, 842.5f, -29130, -28615}}}}),
    tolvane::test::CaseName{});

// Margins for a fixed 870 by 1485 control, and whether their running sum leaves the range -32768
// to 32767.
struct OverflowCase {
    std::int16_t b, s, i;
    bool overflows;
};

// The sum is checked after each addition, not just at the end. With 30000, 3000 and -1000 the
// total of 32000 would fit, but 30000 + 3000 = 33000 has already failed; with 30000, 2767 and
// -5000 the first step gives exactly 32767 and passes.
TEST(LayoutOverflow, SixteenBitSumsOfTheMarginsFailTheLayout) {
    const OverflowCase cases[] = {
        {30000, 3000, 0, true},      // b + s
        {30000, 2000, 1000, true},   // b + s + i
        {-30000, -3000, 0, true},    // below the range
        {30000, 3000, -1000, true},  // b + s is taken first
        {30000, 2767, 0, false},     // exactly 32767
        {32767, 0, 0, false},       {-32768, 0, 0, false}, {30000, 2767, -5000, false},
    };
    for (const auto& c : cases) {
        // An empty optional is how LayoutSegments reports the overflow, hence the negation.
        EXPECT_EQ(!LayoutSegments(870, 1485, c.b, c.s, c.i).has_value(), c.overflows)
            << "b=" << c.b << " s=" << c.s << " i=" << c.i;
    }
}

// Row 10 is the blank digit, so the table has eleven rows. The row for 7, "1000011", lights the
// top and the two right segments, indices 0, 5 and 6.
TEST(DigitTable, LightsTheSegmentsOfEachDigit) {
    // Segment order: top, middle, bottom, upper left, lower left, upper right, lower right.
    const char* lit[] = {"1011111", "0000011", "1110110", "1110011", "0101011", "1111001",
                         "1111101", "1000011", "1111111", "1111011", "0000000"};
    for (int d = 0; d <= 10; ++d)
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(kDigitSegments[d][k], lit[d][k] == '1') << "digit " << d << " segment " << k;
}

constexpr OleColor kOn = 0x00FF00, kOff = 0x000000;

// The arrays before the call and those expected after it. The stacking order starts from
// kDesignZOrder in each case.
struct ColorCase {
    const char* name;
    std::int16_t number;
    bool avoidCrossX;
    SegmentColors before;
    SegmentColors colors;
    ZOrder zOrder;
};

// The stacking order lists segments from back to front. Raising 0, 5 and 6 in turn from 0 to 6
// gives 1 2 3 4 5 6 0, then 1 2 3 4 6 0 5, then 1 2 3 4 0 5 6. Raising all seven in index order
// therefore ends where it began.
TEST(ColorSegments, ColoursForTheDigitAndRaisesLitSegmentsWithAvoidCrossX) {
    const SegmentColors seven = {kOn, kOff, kOff, kOff, kOff, kOn, kOn};
    // Seven distinct values, so a number outside 0 to 10 that touched even one segment would show.
    const SegmentColors marked = {1, 2, 3, 4, 5, 6, 7};  // none is the lit colour
    const ColorCase cases[] = {
        {"7", 7, false, marked, seven, kDesignZOrder},
        {"7 raised", 7, true, marked, seven, {1, 2, 3, 4, 0, 5, 6}},
        {"10 blank", 10, false, marked, {kOff, kOff, kOff, kOff, kOff, kOff, kOff}, kDesignZOrder},
        {"10 raises none",
         10,
         true,
         marked,
         {kOff, kOff, kOff, kOff, kOff, kOff, kOff},
         kDesignZOrder},
        {"11 keeps", 11, false, marked, marked, kDesignZOrder},
        {"-1 keeps", -1, false, marked, marked, kDesignZOrder},
        {"12 keeps", 12, false, seven, seven, kDesignZOrder},
        // Out of range, the segments already lit are still raised.
        {"12 raised", 12, true, seven, seven, {1, 2, 3, 4, 0, 5, 6}},
        {"8 raises all in order",
         8,
         true,
         marked,
         {kOn, kOn, kOn, kOn, kOn, kOn, kOn},
         kDesignZOrder},
    };
    for (const auto& c : cases) {
        SegmentColors colors = c.before;
        ZOrder z = kDesignZOrder;
        ColorSegments(colors, z, c.number, kOn, kOff, c.avoidCrossX);
        EXPECT_EQ(colors, c.colors) << c.name;
        EXPECT_EQ(z, c.zOrder) << c.name;
    }
}

// Segments are raised because their colour equals the lit colour, not because the digit uses them.
// With both colours the same, digit 1 raises all seven instead of its two, which turns the
// reversed order into index order.
TEST(ColorSegments, EqualColoursRaiseEverySegmentInIndexOrder) {
    SegmentColors colors{};
    ZOrder z = {6, 5, 4, 3, 2, 1, 0};
    ColorSegments(colors, z, 1, kOn, kOn, true);
    EXPECT_EQ(colors, (SegmentColors{kOn, kOn, kOn, kOn, kOn, kOn, kOn}));
    EXPECT_EQ(z, (ZOrder{0, 1, 2, 3, 4, 5, 6}));
}

// The raised segment moves to the end and the others keep their relative order; a second raise
// changes nothing.
TEST(ColorSegments, RaisingMovesASegmentToTheFront) {
    ZOrder z = kDesignZOrder;
    BringToFront(z, 2);
    EXPECT_EQ(z, (ZOrder{0, 1, 3, 4, 5, 6, 2}));
    BringToFront(z, 2);  // already in front
    EXPECT_EQ(z, (ZOrder{0, 1, 3, 4, 5, 6, 2}));
}

}  // namespace
