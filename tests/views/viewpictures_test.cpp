// The pictures of the digital and receiver views, against the windows that show them: sizes,
// and that no artwork ends in a hard edge or hides under a control that paints its own box.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "DigitalViewBed.h"
#include "views/Form10.h"
#include "views/Form7.h"
#include "views/ViewPictures.h"

namespace tolvane::viewstest {
namespace {

// A control's box in the pixels of the picture it stands on (15 twips to a pixel).
QRect pixelBox(const ui::Control& c) {
    return QRect(c.Left() / 15, c.Top() / 15, c.Width() / 15, c.Height() / 15);
}

// The brightest channel of any pixel in r.
int brightest(const QImage& img, const QRect& r) {
    int most = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            most = std::max({most, qRed(c), qGreen(c), qBlue(c)});
        }
    return most;
}

// The strongest colour of any pixel in r: 0 for greys (stars on a black sky), large for the
// blues and golds of a drawing.
int mostColoured(const QImage& img, const QRect& r) {
    int most = 0;
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            const int hi = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int lo = std::min({qRed(c), qGreen(c), qBlue(c)});
            most = std::max(most, hi - lo);
        }
    return most;
}

TEST(ViewPictures, EachHasTheSizeItsWindowExpects) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case c : {Case{"form10_background", 1024, 768}, Case{"form8_lamp", 17, 23},
                         Case{"form7_panel", 819, 458}}) {
        const ui::StdPicture p = views::viewPicture(c.name);
        EXPECT_EQ(p.widthPx(), c.width) << c.name;
        EXPECT_EQ(p.heightPx(), c.height) << c.name;
    }
    EXPECT_TRUE(views::viewPicture("no such picture").isEmpty());
}

TEST(ViewPictures, TheClockBackgroundFadesOutBeforeItsEdgesAndKeepsClearOfTheSeconds) {
    registerLumivex();
    DigitalViewBed v;
    auto& f = v.bed.forms.show<ui::Form10>();
    const QImage img = f.Picture().image();
    // The window is larger than the picture: its last column and row meet the window's black.
    EXPECT_EQ(brightest(img, QRect(img.width() - 1, 0, 1, img.height())), 0);
    EXPECT_EQ(brightest(img, QRect(0, img.height() - 1, img.width(), 1)), 0);
    // The seconds digits paint black boxes: any artwork behind them would be cut out.
    for (const views::SevenSegmentDigit* digit : {&f.SevenSegment5, &f.SevenSegment6})
        EXPECT_EQ(brightest(img, pixelBox(*digit)), 0) << digit->Name();
    // And there is artwork, in the lower right corner.
    EXPECT_GT(brightest(img, QRect(600, 400, 424, 368)), 120);
    EXPECT_EQ(brightest(img, QRect(0, 0, 600, 400)), 0);
}

TEST(ViewPictures, TheReceiverPanelLeavesTheNoticeItsSkyAndSeatsTheOpaqueLabels) {
    DigitalViewBed v;
    auto& f = v.bed.forms.show<ui::Form7>();
    const QImage img = f.Picture1.Picture().image();
    // The rights notice is yellow text over the sky: no Earth or satellite under it.
    const QRect notice = pixelBox(f.Label46);
    EXPECT_LT(mostColoured(img, notice), 40);
    // The Earth is there, just below.
    EXPECT_GT(mostColoured(img, QRect(notice.left(), notice.bottom(), notice.width(), 150)), 120);
    // "Planet Earth" and the sync flash paint black boxes; each sits on a dark plate, not on
    // the bright steel of the case: the pixels just around the box are dark.
    for (const ui::Label* l : {&f.Label11, &f.Label2}) {
        const QRect box = pixelBox(*l);
        const QRect around = box.adjusted(-3, -3, 3, 3).intersected(QRect(0, 0, 812, 458));
        EXPECT_LT(brightest(img, QRect(around.left(), around.top(), around.width(), 2)), 24)
            << l->Name() << " above";
        EXPECT_LT(brightest(img, QRect(around.left(), around.bottom() - 1, around.width(), 2)), 24)
            << l->Name() << " below";
        EXPECT_LT(brightest(img, QRect(around.left(), around.top(), 2, around.height())), 24)
            << l->Name() << " left";
    }
}

}  // namespace
}  // namespace tolvane::viewstest
