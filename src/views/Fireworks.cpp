#include "views/Fireworks.h"

#include <cmath>

#include "core/NumberText.h"
#include "core/Random.h"
#include "platform/ui/Surface.h"

namespace tolvane::views {

namespace {

// Positions, factors and intensities are worked out in single precision; every conversion to
// a whole number goes to the nearest one, a half to the even neighbour.
int whole(float v) {
    return static_cast<int>(roundHalfEven(static_cast<double>(v)));
}

// A colour component is the rounded value; anything above 255 shows as full intensity.
int component(float v) {
    const int c = whole(v);
    return c > 255 ? 255 : (c < 0 ? 0 : c);
}

ui::Color colour(float r, float g, float b) {
    return ui::RGB(component(r), component(g), component(b));
}

float next() {
    return static_cast<float>(programRandom().rnd());
}

constexpr float kPi = 3.14f;  // the animation's own constant, not pi

void rise(FireworkCanvas& canvas, int a, int d) {
    const float x = next() * 0.75f + 0.125f + static_cast<float>(d * a) / 1000.0f;
    const float y = 0.75f * std::sin(static_cast<float>(a - 2) / 200.0f * kPi);
    const int w = whole(21.0f - static_cast<float>(a) * 0.2f);
    for (int k = w; k >= 1; --k) {
        canvas.setDrawWidth(k);
        const float c = 255.0f / static_cast<float>(k);
        canvas.PSet(x, y, colour(c, c, 0.0f));
    }
}

void burst(FireworkCanvas& canvas, int a, int d) {
    const float fa = static_cast<float>(a);
    const float t = (fa - 100.0f) / 200.0f;
    const float fall = (1.0f - std::cos(t * kPi * 0.25f)) * t;
    const float x0 = next() * 0.75f + 0.125f + static_cast<float>(d) / 10.0f;
    const float y0 = 0.75f - fall;
    const int n = whole(next() * 100.0f + 200.0f);
    const float spread = 1.0f - std::pow(0.2f, t * 5.0f);
    const float fade = 1.0f - t;
    const float cr = next() * 0.8f + 0.2f;
    const float cg = next() * 0.8f + 0.2f;
    float cb = next() * 0.8f + 0.2f;

    if (a < 150) {
        // The flash: a small bright disc that grows larger and dimmer over 24 frames; its
        // strength stands in for the blue factor of the sparks of this frame as well.
        const float f = (1.0f - (fa - 100.0f) / 50.0f) * 3.0f;
        cb = f;
        for (int j = 2 * (a - 100); j >= 1; --j) {
            canvas.setDrawWidth(5 * j);
            const float q = fa / static_cast<float>(j) * f;
            canvas.PSet(x0, y0, colour(q * cr, q * cg, q * f));
        }
    }

    for (int i = n; i >= 1; --i) {
        const float angle = next() * kPi * 2.0f;
        const float dist = (next() * 0.8f + 0.2f) * spread * 0.5f;
        const float sx = std::cos(angle) * dist + x0;
        const float sy = std::sin(angle) * dist + y0;
        const int s = whole(
            std::fabs(std::sin(static_cast<float>(a + i) / 10.0f * kPi)) * fade * 6.0f + 1.0f);
        for (int k = s; k >= 1; --k) {
            canvas.setDrawWidth(k);
            const float q = 512.0f / static_cast<float>(k) * fade;
            canvas.PSet(sx, sy, colour(q * cr, q * cg, q * cb));
        }
    }
}

}  // namespace

bool DrawFirework(FireworkCanvas& canvas, std::int32_t& rocketSeed, std::int32_t& rocketAge) {
    RandomGenerator& random = programRandom();
    random.rnd(static_cast<double>(rocketSeed));
    rocketAge += 2;
    const int a = rocketAge;
    if (a <= 0) return false;
    const int d = (static_cast<std::uint32_t>(rocketSeed) & 2u) != 0 ? 1 : -1;
    if (a <= 100) {
        rise(canvas, a, d);
        return false;
    }
    if (a >= 300) {
        // The next seed follows from the old one: the first number after the re-seeding.
        const double r = random.rnd();
        rocketAge = 0;
        rocketSeed = toInt32(static_cast<double>(rocketSeed) - r * 100.0);
        return true;
    }
    burst(canvas, a, d);
    return false;
}

void DrawAnimatedPair(FireworkCanvas& canvas, RocketPair& pair) {
    if (pair.first.seed == 0) {
        pair.first.seed = toInt32(-(programRandom().rnd() * 100.0) - 1.0);
        pair.second.seed = pair.first.seed - 2;
        pair.second.age = -150;
    }
    canvas.Cls();
    DrawFirework(canvas, pair.first);
    DrawFirework(canvas, pair.second);
}

void DrawHourlyPair(FireworkCanvas& canvas, RocketPair& pair) {
    pair = RocketPair{};
    canvas.Cls();
    DrawFirework(canvas, pair.first);
    DrawFirework(canvas, pair.second);
}

SurfaceCanvas::~SurfaceCanvas() {
    flush();
}

void SurfaceCanvas::flush() {
    if (widths_.empty()) return;
    surface_.PSetNested(x_, y_, widths_.data(), colours_.data(), static_cast<int>(widths_.size()));
    widths_.clear();
    colours_.clear();
}

void SurfaceCanvas::Cls() {
    flush();
    surface_.Cls();
}

void SurfaceCanvas::setDrawWidth(int px) {
    width_ = px < 1 ? 1 : px;
    surface_.setDrawWidth(width_);
}

void SurfaceCanvas::PSet(float x, float y, ui::Color c) {
    if (!widths_.empty() && (x != x_ || y != y_ || width_ > widths_.back())) flush();
    x_ = x;
    y_ = y;
    widths_.push_back(width_);
    colours_.push_back(c);
}

}  // namespace tolvane::views
