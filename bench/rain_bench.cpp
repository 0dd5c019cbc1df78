// One tick of the screensaver view's rain on a 1920 x 1079 window (161 x 73 cells), the rain
// well under way: the cells it erases and prints written into the window's image, and the
// region to repaint made from them. The view ticks every 30 ms. With the argument 1, a
// stretch of other memory is written between ticks, as other programs do in the 30 ms between
// two ticks of the view.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <vector>

#include "core/Random.h"
#include "platform/ui/Font.h"
#include "views/MatrixRain.h"
#include "views/RainPainter.h"

namespace {

using namespace tolvane;

void RainTick(benchmark::State& state) {
    // The fonts need an application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rain_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    QImage image(1920, 1079, QImage::Format_RGB32);
    image.fill(Qt::black);
    views::RainPainter painter(ui::FontSpec{"Symbol", 9.75}, ui::vbBlack);
    views::MatrixRain rain;
    rain.setUp(views::rainGridOf(1920 * 15, 1080 * 15));
    RandomGenerator random;
    random.rnd(-7);
    auto rnd = [&random] { return random.rnd(); };
    for (int t = 0; t < 300; ++t) {  // under way: most columns falling
        painter.begin(image);
        rain.step(rnd, painter);
        painter.end();
    }
    std::vector<char> other(state.range(0) ? 32 << 20 : 0);
    long long rects = 0;
    for (auto _ : state) {
        if (!other.empty()) {
            state.PauseTiming();
            std::memset(other.data(), static_cast<int>(rects), other.size());
            state.ResumeTiming();
        }
        painter.begin(image);
        painter.prefetch(rain);
        rain.step(rnd, painter);
        rects += painter.end().rectCount();
    }
    state.counters["rects"] =
        benchmark::Counter(static_cast<double>(rects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(RainTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
