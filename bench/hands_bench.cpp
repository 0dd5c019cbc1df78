// The hand drawing of the clock windows (both hands onto the face, as each minute at second
// 24) against QPainter drawing the same rotated hand pictures (drawImage under a rotation,
// nearest pixel, white made transparent beforehand). HandsVersusQPainter times both in one
// run and reports the ratio.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "chimes/ClockPictures.h"
#include "chimes/HandDrawing.h"

using namespace tolvane::chimes;

namespace {

// Each hand is held twice: as plain RGB32 for bmp_rotate, and with a transparent background for
// QPainter. Both forms are made before any timing starts, so neither way of drawing pays for a
// conversion.
struct Pictures {
    QImage face, hour, minute, hourAlpha, minuteAlpha;
};

// White made transparent, once: what QPainter needs to leave the face where the hand is white.
QImage withoutWhite(const QImage& in) {
    // In the premultiplied format a fully transparent pixel is zero in all four bytes, which is
    // why the loop can write a plain 0.
    QImage out = in.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The mask drops the alpha byte, and only exact white matches: 0xFFFFFFFF becomes 0, while
        // 0xFFFEFEFE stays opaque.
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
    }
    return out;
}

// Builds the application and then the pictures on the first call; later calls return the same set.
// The application comes first so that it exists before any picture is loaded.
const Pictures& pictures() {
    // Static because QGuiApplication keeps a reference to argc and uses argv for as long as it
    // lives.
    static int argc = 1;
    static char arg0[] = "hands_bench";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = [] {
        // The last argument 0 leaves a platform already set in the environment alone. This must
        // come before the constructor, which reads the variable.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const Pictures p = [] {
        Pictures p;
        p.face = clockPicture("face_day")
                     .image()
                     .copy(0, 0, 502, 512)
                     .convertToFormat(QImage::Format_RGB32);
        p.hour = clockPicture("hour_hand").image().convertToFormat(QImage::Format_RGB32);
        p.minute = clockPicture("minute_hand").image().convertToFormat(QImage::Format_RGB32);
        p.hourAlpha = withoutWhite(p.hour);
        p.minuteAlpha = withoutWhite(p.minute);
        return p;
    }();
    return p;
}

// 10:15:24, as the clock draws it.
const float kHour = hourAngle(10, 15), kMinute = minuteAngle(15);

// Draws into the given face without clearing it, the minute hand last so that it lies on top. The
// angles are fixed, so each pass repeats the same work over the hands already there.
void drawWithBmpRotate(const Pictures& p, QImage& face) {
    bmp_rotate(p.hour, face, kHour);
    bmp_rotate(p.minute, face, kMinute);
}

// The same two hands in the same order, each turned about the middle of the face.
void drawWithQPainter(const Pictures& p, QImage& face) {
    QPainter painter(&face);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const auto& [img, angle] :
         {std::pair{&p.hourAlpha, kHour}, std::pair{&p.minuteAlpha, kMinute}}) {
        // Without the save and restore, the minute hand would be turned and moved on top of the
        // hour hand's transform.
        painter.save();
        // Half of the 502 x 512 face, moved one pixel right and down.
        painter.translate(251 + 1, 256 + 1);
        // QPainter takes degrees and the angles are in radians: pi / 2 becomes 90.
        painter.rotate(angle * 180.0 / M_PI);
        // Puts the picture's centre on the origin, the point it turns about; dividing by 2.0 keeps
        // the half pixel of an odd size.
        painter.drawImage(QPointF(-img->width() / 2.0, -img->height() / 2.0), *img);
        painter.restore();
    }
}

void BM_BmpRotateBothHands(benchmark::State& state) {
    const Pictures& p = pictures();
    // A deep copy, so the hands never reach the shared face that the other benchmarks start from.
    QImage face = p.face.copy();
    for (auto _ : state) {
        drawWithBmpRotate(p, face);
        benchmark::DoNotOptimize(face.constBits());
    }
}
BENCHMARK(BM_BmpRotateBothHands)->Unit(benchmark::kMicrosecond);

// The same pictures, angles and order as the benchmark above, so the two times compare directly.
void BM_BmpRotateReferenceBothHands(benchmark::State& state) {
    const Pictures& p = pictures();
    QImage face = p.face.copy();
    for (auto _ : state) {
        bmp_rotate_reference(p.hour, face, kHour);
        bmp_rotate_reference(p.minute, face, kMinute);
        benchmark::DoNotOptimize(face.constBits());
    }
}
BENCHMARK(BM_BmpRotateReferenceBothHands)->Unit(benchmark::kMicrosecond);

void BM_QPainterBothHands(benchmark::State& state) {
    const Pictures& p = pictures();
    QImage face = p.face.copy();
    for (auto _ : state) {
        drawWithQPainter(p, face);
        benchmark::DoNotOptimize(face.constBits());
    }
}
BENCHMARK(BM_QPainterBothHands)->Unit(benchmark::kMicrosecond);

// Both ways in one run, alternating, and their ratio (bmp_rotate time / QPainter time).
void BM_HandsVersusQPainter(benchmark::State& state) {
    const Pictures& p = pictures();
    QImage a = p.face.copy(), b = p.face.copy();
    qint64 ours = 0, theirs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        // Each way is timed by its own start and read, inside the loop; the benchmark's own time
        // covers both together.
        t.start();
        drawWithBmpRotate(p, a);
        ours += t.nsecsElapsed();
        t.start();
        drawWithQPainter(p, b);
        theirs += t.nsecsElapsed();
        benchmark::DoNotOptimize(a.constBits());
        benchmark::DoNotOptimize(b.constBits());
    }
    // The sums are nanoseconds over all passes: 3,000,000 ns in 100 passes gives 30 microseconds a
    // pass.
    const double n = static_cast<double>(state.iterations());
    state.counters["bmp_rotate_us"] = ours / n / 1000.0;
    state.counters["qpainter_us"] = theirs / n / 1000.0;
    // Above 1 means that bmp_rotate took longer; a zero divisor gives 0.
    state.counters["ratio"] = theirs > 0 ? static_cast<double>(ours) / theirs : 0.0;
}
BENCHMARK(BM_HandsVersusQPainter)->Unit(benchmark::kMicrosecond);

}  // namespace
