// Command buttons break a caption too wide for them onto several centred lines at word
// boundaries, and draw a caption that fits on one centred line, as before.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/FormTestBed.h"

using namespace tolvane;
using namespace tolvane::ui;
using test::FormTestBed;

namespace {

class frmButtons : public Form {
  public:
    explicit frmButtons(FormContext& ctx) : Form(ctx, "frmButtons") {
        setCaption("Buttons");
        setBorderStyle(vbFixedSingle);
        Move(0, 0, 4500, 1500);  // 300 x 100 pixels inside
        for (CommandButton* b : {&Long, &Short}) {
            b->setStyle(1);
            b->setBackColor(vbWhite);
            b->setForeColor(vbBlack);
            b->setFont({.Name = "DejaVu Sans", .Size = 8});
        }
        Long.Move(150, 150, 1500, 1050);    // 10,10 100 x 70 pixels
        Short.Move(2250, 150, 1500, 1050);  // 150,10 100 x 70 pixels
        Long.setCaption("Play The Scenes Requires VLC Media Player");
        Short.setCaption("Play");
    }
    CommandButton Long{*this, "Long"};
    CommandButton Short{*this, "Short"};
};

bool isInk(QRgb p) {
    return qGray(p) < 128;  // black glyphs on a white face
}

// Bands of consecutive rows holding caption ink, inside `r` (the button less its frame).
struct Band {
    int top, bottom, left, right;
};
std::vector<Band> inkBands(const QImage& img, const QRect& r) {
    std::vector<Band> bands;
    bool inBand = false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int left = -1, right = -1;
        for (int x = r.left(); x <= r.right(); ++x)
            if (isInk(img.pixel(x, y))) {
                if (left < 0) left = x;
                right = x;
            }
        if (left < 0) {
            inBand = false;
            continue;
        }
        if (!inBand) bands.push_back({y, y, left, right});
        Band& b = bands.back();
        b.bottom = y;
        b.left = std::min(b.left, left);
        b.right = std::max(b.right, right);
        inBand = true;
    }
    return bands;
}

}  // namespace

TEST(ButtonWrap, ALongCaptionBreaksOntoSeveralCentredLinesInsideTheButton) {
    FormTestBed bed;
    frmButtons& f = bed.forms.show<frmButtons>();
    bed.loop.processEvents();
    const QImage shot = f.snapshot().convertToFormat(QImage::Format_RGB32);
    const QRect inside(14, 14, 92, 62);
    const std::vector<Band> bands = inkBands(shot, inside);
    ASSERT_GE(bands.size(), 2u) << "the caption is on one line";
    for (const Band& b : bands) {
        EXPECT_GT(b.left, inside.left()) << "a line runs into the button's left edge";
        EXPECT_LT(b.right, inside.right()) << "a line runs into the button's right edge";
        // Each line is centred: its margins left and right differ by a few pixels at most.
        EXPECT_LE(std::abs((b.left - 10) - (109 - b.right)), 4);
    }
    // The block of lines is centred top to bottom.
    EXPECT_LE(std::abs((bands.front().top - 10) - (79 - bands.back().bottom)), 4);
}

TEST(ButtonWrap, ACaptionThatFitsLooksAsAPlainPushButtonDrawsIt) {
    FormTestBed bed;
    frmButtons& f = bed.forms.show<frmButtons>();
    bed.loop.processEvents();
    const QImage shot = f.snapshot().convertToFormat(QImage::Format_RGB32);
    const std::vector<Band> bands = inkBands(shot, QRect(154, 14, 92, 62));
    ASSERT_EQ(bands.size(), 1u);

    // The same button as QPushButton alone draws it: identical pixels.
    auto* mine = static_cast<QPushButton*>(f.Short.widget());
    QPushButton plain(mine->text());
    plain.setAutoDefault(false);
    plain.setFont(mine->font());
    plain.setPalette(mine->palette());
    plain.setFixedSize(mine->size());
    plain.setAttribute(Qt::WA_DontShowOnScreen);
    plain.show();
    const QImage expected = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage actual = mine->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);
}

TEST(ButtonWrap, AWrappedButtonStillClicks) {
    FormTestBed bed;
    frmButtons& f = bed.forms.show<frmButtons>();
    int clicks = 0;
    f.Long.onClick([&] { ++clicks; });
    static_cast<QPushButton*>(f.Long.widget())->click();
    bed.loop.processEvents();
    EXPECT_EQ(clicks, 1);
}
