#pragma once
#include <QColor>
#include <QPalette>

#include "platform/component/Variant.h"

namespace tolvane::platform::component {

// The on-screen colour of a component colour value: red in the low byte; a value with the
// top bit set names a system colour (0x8000000F the face of buttons), taken from palette.
QColor ColorFromOle(OleColor c, const QPalette& palette);

constexpr OleColor OleRgb(int r, int g, int b) {
    return static_cast<OleColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr bool IsSystemColor(OleColor c) {
    return (c & 0x80000000u) != 0;
}

}  // namespace tolvane::platform::component
