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

// The installed family that stands for a font name the windows were laid out with
// ("Courier New", "Arial", "MS Sans Serif" ...): a metric-compatible face, so texts keep
// the widths the layouts expect. Names without a stand-in (compared without regard to case)
// come back unchanged.
std::string installedFamily(const std::string& designName);

// Point sizes are turned into pixels at 96 dots per inch, the scale the twip layouts were
// drawn at (15 twips to a pixel), whatever the screen reports.
QFont toQFont(const FontSpec& f);

}  // namespace tolvane::ui
