// One frame of the speaking clock view's fireworks: the surface cleared back to the 1024 x 768
// skyline on a 1280 x 1024 window in the view's coordinates (0 to 1, y upwards), then both
// rockets drawn in their burst. The view draws a frame every 30 ms. The clear puts back only
// what the frame before drew.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "platform/ui/Surface.h"
#include "views/Fireworks.h"

namespace {

using namespace tolvane;

class WindowSurface : public ui::DrawingSurface {
  public:
    WindowSurface() : picture_(QImage(1024, 768, QImage::Format_RGB32)) {
        const_cast<QImage&>(picture_.image()).fill(QColor(10, 12, 40));
        Scale(0, 1, 1, 0);
    }

  protected:
    QWidget* surfaceWidget() const override { return nullptr; }
    QSize surfaceSizePx() const override { return QSize(1280, 1024); }
    ui::Color surfaceBackColor() const override { return ui::vbBlack; }
    ui::Color surfaceForeColor() const override { return ui::vbWhite; }
    const ui::FontSpec& surfaceFont() const override { return font_; }
    const ui::StdPicture& surfacePicture() const override { return picture_; }

  private:
    ui::FontSpec font_;
    ui::StdPicture picture_;
};

// Both rockets at the given ages (the first one's age is the argument; the second is half a
// flight behind, as the view runs them), seeds as the view gives them.
void BurstFrame(benchmark::State& state) {
    WindowSurface surface;
    views::SurfaceCanvas canvas(surface);
    const int age = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Both bursting at once: heavier than the view's frames, where the second rocket is
        // half a flight behind the first.
        views::RocketPair pair{{-41, age - 2}, {-43, age - 2}};
        canvas.Cls();
        views::DrawFirework(canvas, pair.first);
        views::DrawFirework(canvas, pair.second);
        // Read back through Point: a look at the raw pixels would count as drawing there,
        // and the next clear would then wipe the whole image.
        benchmark::DoNotOptimize(surface.Point(0.5, 0.5));
    }
    struct Counter : views::FireworkCanvas {
        void Cls() override {}
        void setDrawWidth(int) override {}
        void PSet(float, float, ui::Color) override { ++n; }
        std::int64_t n = 0;
    } counter;
    views::RocketPair pair{{-41, age - 2}, {-43, age - 2}};
    views::DrawFirework(counter, pair.first);
    views::DrawFirework(counter, pair.second);
    state.counters["dots"] = static_cast<double>(counter.n);
}
BENCHMARK(BurstFrame)->Arg(102)->Arg(148)->Arg(200)->Arg(290)->Unit(benchmark::kMillisecond);

}  // namespace
