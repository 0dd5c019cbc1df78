// What the control draws: the digits 0 to 9 of a default-sized control, grabbed from its
// widget, light exactly the segments of the digit table.
#include <QImage>
#include <QWidget>
#include <cmath>

#include "LumivexFixture.h"
#include "platform/component/ControlHost.h"
#include "platform/component/MemoryPropertyBag.h"
#include "segment/SegmentGeometry.h"

namespace lumivex_test {
namespace {

// Distance from point p to the segment a-b, in pixels.
double distance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a, ap = p - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(ap, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * ab - p;
    return std::sqrt(QPointF::dotProduct(q, q));
}

TEST_F(LumivexTest, RenderedDigitsLightExactlyTheirSegments) {
    QWidget window;
    window.resize(120, 140);
    ControlHost host(registry);
    ErrorInfo error;
    ASSERT_EQ(host.Create(lumivex::kClsidSevenSegment, &window, nullptr, 0, 0, 870, 1485, &error),
              result::kOk)
        << error.description;
    window.show();
    ASSERT_EQ(host.widget()->size(), QSize(58, 99));

    const auto layout = lumivex::LayoutSegments(870, 1485, 210, 100, 0);
    ASSERT_TRUE(layout);
    const QRgb lit = qRgb(0, 0, 0), unlit = qRgb(0xC0, 0xC0, 0xC0);
    const int radius = 8 / 2;  // the default segment width
    const char* names[] = {"top",        "middle",      "bottom",     "upper left",
                           "lower left", "upper right", "lower right"};

    for (int digit = 0; digit <= 9; ++digit) {
        ASSERT_EQ(host.Put(dispid::kDisplayNumber, Variant::int16(digit), &error), result::kOk);
        const QImage img = host.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(img.size(), QSize(58, 99));
        std::array<QPointF, 7> a{}, b{};
        for (int k = 0; k < 7; ++k) {
            const auto& l = (*layout)[k];
            a[k] = QPointF(l.x1 / 15.0, l.y1 / 15.0);
            b[k] = QPointF(l.x2 / 15.0, l.y2 / 15.0);
            // The middle of each segment shows the colour the digit table asks for.
            const QPoint mid = ((a[k] + b[k]) / 2).toPoint();
            const bool on = lumivex::kDigitSegments[digit][k];
            EXPECT_EQ(img.pixel(mid), on ? lit : unlit)
                << "digit " << digit << ", " << names[k] << " segment at " << mid.x() << ","
                << mid.y();
        }
        // And no lit pixel lies outside the lit segments.
        int strays = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (img.pixel(x, y) != lit) continue;
                bool near = false;
                for (int k = 0; k < 7 && !near; ++k)
                    near = lumivex::kDigitSegments[digit][k] &&
                           distance(QPointF(x + 0.5, y + 0.5), a[k], b[k]) <= radius + 1.0;
                strays += near ? 0 : 1;
            }
        }
        EXPECT_EQ(strays, 0) << "digit " << digit;
    }

    // The blank display shows no lit pixel at all.
    ASSERT_EQ(host.Put(dispid::kDisplayNumber, Variant::int16(10), &error), result::kOk);
    const QImage blank = host.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int litPixels = 0;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x) litPixels += blank.pixel(x, y) == lit;
    EXPECT_EQ(litPixels, 0);
}

TEST_F(LumivexTest, SegmentsAreDrawnInTheirOrderOverTheBackground) {
    QWidget window;
    window.resize(120, 140);
    ControlHost host(registry);
    ErrorInfo error;
    MemoryPropertyBag bag{{"BackColor", Variant::int32(0x000080)},  // dark red background
                          {"SegmentOnColor", Variant::int32(0x00FF00)},
                          {"SegmentOffColor", Variant::int32(0xFF0000)},
                          {"BorderWidth", Variant::int16(210)},
                          {"SegmentSeparation", Variant::int16(0)}};  // segments meet
    ASSERT_EQ(host.Create(lumivex::kClsidSevenSegment, &window, &bag, 0, 0, 870, 1485, &error),
              result::kOk)
        << error.description;
    window.show();
    ASSERT_EQ(host.Put(dispid::kDisplayNumber, Variant::int16(1), &error), result::kOk);
    // Background away from the segments.
    QImage img = host.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(2, 2), qRgb(0x80, 0, 0));
    // Where the top segment (unlit, drawn first) meets the upper right one (lit, drawn
    // later), the later one is on top.
    const QPoint corner(660 / 15, 210 / 15);
    EXPECT_EQ(img.pixel(corner), qRgb(0, 0xFF, 0));
    // With 5 the top is lit and the upper right unlit: drawn in index order the unlit one
    // covers the corner; with AvoidCrossX the lit top is raised over it.
    ASSERT_EQ(host.Put(dispid::kDisplayNumber, Variant::int16(5), &error), result::kOk);
    img = host.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(corner), qRgb(0, 0, 0xFF));
    ASSERT_EQ(host.Put(dispid::kAvoidCrossX, Variant::boolean(true), &error), result::kOk);
    ASSERT_EQ(host.Put(dispid::kDisplayNumber, Variant::int16(6), &error), result::kOk);
    img = host.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.pixel(corner), qRgb(0, 0xFF, 0));

    // A transparent control lets the window show through around its segments.
    ASSERT_EQ(host.Put(dispid::kBackStyle, Variant::int16(0), &error), result::kOk);
    const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(whole.pixel(2, 2), window.palette().color(QPalette::Window).rgb());
    EXPECT_EQ(whole.pixel(corner), qRgb(0, 0xFF, 0));
}

}  // namespace
}  // namespace lumivex_test
