// bmp_rotate and the hands' angles: the axes copied exactly at angle 0, a quarter turn, the
// two full turns of 23:59:24, white and near-white, the corners of the square, and the fast
// drawing against the point-by-point reference on the real pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include "chimes/ClockPictures.h"
#include "chimes/HandDrawing.h"

using namespace tolvane::chimes;

namespace {

constexpr QRgb kFace = 0xFF204060;

// A face like the clock's drawing surface: 502 x 512, one colour.
QImage face() {
    QImage img(502, 512, QImage::Format_RGB32);
    img.fill(kFace);
    return img;
}

// A source whose every pixel has a colour of its own (never white).
QImage codedSource(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x, y & 0xFF, 16 + (y >> 8)));
    return img;
}

QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, y) & 0xFFFFFF;
}

// The face centre plus one pixel: where the source centre lands.
constexpr int kX = 251 + 1, kY = 256 + 1;

}  // namespace

TEST(HandAngles, TheHandsShowTheMinuteAfterTheCurrentOne) {
    EXPECT_FLOAT_EQ(minuteAngle(15), static_cast<float>(16 * 6.28 / 60));  // 10:15:24, ~1.675
    EXPECT_NEAR(minuteAngle(15), 1.675, 0.001);
    EXPECT_FLOAT_EQ(hourAngle(10, 15), static_cast<float>((10 / 12.0 + 16 / 60.0 / 12) * 6.28));
    EXPECT_FLOAT_EQ(hourAngle(23, 59), 12.56f);  // two full turns of 6.28
    EXPECT_FLOAT_EQ(hourAngle(11, 59), 6.28f);
    EXPECT_FLOAT_EQ(minuteAngle(59), 6.28f);
}

TEST(HandAngles, RoundingTakesHalvesToTheEvenNeighbour) {
    EXPECT_EQ(roundEven(231.5), 232);
    EXPECT_EQ(roundEven(27.5), 28);
    EXPECT_EQ(roundEven(26.5), 26);
    EXPECT_EQ(roundEven(-0.5), 0);
    EXPECT_EQ(roundEven(2.6), 3);
}

TEST(BmpRotate, AtAngleZeroTheAxesThroughTheCentreAreCopiedAsTheyAre) {
    const QImage src = codedSource(55, 234);  // centre (28, 117)
    QImage dst = face();
    bmp_rotate(src, dst, 0.0f);
    for (int k = -117; k <= 116; ++k)
        EXPECT_EQ(at(dst, kX, kY + k), at(src, 28, 117 + k)) << "vertical " << k;
    for (int k = -28; k <= 26; ++k)
        EXPECT_EQ(at(dst, kX + k, kY), at(src, 28 + k, 117)) << "horizontal " << k;
}

TEST(BmpRotate, AQuarterTurnLaysTheUprightAxisToThreeOClock) {
    const QImage src = codedSource(55, 234);
    QImage dst = face();
    bmp_rotate(src, dst, 6.28f / 4);
    // Up from the centre in the source is right of the centre on the face.
    for (int k = 0; k <= 116; ++k) EXPECT_EQ(at(dst, kX + k, kY), at(src, 28, 117 - k)) << k;
    // The hand is 234 tall: nothing lands far above or below the centre.
    EXPECT_EQ(dst.pixel(kX, kY - 100), kFace);
    EXPECT_EQ(dst.pixel(kX, kY + 100), kFace);
}

TEST(BmpRotate, AtTwentyThreeFiftyNineTheHourHandPointsToTwelve) {
    const QImage hand = clockPicture("hour_hand").image();
    ASSERT_FALSE(hand.isNull());
    QImage up = face(), late = face();
    bmp_rotate(hand, up, 0.0f);
    bmp_rotate(hand, late, hourAngle(23, 59));
    int painted = 0, both = 0, abovePivot = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 502; ++x) {
            const bool a = up.pixel(x, y) != kFace, b = late.pixel(x, y) != kFace;
            painted += b;
            both += a && b;
            if (b && y < kY - 20) ++abovePivot;
        }
    ASSERT_GT(painted, 1000);
    EXPECT_GT(both, painted * 9 / 10);
    EXPECT_GT(abovePivot, painted / 2);  // the long end of the hand is above the pivot
}

TEST(BmpRotate, PureWhiteLeavesTheFaceAndNearWhiteIsPainted) {
    QImage src(21, 21, QImage::Format_RGB32);
    src.fill(Qt::white);
    src.setPixel(10, 4, qRgb(254, 254, 254));
    src.setPixel(10, 16, qRgb(255, 255, 254));
    QImage dst = face();
    bmp_rotate(src, dst, 0.0f);
    EXPECT_EQ(at(dst, kX, kY - 6), 0xFEFEFEu);
    EXPECT_EQ(at(dst, kX, kY + 6), 0xFFFFFEu);
    int changed = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 502; ++x) changed += dst.pixel(x, y) != kFace;
    EXPECT_EQ(changed, 2);
}

