#pragma once
// Firework rockets drawn on a window's drawing surface. DrawFirework draws one frame of one
// rocket from its two state values; the caller clears the surface and calls it once per
// rocket for every frame. A rocket waits while its age is 0 or less, rises as a yellow glow
// for ages 1 to 100, bursts into sparks (with a flash at first) for ages 101 to 299 and
// starts again with a new seed at 300.
#include <cstdint>
#include <vector>

#include "platform/ui/Color.h"

namespace tolvane::ui {
class DrawingSurface;
}

namespace tolvane::views {

// Where a rocket is drawn: a pen width in pixels, filled dots of that width centred on
// points in the surface's own coordinates, and a clear back to the window's background.
class FireworkCanvas {
  public:
    virtual ~FireworkCanvas() = default;
    virtual void Cls() = 0;
    virtual void setDrawWidth(int px) = 0;
    virtual void PSet(float x, float y, ui::Color c) = 0;
};

// One rocket's state. The seed re-seeds the program's random generator before each frame
// (negative: every frame of one flight repeats the same positions and colours; 0: the running
// sequence is used); the age advances by 2 a frame.
struct Rocket {
    std::int32_t seed = 0;
    std::int32_t age = 0;
};

// Draws one frame of the rocket and advances it. True when this call restarted the rocket
// (its age reached 300: nothing drawn, age 0, a seed lower by 0 to 100).
bool DrawFirework(FireworkCanvas& canvas, std::int32_t& rocketSeed, std::int32_t& rocketAge);
inline bool DrawFirework(FireworkCanvas& canvas, Rocket& r) {
    return DrawFirework(canvas, r.seed, r.age);
}

// Two rockets animated together, half a flight apart.
struct RocketPair {
    Rocket first;
    Rocket second;
};

// One frame of the animated pair (the program's random generator already seeded from the
// clock): on the very first frame the pair gets its seeds (the second one with bit 1 opposite
// to the first, so the two drift to opposite sides) and the second rocket waits 75 frames;
// then the canvas is cleared and both rockets are drawn.
void DrawAnimatedPair(FireworkCanvas& canvas, RocketPair& pair);

// The hourly pair: both rockets back to seed 0 and age 0, the canvas cleared, and each drawn
// once: two first rising glows at x taken from the running random sequence.
void DrawHourlyPair(FireworkCanvas& canvas, RocketPair& pair);

// The canvas of a window or picture box. A rocket draws its glows and sparks as runs of dots
// on one centre, each smaller than the one before; a run is gathered and drawn in one go
// (each pixel written once) when the centre changes, at a clear, and when the canvas goes.
class SurfaceCanvas : public FireworkCanvas {
  public:
    explicit SurfaceCanvas(ui::DrawingSurface& surface) : surface_(surface) {}
    ~SurfaceCanvas() override;
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;
    void Cls() override;
    void setDrawWidth(int px) override;
    void PSet(float x, float y, ui::Color c) override;
    // Draws the run gathered so far.
    void flush();

  private:
    ui::DrawingSurface& surface_;
    int width_ = 1;
    float x_ = 0, y_ = 0;
    std::vector<int> widths_;
    std::vector<ui::Color> colours_;
};

}  // namespace tolvane::views
