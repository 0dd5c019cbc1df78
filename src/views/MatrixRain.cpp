#include "views/MatrixRain.h"

#include "core/NumberText.h"

namespace tolvane::views {

namespace {

// A whole number from 1 to 101: r x 100 + 1, halves to the even neighbour.
int percent(const MatrixRain::Random& rnd) {
    return static_cast<int>(roundHalfEven(rnd() * 100.0 + 1.0));
}

// A character code from 33 to 126.
int characterCode(const MatrixRain::Random& rnd) {
    return static_cast<int>(roundHalfEven(rnd() * 93.0 + 33.0));
}

}  // namespace

RainGrid rainGridOf(std::int64_t screenWidthTwips, std::int64_t screenHeightTwips) {
    RainGrid g;
    g.columns = static_cast<std::int32_t>(screenWidthTwips / kCellWidth / 15 + 1);
    g.rows = static_cast<std::int32_t>(screenHeightTwips / kCellHeight / 15 + 1);
    return g;
}

int characterOffset(double widthPx) {
    const int width = static_cast<int>(roundHalfEven(widthPx));
    return (kCellWidth - width) / 2;  // C++ division truncates toward zero
}

void MatrixRain::setUp(RainGrid grid) {
    MatrixColumns = grid.columns;
    MatrixRows = grid.rows;
    const auto columns = static_cast<std::size_t>(std::max(MatrixColumns, 0));
    const auto rows = static_cast<std::size_t>(std::max(MatrixRows, 0));
    ColumnLeft.assign(columns, 0);
    RowTop.assign(rows, 0);
    for (std::size_t i = 0; i < columns; ++i)
        ColumnLeft[i] = static_cast<std::int32_t>(i) * kCellWidth;
    for (std::size_t j = 0; j < rows; ++j) RowTop[j] = static_cast<std::int32_t>(j) * kCellHeight;
    ColumnGlyph.assign(columns, kIdle);
    ColumnHeadRow.assign(columns, 0);
    ColumnDropping.assign(columns, 0);
    MatrixReady = true;
}

void MatrixRain::step(const Random& rnd, RainCanvas& canvas) {
    for (std::size_t i = 0; i < ColumnGlyph.size(); ++i) stepColumn(i, rnd, canvas);
}

void MatrixRain::stepColumn(std::size_t i, const Random& rnd, RainCanvas& canvas) {
    std::int32_t& glyph = ColumnGlyph[i];
    std::int32_t& head = ColumnHeadRow[i];
    const int left = ColumnLeft[i];

    if (glyph == kIdle) {
        // About one tick in forty wakes a column; its head stays where it is this tick.
        if (percent(rnd) < 4) glyph = kBlank;
        return;
    }

    const int top = RowTop[static_cast<std::size_t>(head)];
    canvas.eraseCell(left, top);

    if (head > 0) {
        // The character printed at the head last tick becomes trail.
        const int shade = percent(rnd);
        const ui::Color colour = shade < 33 ? kTrailBright : shade < 66 ? kTrailDim : kTrailDark;
        canvas.printCharacter(left, RowTop[static_cast<std::size_t>(head - 1)], glyph, colour);
    }

    if (glyph != kBlank) {
        if (percent(rnd) < 3) {
            glyph = kBlank;  // the drop ends; its head runs on blank
        } else {
            glyph = characterCode(rnd);
            canvas.printCharacter(left, top, glyph, kHeadColor);
        }
    } else {
        // Both conditions are evaluated, so a blank head takes one number every tick
        // whether or not its column has had its drop in this pass.
        const bool mayDrop = ColumnDropping[i] == 0;
        if (percent(rnd) < 10 && mayDrop) {
            // A drop starts from the top on the next tick.
            ColumnDropping[i] = 1;
            glyph = characterCode(rnd);
            head = -1;
        }
    }

    if (++head == MatrixRows) {
        head = 0;
        glyph = kIdle;
        ColumnDropping[i] = 0;
    }
}

}  // namespace tolvane::views