TEST(BmpRotate, PointsOutsideTheSourceLeaveTheCornersOfTheSquare) {
    QImage src(9, 9, QImage::Format_RGB32);
    src.fill(qRgb(200, 10, 10));
    QImage dst = face();
    bmp_rotate(src, dst, 0.7f);
    // The square of half-size 255 about the centre: its corners read outside the source.
    for (const auto& [x, y] : {std::pair{kX + 255, kY + 255}, std::pair{kX - 255, kY - 255},
                               std::pair{kX + 240, kY - 250}, std::pair{kX - 240, kY + 249}})
        if (x >= 0 && y >= 0 && x < 502 && y < 512) {
            EXPECT_EQ(dst.pixel(x, y), kFace);
        }
    EXPECT_EQ(at(dst, kX, kY), qRgb(200, 10, 10) & 0xFFFFFF);
}

TEST(BmpRotate, WritesThatFallOutsideTheDestinationAreDropped) {
    const QImage src = codedSource(40, 40);
    QImage small(7, 5, QImage::Format_RGB32);  // a = 7, n = round(2.5) = 2
    small.fill(kFace);
    bmp_rotate(src, small, 1.0f);
    EXPECT_EQ(small.size(), QSize(7, 5));
    EXPECT_NE(small.pixel(4, 3), kFace);  // the centre (3 + 1, 2 + 1) is painted
}

TEST(BmpRotate, TheFastDrawingEqualsThePointByPointReference) {
    const QImage faceImg = clockPicture("face_day").image().copy(0, 0, 502, 512);
    const QImage hour = clockPicture("hour_hand").image();
    const QImage minute = clockPicture("minute_hand").image();
    const float angles[] = {0.0f,
                            0.1f,
                            0.7853f,
                            1.57f,
                            1.675f,
                            3.14f,
                            4.0f,
                            5.5f,
                            6.28f,
                            12.56f,
                            -0.3f,
                            hourAngle(10, 15),
                            2.345f,
                            minuteAngle(29),
                            hourAngle(17, 44),
                            9.42f};
    for (float theta : angles) {
        for (const QImage* hand : {&hour, &minute}) {
            QImage fast = faceImg, reference = faceImg;
            bmp_rotate(*hand, fast, theta);
            bmp_rotate_reference(*hand, reference, theta);
            EXPECT_TRUE(fast == reference) << "theta " << theta << " hand " << hand->width();
        }
    }
}

// Every minute's angle of both hands (the clock's 6.28 turn and a true one, in sixtieths),
// every hour angle the clock shows at each twelfth of an hour, and angles one unit in the last
// place either side of some of them, where the rounded offsets sit nearest a half.
TEST(BmpRotate, TheFastDrawingEqualsTheReferenceAtEverySixtiethOfATurn) {
    const QImage faceImg = clockPicture("face_day").image().copy(0, 0, 502, 512);
    const QImage hour = clockPicture("hour_hand").image();
    const QImage minute = clockPicture("minute_hand").image();
    std::vector<float> angles;
    for (int k = 0; k < 60; ++k) {
        angles.push_back(minuteAngle(k));
        angles.push_back(static_cast<float>(k * 2 * M_PI / 60));
    }
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; m += 5) angles.push_back(hourAngle(h, m));
    for (float base : {0.0f, 0.7853982f, 1.5707964f, 3.1415927f, minuteAngle(14), 2.345f}) {
        angles.push_back(std::nextafter(base, 10.0f));
        angles.push_back(std::nextafter(base, -10.0f));
    }
    for (float theta : angles) {
        for (const QImage* hand : {&hour, &minute}) {
            QImage fast = faceImg, reference = faceImg;
            bmp_rotate(*hand, fast, theta);
            bmp_rotate_reference(*hand, reference, theta);
            EXPECT_TRUE(fast == reference) << "theta " << theta << " hand " << hand->width();
        }
    }
}

// A hand picture changed after it was drawn once is drawn from its new pixels.
TEST(BmpRotate, AHandPaintedAfreshDrawsItsNewPixels) {
    const QImage faceImg = clockPicture("face_day").image().copy(0, 0, 502, 512);
    QImage hand = clockPicture("hour_hand").image().convertToFormat(QImage::Format_RGB32);
    QImage first = faceImg;
    bmp_rotate(hand, first, 0.5f);
    hand.setPixel(0, 0, qRgb(1, 2, 3));  // outside the hand's painted part until now
    hand.setPixel(hand.width() - 1, hand.height() - 1, qRgb(4, 5, 6));
    QImage fast = faceImg, reference = faceImg;
    bmp_rotate(hand, fast, 0.5f);
    bmp_rotate_reference(hand, reference, 0.5f);
    EXPECT_TRUE(fast == reference);
}
