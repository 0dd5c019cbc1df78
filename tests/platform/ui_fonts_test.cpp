// The font names the windows were laid out with come out as installed, metric-compatible
// faces, at the pixel sizes of a 96 dots-per-inch layout.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include "platform/ui/Font.h"

using tolvane::ui::FontSpec;
using tolvane::ui::installedFamily;
using tolvane::ui::toQFont;

namespace {

struct Case {
    const char* design;
    const char* family;
};

constexpr Case kCases[] = {
    {"Courier New", "Liberation Mono"}, {"courier new", "Liberation Mono"},
    {"Arial", "Liberation Sans"},       {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},      {"Times New Roman", "Liberation Serif"},
    {"Symbol", "Standard Symbols PS"},  {" Arial ", "Liberation Sans"},
};

TEST(Fonts, DesignNamesMapToTheirStandIns) {
    for (const Case& c : kCases) EXPECT_EQ(installedFamily(c.design), c.family) << c.design;
    EXPECT_EQ(installedFamily("DejaVu Sans"), "DejaVu Sans");
    EXPECT_EQ(installedFamily(""), "");
}

TEST(Fonts, StandInsAreReallyInstalledAndChosen) {
    for (const Case& c : kCases) {
        // Qt names the foundry too when two foundries ship the family ("... [URW ]").
        const QFontInfo info(toQFont({.Name = c.design, .Size = 12}));
        EXPECT_TRUE(info.family().startsWith(QLatin1String(c.family)))
            << c.design << " came out as " << info.family().toStdString();
    }
}

TEST(Fonts, PointSizesBecomePixelsAt96Dpi) {
    struct Size {
        double points;
        int pixels;
    };
    for (const Size s : {Size{8.25, 11}, Size{9.75, 13}, Size{12, 16}, Size{13.5, 18},
                         Size{20.25, 27}, Size{24, 32}, Size{27.75, 37}, Size{0, 11}}) {
        const FontSpec spec{.Name = "Arial", .Size = s.points};
        EXPECT_EQ(toQFont(spec).pixelSize(), s.pixels) << s.points;
    }
}

TEST(Fonts, CourierNewKeepsItsFixedAdvance) {
    // Courier New advances 1229/2048 of an em per character; its stand-in must too, or
    // the monospaced status lines would spill out of their labels.
    const QFontMetricsF fm(toQFont({.Name = "Courier New", .Size = 20.25, .Bold = true}));
    EXPECT_NEAR(fm.horizontalAdvance(QString(20, 'W')) / 20, 27 * 1229.0 / 2048, 0.05);
    EXPECT_DOUBLE_EQ(fm.horizontalAdvance("i"), fm.horizontalAdvance("M"));
}

TEST(Fonts, StylesCarryOver) {
    const QFont q = toQFont({.Name = "Tahoma",
                             .Size = 9,
                             .Bold = true,
                             .Italic = true,
                             .Underline = true,
                             .Strikethrough = true});
    EXPECT_TRUE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_TRUE(q.strikeOut());
    EXPECT_FALSE(toQFont({}).bold());
}

}  // namespace
