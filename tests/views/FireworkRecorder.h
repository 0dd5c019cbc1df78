#pragma once
// A canvas that records what a rocket draws: every dot with its pen width and colour, and
// how often the canvas was cleared.
#include <vector>

#include "views/Fireworks.h"

namespace tolvane::viewtest {

struct Dot {
    float x;
    float y;
    int width;
    ui::Color color;
    friend bool operator==(const Dot&, const Dot&) = default;
};

class FireworkRecorder : public views::FireworkCanvas {
  public:
    void Cls() override {
        ++clears;
        dots.clear();
    }
    void setDrawWidth(int px) override { width_ = px; }
    void PSet(float x, float y, ui::Color c) override { dots.push_back({x, y, width_, c}); }

    std::vector<Dot> take() {
        std::vector<Dot> out;
        out.swap(dots);
        return out;
    }

    std::vector<Dot> dots;
    int clears = 0;

  private:
    int width_ = 1;
};

}  // namespace tolvane::viewtest
