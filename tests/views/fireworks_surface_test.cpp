// The fireworks drawn on a real window: each frame puts back only what the frame before drew
// and repaints only around the dots, and its pixels are those of the dots drawn one by one on
// a freshly cleared window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>

#include "support/FormTestBed.h"
#include "views/Fireworks.h"
#include "views/ViewFiles.h"

namespace tolvane::viewtest {
namespace {

using namespace ui;

// A night-sky window as the speaking clock view has it: the skyline over black, x from 0 to
// 1 left to right and y from 0 to 1 bottom to top, over 1920 x 1080 pixels.
struct frmSky : Form {
    explicit frmSky(FormContext& ctx) : Form(ctx, "frmSky") {
        setBorderStyle(vbBSNone);
        setBackColor(vbBlack);
        setPicture(views::designPicture("skyline"));
        Move(0, 0, 1920 * 15, 1080 * 15);
        Scale(0, 1, 1, 0);
    }
};
struct frmReference : frmSky {
    using frmSky::frmSky;
};

// Each dot drawn on its own, as a window draws PSet after PSet.
class DotByDot : public views::FireworkCanvas {
  public:
    explicit DotByDot(DrawingSurface& s) : s_(s) {}
    void Cls() override { s_.Cls(); }
    void setDrawWidth(int px) override { s_.setDrawWidth(px); }
    void PSet(float x, float y, Color c) override { s_.PSet(x, y, c); }

  private:
    DrawingSurface& s_;
};

struct PaintSpy : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

void drawFrame(views::FireworkCanvas& canvas, views::RocketPair pair) {
    canvas.Cls();
    views::DrawFirework(canvas, pair.first);
    views::DrawFirework(canvas, pair.second);
}

TEST(FireworksOnAWindow, AFrameRedrawsAndRepaintsOnlyAroundTheDotsOfThisFrameAndTheLast) {
    // Two frames of the animated pair: the ages before each call (a flash growing, a flash
    // ending, sparks spreading, a rocket rising beside a burst, the last sparks).
    struct Case {
        views::RocketPair before, after;
    };
    const Case cases[] = {
        {{{-41, 98}, {-43, -52}}, {{-41, 100}, {-43, -50}}},   // the rise ends, the burst starts
        {{{-41, 144}, {-43, -6}}, {{-41, 146}, {-43, -4}}},    // the flash at its largest
        {{{-41, 150}, {-43, 0}}, {{-41, 152}, {-43, 2}}},      // the flash gone, a new rise
        {{{-41, 250}, {-43, 100}}, {{-41, 252}, {-43, 102}}},  // both bursting
        {{{-41, 296}, {-43, 146}}, {{-41, 298}, {-43, 148}}},  // last sparks, a flash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.first.age);
        test::FormTestBed bed;
        frmSky& sky = bed.forms.show<frmSky>();
        QApplication::processEvents();
        const QImage empty = sky.PersistentImage().image();
        {
            views::SurfaceCanvas canvas(sky);
            drawFrame(canvas, c.before);
        }
        QApplication::processEvents();
        const QImage first = sky.PersistentImage().image();
        PaintSpy spy;
        sky.clientWidget()->installEventFilter(&spy);
        {
            views::SurfaceCanvas canvas(sky);
            drawFrame(canvas, c.after);
        }
        QApplication::processEvents();
        sky.clientWidget()->removeEventFilter(&spy);
        const QImage second = sky.PersistentImage().image();

        // The same pixels as the second frame's dots drawn one by one on a cleared window.
        frmReference& ref = bed.forms.get<frmReference>();
        DotByDot plain(ref);
        drawFrame(plain, c.after);
        const QImage reference = ref.PersistentImage().image();
        ASSERT_EQ(second.size(), reference.size());
        long long differ = 0;
        for (int y = 0; y < second.height(); ++y)
            for (int x = 0; x < second.width(); ++x)
                differ += second.pixel(x, y) != reference.pixel(x, y);
        EXPECT_EQ(differ, 0) << "pixels unlike the dots drawn one by one";

        // Every pixel that changed from the first frame to the second is repainted; the
        // rest of the window is not.
        long long changed = 0, missed = 0;
        for (int y = 0; y < second.height(); ++y)
            for (int x = 0; x < second.width(); ++x) {
                if (first.pixel(x, y) == second.pixel(x, y)) continue;
                ++changed;
                missed += !spy.painted.contains(QPoint(x, y));
            }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(missed, 0) << "changed pixels left unpainted";
        long long area = 0;
        for (const QRect& r : spy.painted) area += static_cast<long long>(r.width()) * r.height();
        EXPECT_LT(area, 1920LL * 1080 / 3) << "most of the window repainted";
        EXPECT_NE(first, empty);
    }
}

TEST(FireworksOnAWindow, AClearAfterTheFireworksLeavesTheSkylineAsItWas) {
    test::FormTestBed bed;
    frmSky& sky = bed.forms.show<frmSky>();
    const QImage empty = sky.PersistentImage().image();
    views::RocketPair pair{{-41, 0}, {-43, -150}};
    for (int frame = 0; frame < 300; ++frame) {
        views::SurfaceCanvas canvas(sky);
        views::DrawAnimatedPair(canvas, pair);
    }
    sky.Cls();
    EXPECT_EQ(sky.PersistentImage().image(), empty);
}

}  // namespace
}  // namespace tolvane::viewtest
