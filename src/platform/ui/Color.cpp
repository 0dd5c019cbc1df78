#include "platform/ui/Color.h"

#include <QColor>
#include <array>

namespace tolvane::ui {

namespace {
// The desktop theme's colours, by system colour index.
constexpr std::array<Color, 25> kSystemColors = {
    RGB(200, 200, 200),  // 0 scroll bars
    RGB(0, 0, 0),        // 1 desktop
    RGB(153, 180, 209),  // 2 active title bar
    RGB(191, 205, 219),  // 3 inactive title bar
    RGB(240, 240, 240),  // 4 menu bar
    RGB(255, 255, 255),  // 5 window background
    RGB(100, 100, 100),  // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(0, 0, 0),        // 9 title bar text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application workspace
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 3D highlight
    RGB(105, 105, 105),  // 21 3D dark shadow
    RGB(227, 227, 227),  // 22 3D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
};

constexpr std::array<Color, 16> kQBColors = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
    RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
};
}  // namespace

Color QBColor(int n) {
    if (n < 0 || n >= static_cast<int>(kQBColors.size())) return vbBlack;
    return kQBColors[static_cast<std::size_t>(n)];
}

Color resolveColor(Color c) {
    if (!isSystemColor(c)) return c & 0xFFFFFF;
    const std::size_t index = c & 0xFF;
    return index < kSystemColors.size() ? kSystemColors[index] : vbBlack;
}

QColor toQColor(Color c) {
    const Color plain = resolveColor(c);
    return QColor(redOf(plain), greenOf(plain), blueOf(plain));
}

Color fromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

Color disabledTextColor(Color back) {
    const Color b = resolveColor(back);
    const int luminance = (299 * redOf(b) + 587 * greenOf(b) + 114 * blueOf(b)) / 1000;
    if (luminance >= 160) return resolveColor(vbGrayText);
    if (luminance < 80) return RGB(128, 128, 128);
    return RGB(200, 200, 200);
}

}  // namespace tolvane::ui
