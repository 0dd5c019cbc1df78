#pragma once
// The pure drawing rules of the seven-segment digit: where the seven segments lie for a
// size and margins, which are lit for each digit, and the drawing order. No widgets here,
// so that the rules can be checked from tables.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/component/Variant.h"

namespace lumivex {

inline constexpr int kTwipsPerPixel = 15;

// Segment indexes: top, middle, bottom, upper left, lower left, upper right, lower right.
enum SegmentIndex : int {
    kTop = 0,
    kMiddle = 1,
    kBottom = 2,
    kUpperLeft = 3,
    kLowerLeft = 4,
    kUpperRight = 5,
    kLowerRight = 6,
};

struct SegmentLine {
    float x1, y1, x2, y2;  // twips, origin at the top left corner of the control
    friend constexpr bool operator==(const SegmentLine&, const SegmentLine&) = default;
};
using SegmentLines = std::array<SegmentLine, 7>;

// Where the segments lie before the first layout (a control of 870 by 1485 twips).
inline constexpr SegmentLines kDesignLines = {{
    {210, 105, 630, 105},    // top
    {210, 735, 630, 735},    // middle
    {210, 1365, 630, 1365},  // bottom
    {105, 630, 105, 210},    // upper left
    {105, 1260, 105, 840},   // lower left
    {735, 630, 735, 210},    // upper right
    {735, 1260, 735, 840},   // lower right
}};
inline constexpr int kDesignWidth = 870;
inline constexpr int kDesignHeight = 1485;

// Lit segments of each digit; 10 is the blank display.
inline constexpr std::array<std::array<bool, 7>, 11> kDigitSegments = {{
    //  top    middle bottom upL    lowL   upR    lowR
    {true, false, true, true, true, true, true},        // 0
    {false, false, false, false, false, true, true},    // 1
    {true, true, true, false, true, true, false},       // 2
    {true, true, true, false, false, true, true},       // 3
    {false, true, false, true, false, true, true},      // 4
    {true, true, true, true, false, false, true},       // 5
    {true, true, true, true, true, false, true},        // 6
    {true, false, false, false, false, true, true},     // 7
    {true, true, true, true, true, true, true},         // 8
    {true, true, true, true, false, true, true},        // 9
    {false, false, false, false, false, false, false},  // 10: blank
}};

// A sum of 16-bit properties that must stay 16-bit; nullopt when it does not.
constexpr std::optional<std::int16_t> add16(int a, int b) {
    const int s = a + b;
    if (s < -32768 || s > 32767) return std::nullopt;
    return static_cast<std::int16_t>(s);
}

// The layout for a control of width by height twips with border b, separation s and
// inclination i. The top segment is shifted right by i and the middle one by i / 2, so a
// positive inclination leans the digit like italic type. Nothing is clamped: margins larger
// than the control make segments cross or run backwards. b + s and b + s + i are 16-bit
// sums: nullopt (an overflow) when either leaves the 16-bit range; no segment is placed then.
inline std::optional<SegmentLines> LayoutSegments(double width, double height, std::int16_t b,
                                                  std::int16_t s, std::int16_t i) {
    const auto m = add16(b, s);
    if (!m) return std::nullopt;
    const auto topX1 = add16(*m, i);
    if (!topX1) return std::nullopt;
    auto f = [](double v) { return static_cast<float>(v); };
    SegmentLines l{};
    l[kTop].x1 = *topX1;
    l[kMiddle].x1 = f(i / 2.0 + *m);
    l[kBottom].x1 = *m;
    l[kTop].x2 = f(width - *m + i);
    l[kMiddle].x2 = f(width - *m + i / 2.0);
    l[kBottom].x2 = f(width - *m);
    l[kTop].y1 = l[kTop].y2 = b;
    l[kMiddle].y1 = l[kMiddle].y2 = f(height / 2.0);
    l[kBottom].y1 = l[kBottom].y2 = f(height - b);
    // Each vertical starts s beside and s below the end of one horizontal segment and ends
    // s beside and s above the end of the next.
    auto vertical = [&](const SegmentLine& upper, const SegmentLine& lower, bool left) {
        const double ux = left ? upper.x1 - s : upper.x2 + s;
        const double lx = left ? lower.x1 - s : lower.x2 + s;
        return SegmentLine{f(ux), f(double(upper.y1) + s), f(lx), f(double(lower.y1) - s)};
    };
    l[kUpperLeft] = vertical(l[kTop], l[kMiddle], true);
    l[kLowerLeft] = vertical(l[kMiddle], l[kBottom], true);
    l[kUpperRight] = vertical(l[kTop], l[kMiddle], false);
    l[kLowerRight] = vertical(l[kMiddle], l[kBottom], false);
    return l;
}

using tolvane::platform::component::OleColor;
using SegmentColors = std::array<OleColor, 7>;
using ZOrder = std::array<int, 7>;  // segment indexes, back to front

inline constexpr ZOrder kDesignZOrder = {0, 1, 2, 3, 4, 5, 6};

// Moves segment index to the front of the drawing order.
inline void BringToFront(ZOrder& z, int index) {
    auto it = std::find(z.begin(), z.end(), index);
    if (it != z.end()) std::rotate(it, it + 1, z.end());
}

// Colours the segments for displayNumber (0 to 9 a digit, 10 blank; any other value keeps
// the colours), then, with avoidCrossX, brings every segment whose colour is the lit colour
// to the front in index order, so lit segments are drawn over unlit ones where they meet.
inline void ColorSegments(SegmentColors& colors, ZOrder& z, std::int16_t displayNumber, OleColor on,
                          OleColor off, bool avoidCrossX) {
    if (displayNumber >= 0 && displayNumber <= 10) {
        for (int k = 0; k < 7; ++k) colors[k] = kDigitSegments[displayNumber][k] ? on : off;
    }
    if (avoidCrossX) {
        for (int k = 0; k < 7; ++k)
            if (colors[k] == on) BringToFront(z, k);
    }
}

}  // namespace lumivex
