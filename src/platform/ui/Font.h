#pragma once
// The font of a control or a window, as plain values.
#include <string>

class QFont;

namespace tolvane::ui {

struct FontSpec {
    std::string Name = "MS Sans Serif";
    double Size = 8.25;  // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

QFont toQFont(const FontSpec& f);

}  // namespace tolvane::ui
