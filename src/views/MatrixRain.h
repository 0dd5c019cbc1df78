#pragma once
// The falling-character rain of the screensaver view: a grid of 12 by 15 pixel cells over the
// screen, one head per column running down a row per tick. An idle column wakes now and then
// and sends a blank head down from the top, which erases as it goes; on the way a drop of
// characters may start again from the top: its head prints a fresh character in near white
// each tick and turns the one above it to one of three greens. A drop may end early, after
// which the blank head erases the rest of the column. At the bottom the column rests again.
//
// The rain only decides; what it draws goes to a RainCanvas, cell by cell, so that a tick
// touches at most two cells of each active column and nothing else.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/Color.h"

namespace tolvane::views {

inline constexpr int kCellWidth = 12;   // pixels
inline constexpr int kCellHeight = 15;  // pixels

// Colours of a drop: its head, and the trail shades the head leaves behind.
inline constexpr ui::Color kHeadColor = 0xFCFFFC;
inline constexpr ui::Color kTrailBright = 0x36B72E;
inline constexpr ui::Color kTrailDim = 0x172C13;
inline constexpr ui::Color kTrailDark = 0x004000;

// What the rain draws on. Places are the cell's top-left corner in pixels.
class RainCanvas {
  public:
    virtual ~RainCanvas() = default;
    // Fills the cell's box with the background.
    virtual void eraseCell(int left, int top) = 0;
    // Prints the character of code in the cell, in colour; a code without a character (0)
    // draws nothing.
    virtual void printCharacter(int left, int top, int code, ui::Color colour) = 0;
};

// The grid counts for a screen of the given size in twips. They divide by 15 whatever the
// screen's twips per pixel, so at another scale the rain covers part of the screen only.
struct RainGrid {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
};
RainGrid rainGridOf(std::int64_t screenWidthTwips, std::int64_t screenHeightTwips);

// The left offset that centres a character of the given width (pixels) in a cell: half of
// what is left of the cell after the width rounded to a whole number, the half rounded toward
// zero (a character wider than the cell starts at the cell's left edge or just before it).
int characterOffset(double widthPx);

class MatrixRain {
  public:
    // A fresh uniform number in [0, 1) per call.
    using Random = std::function<double()>;

    // Lays out the grid; every column idle with its head at the top.
    void setUp(RainGrid grid);
    // One tick: every column in order, from left to right.
    void step(const Random& rnd, RainCanvas& canvas);

    // The rain state, indices from 0.
    bool MatrixReady = false;
    std::int32_t MatrixColumns = 0;
    std::int32_t MatrixRows = 0;
    std::vector<std::int32_t> ColumnLeft;      // column index x 12
    std::vector<std::int32_t> RowTop;          // row index x 15
    std::vector<std::int32_t> ColumnGlyph;     // -1 idle, 0 blank head, 33-126 the head's code
    std::vector<std::int32_t> ColumnHeadRow;   // the head's row
    std::vector<std::int32_t> ColumnDropping;  // 1 once a drop started in this pass

    static constexpr std::int32_t kIdle = -1;
    static constexpr std::int32_t kBlank = 0;

  private:
    void stepColumn(std::size_t i, const Random& rnd, RainCanvas& canvas);
};

}  // namespace tolvane::views
