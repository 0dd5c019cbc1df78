// The clock tower window's layout: no control covers the face, and the radio, ticker and
// lotto controls stand on the tower's stonework in its background picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "chimes/ClockBed.h"

using namespace tolvane;
using namespace tolvane::chimestest;

namespace {

QRect pxRect(const ui::Control& c) {
    return QRect(ui::twipsToPx(c.Left()), ui::twipsToPx(c.Top()), ui::twipsToPx(c.Width()),
                 ui::twipsToPx(c.Height()));
}

// Sandstone: warm (red well above blue) and neither night sky nor black.
bool isStone(const QColor& c) {
    const int level = (c.red() + c.green() + c.blue()) / 3;
    return c.red() > c.blue() + 25 && level >= 70 && level <= 235;
}

// A label as the window shows it: the window's picture within the label's place.
QImage shownLabel(ui::Tolvane& w, const ui::Control& label) {
    const QWidget* l = label.widget();
    return w.snapshot().copy(QRect(l->mapTo(w.clientWidget(), QPoint(0, 0)), l->size()));
}

// Pixels within `near` (in each of red, green and blue) of a colour.
int pixelsNear(const QImage& img, const QColor& c, int near) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) <= near && std::abs(p.green() - c.green()) <= near &&
                std::abs(p.blue() - c.blue()) <= near)
                ++n;
        }
    return n;
}

// Pixels of greyed text: without colour (red, green and blue alike) and neither dark nor white.
int greyTextPixels(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            const int hi = std::max({p.red(), p.green(), p.blue()});
            const int lo = std::min({p.red(), p.green(), p.blue()});
            if (hi - lo <= 16 && lo >= 90 && hi <= 215) ++n;
        }
    return n;
}

}  // namespace

TEST(TowerLayout, NoControlCoversTheFace) {
    ClockBed bed;
    auto& w = bed.forms().show<ui::Tolvane>();
    const QRect face = pxRect(w.Picture2);
    // Every control on the window itself, but the radio panel, which opens over the window
    // on request, and the hidden digit row and the window's own hidden state holders.
    const ui::Control* controls[] = {
        &w.Command7, &w.Command8,  &w.Command4, &w.Command34, &w.picTicker, &w.WindowsMediaPlayer1,
        &w.cmd659,   &w.oneq,      &w.twoq,     &w.threeq,    &w.sevenq,    &w.fourq,
        &w.fiveq,    &w.sixq,      &w.Command2, &w.Command10, &w.Label15,   &w.Command5,
        &w.Command6, &w.Command14, &w.Label18,  &w.Label19,   &w.Label12,
    };
    for (const ui::Control* c : controls)
        EXPECT_FALSE(pxRect(*c).intersects(face))
            << c->Name() << " covers the face " << face.x() << "," << face.y();
    // The face and its surround lie inside the window.
    EXPECT_TRUE(QRect(0, 0, ui::twipsToPx(w.Width()), ui::twipsToPx(w.Height())).contains(face));
}

TEST(TowerLayout, TheRadioTickerAndLottoControlsStandOnStone) {
    ClockBed bed;
    auto& w = bed.forms().show<ui::Tolvane>();
    const QImage& back = w.Picture().image();
    ASSERT_FALSE(back.isNull());
    const ui::Control* design[] = {
        &w.Command7, &w.Command8, &w.Command4, &w.Command34, &w.picTicker, &w.WindowsMediaPlayer1,
        &w.cmd659,   &w.oneq,     &w.twoq,     &w.threeq,    &w.sevenq,    &w.fourq,
        &w.fiveq,    &w.sixq,     &w.Command2, &w.Command10,
    };
    for (const ui::Control* c : design) {
        const QRect r = pxRect(*c).adjusted(2, 2, -2, -2);
        for (const QPoint& at :
             {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()}) {
            const QColor colour = back.pixelColor(at);
            EXPECT_TRUE(isStone(colour)) << c->Name() << " at " << at.x() << "," << at.y() << ": "
                                         << colour.name().toStdString();
        }
    }
}

// Offline the tower's labels are disabled, and they look it: their text is drawn grey, not in
// the colour it has online.
TEST(TowerLayout, OfflineTheLabelsLookDisabled) {
    struct Case {
        const char* what;
        ui::Label ui::Tolvane::*label;
        bool panel;  // the label sits on the radio panel, shown by "Classic Radio"
    } cases[] = {
        {"the sound status in the sky", &ui::Tolvane::Label15, false},
        {"the time of day on the radio cabinet", &ui::Tolvane::Label27, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage shown[2];  // online, offline
        QColor fore;
        for (const bool online : {true, false}) {
            ClockBed bed(12, 0, 0);
            bed.h().network.online = online;
            auto& w = bed.forms().show<ui::Tolvane>();
            bed.advance(2000);  // the first ticks fill the texts
            if (c.panel) w.Command34.Click();
            const ui::Label& label = w.*c.label;
            ASSERT_TRUE(label.Visible());
            ASSERT_FALSE(label.Caption().empty());
            ASSERT_EQ(label.Enabled(), online);
            fore = ui::toQColor(label.ForeColor());
            shown[online ? 0 : 1] = shownLabel(w, label);
        }
        const int textOnline = pixelsNear(shown[0], fore, 24);
        ASSERT_GE(textOnline, 20) << "online, the text is not drawn in its colour "
                                  << fore.name().toStdString();
        EXPECT_EQ(pixelsNear(shown[1], fore, 24), 0) << "offline, the text keeps its colour";
        EXPECT_GE(greyTextPixels(shown[1]), textOnline / 2) << "offline, no greyed text";
    }
}
