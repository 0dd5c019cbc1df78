// The clock tower window's layout: no control covers the face, and the radio, ticker and
// lotto controls stand on the tower's stonework in its background picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QRect>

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
