#pragma once
// Colours as windows store them: a 32-bit value with red in the low byte, then green, then
// blue (0x000000FF is red). Values from 0x80000000 on name a system colour by its index in
// the low byte (0x8000000F the button face).
#include <cstdint>

class QColor;

namespace tolvane::ui {

using Color = std::uint32_t;

constexpr Color RGB(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int greenOf(Color c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int blueOf(Color c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr bool isSystemColor(Color c) {
    return (c & 0x80000000u) != 0;
}

// One of the 16 classic palette colours (0 black ... 15 bright white); other numbers give
// black.
Color QBColor(int n);

// The plain colour of a value: system colours resolved to fixed desktop-theme values, so
// that what a window shows does not depend on the machine's theme.
Color resolveColor(Color c);
QColor toQColor(Color c);
Color fromQColor(const QColor& c);
// The greyed text of a disabled control on the given background: the theme's grey text on a
// light background, a mid grey on a dark one and a light grey on a mid-tone one (an olive
// button), so that it always reads as greyed and never vanishes.
Color disabledTextColor(Color back);

inline constexpr Color vbBlack = 0x000000;
inline constexpr Color vbRed = 0x0000FF;
inline constexpr Color vbGreen = 0x00FF00;
inline constexpr Color vbYellow = 0x00FFFF;
inline constexpr Color vbBlue = 0xFF0000;
inline constexpr Color vbMagenta = 0xFF00FF;
inline constexpr Color vbCyan = 0xFFFF00;
inline constexpr Color vbWhite = 0xFFFFFF;

inline constexpr Color vbScrollBars = 0x80000000;
inline constexpr Color vbDesktop = 0x80000001;
inline constexpr Color vbActiveTitleBar = 0x80000002;
inline constexpr Color vbInactiveTitleBar = 0x80000003;
inline constexpr Color vbMenuBar = 0x80000004;
inline constexpr Color vbWindowBackground = 0x80000005;
inline constexpr Color vbWindowFrame = 0x80000006;
inline constexpr Color vbMenuText = 0x80000007;
inline constexpr Color vbWindowText = 0x80000008;
inline constexpr Color vbTitleBarText = 0x80000009;
inline constexpr Color vbActiveBorder = 0x8000000A;
inline constexpr Color vbInactiveBorder = 0x8000000B;
inline constexpr Color vbApplicationWorkspace = 0x8000000C;
inline constexpr Color vbHighlight = 0x8000000D;
inline constexpr Color vbHighlightText = 0x8000000E;
inline constexpr Color vbButtonFace = 0x8000000F;
inline constexpr Color vbButtonShadow = 0x80000010;
inline constexpr Color vbGrayText = 0x80000011;
inline constexpr Color vbButtonText = 0x80000012;
inline constexpr Color vbInactiveCaptionText = 0x80000013;
inline constexpr Color vb3DHighlight = 0x80000014;
inline constexpr Color vb3DDKShadow = 0x80000015;
inline constexpr Color vb3DLight = 0x80000016;
inline constexpr Color vbInfoText = 0x80000017;
inline constexpr Color vbInfoBackground = 0x80000018;

}  // namespace tolvane::ui
